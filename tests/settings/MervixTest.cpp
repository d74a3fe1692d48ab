// The companion editor: books are read in their code page and saved back in it, with their
// own line ends; closing with unsaved changes asks first.

#include <QApplication>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <filesystem>
#include <gtest/gtest.h>

#include "EditorWindow.h"
#include "TestEnvironment.h"
#include "TextCodec.h"
#include "../viewer/QStringPrinting.h"

namespace {

// Copies the whole string by its length, so NUL bytes, as in UTF-16 text, do not cut it short.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }
QByteArray FileBytes(const std::string& path) { return Bytes(ReadFileText(path)); }

}  // namespace

// The encoding is the one DecodeText is expected to report, which need not be the one the file was
// written in: the KOI8-R book is expected to be taken for Windows-1251.
struct FixtureCase {
    const char* file;
    TextEncoding encoding;
};

// GoogleTest finds this overload by argument type and shows the file name in its output instead of
// the raw bytes of the struct.
void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.file; }

class CodecRoundTripTest : public ::testing::TestWithParam<FixtureCase> {};

// Decoding splits a book into text with plain \n ends and a record of the original ends, so both
// must be joined again before encoding. An encoding failure gives nullopt, which never equals the
// bytes and so fails the test too.
TEST_P(CodecRoundTripTest, ABookComesBackByteForByte) {
    const QByteArray bytes = FileBytes(TestDataPath(GetParam().file));
    const DecodedText decoded = DecodeText(bytes);

    EXPECT_EQ(decoded.encoding, GetParam().encoding);
    EXPECT_EQ(EncodeText(WithLineEnds(decoded.text, decoded.lines), decoded.encoding), bytes);
}

// The KOI8-R book still round-trips under the wrong code page, because each byte maps to one
// character and back, whatever letter it shows.
INSTANTIATE_TEST_SUITE_P(Books, CodecRoundTripTest,
                         ::testing::Values(FixtureCase{"story.txt", TextEncoding::Utf8},
                                           FixtureCase{"story-utf8-bom.txt", TextEncoding::Utf8Bom},
                                           FixtureCase{"story-utf16le-bom.txt", TextEncoding::Utf16Le},
                                           FixtureCase{"story-cp1251.txt", TextEncoding::Windows1251},
                                           FixtureCase{"story-koi8r.txt", TextEncoding::Windows1251}));

TEST(CodecTest, Windows1251ReadsAsTheSameTextAsUtf8) {
    const DecodedText cp1251 = DecodeText(FileBytes(TestDataPath("story-cp1251.txt")));
    const DecodedText utf8 = DecodeText(FileBytes(TestDataPath("story.txt")));
    EXPECT_EQ(cp1251.text, utf8.text);
}

// The bytes 0x80 to 0xFF start with a lone continuation byte, so they cannot be UTF-8. They
// include 0x98, which Windows-1251 leaves unassigned and which must still come back.
TEST(CodecTest, EveryByteOfWindows1251SurvivesAndLineEndsAreKept) {
    QByteArray all;
    for (int byte = 0x80; byte < 0x100; ++byte) all += static_cast<char>(byte);
    all += "\r\nline\r\n";
    const DecodedText decoded = DecodeText(all);

    EXPECT_EQ(decoded.encoding, TextEncoding::Windows1251);
    EXPECT_EQ(decoded.lines.ends, QStringList({"\r\n", "\r\n"}));
    EXPECT_FALSE(decoded.text.contains('\r'));
    // One byte gives one QChar, so byte 0xA8 stands at index 0xA8 - 0x80 = 40.
    EXPECT_EQ(decoded.text.at(0xA8 - 0x80), QChar(0x0401));  // Ё
    EXPECT_EQ(EncodeText(WithLineEnds(decoded.text, decoded.lines), decoded.encoding), all);
}

// One character that does not fit makes the whole result nullopt rather than being replaced, so a
// caller cannot lose text unawares. The № does fit, as 0xB9.
TEST(CodecTest, ACharacterOutsideWindows1251CannotBeStoredInIt) {
    EXPECT_EQ(EncodeText(QString::fromUtf8("Ёж ☺"), TextEncoding::Windows1251), std::nullopt);
    EXPECT_EQ(EncodeText(QString::fromUtf8("Ёж №"), TextEncoding::Windows1251), QByteArray("\xA8\xE6 \xB9"));
}

// Each line keeps the end it was read with; a line that is new gets the file's usual end.
TEST(CodecTest, MixedLineEndsStayWithTheirLines) {
    // Two of the four ends are \r\n, which makes it the usual end that the inserted line "new"
    // gets. With "b" deleted, "c" still keeps its \r, so ends follow the lines and not their
    // positions: by position "c" would get \n.
    const QByteArray mixed("a\r\nb\nc\rd\r\n");
    const DecodedText decoded = DecodeText(mixed);
    ASSERT_EQ(decoded.text, "a\nb\nc\nd\n");
    const struct {
        const char* edited;
        const char* saved;
    } cases[] = {
        {"a\nb\nc\nd\n", "a\r\nb\nc\rd\r\n"},              // unedited
        {"a\nB\nc\nd\ne", "a\r\nB\nc\rd\r\ne"},            // edited inside lines
        {"a\nnew\nb\nc\nd\n", "a\r\nnew\r\nb\nc\rd\r\n"},  // a line inserted
        {"a\nc\nd\n", "a\r\nc\rd\r\n"},                    // a line deleted
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeText(WithLineEnds(c.edited, decoded.lines), TextEncoding::Utf8), QByteArray(c.saved))
            << c.edited;
    EXPECT_EQ(WithLineEnds("x\ny", {}), "x\ny");  // a text that was never read
}

// The editor with its questions answered by the test.
class AnsweredEditor : public EditorWindow {
public:
    // Cancel is the default, so a question that a test did not expect refuses the close and shows
    // up as a failure.
    CloseAnswer closeAnswer = CloseAnswer::Cancel;
    bool saveAsUtf8 = false;
    int closeQuestions = 0;
    QStringList errors;

protected:
    CloseAnswer AskBeforeClosing() override {
        ++closeQuestions;
        return closeAnswer;
    }
    bool AskToSaveAsUtf8() override { return saveAsUtf8; }
    QString AskForFileName() override { return {}; }
    void ReportError(const QString& text) override { errors << text; }
};

class MervixEditorTest : public ::testing::Test {
protected:
    // A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
    void Open(const QByteArray& content) {
        WriteFileText(path_, content.toStdString());
        ASSERT_TRUE(editor_.OpenFile(QString::fromStdString(path_)));
    }
    // textCursor() returns a copy, so the text goes in at the end of the document without moving
    // the editor's own cursor. After a final line end it starts a new last line that has no end.
    void Type(const QString& text) {
        QTextCursor cursor = editor_.Editor()->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }
    // Sends the event directly instead of calling close(), which would also hide the window once
    // accepted, so one test can try several closes on the same editor. The event starts out
    // accepted; a refusal shows as ignored.
    bool Close() {
        QCloseEvent event;
        QApplication::sendEvent(&editor_, &event);
        return event.isAccepted();
    }

    TempHome home_;
    // Built from home_, so it must be declared after it.
    std::string path_ = home_.File("книга.txt");
    AnsweredEditor editor_;
};

TEST_F(MervixEditorTest, SavingKeepsTheCodePageLineEndsAndNoBreakSpaces) {
    // The 0xA0 matters because Qt's toPlainText() turns no-break spaces into ordinary ones; a save
    // built on it would write 0x20 here.
    Open("\xCF\xF0\xE8\xE2\xE5\xF2,\xA0\xEC\xE8\xF0\r\n");  // "Привет, мир" with a no-break space

    Type(QString::fromUtf8("Слово"));
    ASSERT_TRUE(editor_.Save());

    EXPECT_EQ(FileBytes(path_), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2,\xA0\xEC\xE8\xF0\r\n\xD1\xEB\xEE\xE2\xEE"));
    EXPECT_TRUE(editor_.errors.isEmpty());
}

TEST_F(MervixEditorTest, SavingWithoutAnEditLeavesTheFileAsItWasAndEditsKeepTheOtherEnds) {
    const QByteArray mixed("a\r\nb\nc\rd\r\n");
    Open(mixed);
    ASSERT_TRUE(editor_.Save());
    EXPECT_EQ(FileBytes(path_), mixed);

    Type("e");
    ASSERT_TRUE(editor_.Save());
    // The line "e" had no end until now, so it gets the usual \r\n, while "b" and "c" keep \n and
    // \r through repeated saves.
    Type("\nf");
    ASSERT_TRUE(editor_.Save());
    EXPECT_EQ(FileBytes(path_), QByteArray("a\r\nb\nc\rd\r\ne\r\nf"));
}

TEST_F(MervixEditorTest, ATextThatWindows1251CannotHoldIsSavedOnlyWhenUtf8IsAccepted) {
    Open("\xC4\xEE\xEC\n");  // "Дом"
    Type(QString::fromUtf8(" ☺"));

    // Refusing UTF-8 makes Save fail before the file is touched. The typed text stays in the
    // editor, so the second attempt needs no retyping and converts the whole file, "Дом" included.
    editor_.saveAsUtf8 = false;
    EXPECT_FALSE(editor_.Save());
    EXPECT_EQ(FileBytes(path_), QByteArray("\xC4\xEE\xEC\n"));

    editor_.saveAsUtf8 = true;
    EXPECT_TRUE(editor_.Save());
    EXPECT_EQ(FileBytes(path_), QByteArray("Дом\n ☺"));
}

TEST_F(MervixEditorTest, ClosingAsksOnlyWithUnsavedChanges) {
    Open("текст\n");
    EXPECT_TRUE(Close());
    EXPECT_EQ(editor_.closeQuestions, 0);

    Type("ещё");
    editor_.closeAnswer = EditorWindow::CloseAnswer::Cancel;
    EXPECT_FALSE(Close());
    // Discard accepts the close but neither writes the file nor clears the change, which is why
    // the next close still has "ещё" to save.
    editor_.closeAnswer = EditorWindow::CloseAnswer::Discard;
    EXPECT_TRUE(Close());
    EXPECT_EQ(editor_.closeQuestions, 2);
    EXPECT_EQ(FileBytes(path_), QByteArray("текст\n"));

    editor_.closeAnswer = EditorWindow::CloseAnswer::Save;
    EXPECT_TRUE(Close());
    EXPECT_EQ(FileBytes(path_), QByteArray("текст\nещё"));
}

TEST_F(MervixEditorTest, AFileThatDoesNotExistYetIsCreatedOnSaving) {
    // Opening a missing path succeeds and reports no error; the file appears only with the save,
    // in UTF-8.
    ASSERT_TRUE(editor_.OpenFile(QString::fromStdString(home_.File("noname.txt"))));
    Type("новая");

    ASSERT_TRUE(editor_.Save());

    EXPECT_EQ(FileBytes(home_.File("noname.txt")), QByteArray("новая"));
}

TEST_F(MervixEditorTest, FailuresGiveTheirReasonInRussian) {
    const std::string folder = home_.File("папка");
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(editor_.OpenFile(QString::fromStdString(folder)));

    // The parent folder is missing, so opening passes as for a new file and the failure comes only
    // at Save, which does not create the folder.
    const std::string unreachable = home_.File("нет такой/книга.txt");
    ASSERT_TRUE(editor_.OpenFile(QString::fromStdString(unreachable)));
    Type("текст");
    EXPECT_FALSE(editor_.Save());

    // Comparing the whole list also checks that each failure is reported once, in order, and that
    // opening the missing path added nothing.
    EXPECT_EQ(editor_.errors,
              QStringList({QString::fromStdString("Не удалось открыть файл «" + folder + "»: Это каталог"),
                           QString::fromStdString("Не могу сохранить файл " + unreachable +
                                                  ":\nНет такого файла или каталога")}));
}
