// A bookmark made in a rich-text letter before its pictures were drawn: the picture within
// a sentence stays on its line, so the bookmark still opens the book at the line it was
// made at, chosen through «Новая книга».

#include "DialogTestFixture.h"
#include "ui/OpenFileDialog.h"

namespace dialog_test {
namespace {

class InlinePictureBookmarkTest : public DialogTest {
protected:
    InlinePictureBookmarkTest() {
        OpenFileDialog::SetAnswerer([this](const OpenFileDialog&) { return QString::fromStdString(answer_); });
    }
    ~InlinePictureBookmarkTest() override { OpenFileDialog::SetAnswerer({}); }

    std::string answer_;
};

TEST_F(InlinePictureBookmarkTest, ABookmarkAfterAPictureInASentenceOpensAtItsLine) {
    const std::string book = home_.Documents() + "/Письмо с картинками.rtf";
    WriteFileBytes(book, ReadFileBytes(TestDataPath("pictures.rtf")));
    // Read with its pictures left out, the letter's lines are «Перед синей картинкой.»,
    // an empty line where the blue picture stands alone, the sentence with the green one,
    // an empty line (a picture that is not shown) and «Конец.»: line 4.
    WriteDatabase({{book, 1, 4}});

    answer_ = book;
    App->OpenTextFile->trigger();

    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(PanelText(1), "Строк: 5");
    EXPECT_EQ(State().CurrentBook.Line, 4);
    EXPECT_EQ(TopLineText(), "Конец.");
}

}  // namespace
}  // namespace dialog_test
