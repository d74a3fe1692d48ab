#include "viewer/widget/WindowsColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The palette role that stands for each Windows system colour index.
QPalette::ColorRole SystemColorRole(uint32_t index) {
    static const QPalette::ColorRole kRoles[] = {
        QPalette::Button,           // 0 scroll bar
        QPalette::Window,           // 1 desktop
        QPalette::Highlight,        // 2 active caption
        QPalette::Mid,              // 3 inactive caption
        QPalette::Window,           // 4 menu
        QPalette::Base,             // 5 window
        QPalette::Shadow,           // 6 window frame
        QPalette::WindowText,       // 7 menu text
        QPalette::WindowText,       // 8 window text
        QPalette::HighlightedText,  // 9 caption text
        QPalette::Button,           // 10 active border
        QPalette::Button,           // 11 inactive border
        QPalette::Mid,              // 12 application workspace
        QPalette::Highlight,        // 13 highlight
        QPalette::HighlightedText,  // 14 highlighted text
        QPalette::Button,           // 15 button face
        QPalette::Dark,             // 16 button shadow
        QPalette::PlaceholderText,  // 17 grey text
        QPalette::ButtonText,       // 18 button text
        QPalette::Text,             // 19 inactive caption text
        QPalette::Light,            // 20 button highlight
        QPalette::Shadow,           // 21 dark shadow
        QPalette::Midlight,         // 22 light
        QPalette::ToolTipText,      // 23 info text
        QPalette::ToolTipBase,      // 24 info background
        QPalette::Button,           // 25 (unused)
        QPalette::Link,             // 26 hot light
        QPalette::Highlight,        // 27 gradient active caption
        QPalette::Mid,              // 28 gradient inactive caption
        QPalette::Highlight,        // 29 menu highlight
        QPalette::Window,           // 30 menu bar
    };
    return index < std::size(kRoles) ? kRoles[index] : QPalette::NoRole;
}

}  // namespace

int32_t ColorToWindows(const QColor& color) {
    if (!color.isValid()) return kWindowTextColor;
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor ColorFromWindows(int32_t value) {
    auto pattern = static_cast<uint32_t>(value);
    if ((pattern & 0xFF000000u) == 0xFF000000u) {
        QPalette::ColorRole role = SystemColorRole(pattern & 0x00FFFFFFu);
        // Like the system, an unknown index gives black.
        return role == QPalette::NoRole ? QColor(Qt::black) : QGuiApplication::palette().color(role);
    }
    return QColor(pattern & 0xFF, (pattern >> 8) & 0xFF, (pattern >> 16) & 0xFF);
}
