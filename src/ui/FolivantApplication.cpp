#include "ui/FolivantApplication.h"

#include <exception>
#include <new>

#include "ui/ApplicationTitle.h"
#include "ui/MessageBox.h"

FolivantApplication::FolivantApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool FolivantApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverReportingErrors([&] { return QApplication::notify(receiver, event); });
}

bool DeliverReportingErrors(const std::function<bool()>& deliver) {
    QString text;
    try {
        return deliver();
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
