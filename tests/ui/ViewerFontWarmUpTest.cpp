// The viewer's fonts made ready while the window waits for its first book: in steps from
// the event loop, so that other events get through meanwhile, and for the fonts the viewer
// lays books out in; not when a book named on the command line opens at start.

#include <QFont>
#include <QTest>

#include "WindowFixture.h"
#include "ui/MainWindow.h"
#include "ui/ViewerFontWarmUp.h"
#include "viewer/widget/BookViewer.h"

namespace {

TEST(ViewerFontWarmUp, AnEventPostedAfterTheStartIsHandledBeforeTheFontsAreReady) {
    ViewerFontWarmUp warmUp;
    warmUp.Start({QFont(QStringLiteral("DejaVu Sans"), 10), QFont(QStringLiteral("DejaVu Sans"), 16, QFont::Bold)});
    bool readyWhenHandled = true;
    bool handled = false;
    QMetaObject::invokeMethod(
        &warmUp,
        [&] {
            readyWhenHandled = warmUp.Finished();
            handled = true;
        },
        Qt::QueuedConnection);
    QTRY_VERIFY(warmUp.Finished());
    EXPECT_TRUE(handled);
    EXPECT_FALSE(readyWhenHandled);
}

TEST_F(WindowTest, TheShownWindowMakesTheFontsOfItsViewerReady) {
    QTRY_VERIFY(App->ViewerFonts->Finished() && !App->ViewerFonts->Fonts().empty());
    EXPECT_EQ(App->ViewerFonts->Fonts(), App->Viewer->CommonBookFonts());
    EXPECT_EQ(App->ViewerFonts->Fonts().front(), App->Viewer->TextFont());
}

TEST_F(WindowTest, ABookNamedOnTheCommandLineMakesItsOwnFontsAndNoOthers) {
    const std::string book = home_.Documents() + "/Повесть о шрифтах.txt";
    WriteFileText(book, "Первая строка повести\nВторая строка\n");
    DropWindows();
    platform::SetCommandLine({"/usr/bin/folivant", book});
    BuildWindows();
    QTRY_COMPARE(App->Viewer->LineCount(), 2);
    QTest::qWait(50);
    EXPECT_TRUE(App->ViewerFonts->Fonts().empty());
    EXPECT_TRUE(App->ViewerFonts->Finished());
}

}  // namespace
