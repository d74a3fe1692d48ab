#pragma once
// The companion editor's window: one plain-text file, saved in the code page and with the
// line ends it was read with; Ctrl+S saves, closing with unsaved changes asks first.

#include <QMainWindow>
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
    QString FilePath() const { return path_; }
    TextEncoding Encoding() const { return encoding_; }

    // The answer to "save the changes?" when closing: Save, Discard or Cancel.
    enum class CloseAnswer { Save, Discard, Cancel };

protected:
    void closeEvent(QCloseEvent* event) override;
    // Tests answer these without a real box.
    virtual CloseAnswer AskBeforeClosing();
    virtual bool AskToSaveAsUtf8();
    virtual QString AskForFileName();
    virtual void ReportError(const QString& text);

private:
    bool WriteTo(const QString& path);
    void UpdateCaption();
    QString CurrentText() const;

    QPlainTextEdit* editor_ = nullptr;
    QString path_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    ReadLines readLines_;  // the lines as read or last saved, for their line ends
};
