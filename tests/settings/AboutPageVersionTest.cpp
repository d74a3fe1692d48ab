// The About page of the options window shows the version that the project declares in its
// top CMakeLists.txt, the one place the version is written.

#include <QFile>
#include <QLabel>
#include <QRegularExpression>

#include "InDialog.h"
#include "SettingsFixture.h"

namespace {

// The version of project(Folivant VERSION ...) in the source tree's CMakeLists.txt.
QString DeclaredVersion() {
    QFile file(QStringLiteral(FOLIVANT_TEST_DATA "/../../CMakeLists.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QRegularExpression declaration(QStringLiteral(R"(project\(Folivant\s+VERSION\s+([0-9.]+))"));
    return declaration.match(QString::fromUtf8(file.readAll())).captured(1);
}

}  // namespace

class AboutPageVersionTest : public SettingsFixture {
protected:
    AboutPageVersionTest() { StartWindows(); }
};

TEST_F(AboutPageVersionTest, ShowsTheDeclaredVersionAboveTheAuthorship) {
    const QString version = DeclaredVersion();
    ASSERT_FALSE(version.isEmpty()) << "no project(Folivant VERSION ...) in the top CMakeLists.txt";

    InDialog(App->ShowOptions, [&] {
        EXPECT_EQ(Opt->findChild<QLabel*>("Label1")->text(),
                  QStringLiteral("Версия %1\n© Folivant\nПрограмма для чтения книг").arg(version));
    });
}
