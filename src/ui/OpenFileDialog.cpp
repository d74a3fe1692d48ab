#include "ui/OpenFileDialog.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <memory>

#include "ui/MessageBox.h"

namespace {
// "Name (*.a)|*.a|Other (*.b)|*.b" as Qt's name filters: the pattern halves are dropped,
// since every description already carries its pattern.
QString QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList names;
    for (int i = 0; i < parts.size(); i += 2) names << parts[i];
    return names.join(";;");
}

// Deletes the object once the event loop has handled what is already posted and sent the
// window system's requests on: at the second time it is about to wait for events (the
// first comes before the posted events; the requests are sent each time).
void DeleteWhenIdle(QObject* object) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        delete object;
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, object,
                                   [object, connection, waits = 0]() mutable {
                                       if (++waits < 2) return;
                                       QObject::disconnect(*connection);
                                       object->deleteLater();
                                   });
}

// The folder of a chosen path that does not exist, or nothing when it does.
std::optional<QString> MissingFolder(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir()) return std::nullopt;
    return QDir::toNativeSeparators(folder);
}
}  // namespace

OpenFileDialog::OpenFileDialog(QWidget* owner, QString filter, bool fileMustExist)
    : Filter(std::move(filter)), FileMustExist(fileMustExist), owner_(owner) {}

bool OpenFileDialog::Execute() {
    // Made once, so that showing it again after a refused path keeps its folder.
    std::unique_ptr<QFileDialog> dialog;
    // Its going waits for its thread that reads the folder's files (20-40 ms): it goes once
    // what the chosen file was for has been handled, painted and sent to the display.
    const auto goLater = qScopeGuard([&] {
        if (dialog) DeleteWhenIdle(dialog.release());
    });
    for (;;) {
        const std::optional<QString> chosen = Ask([&]() -> std::optional<QString> {
            if (!dialog) {
                dialog = std::make_unique<QFileDialog>(owner_, QString(), InitialDir, QtNameFilters(Filter));
                dialog->setAcceptMode(QFileDialog::AcceptOpen);
                dialog->setFileMode(FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
            }
            const QStringList filters = dialog->nameFilters();
            if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog->selectNameFilter(filters[FilterIndex - 1]);
            if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
            FilterIndex = static_cast<int>(filters.indexOf(dialog->selectedNameFilter())) + 1;
            return dialog->selectedFiles().first();
        });
        if (!chosen) return false;
        // A file that need not exist still needs its folder; the dialog comes again.
        std::optional<QString> missingFolder = FileMustExist ? std::nullopt : MissingFolder(*chosen);
        if (!missingFolder) {
            FileName = *chosen;
            return true;
        }
        ShowMessage(
            QStringLiteral("Папка «%1» не существует.\nПроверьте путь и повторите попытку.").arg(*missingFolder),
            QStringLiteral("Открыть"), MessageIcon::Warning);
    }
}
