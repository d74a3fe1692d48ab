#include "ui/NoToolTip.h"

#include <QEvent>
#include <QWidget>

namespace {

// Empties the tooltip text of the widget it watches each time it is set.
class ToolTipEraser : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTipChange) {
            auto* widget = static_cast<QWidget*>(watched);
            if (!widget->toolTip().isEmpty()) widget->setToolTip(QString());
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void ShowNoToolTip(QWidget& widget) {
    widget.installEventFilter(new ToolTipEraser(&widget));
    widget.setToolTip(QString());
}
