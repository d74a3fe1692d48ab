#include "ui/OpenFileDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace {
OpenFileDialog::Answerer& TheAnswerer() {
    static OpenFileDialog::Answerer answerer;
    return answerer;
}

// "Name (*.a)|*.a|Other (*.b)|*.b" as Qt's name filters: the pattern halves are dropped,
// since every description already carries its pattern.
QString QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList names;
    for (int i = 0; i < parts.size(); i += 2) names << parts[i];
    return names.join(";;");
}
}  // namespace

OpenFileDialog::OpenFileDialog(QWidget* owner, QString filter, bool fileMustExist)
    : Filter(std::move(filter)), FileMustExist(fileMustExist), owner_(owner) {}

void OpenFileDialog::SetAnswerer(Answerer answerer) { TheAnswerer() = std::move(answerer); }

bool OpenFileDialog::Execute() {
    std::optional<QString> chosen;
    if (TheAnswerer()) {
        chosen = TheAnswerer()(*this);
    } else {
        QFileDialog dialog(owner_, QString(), InitialDir, QtNameFilters(Filter));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    if (!chosen) return false;
    FileName = *chosen;
    return true;
}
