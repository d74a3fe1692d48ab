// The database as the windows use it: the view header taken from and applied to the main
// window and the viewer, the bookmarks of the open book, and the two database commands.

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "AppFixture.h"
#include "GeometryPrinting.h"
#include "TrdbBytes.h"
#include "database/ViewHeaderFile.h"
#include "logic/ReaderState.h"
#include "logic/bookmarks/BookmarkOperations.h"
#include "logic/bookmarks/ScreenFit.h"
#include "logic/bookmarks/ViewHeaderOperations.h"
#include "logic/reading/BookOpening.h"
#include "logic/reading/Navigation.h"
#include "ui/OpenFileDialog.h"
#include "ui/PositionScrollBar.h"
#include "ui/WindowPlacement.h"
#include "viewer/widget/WindowsColor.h"

namespace {

// Drives the main window and the viewer against a database file and checks both sides: the bytes
// written, and the look, bookmarks, titles and messages that result. SaveViewHeader takes the look
// from the window into the current database and LoadViewHeader applies a stored one, so tests
// typically set a look, save it, change it and load. The dialogs that choose a database or a book
// are answered by a function set through a static call, which the fixture clears when it is
// destroyed. Fitting bounds into screens and converting colours are tested directly, without the
// window.
const char kNewDatabaseCaption[] = "Теперь откройте книгу для чтения...";

// The background the viewer shows when none has been chosen, read from the palette at the time of
// the call.
QColor ButtonFace() { return QGuiApplication::palette().color(QPalette::Button); }

// value() throws for text that has no Windows-1251 form, so an unsuitable test string cannot pass
// as an empty name.
std::string Windows1251Of(const std::string& text) { return SystemWindows1251(text).value(); }

class DatabaseWindowTest : public AppFixture {
protected:
    // The answerers capture the fixture or the locals of a test, and the setting is static, so one
    // left behind would use dead references in a later test.
    ~DatabaseWindowTest() override { OpenFileDialog::SetAnswerer({}); }

    // A normal window at a known place with a known look.
    void SetLook(const QRect& bounds, const QFont& font, const QColor& text, const QColor& background) {
        // A maximized or minimized window has to become normal first, or the bounds set below
        // would not show in its frame.
        App->setWindowState(Qt::WindowNoState);
        App->move(bounds.topLeft());
        // bounds covers the window with its frame, while resize() sets the inside, so the frame's
        // share is taken off. With a frame 10 pixels wider than the inside, a width of 700 asks
        // for 690.
        QSize frameExtra = App->frameGeometry().size() - App->geometry().size();
        App->resize(bounds.size() - frameExtra);
        App->Viewer->SetTextFont(font);
        App->Viewer->SetTextColor(text);
        App->Viewer->SetBackgroundColor(background);
        // Lets the pending move and resize take effect before the caller saves or compares the
        // geometry.
        QApplication::processEvents();
    }
    // Font attributes are compared one by one because the header carries only family, size and
    // bold; a comparison of whole QFont objects would also depend on attributes that are not
    // stored.
    void ExpectLook(const QRect& bounds, const QFont& font, const QColor& text, const QColor& background) {
        EXPECT_EQ(App->frameGeometry(), bounds);
        EXPECT_EQ(App->Viewer->TextFont().family(), font.family());
        EXPECT_EQ(App->Viewer->TextFont().pointSize(), font.pointSize());
        EXPECT_EQ(App->Viewer->TextFont().bold(), font.bold());
        EXPECT_EQ(App->Viewer->TextFont().italic(), font.italic());
        EXPECT_EQ(App->Viewer->TextColor(), text);
        EXPECT_EQ(App->Viewer->BackgroundColor(), background);
    }
    // Joins caption and text with a blank, so one expected string covers both the title of the box
    // and its message.
    std::vector<std::string> ErrorTexts() const {
        std::vector<std::string> texts;
        for (const RecordedMessage& m : messages_)
            texts.push_back(m.caption.toStdString() + " " + m.text.toStdString());
        return texts;
    }

    const QRect bounds_{40, 50, 700, 500};
    const QFont serif_{QStringLiteral("DejaVu Serif"), 13, QFont::Bold};
};

TEST_F(DatabaseWindowTest, SaveViewHeaderWritesEveryFieldAtItsOffset) {
    // Colours are stored with red in the lowest byte: 0x33, 0x66, 0x99 becomes 0x00996633, and
    // pure red becomes 0x000000FF.
    SetLook(bounds_, serif_, QColor(0xFF, 0, 0), QColor(0x33, 0x66, 0x99));
    SaveViewHeader(State(), *App);
    EXPECT_EQ(ReadFileBytes(databasePath_),
              HeaderByHand({0, 40, 50, 700, 500, "DejaVu Serif", 13, 1, 0x000000FF, 0x00996633}));
}

TEST_F(DatabaseWindowTest, TheLookRoundTripsThroughTheHeader) {
    SetLook(bounds_, serif_, QColor(0xFF, 0, 0), QColor(0x33, 0x66, 0x99));
    SaveViewHeader(State(), *App);
    // Bounds, family, size, bold and both colours all differ from the saved look, so the load
    // cannot pass by leaving the window as it was.
    SetLook({10, 10, 500, 400}, QFont(QStringLiteral("DejaVu Sans"), 9), QColor(), ButtonFace());
    LoadViewHeader(State(), *App);
    ExpectLook(bounds_, serif_, QColor(0xFF, 0, 0), QColor(0x33, 0x66, 0x99));
}

TEST_F(DatabaseWindowTest, BoldAndItalicComeBackBoldOnly) {
    QFont boldItalic = serif_;
    boldItalic.setItalic(true);
    boldItalic.setUnderline(true);
    SetLook(bounds_, boldItalic, QColor(), ButtonFace());
    SaveViewHeader(State(), *App);
    // The viewer is still italic and underlined at this point. The header has a field for bold and
    // none for the other two, so loading it has to clear them.
    LoadViewHeader(State(), *App);
    EXPECT_TRUE(App->Viewer->TextFont().bold());
    EXPECT_FALSE(App->Viewer->TextFont().italic());
    EXPECT_FALSE(App->Viewer->TextFont().underline());
}

TEST_F(DatabaseWindowTest, AFontNameOf70CharactersIsStoredAs64) {
    SetLook(bounds_, QFont(QString(70, QChar('F')), 12), QColor(), ButtonFace());
    SaveViewHeader(State(), *App);
    std::optional<trdb::ViewHeader> header = ReadViewHeaderFile(databasePath_);
    ASSERT_TRUE(header.has_value());
    // The header keeps at most 64 characters of the name, so the last 6 of the 70 are lost.
    EXPECT_EQ(header->FontName, std::string(64, 'F'));
}

// A Cyrillic font name is written in Windows-1251, one byte a letter, and 64 letters of a
// longer one are kept; read back, the header gives the viewer the same name.
TEST_F(DatabaseWindowTest, ACyrillicFontNameIsStoredInWindows1251AndComesBack) {
    const struct {
        QString family;
        QString stored;
    } cases[] = {
        {QStringLiteral("Таймс Кириллица"), QStringLiteral("Таймс Кириллица")},
        {QString(70, QChar(0x0416)), QString(64, QChar(0x0416))},  // "Ж"
    };
    for (const auto& c : cases) {
        SetLook(bounds_, QFont(c.family, 12), QColor(), QColor());  // the automatic text, the designed background
        SaveViewHeader(State(), *App);
        // In UTF-8 the 64 letters of the second case take 128 bytes, so the expected header needs
        // them converted to reach one byte a letter.
        const std::string stored = c.stored.toStdString();
        EXPECT_EQ(ReadFileBytes(databasePath_),
                  HeaderByHand({0, 40, 50, 700, 500, Windows1251Of(stored), 12, 0, -16777208, -16777201}));
        // Switches to another font, so that the family checked below can only have come from the
        // header.
        SetLook(bounds_, serif_, QColor(), QColor());
        LoadViewHeader(State(), *App);
        EXPECT_EQ(App->Viewer->TextFont().family(), c.stored);
    }
}

TEST_F(DatabaseWindowTest, TheSystemColoursFollowThePalette) {
    SetLook(bounds_, serif_, QColor(), QColor());  // the automatic text, the designed background
    EXPECT_EQ(App->Viewer->BackgroundColor(), ButtonFace());
    SaveViewHeader(State(), *App);
    std::optional<trdb::ViewHeader> header = ReadViewHeaderFile(databasePath_);
    ASSERT_TRUE(header.has_value());
    // Colours that were not chosen are stored as these system values and not as what the palette
    // shows now, so a later load takes them from the palette of that moment.
    EXPECT_EQ(header->FontColor, -16777208);
    EXPECT_EQ(header->BackColor, -16777201);
    App->Viewer->SetTextColor(Qt::green);
    App->Viewer->SetBackgroundColor(Qt::yellow);
    LoadViewHeader(State(), *App);
    // An invalid colour means automatic. The load has to return the text from green to that state,
    // not to a fixed copy of the palette's colour.
    EXPECT_FALSE(App->Viewer->TextColor().isValid());  // the automatic window-text colour
    EXPECT_TRUE(App->Viewer->BackgroundIsDesigned());
    EXPECT_EQ(App->Viewer->BackgroundColor(), ButtonFace());
}

TEST_F(DatabaseWindowTest, ChosenColoursEqualToThePaletteStayExplicit) {
    const QColor windowText = QGuiApplication::palette().color(QPalette::WindowText);
    // A valid colour counts as chosen even when it equals the palette's. It is stored as its own
    // value, such as 0x00EFEFEF for 0xEF in all three parts, and comes back as a chosen one.
    SetLook(bounds_, serif_, windowText, ButtonFace());
    SaveViewHeader(State(), *App);
    std::optional<trdb::ViewHeader> header = ReadViewHeaderFile(databasePath_);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->FontColor,
              static_cast<int32_t>(windowText.blue() << 16 | windowText.green() << 8 | windowText.red()));
    EXPECT_EQ(header->BackColor,
              static_cast<int32_t>(ButtonFace().blue() << 16 | ButtonFace().green() << 8 | ButtonFace().red()));
    LoadViewHeader(State(), *App);
    EXPECT_EQ(App->Viewer->TextColor(), windowText);
    EXPECT_FALSE(App->Viewer->BackgroundIsDesigned());
    EXPECT_EQ(App->Viewer->BackgroundColor(), ButtonFace());
}

TEST_F(DatabaseWindowTest, TheDesignedLookIsStoredAsSystemColours) {
    SaveViewHeader(State(), *App);
    std::optional<trdb::ViewHeader> header = ReadViewHeaderFile(databasePath_);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->FontColor, kWindowTextColor);
    EXPECT_EQ(header->BackColor, kButtonFaceColor);
}

TEST_F(DatabaseWindowTest, AMaximizedWindowComesBackMaximizedWithItsNormalBounds) {
    SetLook(bounds_, serif_, QColor(), ButtonFace());
    App->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    SaveViewHeader(State(), *App);
    // The first byte of the header is the maximized flag.
    EXPECT_EQ(ReadFileBytes(databasePath_)[0], 1);

    // Gives the window other normal bounds than it had at the save. After the load and the return
    // to normal it must have these, 600 × 420 at 70, 80, and not the earlier 700 × 500 at 40, 50:
    // a header marked maximized leaves the window's own normal bounds alone.
    const QRect normal{70, 80, 600, 420};
    SetLook(normal, serif_, QColor(), ButtonFace());
    LoadViewHeader(State(), *App);
    QApplication::processEvents();
    EXPECT_TRUE(App->windowState().testFlag(Qt::WindowMaximized));
    App->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(App->frameGeometry(), normal);
}

TEST_F(DatabaseWindowTest, OnlyAMaximizedWindowIsStoredAsMaximized) {
    SetLook(bounds_, serif_, QColor(), ButtonFace());
    const struct {
        Qt::WindowStates state;
        uint8_t stored;
    } cases[] = {
        {Qt::WindowNoState, 0},
        {Qt::WindowMaximized, 1},
        {Qt::WindowMinimized, 0},
        {Qt::WindowMinimized | Qt::WindowMaximized, 0},  // minimized from maximized
    };
    // Window states are flags that can be set together, so looking at the maximized flag alone
    // would store 1 in the last case.
    for (const auto& c : cases) {
        App->setWindowState(c.state);
        QApplication::processEvents();
        SaveViewHeader(State(), *App);
        EXPECT_EQ(ReadFileBytes(databasePath_)[0], c.stored) << c.state;
    }
}

TEST_F(DatabaseWindowTest, AHeaderOfZerosAppliesNothing) {
    // A record follows the zeros, so the file is not empty, but its header has not been filled in.
    // Applied field by field it would turn off bold and make both colours black.
    WriteFileBytes(databasePath_, Concat({Bytes(104, 0), RecordByHand("/b/tale.txt", 1, 3)}));
    SetLook(bounds_, serif_, QColor(0xFF, 0, 0), QColor(0x33, 0x66, 0x99));
    LoadViewHeader(State(), *App);
    ExpectLook(bounds_, serif_, QColor(0xFF, 0, 0), QColor(0x33, 0x66, 0x99));
}

TEST_F(DatabaseWindowTest, NoSizeOfZeroOrBelowAndNoEmptyFontNameIsApplied) {
    QFont expected = serif_;
    expected.setBold(false);
    // Fields are judged one at a time. Width 0, the empty name and size 0 leave 700 and DejaVu
    // Serif 13 in place, while the position, the height of 450, bold off and both colours are
    // applied. A colour of 0 is valid and means black.
    WriteFileBytes(databasePath_, HeaderByHand({0, 30, 35, 0, 450, "", 0, 0, 0x0000FF00, 0x00000000}));
    SetLook(bounds_, serif_, QColor(0xFF, 0, 0), QColor(0x33, 0x66, 0x99));
    LoadViewHeader(State(), *App);
    ExpectLook({30, 35, 700, 450}, expected, QColor(0, 0xFF, 0), QColor(0, 0, 0));

    // Now the height is the unusable one: -5 keeps the 450 from the load before, while the width
    // of 640 replaces 700.
    WriteFileBytes(databasePath_, HeaderByHand({0, 60, 65, 640, -5, "", -3, 0, 0x0000FF00, 0x00000000}));
    LoadViewHeader(State(), *App);
    ExpectLook({60, 65, 640, 450}, expected, QColor(0, 0xFF, 0), QColor(0, 0, 0));
}

TEST_F(DatabaseWindowTest, HugeOrFarBoundsAreFittedIntoTheScreenAndStoredSoAtTheNextSave) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Fits into 32 bits, but left plus width would be 4000000000, which does not, so adding the
    // two as int32_t would overflow.
    const int32_t kFar = 2000000000;
    const struct {
        int32_t left, top, width, height;
        QRect expected;
    } cases[] = {
        {kFar, kFar, kFar, kFar, screen},
        {-kFar, -kFar, 640, 480, {screen.left(), screen.top(), 640, 480}},
        {30, 35, 610, kFar, {30, screen.top(), 610, screen.height()}},
    };
    for (const auto& c : cases) {
        WriteFileBytes(databasePath_,
                       HeaderByHand({0, c.left, c.top, c.width, c.height, "DejaVu Serif", 13, 1, 0x000000FF, 0}));
        LoadViewHeader(State(), *App);
        EXPECT_EQ(App->frameGeometry(), c.expected) << c.left << " " << c.width;
        // The window's fitted bounds are what gets saved, so the ones that fit no screen are gone
        // from the file after one save.
        SaveViewHeader(State(), *App);
        std::optional<trdb::ViewHeader> stored = ReadViewHeaderFile(databasePath_);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(QRect(stored->Left, stored->Top, stored->Width, stored->Height), c.expected);
    }
}

// Two screens side by side, the second lower than the first, and their top edges level.
TEST(ScreenFit, AWindowLandsWhollyOnTheScreenThatHoldsMostOfItOrElseTheNearest) {
    // Together the screens cover x from 0 to 3199. The second ends 56 pixels higher than the
    // first, so the lowest possible position depends on the screen chosen.
    const QRect left(0, 0, 1920, 1080), right(1920, 0, 1280, 1024);
    const struct {
        const char* what;
        // The window moves only as far as it must to lie on its screen, and shrinks only when
        // larger than it. Asked for at x 1500 with width 1000, it has 420 pixels on the first
        // screen and 580 on the second, so it starts at 1920. Below the second screen, y becomes
        // 1024 - 400 = 624.
        QRect asked, placed;
    } cases[] = {
        {"on the first screen", {100, 100, 700, 500}, {100, 100, 700, 500}},
        {"on the second screen", {2000, 50, 700, 500}, {2000, 50, 700, 500}},
        {"filling the first screen", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {"across both, more on the second", {1500, 100, 1000, 500}, {1920, 100, 1000, 500}},
        {"50 pixels on the first, the rest on the second", {1870, 600, 400, 300}, {1920, 600, 400, 300}},
        {"49 pixels on the first", {-351, 600, 400, 300}, {0, 600, 400, 300}},
        {"below the lower screen", {2500, 1040, 600, 400}, {2500, 624, 600, 400}},
        {"far to the left", {-5000, 300, 640, 480}, {0, 300, 640, 480}},
        {"above the screens", {300, -200, 640, 480}, {300, 0, 640, 480}},
        {"a narrow window right of everything", {3300, 100, 30, 200}, {3170, 100, 30, 200}},
        {"bigger than both screens", {0, 0, 5000, 3000}, {0, 0, 1920, 1080}},
        {"bigger than the second, on it", {2000, 10, 1500, 1200}, {1920, 0, 1280, 1024}},
        {"at the far ends of the coordinates", {2147483000, 2147483000, 600, 400}, {2600, 624, 600, 400}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitIntoScreen(c.asked.left(), c.asked.top(), c.asked.size(), {left, right}), c.placed) << c.what;
    }
}

// A header written at scale 1 on a large monitor, read on a screen of 640 × 512 (1280 × 1024
// at scale 2).
TEST(ScreenFit, AHeaderFromALargerScreenComesBackWhole) {
    // Larger than the screen in both directions, so it is cut down to exactly the screen.
    EXPECT_EQ(FitIntoScreen(157, 104, QSize(950, 760), {QRect(0, 0, 640, 512)}), QRect(0, 0, 640, 512));
    // 157 + 600 runs past 640, so left becomes 640 - 600 = 40. 104 + 400 = 504 still fits into
    // 512, so top stays.
    EXPECT_EQ(FitIntoScreen(157, 104, QSize(600, 400), {QRect(0, 0, 640, 512)}), QRect(40, 104, 600, 400));
}

TEST_F(DatabaseWindowTest, AFileWithoutHeaderAppliesNothingAndGetsOneAtTheNextSave) {
    WriteFileBytes(databasePath_, {});
    SetLook(bounds_, serif_, QColor(0xFF, 0, 0), QColor(0x33, 0x66, 0x99));
    LoadViewHeader(State(), *App);
    ExpectLook(bounds_, serif_, QColor(0xFF, 0, 0), QColor(0x33, 0x66, 0x99));
    SaveViewHeader(State(), *App);
    EXPECT_EQ(ReadFileBytes(databasePath_).size(), 104u);
}

// A book of many short lines opened against the database; the reading position set.
class OpenBookTest : public DatabaseWindowTest {
protected:
    void SetUp() override {
        book_ = WriteBook(home_, "tale.txt", NumberedLines(40));
        OpenBook(book_);
        // Stops here if the book did not open, since the bookmark operations work on the current
        // book.
        ASSERT_EQ(State().CurrentBook.FileName, book_);
        ASSERT_TRUE(messages_.empty());
    }
    std::vector<std::pair<int32_t, std::string>> Bookmarks() {
        std::vector<std::pair<int32_t, std::string>> found;
        ListBookmarks(State(), *App->Viewer, [&](int32_t line, const std::string& name, const std::string&) {
            found.emplace_back(line, name);
        });
        return found;
    }
    std::string book_;
};

TEST_F(OpenBookTest, AddBookmarkStoresTheReadingPositionBehindARealHeader) {
    ASSERT_EQ(ReadFileBytes(databasePath_).size(), 0u);  // opening the book created it empty
    App->ScView->SetPosition(7);
    AddBookmark(State(), *App);
    Bytes content = ReadFileBytes(databasePath_);
    // The first bookmark in an empty file brings the header with it: 104 + 228 = 332 bytes, with
    // the record from byte 104 on.
    ASSERT_EQ(content.size(), 332u);
    EXPECT_EQ(Bytes(content.begin() + 104, content.end()), RecordByHand(book_, 1, 7));
    std::optional<trdb::ViewHeader> header = ReadViewHeaderFile(databasePath_);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->FontName, "DejaVu Sans");
    // The width stored is that of the window including its frame.
    EXPECT_EQ(header->Width, App->frameGeometry().width());
    EXPECT_EQ(Bookmarks(), (std::vector<std::pair<int32_t, std::string>>{{7, book_}}));
}

TEST_F(OpenBookTest, RewriteReplacesAndDeletesTheSelectedBookmark) {
    App->ScView->SetPosition(3);
    AddBookmark(State(), *App);
    App->ScView->SetPosition(9);
    AddBookmark(State(), *App);
    App->ScView->SetPosition(12);
    // The current reading position, 12, overwrites the bookmark with ordinal 0. The list follows
    // the file and is not sorted by line, so 12 stands before 9.
    RewriteBookmark(State(), *App, 0, 1);
    EXPECT_EQ(Bookmarks(), (std::vector<std::pair<int32_t, std::string>>{{12, book_}, {9, book_}}));
    // Marks the second bookmark as not in use, which takes it off the list. The book itself is
    // still listed because its other bookmark is live.
    RewriteBookmark(State(), *App, 1, 0);
    EXPECT_EQ(Bookmarks(), (std::vector<std::pair<int32_t, std::string>>{{12, book_}}));
    std::vector<std::string> books;
    ListBooks(State(), [&](const std::string& name, const std::string&) { books.push_back(name); });
    EXPECT_EQ(books, std::vector<std::string>{book_});
}

TEST_F(OpenBookTest, FailuresShowTheirMessageInTheErrorBox) {
    platform::File holder;
    // The open handle blocks both writes until the test ends. The second call names an ordinal
    // that no bookmark has, so it would append, and it fails with the same message.
    ASSERT_TRUE(holder.OpenExisting(databasePath_, platform::FileAccess::ReadOnly));
    AddBookmark(State(), *App);
    RewriteBookmark(State(), *App, 4294967295u, 1);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{kWriteFailureShown, kWriteFailureShown}));
    EXPECT_EQ(messages_[0].icon, MessageIcon::Warning);
}

// Answers the database dialogs and the book dialog, and counts how often each is shown.
class SelectionTest : public DatabaseWindowTest {
protected:
    void SetUp() override {
        book_ = WriteBook(home_, "tale.txt", NumberedLines(40));
        OpenBook(book_);
        ScrollViewerTo(*App, 5);
        OpenFileDialog::SetAnswerer([this](const OpenFileDialog& dialog) -> std::optional<QString> {
            // The book dialog is recognised by its address; whatever else asks is taken for a
            // database dialog.
            if (&dialog == App->OpenTXTDlg) {
                ++bookDialogs_;
                // Sampled while the dialog is up, because the viewer is enabled again by the time
                // the command returns.
                viewerEnabledInDialog_ = App->Viewer->isEnabled();
                // Cancels as many times as the test asked for and then answers with the book, so a
                // command that keeps asking does come to an end.
                if (bookCancels_ > 0) {
                    --bookCancels_;
                    return std::nullopt;
                }
                return QString::fromStdString(book_);
            }
            initialDir_ = dialog.InitialDir.toStdString();
            ++databaseDialogs_;
            // An unset answer stands for pressing Cancel.
            if (!databaseAnswer_) return std::nullopt;
            return QString::fromStdString(*databaseAnswer_);
        });
    }

    std::string book_;
    std::optional<std::string> databaseAnswer_;
    int bookCancels_ = 0;
    int bookDialogs_ = 0;
    int databaseDialogs_ = 0;
    bool viewerEnabledInDialog_ = true;
    std::string initialDir_;
};

TEST_F(SelectionTest, ANewDatabaseGetsItsExtensionOnlyWhenTheTextIsMissing) {
    const std::string documents = home_.Documents();
    // Has to exist beforehand, because a new database in a missing folder is refused.
    std::filesystem::create_directory(documents + "/x.trdb.files");
    // The text ".trdb" is looked for in the whole path and in this case only. So base.TRDB still
    // gets the extension, while a folder called x.trdb.files is enough for base to go without one.
    const struct {
        std::string chosen;
        std::string databasePath;
    } cases[] = {
        {documents + "/base", documents + "/base.trdb"},
        {documents + "/base.TRDB", documents + "/base.TRDB.trdb"},
        {documents + "/x.trdb.files/base", documents + "/x.trdb.files/base"},
        {documents + "/base.trdb", documents + "/base.trdb"},
    };
    for (const auto& c : cases) {
        databaseAnswer_ = c.chosen;
        App->NewDatabase->trigger();
        EXPECT_EQ(State().DatabasePath, c.databasePath) << c.chosen;
        // A new database is shown with this label around its path; one chosen with the open
        // command is shown as the bare path.
        EXPECT_EQ(PanelText(2), "База данных [" + c.databasePath + "]");
    }
    EXPECT_EQ(initialDir_, documents);
}

// A path of this many characters in folders that exist: the home folder, then folders of
// 50 letters and a file name of the rest.
std::string PathOfCharacters(const TempHome& home, size_t characters, const std::string& letter) {
    std::string path = home.Path();
    // size() counts bytes, which equals characters as long as the home path is plain ASCII.
    // characters must be larger than this, because the subtraction below is unsigned.
    size_t count = path.size();
    // A round adds a slash and 50 letters. With a home of 20 characters and 200 asked for, the
    // remaining 180 become 129, 78 and 27: three folders, then a slash and a file name of 26
    // letters.
    while (characters - count > 51) {
        path += "/";
        for (int i = 0; i < 50; ++i) path += letter;
        count += 51;
        std::filesystem::create_directory(path);
    }
    path += "/";
    for (++count; count < characters; ++count) path += letter;
    return path;
}

// The database path is never stored in a record: it is kept whole, Cyrillic or Latin, and
// gets the whole ".trdb".
TEST_F(SelectionTest, ANewDatabasePathIsKeptWholeAndGetsTheWholeExtension) {
    // The lengths lie around the 222 characters of a name in a record: 225 is over, 219 goes over
    // once the extension adds 5, and 200 Cyrillic letters are over only when counted in UTF-8
    // bytes.
    const struct {
        size_t characters;
        const char* letter;
    } cases[] = {{225, "p"}, {219, "q"}, {225, "п"}, {219, "д"}, {200, "ж"}};
    for (const auto& c : cases) {
        const std::string chosen = PathOfCharacters(home_, c.characters, c.letter);
        databaseAnswer_ = chosen;
        App->NewDatabase->trigger();
        const std::string expected = chosen + ".trdb";
        EXPECT_EQ(State().DatabasePath, expected) << c.characters << " " << c.letter;
        EXPECT_EQ(PanelText(2), "База данных [" + expected + "]");
    }
    const std::string cyrillic200 = PathOfCharacters(home_, 200, "ё");
    // The open command is given a file that exists, and an empty one counts as a database. Its
    // path is taken as chosen, with no extension added.
    WriteFileBytes(cyrillic200, {});
    databaseAnswer_ = cyrillic200;
    App->OpenDatabase->trigger();
    EXPECT_EQ(State().DatabasePath, cyrillic200);
    EXPECT_EQ(PanelText(2), cyrillic200);
}

TEST_F(SelectionTest, ANewDatabaseSavesTheOldHeaderAndWaitsForABook) {
    SetLook(bounds_, serif_, QColor(0xFF, 0, 0), QColor(0x33, 0x66, 0x99));
    databaseAnswer_ = home_.Documents() + "/base";
    // Three cancels and then a book make four dialogs: the command does not finish without a book.
    bookCancels_ = 3;
    App->NewDatabase->trigger();
    EXPECT_EQ(bookDialogs_, 4);
    EXPECT_FALSE(viewerEnabledInDialog_);
    EXPECT_TRUE(App->Viewer->isEnabled());
    EXPECT_TRUE(App->ScView->isEnabled());
    EXPECT_EQ(State().CurrentBook.FileName, book_);
    EXPECT_EQ(App->windowTitle().toStdString(), "[" + book_ + "] - base");
    // The database left holds the look; the new one is created empty by opening the book.
    EXPECT_EQ(ReadFileBytes(databasePath_),
              HeaderByHand({0, 40, 50, 700, 500, "DejaVu Serif", 13, 1, 0x000000FF, 0x00996633}));
    EXPECT_EQ(ReadFileBytes(home_.Documents() + "/base.trdb").size(), 0u);
    ExpectLook(bounds_, serif_, QColor(0xFF, 0, 0), QColor(0x33, 0x66, 0x99));
}

TEST_F(SelectionTest, ABookThatFailsToOpenIsReportedAndTheBookDialogShownAgain) {
    const std::string missing = home_.File("gone.txt");
    std::vector<std::string> answers = {missing, book_};
    OpenFileDialog::SetAnswerer([&](const OpenFileDialog& dialog) -> std::optional<QString> {
        if (&dialog != App->OpenTXTDlg) return QString::fromStdString(home_.Documents() + "/base");
        ++bookDialogs_;
        viewerEnabledInDialog_ = App->Viewer->isEnabled();
        // The first dialog gets the missing file and later ones the real book. min() holds the
        // index at the last answer, should the dialog come more often than expected.
        return QString::fromStdString(answers[std::min<size_t>(bookDialogs_ - 1, answers.size() - 1)]);
    });
    const QString title = ApplicationTitle();
    App->NewDatabase->trigger();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text.toStdString(),
              "Не удалось открыть файл «" + missing + "»: Нет такого файла или каталога");
    EXPECT_EQ(messages_[0].caption, title);
    EXPECT_EQ(messages_[0].icon, MessageIcon::Error);
    EXPECT_EQ(bookDialogs_, 2);
    EXPECT_FALSE(viewerEnabledInDialog_);  // still locked when the dialog came again
    EXPECT_EQ(State().CurrentBook.FileName, book_);
    EXPECT_EQ(App->windowTitle().toStdString(), "[" + book_ + "] - base");
}

TEST_F(SelectionTest, ANewDatabaseInAFolderThatDoesNotExistIsRefusedAndTheDialogShownAgain) {
    const std::string missingFolder = home_.Documents() + "/нет такой";
    std::vector<std::optional<std::string>> answers = {missingFolder + "/base", home_.Documents() + "/base"};
    OpenFileDialog::SetAnswerer([&](const OpenFileDialog& dialog) -> std::optional<QString> {
        if (&dialog == App->OpenTXTDlg) return QString::fromStdString(book_);
        // databaseDialogs_ is both the count and the index of the next answer, and at() throws
        // when the dialog is shown more often than the test planned.
        std::optional<std::string> answer = answers.at(databaseDialogs_++);
        if (!answer) return std::nullopt;
        return QString::fromStdString(*answer);
    });
    const std::string expected =
        "Открыть Папка «" + missingFolder + "» не существует.\nПроверьте путь и повторите попытку.";
    App->NewDatabase->trigger();
    EXPECT_EQ(databaseDialogs_, 2);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{expected});
    EXPECT_EQ(messages_.at(0).icon, MessageIcon::Warning);
    EXPECT_EQ(State().DatabasePath, home_.Documents() + "/base.trdb");

    // Cancelled after the refusal: nothing changes.
    messages_.clear();
    // Also sends the answerer back to the first answer. It refers to the vector, so the new list
    // assigned below is used without setting the answerer again.
    databaseDialogs_ = 0;
    answers = {missingFolder + "/other", std::nullopt};
    App->NewDatabase->trigger();
    EXPECT_EQ(databaseDialogs_, 2);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{expected});
    EXPECT_EQ(State().DatabasePath, home_.Documents() + "/base.trdb");
    // The refusal must not create the folder on the way.
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

TEST_F(SelectionTest, TheNewDatabaseCaptionStandsWhileTheBookDialogIsShown) {
    std::string caption;
    std::string panels;
    OpenFileDialog::SetAnswerer([&](const OpenFileDialog& dialog) -> std::optional<QString> {
        if (&dialog != App->OpenTXTDlg) return QString::fromStdString(home_.File("other"));
        // Captured while the dialog is up, because opening the book afterwards replaces the
        // caption.
        caption = App->windowTitle().toStdString();
        panels = PanelText(0) + "|" + PanelText(1);
        return QString::fromStdString(book_);
    });
    App->NewDatabase->trigger();
    EXPECT_EQ(caption, kNewDatabaseCaption);
    // Both panels are empty at that moment, which leaves just the separator.
    EXPECT_EQ(panels, "|");
}

TEST_F(SelectionTest, CancellingADatabaseDialogChangesNothing) {
    const std::string before = State().DatabasePath;
    const std::string panel = PanelText(2);
    const std::string caption = App->windowTitle().toStdString();
    // databaseAnswer_ is unset in this test, so both commands get a cancel.
    App->NewDatabase->trigger();
    App->OpenDatabase->trigger();
    EXPECT_EQ(databaseDialogs_, 2);
    EXPECT_EQ(bookDialogs_, 0);
    EXPECT_EQ(State().DatabasePath, before);
    EXPECT_EQ(PanelText(2), panel);
    EXPECT_EQ(App->windowTitle().toStdString(), caption);
    EXPECT_EQ(ReadFileBytes(databasePath_).size(), 0u);  // no header saved either
}

TEST_F(SelectionTest, OpeningADatabaseAppliesItsHeaderAndKeepsTheBook) {
    const std::string other = home_.Documents() + "/other.trdb";
    WriteFileBytes(other, HeaderByHand({0, 30, 35, 610, 450, "DejaVu Serif", 13, 1, 0x000000FF, 0x00996633}));
    const std::string caption = App->windowTitle().toStdString();
    databaseAnswer_ = other;
    App->OpenDatabase->trigger();
    EXPECT_EQ(State().DatabasePath, other);
    EXPECT_EQ(PanelText(2), other);
    EXPECT_EQ(App->windowTitle().toStdString(), caption);
    // The position set in SetUp: changing the database does not move the open book.
    EXPECT_EQ(App->ScView->Position(), 5);
    ExpectLook({30, 35, 610, 450}, serif_, QColor(0xFF, 0, 0), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(ReadFileBytes(databasePath_).size(), 104u);  // the database left got the look
}

TEST_F(SelectionTest, OpeningAnEmptyDatabaseKeepsTheLook) {
    const std::string other = home_.Documents() + "/empty.trdb";
    WriteFileBytes(other, {});
    SetLook(bounds_, serif_, QColor(0xFF, 0, 0), QColor(0x33, 0x66, 0x99));
    databaseAnswer_ = other;
    App->OpenDatabase->trigger();
    EXPECT_EQ(PanelText(2), other);
    ExpectLook(bounds_, serif_, QColor(0xFF, 0, 0), QColor(0x33, 0x66, 0x99));
}

TEST(WindowsColor, ConvertsExplicitAndSystemColours) {
    EXPECT_EQ(ColorToWindows(QColor(0x12, 0x34, 0x56)), 0x00563412);
    EXPECT_EQ(ColorFromWindows(0x00563412), QColor(0x12, 0x34, 0x56));
    // An unset colour converts to the window-text value, so the button-face value for a designed
    // background has to come from the caller.
    EXPECT_EQ(ColorToWindows(QColor()), kWindowTextColor);
    EXPECT_EQ(ColorFromWindows(kButtonFaceColor), ButtonFace());
    EXPECT_EQ(ColorFromWindows(kWindowTextColor), QGuiApplication::palette().color(QPalette::WindowText));
    // A colour that merely equals a palette colour is explicit.
    EXPECT_EQ(ColorToWindows(QColor(Qt::black)), 0x00000000);
    EXPECT_EQ(ColorToWindows(QColor(0xEF, 0xEF, 0xEF)), 0x00EFEFEF);
    // Has the same top byte as the two system values, of which -16777201 is 0xFF00000F, but a low
    // byte that neither has. It gives black and not the red that 0x000000FF would.
    EXPECT_EQ(ColorFromWindows(static_cast<int32_t>(0xFF0000FFu)), QColor(Qt::black));
}

}  // namespace
