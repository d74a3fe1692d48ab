// The viewer's fonts made ready while the window waits: in steps from the event loop, so
// that other events get through meanwhile, and for the fonts the viewer lays books out in.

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

}  // namespace
