// Bookmarks that stay on their text: a bookmark made through Ctrl+Ins and «Создать» in the
// middle of a paragraph, then the layout changed as a user changes it; «Перейти», the
// preview, the list item and the resume through F2 and through the shelf all come to the
// bookmarked text. Where the anchor cannot be trusted the record's own line stands, and the
// .trdb holds exactly the record as it is written without anchors.

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "DialogTestFixture.h"
#include "WithoutRoot.h"
#include "database/AnchorFile.h"
#include "logic/reading/Navigation.h"
#include "ui/FontDialog.h"
#include "ui/OptionsDialog.h"
#include "ui/OpenFileDialog.h"

namespace dialog_test {
namespace {

// Makes a bookmark in one layout of a generated book, changes the layout or spoils the anchor
// file, and then asks each route back to the bookmark for its line. MakeBookmarkInAParagraph fills
// bookmarkedLine_, word_ and written_, and ExpectEveryWayShowsLine relies on them, so the bookmark
// has to come first and a step that alters the database must keep these fields in step. Two tables
// of callbacks feed the parameterised tests: layout changes, after which the text's new line is
// expected, and spoiled anchors, after which the recorded line is.
constexpr int kParagraphs = 40;
constexpr int kWordsPerParagraph = 30;

// Members are public because the table rows are free functions and lambdas that work on the
// fixture from outside; the using-declarations raise DialogTest's own members for the same
// purpose.
class BookmarkAnchorsTest : public DialogTest {
public:
    using DialogTest::databasePath_;
    using DialogTest::home_;
    // The answer is set before the trigger, because the answerer runs inside it and reads chosen_
    // at that moment.
    void Choose(const std::string& path) {
        chosen_ = path;
        App->OpenTextFile->trigger();
    }
    std::string AnchorFile() const { return anchors::AnchorFilePath(databasePath_); }
    void AppendToBook(const std::string& text) const { WriteFileText(book_, ReadFileText(book_) + text); }

    BookmarkAnchorsTest() {
        OpenFileDialog::SetAnswerer([this](const OpenFileDialog&) { return QString::fromStdString(chosen_); });
        std::filesystem::create_directories(home_.Documents() + "/Библиотека");
        book_ = home_.Documents() + "/Библиотека/Толстой. Война и мир, том первый.txt";
        // Paragraphs of numbered words, each word once in the book.
        std::string text;
        for (int p = 0; p < kParagraphs; ++p) {
            // Paragraph p holds the numbers p * 100 to p * 100 + 29, so paragraph 3 runs from 300
            // to 329 and no number comes twice. From paragraph 1 on, just the first word ends in
            // "00", which MakeBookmarkInAParagraph uses to recognise a paragraph's start.
            for (int w = 0; w < kWordsPerParagraph; ++w) text += "слово" + std::to_string(p * 100 + w) + " ";
            text += "конец" + std::to_string(p) + "\n";
        }
        WriteFileText(book_, text);
        other_ = WriteNumberedBook("другая.txt", 5);
        // A normal window of a known size is the layout that the resizing rows start from; the
        // events are processed so that the size has arrived before the book is opened.
        App->setWindowState(Qt::WindowNoState);
        App->resize(700, 500);
        QApplication::processEvents();
        Choose(book_);
        Opt->HowLines->setText("3");
    }
    ~BookmarkAnchorsTest() override {
        // The answerers outlive the fixture, and the first one captures this, so both are taken
        // out before the object goes.
        OpenFileDialog::SetAnswerer({});
        FontDialog::SetAnswerer({});
    }

    // A bookmark at a line in the middle of a paragraph, through Ctrl+Ins and «Создать»:
    // the first word of that line is what must come back to the top.
    void MakeBookmarkInAParagraph() {
        // The search starts at the middle line and skips paragraph starts: a paragraph's first
        // word begins a line in any layout, so a bookmark there would not show whether a place
        // inside the paragraph is found again.
        int line = App->Viewer->LineCount() / 2;
        while (App->Viewer->LineText(line).startsWith(QStringLiteral("слово")) &&
               App->Viewer->LineText(line).section(' ', 0, 0).endsWith(QStringLiteral("00")))
            ++line;  // not a paragraph's first line
        ScrollViewerTo(*App, line);
        bookmarkedLine_ = line;
        word_ = App->Viewer->LineText(line).section(' ', 0, 0);
        // Refuses a line that starts with the closing "конец" word. A failed ASSERT leaves just
        // this method, and the calling test runs on.
        ASSERT_TRUE(word_.startsWith(QStringLiteral("слово"))) << word_.toStdString();
        InDialog(App->Bookmarks, [this] { ManageBRMK->NewBMK->click(); });
        ASSERT_TRUE(messages_.empty());
        // Kept at once, before any route back is tried, so that later comparisons show whether a
        // jump or a resume changed the file.
        written_ = DatabaseOnDisk();
        ExpectTheRecordAsWritten();
    }

    // The .trdb ends in the record at the line it was made at, behind the header and the
    // records before it.
    void ExpectTheRecordAsWritten() const {
        const std::vector<uint8_t> record = WrittenRecord(book_, 1, bookmarkedLine_);
        ASSERT_GE(written_.size(), EmptyHeaderBytes().size() + record.size());
        // The rest after the header must be whole records. The check allows more than one, since a
        // test may make a second bookmark before calling this again.
        ASSERT_EQ((written_.size() - EmptyHeaderBytes().size()) % record.size(), 0u);
        EXPECT_EQ(std::vector<uint8_t>(written_.end() - static_cast<std::ptrdiff_t>(record.size()), written_.end()),
                  record);
    }

    bool TopLineHoldsTheWord() const { return App->Viewer->LineText(App->Viewer->TopLine()).contains(word_); }
    int LineOfTheWord() const {
        // Compares whole words, because one number can be the beginning of another: "слово210" is
        // also found inside "слово2103". Gives -1 when no line has the word.
        for (int line = 0; line < App->Viewer->LineCount(); ++line)
            if (App->Viewer->LineText(line).split(' ').contains(word_)) return line;
        return -1;
    }

    // «Перейти» after the item was selected (which fills the preview); the item's text and
    // the preview's first line are kept.
    void GoThroughTheDialog(QString& item, QString& preview) {
        // Leaves the bookmark's line first, so that arriving there afterwards is the work of the
        // jump.
        ScrollViewerTo(*App, 0);
        InDialog(App->Bookmarks, [&] {
            ManageBRMK->Currents->setCurrentRow(0);
            // Item and preview are read before the click, since «Перейти» closes the dialog.
            item = ManageBRMK->Currents->item(0)->text();
            preview = ManageBRMK->Previewer->toPlainText().section('\n', 0, 0);
            ManageBRMK->GoToBMK->click();
        });
    }

    void ResumeThroughTheShelf() {
        // Another book is opened first, so that the shelf really has to bring book_ back. The
        // records are all of book_, which makes it row 0.
        Choose(other_);
        InDialog(App->AllMyBooks, [this] {
            BookSh->BooksAre->setCurrentRow(0);
            BookSh->YesLoad->click();
        });
    }

    // Every way to the bookmark shows the line at: «Перейти» with its item and preview,
    // the resume through F2 and through the shelf.
    void ExpectEveryWayShowsLine(int at) {
        QString item, preview;
        GoThroughTheDialog(item, preview);
        EXPECT_EQ(App->Viewer->TopLine(), at) << "«Перейти»";
        EXPECT_EQ(item.toStdString(), "Строка [" + std::to_string(at) + "] в " + title_);
        // TopLineText() is the bookmarked line only after the jump above, so this comparison has
        // to follow GoThroughTheDialog and precede the next Choose.
        EXPECT_EQ(preview.toStdString(), TopLineText()) << "the preview";
        // Going to the other book and back makes the second opening a resume from the database.
        Choose(other_);
        Choose(book_);
        EXPECT_EQ(App->Viewer->TopLine(), at) << "F2";
        ResumeThroughTheShelf();
        EXPECT_EQ(App->Viewer->TopLine(), at) << "the shelf";
        EXPECT_EQ(App->ScView->Position(), at);
        EXPECT_TRUE(messages_.empty());
        // A byte comparison of the whole file: when the anchor leads to a different line, that new
        // number must not find its way into the record.
        EXPECT_EQ(ReadFileBytes(State().DatabasePath), written_) << "nothing but the bookmark was ever written";
    }

    std::string book_;
    std::string title_ = "Толстой. Война и мир, том первый";  // as the list items name book_
    std::string other_;
    // The path that the next open-file dialog answers with, be it a book or a database.
    std::string chosen_;
    // A line number in the layout the bookmark was made in; after a layout change it no longer
    // says where word_ stands.
    int bookmarkedLine_ = 0;
    QString word_;
    std::vector<uint8_t> written_;  // the database in use, as the bookmark left it
};

struct LayoutChange {
    // Becomes part of the test's name, so it may hold only letters and digits, and must be unique
    // within its table.
    const char* name;
    std::function<void(BookmarkAnchorsTest&, TApp&)> change;
    // Lets GoogleTest show the row by name instead of dumping the bytes of the struct.
    friend void PrintTo(const LayoutChange& row, std::ostream* out) { *out << row.name; }
};

// The database with its companion file carried to a machine whose header holds another
// font size and window width, opened with «Открыть БД закладок».
void OpenTheDatabaseFromAnotherMachine(BookmarkAnchorsTest& test, TApp& app) {
    const std::string folder = test.home_.Documents() + "/С другой машины";
    std::filesystem::create_directories(folder);
    const std::string carried = folder + "/Иван.trdb";
    std::vector<uint8_t> bytes = ReadFileBytes(test.databasePath_);
    // The bookmark was made at width 700 and 12 points. Both header values are changed while the
    // record's line stays the same, so it now counts lines of a layout that this header does not
    // describe.
    PutLittleEndian(bytes, trdb::kHeaderWidthOffset, 600);
    PutLittleEndian(bytes, trdb::kHeaderFontSizeOffset, 15);
    WriteFileBytes(carried, bytes);
    // The companion is found by the database's path, so the copy needs the name derived from the
    // new path.
    std::filesystem::copy_file(test.AnchorFile(), anchors::AnchorFilePath(carried));
    // From here on the carried file is the database in use, and ExpectEveryWayShowsLine compares
    // State().DatabasePath with written_.
    test.written_ = bytes;
    test.chosen_ = carried;
    app.OpenDatabase->trigger();
}

// Goes through the font command with a prepared answer. The answerer holds the size by value and
// stays installed until the next call or the fixture's end.
void SetPointSize(TApp& app, int size) {
    FontDialog::SetAnswerer([size](const FontDialog&) -> std::optional<FontChoice> {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(size);
        return FontChoice{font, QColor()};
    });
    app.FontOptions->trigger();
}

// Each row has to lead away from 12 points in a 700 by 500 window; a row that wrapped the text as
// before would fail the preconditions in the test.
const LayoutChange kLayoutChanges[] = {
    {"GrowFontTwice",
     [](BookmarkAnchorsTest&, TApp& app) {
         app.GrowFont->trigger();
         app.GrowFont->trigger();
     }},
    {"ShrinkFont", [](BookmarkAnchorsTest&, TApp& app) { app.ShrinkFont->trigger(); }},
    {"FontDialogAt17Points", [](BookmarkAnchorsTest&, TApp& app) { SetPointSize(app, 17); }},
    {"NarrowerWindow", [](BookmarkAnchorsTest&, TApp& app) { app.resize(480, 500); }},
    {"WiderWindow", [](BookmarkAnchorsTest&, TApp& app) { app.resize(1400, 700); }},
    {"Maximized", [](BookmarkAnchorsTest&, TApp& app) { app.showMaximized(); }},
    {"HeaderFromAnotherMachine", OpenTheDatabaseFromAnotherMachine},
};

// DialogTest already brings the GoogleTest base class, so only the parameter interface is added
// here.
class LayoutChangeTest : public BookmarkAnchorsTest, public testing::WithParamInterface<LayoutChange> {};

TEST_P(LayoutChangeTest, EveryWayToTheBookmarkShowsItsText) {
    // Fixes the starting font size, so that the rows do not depend on the default one.
    SetPointSize(*App, 12);
    MakeBookmarkInAParagraph();
    const int lineCountBefore = App->Viewer->LineCount();

    GetParam().change(*this, *App);
    // Lets the resize and window-state events arrive, and the text be wrapped anew, before lines
    // are counted.
    QApplication::processEvents();

    ASSERT_NE(App->Viewer->LineCount(), lineCountBefore) << "the layout changed";
    // The expected line is found by searching the text, independently of the anchors. If it were
    // still bookmarkedLine_, using the bare record would pass as well and the test would prove
    // nothing.
    const int now = LineOfTheWord();
    ASSERT_NE(now, bookmarkedLine_) << "the text moved to another line";
    ExpectEveryWayShowsLine(now);
    EXPECT_TRUE(TopLineHoldsTheWord());
}

INSTANTIATE_TEST_SUITE_P(Changes, LayoutChangeTest, testing::ValuesIn(kLayoutChanges),
                         [](const testing::TestParamInfo<LayoutChange>& info) { return std::string(info.param.name); });

TEST_F(BookmarkAnchorsTest, InTheSameLayoutTheRecordsLineStands) {
    MakeBookmarkInAParagraph();
    ExpectEveryWayShowsLine(bookmarkedLine_);
    EXPECT_TRUE(TopLineHoldsTheWord());
}

// Where the anchor is not the record's, or not there, the record's own line is used.
struct UntrustedAnchor {
    const char* name;
    // May also change bookmarkedLine_ and written_, when the spoiling touches the database itself.
    std::function<void(BookmarkAnchorsTest&)> spoil;
    friend void PrintTo(const UntrustedAnchor& row, std::ostream* out) { *out << row.name; }
};

class UntrustedAnchorTest : public BookmarkAnchorsTest, public testing::WithParamInterface<UntrustedAnchor> {};

const UntrustedAnchor kUntrusted[] = {
    {"CompanionDeleted", [](BookmarkAnchorsTest& t) { std::filesystem::remove(t.AnchorFile()); }},
    {"CompanionDamaged", [](BookmarkAnchorsTest& t) { WriteFileText(t.AnchorFile(), "FVANCHOR испорчено"); }},
    {"FolderInTheCompanionsPlace",
     [](BookmarkAnchorsTest& t) {
         std::filesystem::remove(t.AnchorFile());
         // A directory under that name exists but cannot be read as a file.
         std::filesystem::create_directory(t.AnchorFile());
     }},
    {"BookChangedSince", [](BookmarkAnchorsTest& t) { t.AppendToBook("дописано позже\n"); }},
    {"RecordRewrittenByAnotherProgram",
     [](BookmarkAnchorsTest& t) {
         t.bookmarkedLine_ += 3;
         t.written_ = Concat({EmptyHeaderBytes(), RecordByHand(WrittenName(t.book_), 1, t.bookmarkedLine_)});
         WriteFileBytes(t.databasePath_, t.written_);
     }},
};

TEST_P(UntrustedAnchorTest, TheRecordsLineStands) {
    SetPointSize(*App, 12);
    MakeBookmarkInAParagraph();
    GetParam().spoil(*this);
    // Reopens the book after the spoiling, so that a changed text is loaded too. Only then is the
    // window narrowed, which parts the recorded line from the word.
    Choose(other_);
    Choose(book_);
    App->resize(480, 500);
    QApplication::processEvents();
    ASSERT_NE(LineOfTheWord(), bookmarkedLine_);
    ExpectEveryWayShowsLine(bookmarkedLine_);
}

INSTANTIATE_TEST_SUITE_P(Anchors, UntrustedAnchorTest, testing::ValuesIn(kUntrusted),
                         [](const testing::TestParamInfo<UntrustedAnchor>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BookmarkAnchorsTest, ADamagedCompanionIsSetAsideAndMadeAnewByTheNextBookmark) {
    SetPointSize(*App, 12);
    MakeBookmarkInAParagraph();
    const std::string damaged = "FVANCHOR испорчено";
    WriteFileText(AnchorFile(), damaged);

    // The layout is unchanged, so the middle-line search stops at the same line.
    // ExpectTheRecordAsWritten looks at the end of the file and therefore checks the new record.
    MakeBookmarkInAParagraph();  // the same line once more: a second record

    EXPECT_EQ(ReadFileText(AnchorFile() + ".bad"), damaged);
    const anchors::AnchorFileContent content = anchors::ReadAnchorFile(databasePath_);
    ASSERT_EQ(content.state, anchors::AnchorFileState::Read);
    ASSERT_EQ(content.anchors.size(), 1u) << "only the new record has an anchor";
    // Slots count from 0: slot 0 is the first bookmark, whose anchor was lost with the damaged
    // file, and slot 1 is the new one.
    EXPECT_EQ(content.anchors[0].slot, 1u);
    EXPECT_EQ(content.anchors[0].line, bookmarkedLine_);
    EXPECT_TRUE(QString::fromStdString(content.anchors[0].fingerprint).startsWith(word_));
}

TEST_F(BookmarkAnchorsTest, DeletingABookmarkDropsItsAnchor) {
    MakeBookmarkInAParagraph();
    ASSERT_EQ(anchors::ReadAnchorFile(databasePath_).anchors.size(), 1u);
    InDialog(App->Bookmarks, [this] {
        ManageBRMK->Currents->setCurrentRow(0);
        ManageBRMK->DelBMK->click();
    });
    const anchors::AnchorFileContent content = anchors::ReadAnchorFile(databasePath_);
    // An emptied companion is still a readable file, with no anchors in it.
    EXPECT_EQ(content.state, anchors::AnchorFileState::Read);
    EXPECT_TRUE(content.anchors.empty());
    EXPECT_EQ(DatabaseOnDisk().size(), written_.size()) << "the record stays as a free slot";
}

// A FictionBook tale of twenty paragraphs with a picture of its own after the tenth.
std::string FictionBookWithAPicture() {
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    std::string body;
    for (int p = 0; p < 20; ++p) {
        body += "<p>";
        for (int w = 0; w < 30; ++w) body += "слово" + std::to_string(p * 100 + w) + " ";
        body += "конец" + std::to_string(p) + "</p>\n";
        // Placed between the paragraphs ending in "конец9" and starting with "слово1000". The name
        // after # must match the id of the binary element below.
        if (p == 9) body += "<image l:href=\"#picture.png\"/>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
           "xmlns:l=\"http://www.w3.org/1999/xlink\">\n"
           "<description><title-info><book-title>Сказка с картинкой</book-title></title-info></description>\n"
           "<body><section>\n" +
           body + "</section></body>\n<binary id=\"picture.png\" content-type=\"image/png\">" +
           png.data().toBase64().toStdString() + "</binary>\n</FictionBook>\n";
}

TEST_F(BookmarkAnchorsTest, ABookmarkOnAPictureComesBackToThePictureAfterAFontChange) {
    book_ = home_.Documents() + "/Библиотека/Сказка с картинкой.fb2";
    // Changed together with book_, since the expected list item is built from it.
    title_ = "Сказка с картинкой";
    WriteFileText(book_, FictionBookWithAPicture());
    Choose(book_);
    SetPointSize(*App, 12);
    ASSERT_TRUE(messages_.empty());
    // Finds the picture by its neighbour: it is the line after the one with "конец9". With twenty
    // paragraphs that text is unique, as "конец19" does not contain it.
    const auto pictureLine = [this] {
        for (int line = 0; line < App->Viewer->LineCount(); ++line)
            if (App->Viewer->LineText(line).contains(QStringLiteral("конец9"))) return line + 1;
        return -1;
    };
    bookmarkedLine_ = pictureLine();
    ASSERT_GT(bookmarkedLine_, 0);
    // Without this check a picture that was left out would go unnoticed, and the next paragraph's
    // first line would be bookmarked instead.
    ASSERT_FALSE(App->Viewer->LineText(bookmarkedLine_).contains(QStringLiteral("слово")));
    ScrollViewerTo(*App, bookmarkedLine_);
    // Done by hand because MakeBookmarkInAParagraph looks for a line of words; word_ stays empty
    // here, so the line is found through pictureLine.
    InDialog(App->Bookmarks, [this] { ManageBRMK->NewBMK->click(); });
    written_ = DatabaseOnDisk();
    ExpectTheRecordAsWritten();

    App->GrowFont->trigger();
    App->GrowFont->trigger();

    const int now = pictureLine();
    ASSERT_NE(now, bookmarkedLine_);
    ExpectEveryWayShowsLine(now);
}

TEST_F(BookmarkAnchorsTest, InAReadOnlyFolderTheBookmarkIsWrittenAndItsLineStands) {
    SetPointSize(*App, 12);
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(databasePath_).parent_path();
    // The database must exist before the folder is closed, because no file can be created in it
    // afterwards.
    WriteFileBytes(databasePath_, EmptyHeaderBytes());
    // Writing into an existing file depends on the file's own permissions, and others_write keeps
    // it open to a user who is not the owner.
    fs::permissions(databasePath_,
                    fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_write);
    const fs::perms folderBefore = fs::status(folder).permissions();
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Root is not held back by permission bits and could create the companion all the same, so the
    // bookmark is made without root's rights.
    EXPECT_TRUE(WithoutRoot([this] {
        MakeBookmarkInAParagraph();
        return true;
    }));
    // Restored before the checks, so that the rest of the test and the clean-up work on an
    // ordinary folder.
    fs::permissions(folder, folderBefore);
    EXPECT_FALSE(fs::exists(AnchorFile())) << "no companion file could be made";
    App->resize(480, 500);
    QApplication::processEvents();
    ASSERT_NE(LineOfTheWord(), bookmarkedLine_);
    ExpectEveryWayShowsLine(bookmarkedLine_);
}

}  // namespace
}  // namespace dialog_test
