// The application's error report at the command boundary: an exception that leaves a handler
// is shown in an error box captioned with the application title, and the handler ends quietly.

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <vector>

#include "ui/ApplicationTitle.h"
#include "ui/CommandBoundary.h"
#include "ui/MessageBox.h"

namespace {

// Passes throwing and quiet lambdas to RunHandler and checks what it shows and returns. The
// fixture sets the application title and replaces the message box by a handler that stores each
// call as a Shown, so a test reads text, caption and icon from shown_. RunHandler gives true when
// the lambda ends normally and false when an exception was caught.
struct Shown {
    QString text;
    QString caption;
    MessageIcon icon;
};

class ErrorReportTest : public ::testing::Test {
protected:
    ErrorReportTest() {
        SetApplicationTitle(QStringLiteral("war"));
        SetMessageBoxHandler([this](const QString& text, const QString& caption, MessageIcon icon) {
            shown_.push_back({text, caption, icon});
        });
    }
    // The handler holds this, so it must be removed before the fixture is gone.
    ~ErrorReportTest() override { SetMessageBoxHandler({}); }

    std::vector<Shown> shown_;
};

TEST_F(ErrorReportTest, ExceptionIsShownAndTheHandlerEnds) {
    const bool result = RunHandler(
        [] { throw std::runtime_error("Не удаётся открыть файл /книги/war.txt: Нет такого файла или каталога"); });

    EXPECT_FALSE(result);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, QStringLiteral("Не удаётся открыть файл /книги/war.txt: Нет такого файла или каталога"));
    EXPECT_EQ(shown_[0].caption, QStringLiteral("war"));
    EXPECT_EQ(shown_[0].icon, MessageIcon::Error);
}

TEST_F(ErrorReportTest, ExceptionOfAnyTypeIsShownInRussian) {
    // An int carries no message, so a general text stands in; bad_alloc gets a Russian text of its
    // own instead of what().
    EXPECT_FALSE(RunHandler([] { throw 42; }));
    EXPECT_FALSE(RunHandler([] { throw std::bad_alloc(); }));
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0].text, QStringLiteral("Неизвестная ошибка"));
    EXPECT_EQ(shown_[1].text, QStringLiteral("Недостаточно памяти для этого действия."));
    EXPECT_EQ(shown_[1].icon, MessageIcon::Error);
}

TEST_F(ErrorReportTest, HandlerWithoutErrorShowsNothing) {
    EXPECT_TRUE(RunHandler([] {}));
    EXPECT_TRUE(shown_.empty());
}

}  // namespace
