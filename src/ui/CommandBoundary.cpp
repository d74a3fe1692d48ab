#include "ui/CommandBoundary.h"

#include <QString>
#include <exception>
#include <new>

#include "ui/ApplicationTitle.h"
#include "ui/MessageBox.h"

bool RunHandler(const std::function<void()>& handler) {
    QString text;
    try {
        handler();
        return true;
    } catch (const std::bad_alloc&) {
        text = QStringLiteral("Недостаточно памяти для этого действия.");
    } catch (const std::exception& error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
        text = QStringLiteral("Неизвестная ошибка");
    }
    // The box (and its own event loop) runs after the catch block has ended.
    ShowMessage(text, ApplicationTitle(), MessageIcon::Error);
    return false;
}
