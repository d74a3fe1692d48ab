// The command table: captions, categories, shortcuts, a picture each, enabled states; the shortcuts
// of the whole window; the toolbar's items and its caption modes.

#include <QHelpEvent>
#include <QTest>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QMenuBar>
#include <QStatusBar>
#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

#include "RenderedPictures.h"
#include "WindowFixture.h"
#include "ui/CommandIcons.h"
#include "ui/FindDialog.h"
#include "ui/StatusPanels.h"
#include "viewer/widget/BookViewer.h"

namespace {
// Ties a command to what the tests expect of it. The action is a pointer to a member, not to an
// object, so the table can be constant and exist before any window does; a test applies it to the
// fixture's window with App->*.
struct CommandRow {
    QAction* TApp::*action;
    const char* name;
    const char* category;
    const char* caption;
    const char* shortcut;  // portable text
    bool enabledAtStart;
};
// The order counts: row i is compared with App->actions()[i], so a new command needs its row at
// the same place here. The six rows marked false are the commands that wait for an open book.
const CommandRow kTable[] = {
    {&TApp::OpenTextFile, "OpenTextFile", "Файл", "Новая книга", "F2", true},
    {&TApp::NewDatabase, "NewDatabase", "Файл", "Новая БД закладок", "F3", true},
    {&TApp::NewBkColor, "NewBkColor", "Текст", "Фон", "Ctrl+B", false},
    {&TApp::ShowOptions, "ShowOptions", "?", "Опции", "F1", true},
    {&TApp::OpenDatabase, "OpenDatabase", "Файл", "Открыть БД закладок", "F4", true},
    {&TApp::FindWords, "FindWords", "Текст", "Поиск", "Ctrl+S", false},
    {&TApp::Bookmarks, "Bookmarks", "Закладки", "Закладки", "Ctrl+Ins", false},
    {&TApp::FontOptions, "FontOptions", "Текст", "Шрифт", "Ctrl+F", false},
    {&TApp::AllMyBooks, "AllMyBooks", "Закладки", "Книжный шкаф", "Ctrl+A", true},
    {&TApp::GrowFont, "GrowFont", "Текст", "Увеличить шрифт", "", false},
    {&TApp::ShrinkFont, "ShrinkFont", "Текст", "Уменьшить шрифт", "", false},
    {&TApp::OpEdittt, "OpEdittt", "Текст", "Открыть в редактор", "", true},
};

// QIcon has no comparison of its own, so the tests compare the pixels an icon gives at the command
// size. An icon without a picture comes out as a null image.
QImage IconImage(const QIcon& icon) { return icon.pixmap(kCommandIconSize, kCommandIconSize).toImage(); }

TEST_F(WindowTest, CommandTableAsDesigned) {
    // An assertion that ends the test, because the loop below indexes actions() by table row and
    // would run past its end if the window had fewer.
    ASSERT_EQ(App->actions().size(), static_cast<int>(std::size(kTable)));
    for (int i = 0; i < static_cast<int>(std::size(kTable)); ++i) {
        const CommandRow& row = kTable[i];
        QAction* action = App->*row.action;
        SCOPED_TRACE(row.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(App->actions()[i], action) << "order of the table";
        EXPECT_EQ(action->objectName(), QString::fromLatin1(row.name));
        EXPECT_EQ(action->property("category").toString(), QString::fromUtf8(row.category));
        EXPECT_EQ(action->text(), QString::fromUtf8(row.caption));
        // Portable text keeps the key names the same in every locale and on every platform, so it
        // can be compared with the literals of the table.
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(row.shortcut));
        EXPECT_EQ(action->isEnabled(), row.enabledAtStart);
    }
    // Each command shows a picture of its own.
    for (int i = 0; i < App->actions().size(); ++i) {
        const QImage image = IconImage(App->actions()[i]->icon());
        EXPECT_FALSE(image.isNull()) << i;
        // Each picture is compared only with those before it, which covers every pair once: 66
        // comparisons for the 12 commands.
        for (int j = 0; j < i; ++j) EXPECT_NE(image, IconImage(App->actions()[j]->icon())) << i << " " << j;
    }
}

TEST_F(WindowTest, OpeningABookEnablesTheSixCommandsForGood) {
    OpenBookOf({"Первая строка", "Вторая строка"});
    // Goes through the whole table, so it also shows that the commands enabled from the start are
    // still enabled with a book open.
    for (const CommandRow& row : kTable) EXPECT_TRUE((App->*row.action)->isEnabled()) << row.name;
}

TEST(CommandIcons, TwelveDistinctPicturesAtSixteenPixels) {
    std::vector<QImage> images;
    for (int i = 0; i < kCommandIconCount; ++i) {
        const QImage image = IconImage(CommandIcon(i));
        // Checked before the pixels are read: the loops below run to 16 in both directions and
        // would leave a smaller image.
        ASSERT_EQ(image.size(), QSize(16, 16)) << i;
        // Counts the pixels more than half opaque, each comparison adding 0 or 1. Of the 256
        // pixels at least 26 must pass, which catches a picture that has the right size but was
        // drawn blank or nearly so.
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(opaque, 25) << "icon " << i << " is almost empty";
        for (std::size_t j = 0; j < images.size(); ++j) EXPECT_NE(image, images[j]) << i << " and " << j;
        images.push_back(image);
    }
    // The first index past the last icon gives a null icon.
    EXPECT_TRUE(CommandIcon(kCommandIconCount).isNull());
    EXPECT_FALSE(ProgramIcon().isNull());
}

// The pictures rendered at the build are those the drawings of the resources render to here,
// pixel for pixel, at both sizes: none left out, none stale.
TEST(CommandIcons, RenderedAtTheBuildAsTheirDrawings) {
    const QStringList drawings = QDir(":/icons").entryList({"*.svg"});
    ASSERT_EQ(drawings.size(), kCommandIconCount + 2) << "the commands', the program's and the expand button's";
    for (const QString& drawing : drawings) {
        QSvgRenderer renderer(":/icons/" + drawing);
        for (int size : {kCommandIconSize, 2 * kCommandIconSize}) {
            QImage expected(size, size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, and the drawing need not cover all of them, so
            // the image is cleared before it is painted.
            expected.fill(Qt::transparent);
            QPainter painter(&expected);
            renderer.render(&painter);
            // Painting has to be finished before the image is read for the comparison.
            painter.end();
            // The picture is looked up by the drawing's file name without its .svg ending. QImage
            // equality takes in the format as well as the pixels, so the lookup must also return
            // premultiplied ARGB32.
            EXPECT_EQ(RenderedPictureImage(QFileInfo(drawing).completeBaseName(), size), expected)
                << drawing.toStdString() << " at " << size;
        }
    }
    // A size that was not rendered gives a null image, not one scaled from another size; an
    // unknown name does the same.
    EXPECT_TRUE(RenderedPictureImage("folivant", 24).isNull());
    EXPECT_TRUE(RenderedPictureImage("no-such-picture", kCommandIconSize).isNull());
}

TEST_F(WindowTest, WindowAtStart) {
    EXPECT_EQ(App->windowTitle(), QStringLiteral("(Folivant) Читальня электронных книг"));
    EXPECT_EQ(App->windowIconText(), QStringLiteral("Просмотр"));
    EXPECT_EQ(App->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(App->font().pointSize(), 8);
    EXPECT_EQ(App->Viewer->TextFont().pointSize(), 8);
    // The expected background is read from the palette, not written as a fixed colour, so the
    // check holds under whatever palette the test runs with.
    EXPECT_EQ(App->Viewer->BackgroundColor(), App->palette().color(QPalette::Button));
    EXPECT_FALSE(App->Viewer->isEnabled());
    EXPECT_FALSE(App->ScView->isEnabled());
    EXPECT_EQ(App->ScView->maximum(), 10);
    EXPECT_EQ(App->Stat->PanelText(2), QString::fromStdString("База данных [" + home_.File("base.trdb") + "]"));
    // The scroll bar at the right edge between the toolbar and the status bar.
    const QRect bar = App->ScView->geometry();
    // The point lies one pixel past the bar's last column, so mapped to the window it must equal
    // the window's width exactly.
    EXPECT_EQ(App->ScView->mapTo(App, QPoint(bar.width(), 0)).x(), App->width());
    EXPECT_LT(App->Viewer->mapTo(App, QPoint(0, 0)).x(), App->ScView->mapTo(App, QPoint(0, 0)).x());
}

// Shortcuts belong to the whole window: they work with both bars hidden, and a disabled
// command's shortcut does nothing.
TEST_F(WindowTest, ShortcutsWorkWithoutTheBarsAndOnlyForEnabledCommands) {
    int opened = 0;
    int searched = 0;
    QObject::connect(App->OpenTextFile, &QAction::triggered, [&] { ++opened; });
    QObject::connect(App->FindWords, &QAction::triggered, [&] { ++searched; });
    App->MenuBar->hide();
    App->SBar->hide();
    QApplication::processEvents();

    // The key goes to the window itself, not to a menu or button, so only a shortcut that the
    // window owns can answer it.
    QTest::keyClick(App, Qt::Key_F2);
    QTest::keyClick(App, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(searched, 0);

    // Enabled by hand, without a book: the same key that did nothing above now runs the command,
    // so its enabled state alone made the difference.
    App->FindWords->setEnabled(true);
    QTest::keyClick(App, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(searched, 1);
    App->FindDlg->hide();
}

// The dialog's pages are built at its first showing: the first F1 shows the About page with
// its link.
TEST_F(WindowTest, F1OpensTheOptionsDialog) {
    QWidget* shown = nullptr;
    QString page;
    bool linkShown = false;
    // Queued before the key is sent, because the modal dialog holds keyClick in its own event loop
    // until it closes. The timer fires inside that loop, notes what is shown and closes the
    // dialog; without the close the test would never go on.
    QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget();
        if (Opt->PageControl1) page = Opt->PageControl1->currentWidget()->objectName();
        const auto* link = Opt->findChild<QLabel*>("ToCite");
        linkShown = link && link->isVisible();
        if (shown) shown->close();
    });
    QTest::keyClick(App, Qt::Key_F1);
    EXPECT_EQ(shown, Opt);
    EXPECT_EQ(page, "TabSheet1");
    EXPECT_TRUE(linkShown);
}

QStringList ToolBarItems(const TApp& app) {
    QStringList items;
    for (QAction* action : app.SBar->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return items;
}

// Lists the captions in toolbar order. A separator's widget is no QToolButton, so the cast gives
// null and it is passed over.
QStringList CaptionedButtons(const TApp& app) {
    QStringList captions;
    for (QAction* action : app.SBar->actions()) {
        auto* button = qobject_cast<QToolButton*>(app.SBar->widgetForAction(action));
        if (button && button->toolButtonStyle() != Qt::ToolButtonIconOnly) captions << button->text();
    }
    return captions;
}

TEST_F(WindowTest, ToolBarItemsInOrderAndBothCaptionModes) {
    EXPECT_EQ(ToolBarItems(*App), (QStringList{"NewDatabase", "OpenDatabase", "-", "OpenTextFile", "Bookmarks",
                                               "AllMyBooks", "-", "FindWords", "-", "OpEdittt", "GrowFont",
                                               "ShrinkFont", "FontOptions", "NewBkColor", "-", "ShowOptions"}));
    // In the order of the toolbar, not of the command table: these five of its twelve buttons keep
    // their captions in the selective mode.
    const QStringList selective{"Новая книга", "Закладки", "Шрифт", "Фон", "Опции"};
    App->SetToolBarCaptionMode(CaptionMode::Selective);
    EXPECT_EQ(CaptionedButtons(*App), selective);
    App->SetToolBarCaptionMode(CaptionMode::None);
    EXPECT_EQ(App->ToolBarCaptionMode(), CaptionMode::None);
    EXPECT_EQ(CaptionedButtons(*App), QStringList());
    // Going back checks that the captions return to the same five buttons after all of them were
    // taken away.
    App->SetToolBarCaptionMode(CaptionMode::Selective);
    EXPECT_EQ(App->ToolBarCaptionMode(), CaptionMode::Selective);
    EXPECT_EQ(CaptionedButtons(*App), selective);
}

// The commands carry no hint text, so no toolbar button shows a tooltip: neither at start
// nor once a book has enabled the six commands (their buttons are then set up anew), in
// either caption mode.
TEST_F(WindowTest, ToolBarButtonsShowNoToolTip) {
    // The closed state has to come first, since opening a book enables the commands for good.
    for (const bool bookOpen : {false, true}) {
        SCOPED_TRACE(bookOpen ? "a book open" : "at start");
        if (bookOpen) {
            OpenBookOf({"Первая строка", "Вторая строка"});
            ASSERT_TRUE(App->FontOptions->isEnabled());
        }
        for (const CaptionMode mode : {CaptionMode::Selective, CaptionMode::None}) {
            App->SetToolBarCaptionMode(mode);
            // Fetched again for each mode, as buttons set up anew may not be the ones seen before.
            const QList<QToolButton*> buttons = App->SBar->findChildren<QToolButton*>();
            ASSERT_FALSE(buttons.isEmpty());
            for (QToolButton* button : buttons) {
                SCOPED_TRACE(button->text().toStdString());
                EXPECT_EQ(button->toolTip().toStdString(), "");
                const QPoint centre = button->rect().center();
                // The event a resting mouse would cause, sent directly so the test need not wait
                // out the hover delay. The check before it reads the property; the one after it
                // reads what is really on the screen.
                QHelpEvent hover(QEvent::ToolTip, centre, button->mapToGlobal(centre));
                QApplication::sendEvent(button, &hover);
                EXPECT_EQ(QToolTip::text().toStdString(), "");
                // A tooltip left showing would be counted against the next button.
                QToolTip::hideText();
            }
        }
    }
}

}  // namespace
