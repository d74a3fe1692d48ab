// A font change that runs out of memory through the font dialog: the message of the command
// boundary, the viewer with its font and lines as before, and the same choice made again
// carried out.

#include "LargeBlockRefusal.h"
#include "WindowFixture.h"
#include "viewer/widget/BookViewer.h"

namespace {

TEST_F(WindowTest, AFontRefusedForWantOfMemoryIsKeptOutAndTheSameChoiceLaterTakes) {
    // Laid out again, a book of this many lines needs blocks of over a megabyte.
    OpenBookOf(std::vector<std::string>(400000, "Строка"));
    const QFont before = App->Viewer->TextFont();
    const int lineCount = App->Viewer->LineCount();
    const QFont chosen(QStringLiteral("DejaVu Sans"), 14);
    bool refuse = true;
    FontDialog::SetAnswerer([&](const FontDialog&) {
        if (refuse) RefuseBlocksFrom(std::size_t{1} << 20);
        return FontChoice{chosen, QColor()};
    });
    App->FontOptions->trigger();
    RefuseBlocksFrom(0);

    EXPECT_EQ(messages_, QStringList{QStringLiteral("Недостаточно памяти для этого действия.")});
    EXPECT_EQ(App->Viewer->TextFont(), before);
    EXPECT_EQ(App->Viewer->LineCount(), lineCount);
    EXPECT_EQ(App->Viewer->LineText(lineCount - 1), QStringLiteral("Строка"));

    refuse = false;
    App->FontOptions->trigger();
    EXPECT_EQ(messages_.size(), 1);
    EXPECT_EQ(App->Viewer->TextFont().pointSize(), 14);
    EXPECT_EQ(App->Viewer->TextFont().family(), QStringLiteral("DejaVu Sans"));
}

}  // namespace
