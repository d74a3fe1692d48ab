// The companion editor: books are read in their code page and saved back in it, with their
// own line ends; closing with unsaved changes asks first.

#include <QApplication>
#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <filesystem>
#include <stdexcept>
#include <gtest/gtest.h>

#include "EditorWindow.h"
#include "TestEnvironment.h"
#include "TextCodec.h"
#include "../viewer/QStringPrinting.h"

namespace {

// Checks decoding and saving at two levels. The codec tests turn bytes into text, an encoding and
// a list of line ends, then join and encode them again and compare bytes. The window tests write a
// book into a temporary home, open it in an editor whose dialogs are replaced by preset answers,
// change the text through a cursor or key events, and compare the file on disk with expected
// bytes. Answers have to be set before the save or close that asks for them, and questions and
// errors pile up in the editor for later checks.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }
QByteArray FileBytes(const std::string& path) { return Bytes(ReadFileText(path)); }

}  // namespace

using Form = PlainTextEncoding::Form;

TextEncoding Page(int number) { return {Form::SingleByte, CodePageByNumber(number)}; }

// For the Unicode forms page is 0, which switches off the page check in the round trip.
struct FixtureCase {
    const char* file;
    Form form;
    int page;  // the code page number of a single-byte book
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FixtureCase; without it a failing case would be printed as raw bytes.
void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.file; }

class CodecRoundTripTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(CodecRoundTripTest, ABookIsReadAsTheReaderReadsItAndComesBackByteForByte) {
    const QByteArray bytes = FileBytes(TestDataPath(GetParam().file));
    const DecodedText decoded = DecodeText(bytes);

    EXPECT_EQ(decoded.encoding.form, GetParam().form);
    if (GetParam().page) {
        EXPECT_EQ(decoded.encoding.page, CodePageByNumber(GetParam().page));
    }
    // The decoded text has bare line feeds and its real ends lie in decoded.lines, so the two are
    // joined before the comparison with the reader's text, which still has its original ends.
    EXPECT_EQ(WithLineEnds(decoded.text, decoded.lines), DecodePlainText(bytes));
    EXPECT_TRUE(decoded.wholeInEncoding);
    EXPECT_EQ(EncodeText(WithLineEnds(decoded.text, decoded.lines), decoded.encoding), bytes);
}

INSTANTIATE_TEST_SUITE_P(Books, CodecRoundTripTest,
                         ::testing::Values(FixtureCase{"story.txt", Form::Utf8, 0},
                                           FixtureCase{"story-utf8-bom.txt", Form::Utf8WithBom, 0},
                                           FixtureCase{"story-utf16le-bom.txt", Form::Utf16LeWithBom, 0},
                                           FixtureCase{"story-cp1251.txt", Form::SingleByte, 1251},
                                           FixtureCase{"story-koi8r.txt", Form::SingleByte, 20866},
                                           FixtureCase{"story-cp866.txt", Form::SingleByte, 866}));

TEST(CodecTest, Windows1251ReadsAsTheSameTextAsUtf8) {
    const DecodedText cp1251 = DecodeText(FileBytes(TestDataPath("story-cp1251.txt")));
    const DecodedText utf8 = DecodeText(FileBytes(TestDataPath("story.txt")));
    // Both texts have their ends reduced to line feeds, so the samples may differ in line ends and
    // still compare equal.
    EXPECT_EQ(cp1251.text, utf8.text);
}

// Bytes that a page leaves unassigned (0x98 of Windows-1251, five of Windows-1252) read as
// control characters and are saved back as they were.
TEST(CodecTest, EveryByteOfEverySingleBytePageSurvivesAndLineEndsAreKept) {
    // The 128 bytes from 0x80 to 0xFF, where the pages differ, followed by two CRLF ends. The
    // counter is an int because it has to reach 0x100 to stop.
    QByteArray all;
    for (int byte = 0x80; byte < 0x100; ++byte) all += static_cast<char>(byte);
    all += "\r\nline\r\n";
    for (int number : {1251, 20866, 21866, 866, 28595, 10007, 1252, 1250, 28591}) {
        const DecodedText decoded = DecodeText(all, Page(number));
        EXPECT_TRUE(decoded.wholeInEncoding) << number;
        // Exactly two ends: a control character such as U+0085, which byte 0x85 gives in page
        // 28591, must not count as a line break, or the list would grow.
        EXPECT_EQ(decoded.lines.ends, QStringList({"\r\n", "\r\n"})) << number;
        EXPECT_FALSE(decoded.text.contains('\r')) << number;
        EXPECT_EQ(EncodeText(WithLineEnds(decoded.text, decoded.lines), decoded.encoding), all) << number;
    }
    // One byte gives one QChar, so byte 0xA8 sits at index 0xA8 - 0x80 = 40.
    EXPECT_EQ(DecodeText(all, Page(1251)).text.at(0xA8 - 0x80), QChar(0x0401));  // Ё
}

TEST(CodecTest, ACharacterOutsideTheCodePageCannotBeStoredInIt) {
    // One character without a byte makes the whole result nullopt; there is no partial text and no
    // question mark put in its place.
    EXPECT_EQ(EncodeText(QString::fromUtf8("Ёж ☺"), Page(1251)), std::nullopt);
    EXPECT_EQ(EncodeText(QString::fromUtf8("Ёж №"), Page(1251)), QByteArray("\xA8\xE6 \xB9"));
    EXPECT_EQ(EncodeText(QString::fromUtf8("Ёж"), Page(20866)), QByteArray("\xB3\xD6"));
    // Page 20866 has no byte for this Ukrainian letter, although it is Cyrillic; its sister page
    // 21866 does.
    EXPECT_EQ(EncodeText(QString::fromUtf8("Ґ"), Page(20866)), std::nullopt);
}

// Each line keeps the end it was read with; a line that is new gets the file's usual end.
TEST(CodecTest, MixedLineEndsStayWithTheirLines) {
    // Four lines ending in CRLF, LF, CR and CRLF. CRLF occurs twice, so it is the usual end that a
    // new line receives.
    const QByteArray mixed("a\r\nb\nc\rd\r\n");
    const DecodedText decoded = DecodeText(mixed);
    ASSERT_EQ(decoded.text, "a\nb\nc\nd\n");
    // The inserted "new" takes CRLF while b keeps its LF. Deleting b drops its LF with it, and c
    // still has its CR: ends follow the content of lines, not their positions.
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
        EXPECT_EQ(EncodeText(WithLineEnds(c.edited, decoded.lines), TextEncoding{}), QByteArray(c.saved)) << c.edited;
    EXPECT_EQ(WithLineEnds("x\ny", {}), "x\ny");  // a text that was never read
}

// The editor with its questions answered by the test.
class AnsweredEditor : public EditorWindow {
public:
    // Cancel and the two false answers below are the refusing defaults, so a test has to opt in
    // before anything is discarded, converted or replaced.
    CloseAnswer closeAnswer = CloseAnswer::Cancel;
    bool saveAsUtf8 = false;
    bool saveReplaced = false;
    int closeQuestions = 0;
    // Shared by both questions about saving, so its size also shows that no other question was
    // asked.
    QStringList questions;  // asked before saving
    QStringList errors;
    std::string fileNameFailure;  // the file dialog fails with this error

protected:
    CloseAnswer AskBeforeClosing() override {
        ++closeQuestions;
        return closeAnswer;
    }
    // The question is recorded before the answer goes back, so a refused save leaves its trace
    // too.
    bool AskToSaveAsUtf8(const QString& question) override {
        questions << question;
        return saveAsUtf8;
    }
    bool AskToSaveReplaced(const QString& question) override {
        questions << question;
        return saveReplaced;
    }
    // A set message is thrown from inside the running command, as a failing dialog would do;
    // otherwise a null name is returned.
    QString AskForFileName() override {
        if (!fileNameFailure.empty()) throw std::runtime_error(fileNameFailure);
        return {};
    }
    void ReportError(const QString& text) override { errors << text; }
};

class MervixEditorTest : public ::testing::Test {
protected:
    // The ASSERT in here ends this helper and not the calling test, since GoogleTest's fatal
    // checks return from the current function.
    void Open(const QByteArray& content) {
        WriteFileText(path_, content.toStdString());
        ASSERT_TRUE(editor_.OpenFile(QString::fromStdString(path_)));
    }
    // textCursor() returns a copy, so the editor's own cursor is not moved by movePosition; the
    // insertion still reaches the shared document and marks it modified.
    void Type(const QString& text) {
        QTextCursor cursor = editor_.Editor()->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }
    // Sends the close event straight to the window and reads the verdict from its accepted flag.
    // This bypasses QWidget::close(), which would also hide the window, so one test can close the
    // same editor several times.
    bool Close() {
        QCloseEvent event;
        QApplication::sendEvent(&editor_, &event);
        return event.isAccepted();
    }

    // The order of these members matters: path_ is built from home_, and editor_, declared last,
    // is destroyed first, while the folder is still there.
    TempHome home_;
    std::string path_ = home_.File("книга.txt");
    AnsweredEditor editor_;
};

// The editor's commands run behind a boundary: «Сохранить как...» whose file dialog fails with
// an error reports it, writes nothing and keeps the text, still to be saved.
TEST_F(MervixEditorTest, ACommandThatFailsIsReportedAndLeavesTheFileAsItWas) {
    const QByteArray book = "Строка\n";
    Open(book);
    Type(QString::fromUtf8("Слово"));
    editor_.fileNameFailure = "Диалог выбора файла недоступен";
    // The command is found by its menu text, mnemonic ampersand included; changing that text in
    // the window makes the next assertion fail instead of triggering a null action.
    QAction* saveAs = nullptr;
    for (QAction* action : editor_.findChildren<QAction*>())
        if (action->text() == "Сохранить &как...") saveAs = action;
    ASSERT_NE(saveAs, nullptr);

    // trigger() runs the connected command before it returns, so an exception that escaped the
    // command's boundary would surface here.
    EXPECT_NO_THROW(saveAs->trigger());

    EXPECT_EQ(editor_.errors, QStringList{QString::fromUtf8("Диалог выбора файла недоступен")});
    EXPECT_EQ(FileBytes(path_), book);
    EXPECT_TRUE(editor_.Editor()->document()->isModified());
}

TEST_F(MervixEditorTest, SavingKeepsTheCodePageLineEndsAndNoBreakSpaces) {
    // QPlainTextEdit's toPlainText() turns U+00A0 into a plain space, so a save built on it would
    // write 0x20 where byte 0xA0 is expected.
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
    // The line "e" was read from no file, so when this line feed closes it, it gets the usual
    // CRLF. The save in between must not make the editor forget the ends of the older lines.
    Type("\nf");
    ASSERT_TRUE(editor_.Save());
    EXPECT_EQ(FileBytes(path_), QByteArray("a\r\nb\nc\rd\r\ne\r\nf"));
}

TEST_F(MervixEditorTest, ATextThatWindows1251CannotHoldIsSavedOnlyWhenUtf8IsAccepted) {
    Open("\xC4\xEE\xEC\n");  // "Дом"
    Type(QString::fromUtf8(" ☺"));

    editor_.saveAsUtf8 = false;
    EXPECT_FALSE(editor_.Save());
    EXPECT_EQ(FileBytes(path_), QByteArray("\xC4\xEE\xEC\n"));

    editor_.saveAsUtf8 = true;
    EXPECT_TRUE(editor_.Save());
    // Accepting UTF-8 converts the whole book, not just the new character: the three bytes of the
    // first word become six.
    EXPECT_EQ(FileBytes(path_), QByteArray("Дом\n ☺"));
}

// A byte-order mark announces UTF-8, and one byte is not: the reader shows U+FFFD there, and
// so does the editor, which says so before it saves the replacement.
TEST_F(MervixEditorTest, BytesNotValidInTheEncodingAreSavedReplacedOnlyWhenAccepted) {
    const QByteArray damaged("\xEF\xBB\xBF\xD0\x94\xFF\xD0\xBC\n");  // "Д", a stray byte, "м"
    Open(damaged);
    Type(QString::fromUtf8("ы"));

    // saveReplaced is still false, so the save is refused and the stray byte survives on disk.
    EXPECT_FALSE(editor_.Save());
    EXPECT_EQ(FileBytes(path_), damaged);
    EXPECT_EQ(
        editor_.questions,
        QStringList({QString::fromUtf8("Часть байтов файла «книга.txt» не читается в кодировке UTF-8 (с меткой "
                                       "BOM): они показаны знаком «�» и будут сохранены так.\nСохранить файл?")}));

    editor_.saveReplaced = true;
    EXPECT_TRUE(editor_.Save());
    // The byte FF has become EF BF BD, the UTF-8 form of U+FFFD, and the byte-order mark is
    // written back in front.
    EXPECT_EQ(FileBytes(path_), QByteArray("\xEF\xBB\xBF\xD0\x94\xEF\xBF\xBD\xD0\xBC\n\xD1\x8B"));
    EXPECT_EQ(DecodePlainText(FileBytes(path_)), QString::fromUtf8("Д�м\nы"));
}

TEST_F(MervixEditorTest, ClosingAsksOnlyWithUnsavedChanges) {
    Open("текст\n");
    EXPECT_TRUE(Close());
    EXPECT_EQ(editor_.closeQuestions, 0);

    Type("ещё");
    editor_.closeAnswer = EditorWindow::CloseAnswer::Cancel;
    EXPECT_FALSE(Close());
    // Discard lets the window close but leaves the text and its modified state alone, which is why
    // the later Save answer still finds the typed word to write.
    editor_.closeAnswer = EditorWindow::CloseAnswer::Discard;
    EXPECT_TRUE(Close());
    // Cancel and Discard asked once each; the first close, with nothing changed, added no
    // question.
    EXPECT_EQ(editor_.closeQuestions, 2);
    EXPECT_EQ(FileBytes(path_), QByteArray("текст\n"));

    editor_.closeAnswer = EditorWindow::CloseAnswer::Save;
    EXPECT_TRUE(Close());
    EXPECT_EQ(FileBytes(path_), QByteArray("текст\nещё"));
}

TEST_F(MervixEditorTest, AFileThatDoesNotExistYetIsCreatedOnSaving) {
    // Opening a missing path succeeds with no error; the file appears at the first save, as UTF-8
    // without a mark.
    ASSERT_TRUE(editor_.OpenFile(QString::fromStdString(home_.File("noname.txt"))));
    Type("новая");

    ASSERT_TRUE(editor_.Save());

    EXPECT_EQ(FileBytes(home_.File("noname.txt")), QByteArray("новая"));
}

TEST_F(MervixEditorTest, FailuresGiveTheirReasonInRussian) {
    const std::string folder = home_.File("папка");
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(editor_.OpenFile(QString::fromStdString(folder)));

    // The parent folder is missing as well. Opening does not notice that, so the reason comes out
    // when the save tries to create the file.
    const std::string unreachable = home_.File("нет такой/книга.txt");
    ASSERT_TRUE(editor_.OpenFile(QString::fromStdString(unreachable)));
    Type("текст");
    EXPECT_FALSE(editor_.Save());

    EXPECT_EQ(editor_.errors,
              QStringList({QString::fromStdString("Не удалось открыть файл «" + folder + "»: Это каталог"),
                           QString::fromStdString("Не могу сохранить файл " + unreachable +
                                                  ":\nНет такого файла или каталога")}));
}

// The reader's samples in the editor, through its keys and its command "Сохранить": a
// letter typed at the start is saved in the book's own code page, so that the reader
// reads the letter and then the book's text; a character the code page has no byte for is
// asked about, and nothing is written when the question is cancelled.
struct SampleEditCase {
    const char* file;
    // A QByteArray and not a C string, so that the UTF-16 case can give its length explicitly.
    QByteArray typedBytes;  // "Х" in the book's encoding
    bool singleByte;
};

void PrintTo(const SampleEditCase& c, std::ostream* out) { *out << c.file; }

class MervixSampleTest : public ::testing::TestWithParam<SampleEditCase> {
protected:
    // Runs for each sample and works on a copy, so the shared test data stays untouched. The bytes
    // are kept in original_ for comparison after the save.
    void SetUp() override {
        original_ = FileBytes(TestDataPath(GetParam().file));
        std::filesystem::create_directories(home_.File("Книги о реке"));
        WriteFileText(path_, original_.toStdString());
        ASSERT_TRUE(editor_.OpenFile(QString::fromStdString(path_)));
    }

    // Key events go to the text widget inside the window and are handled before sendEvent returns,
    // so the document is up to date when Press ends.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(editor_.Editor(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(editor_.Editor(), &release);
    }
    // Ctrl+Home moves the cursor to the start. The letter travels in the event's text, so
    // Key_unknown is enough and no keyboard layout is involved.
    void TypeAtTheStart(const QString& letter) {
        Press(Qt::Key_Home, Qt::ControlModifier);
        Press(Qt::Key_unknown, Qt::NoModifier, letter);
    }
    // Triggers the first action with this exact text and returns; FAIL is reached when the loop
    // finds none.
    void Save() {
        for (QAction* action : editor_.findChildren<QAction*>())
            if (action->text() == "&Сохранить") return action->trigger();
        FAIL() << "no command «Сохранить»";
    }
    QByteArray Saved() const { return FileBytes(path_); }
    QString ReaderText() const { return DecodePlainText(Saved()); }

    TempHome home_;
    std::string path_ = home_.File("Книги о реке/повесть.txt");
    QByteArray original_;
    AnsweredEditor editor_;
};

TEST_P(MervixSampleTest, ATypedLetterIsSavedInTheBooksCodePage) {
    TypeAtTheStart(QString::fromUtf8("Х"));
    Save();

    // Empty for a form without a mark, so mid(0) below is the whole book. With a mark the letter
    // goes behind it: FF FE, 25 04, then the rest for UTF-16LE.
    const QByteArray bom = ByteOrderMark(DetectPlainTextEncoding(original_).form).toByteArray();
    EXPECT_EQ(Saved(), bom + GetParam().typedBytes + original_.mid(bom.size()));
    EXPECT_EQ(ReaderText(), QString::fromUtf8("Х") + DecodePlainText(original_));
    EXPECT_TRUE(editor_.questions.isEmpty());
    EXPECT_FALSE(editor_.isWindowModified());
}

TEST_P(MervixSampleTest, ACharacterOutsideTheCodePageIsAskedAboutFirst) {
    const QString outside = QString::fromUtf8("ә");  // a Kazakh letter: no Russian code page has it
    TypeAtTheStart(outside);
    Save();
    // A Unicode form can store the letter, so the save goes through without a question and the
    // cancel path below does not apply.
    if (!GetParam().singleByte) {
        EXPECT_TRUE(editor_.questions.isEmpty());
        EXPECT_EQ(ReaderText(), outside + DecodePlainText(original_));
        return;
    }
    ASSERT_EQ(editor_.questions.size(), 1);
    EXPECT_EQ(editor_.questions[0], QString("Некоторые символы нельзя сохранить в кодировке %1.\n"
                                            "Сохранить файл в кодировке UTF-8?")
                                        .arg(EncodingName(DetectPlainTextEncoding(original_))));
    EXPECT_EQ(Saved(), original_);
    EXPECT_TRUE(editor_.isWindowModified());

    editor_.saveAsUtf8 = true;
    Save();
    // Compared with plain UTF-8 bytes, so the converted book carries no byte-order mark, and its
    // original line ends are kept.
    EXPECT_EQ(Saved(), (outside + DecodePlainText(original_)).toUtf8());
    EXPECT_EQ(ReaderText(), outside + DecodePlainText(original_));
}

// The typed letter is U+0425: D0 A5 in UTF-8, 25 04 in little-endian UTF-16, and one byte in the
// code pages, a different one in each.
INSTANTIATE_TEST_SUITE_P(Samples, MervixSampleTest,
                         ::testing::Values(SampleEditCase{"story.txt", "\xD0\xA5", false},
                                           SampleEditCase{"story-utf8-bom.txt", "\xD0\xA5", false},
                                           SampleEditCase{"story-utf16le-bom.txt", QByteArray("\x25\x04", 2), false},
                                           SampleEditCase{"story-cp1251.txt", "\xD5", true},
                                           SampleEditCase{"story-koi8r.txt", "\xE8", true},
                                           SampleEditCase{"story-cp866.txt", "\x95", true}));

TEST(MervixEncodingNames, AreTheOnesReadersKnow) {
    EXPECT_EQ(EncodingName(Page(1251)), "Windows-1251");
    EXPECT_EQ(EncodingName(Page(20866)), "KOI8-R");
    EXPECT_EQ(EncodingName(Page(866)), "CP866");
    // The UTF-16 name leaves out its mark, while the name of UTF-8 with a mark mentions it, as the
    // question about damaged bytes shows.
    EXPECT_EQ(EncodingName({Form::Utf16LeWithBom}), "UTF-16LE");
}
