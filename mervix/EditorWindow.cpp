/*
 * Holds one text file in a plain text widget and writes it back in the encoding and with the line
 * ends it was read with. OpenFile keeps what DecodeText found beside the text, and WriteTo needs
 * that state to rebuild the bytes, so a successful save renews it. Save, SaveAs and closing all
 * reach the disk through WriteTo, whose false result stops whatever asked for the save. The saving
 * actions and the close event run inside Guarded, which turns an exception into a ReportError box.
 */
#include "EditorWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextDocument>
#include <cerrno>

#include "text/BookBytes.h"
#include "text/HandlerBoundary.h"
#include "text/SystemErrorText.h"

namespace {
const char* const kProgramName = "mervix";
const char* const kErrorCaption = "mervix: ошибка";
}  // namespace

EditorWindow::EditorWindow(QWidget* parent) : QMainWindow(parent) {
    editor_ = new QPlainTextEdit(this);
    editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setCentralWidget(editor_);
    resize(800, 600);

    QMenu* fileMenu = menuBar()->addMenu("&Файл");
    QAction* save = fileMenu->addAction("&Сохранить", this, [this] { Guarded([this] { Save(); }); });
    save->setShortcut(QKeySequence::Save);
    fileMenu->addAction("Сохранить &как...", this, [this] { Guarded([this] { SaveAs(); }); });
    fileMenu->addSeparator();
    // Needs no Guarded of its own: close() leads to closeEvent, which guards itself and asks about
    // unsaved changes.
    QAction* quit = fileMenu->addAction("В&ыход", this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    connect(editor_->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    UpdateCaption();
}

bool EditorWindow::OpenFile(const QString& path) {
    // Only the path is taken over. In a new window the encoding and the lines keep their defaults,
    // so the first save uses "\n" ends.
    if (!QFileInfo::exists(path)) {
        path_ = path;
        UpdateCaption();
        return true;
    }
    QByteArray bytes;
    try {
        bytes = ReadBookFile(path);
    } catch (const BookLoadError& error) {
        ReportError(QString::fromUtf8(error.what()));  // the path and the system's reason
        return false;
    }
    // Nothing of the window has changed up to here, so a failed read leaves its text, path and
    // encoding as they were.
    const DecodedText decoded = DecodeText(bytes);
    editor_->setPlainText(decoded.text);
    editor_->document()->setModified(false);
    path_ = path;
    encoding_ = decoded.encoding;
    readLines_ = decoded.lines;
    wholeInEncoding_ = decoded.wholeInEncoding;
    UpdateCaption();
    return true;
}

bool EditorWindow::Save() { return path_.isEmpty() ? SaveAs() : WriteTo(path_); }

// The new path is taken only after the write succeeded; a cancelled dialog or a failed write
// leaves the window tied to its former file.
bool EditorWindow::SaveAs() {
    const QString path = AskForFileName();
    if (path.isEmpty() || !WriteTo(path)) return false;
    path_ = path;
    UpdateCaption();
    return true;
}

// The document's own text: toPlainText() would turn no-break spaces into blanks.
QString EditorWindow::CurrentText() const {
    // Raw text parts paragraphs with U+2029, while WithLineEnds splits at '\n' only.
    QString text = editor_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, '\n');
    return text;
}

// Nothing is saved changed behind the user's back: a character that the code page has no
// byte for, or bytes of the file that were not valid in it, are asked about first.
bool EditorWindow::WriteTo(const QString& path) {
    const QString text = WithLineEnds(CurrentText(), readLines_);
    std::optional<QByteArray> bytes = EncodeText(text, encoding_);
    if (!bytes) {
        if (!AskToSaveAsUtf8(QString("Некоторые символы нельзя сохранить в кодировке %1.\n"
                                     "Сохранить файл в кодировке UTF-8?")
                                 .arg(EncodingName(encoding_))))
            return false;
        // The switch to UTF-8 holds for later saves too, so the question does not come back each
        // time.
        encoding_ = TextEncoding{};
        bytes = EncodeText(text, encoding_);
    } else if (!wholeInEncoding_ &&
               !AskToSaveReplaced(QString("Часть байтов файла «%1» не читается в кодировке %2: они показаны "
                                          "знаком «�» и будут сохранены так.\nСохранить файл?")
                                      .arg(FileName(), EncodingName(encoding_)))) {
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure
    // before that leaves the old file whole.
    QSaveFile file(path);
    // Cleared so that an older error is not reported as the reason. It stays 0 when there are no
    // bytes to write, as with an unpaired surrogate that UTF-8 cannot hold either, and the general
    // text is shown then.
    errno = 0;
    if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        // The reason of the system call that failed, in Russian like every text here.
        const int error = errno;
        ReportError(QString("Не могу сохранить файл %1:\n%2")
                        .arg(path, error ? SystemErrorText(error) : QString("ошибка записи")));
        return false;
    }
    editor_->document()->setModified(false);
    readLines_ = SplitLines(text);  // the next save keeps the ends as saved now
    // The file now holds the replacement signs as real characters, so the next save need not ask
    // about them.
    wholeInEncoding_ = true;
    return true;
}

QString EditorWindow::FileName() const { return path_.isEmpty() ? QString("Без имени") : QFileInfo(path_).fileName(); }

// Qt shows the modified mark at "[*]", and only while setWindowModified is on.
void EditorWindow::UpdateCaption() { setWindowTitle(QString("%1[*] - %2").arg(FileName(), kProgramName)); }

void EditorWindow::Guarded(const std::function<void()>& handler) {
    RunReporting(handler, [this](const QString& text) { ReportError(text); });
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // A close whose saving fails with an error keeps the window and its text.
    event->ignore();
    Guarded([&] { CloseOrKeep(event); });
}

void EditorWindow::CloseOrKeep(QCloseEvent* event) {
    if (!editor_->document()->isModified()) {
        event->accept();
        return;
    }
    // Save() is also false when the user cancels the file name or refuses a question about the
    // encoding, and the window then stays open.
    switch (AskBeforeClosing()) {
        case CloseAnswer::Save:
            if (Save())
                event->accept();
            else
                event->ignore();
            return;
        case CloseAnswer::Discard: event->accept(); return;
        case CloseAnswer::Cancel: event->ignore(); return;
    }
}

EditorWindow::CloseAnswer EditorWindow::AskBeforeClosing() {
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, kProgramName, QString("Сохранить изменения в файле «%1»?").arg(FileName()),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // Anything but Save or Discard, Escape included, counts as Cancel, so the text is not lost by
    // dismissing the box.
    if (answer == QMessageBox::Save) return CloseAnswer::Save;
    if (answer == QMessageBox::Discard) return CloseAnswer::Discard;
    return CloseAnswer::Cancel;
}

bool EditorWindow::AskToSaveAsUtf8(const QString& question) { return AskYesOrCancel(question); }

bool EditorWindow::AskToSaveReplaced(const QString& question) { return AskYesOrCancel(question); }

// Cancel is the default button, so a stray Enter does not write a changed file.
bool EditorWindow::AskYesOrCancel(const QString& question) {
    return QMessageBox::question(this, kProgramName, question, QMessageBox::Yes | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Yes;
}

QString EditorWindow::AskForFileName() {
    return QFileDialog::getSaveFileName(this, "Сохранить как", path_, "Текст (*.txt);;Все файлы (*)");
}

void EditorWindow::ReportError(const QString& text) { QMessageBox::warning(this, kErrorCaption, text); }
