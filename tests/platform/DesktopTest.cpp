// Desktop services: the documents folder as the XDG user folders name it.

#include "platform/Desktop.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "TestEnvironment.h"

namespace {

// Runs the documents folder lookup against a temporary home, with the environment variable cleared
// first so that a value from the real session cannot decide the result.
class DocumentsFolderTest : public testing::Test {
protected:
    void SetUp() override { unsetenv("XDG_DOCUMENTS_DIR"); }
    void WriteUserDirs(const std::string& text) { WriteFileText(home_.Path() + "/.config/user-dirs.dirs", text); }
    TempHome home_;
};

TEST_F(DocumentsFolderTest, TakesTheFolderThatUserDirsNames) {
    WriteUserDirs(
        "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n");
    // $HOME is replaced by the temporary home, and the trailing slash of the entry is dropped.
    EXPECT_EQ(platform::DocumentsFolder(), home_.Path() + "/Dokumente");
    WriteUserDirs("XDG_DOCUMENTS_DIR=\"/srv/papers\"\n");
    EXPECT_EQ(platform::DocumentsFolder(), "/srv/papers");
}

TEST_F(DocumentsFolderTest, FallsBackToDocumentsThenToTheHome) {
    EXPECT_EQ(platform::DocumentsFolder(), home_.Documents());
    // The default folder exists in a fresh temporary home; once it is removed, the home itself is
    // the last resort.
    std::filesystem::remove(home_.Documents());
    EXPECT_EQ(platform::DocumentsFolder(), home_.Path());
}

TEST_F(DocumentsFolderTest, TheEnvironmentNamesItWithoutUserDirs) {
    // Set after SetUp has cleared it, with no user-dirs.dirs written.
    setenv("XDG_DOCUMENTS_DIR", (home_.Path() + "/Papers").c_str(), 1);
    EXPECT_EQ(platform::DocumentsFolder(), home_.Path() + "/Papers");
}

TEST(CurrentUserName, NamesTheUserOfTheProcess) { EXPECT_FALSE(platform::CurrentUserName().empty()); }

}  // namespace
