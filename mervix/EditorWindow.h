#pragma once
// The companion editor's window: one plain-text file, read in the code page that the reader
// finds for it and saved in that code page with the line ends it was read with; Ctrl+S
// saves, closing with unsaved changes asks first.

#include <QMainWindow>
#include <functional>
#include <QString>

#include "TextCodec.h"

class QPlainTextEdit;

class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorWindow(QWidget* parent = nullptr);

    // Opens the file; a file that does not exist yet starts empty and is created on saving.
    // False (and an empty, unnamed text) when an existing file cannot be read.
    bool OpenFile(const QString& path);
    // Saves to the file it came from (asks for a name when it has none); true when saved.
    bool Save();
    bool SaveAs();

    QPlainTextEdit* Editor() const { return editor_; }
    const TextEncoding& Encoding() const { return encoding_; }

    // The answer to "save the changes?" when closing: Save, Discard or Cancel.
    enum class CloseAnswer { Save, Discard, Cancel };

protected:
    void closeEvent(QCloseEvent* event) override;
    // Runs an action's handler; an exception that leaves it is reported as an error.
    void Guarded(const std::function<void()>& handler);
    // Tests answer these without a real box.
    virtual CloseAnswer AskBeforeClosing();
    // Yes to save: a typed character has no byte in the file's code page (then in UTF-8),
    // or bytes of the file were not valid in it (then with U+FFFD in their place).
    virtual bool AskToSaveAsUtf8(const QString& question);
    virtual bool AskToSaveReplaced(const QString& question);
    virtual QString AskForFileName();
    virtual void ReportError(const QString& text);

private:
    bool WriteTo(const QString& path);
    // Accepts the close event when the text is saved or may be dropped.
    void CloseOrKeep(QCloseEvent* event);
    bool AskYesOrCancel(const QString& question);
    QString FileName() const;
    void UpdateCaption();
    QString CurrentText() const;

    QPlainTextEdit* editor_ = nullptr;
    QString path_;
    TextEncoding encoding_;
    ReadLines readLines_;          // the lines as read or last saved, for their line ends
    bool wholeInEncoding_ = true;  // saved unchanged, the text gives back the bytes it was read from
};
