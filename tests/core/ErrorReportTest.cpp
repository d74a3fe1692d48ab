// The application's error report: an exception that leaves an event handler is shown in an
// error box captioned with the application title, and the delivery ends quietly.

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <vector>

#include "ui/ApplicationTitle.h"
#include "ui/FolivantApplication.h"
#include "ui/MessageBox.h"

namespace {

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
    ~ErrorReportTest() override { SetMessageBoxHandler({}); }

    std::vector<Shown> shown_;
};

TEST_F(ErrorReportTest, ExceptionIsShownAndTheDeliveryEnds) {
    const bool result = DeliverReportingErrors([]() -> bool {
        throw std::runtime_error("Не удаётся открыть файл /книги/war.txt: Нет такого файла или каталога");
    });

    EXPECT_FALSE(result);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, QStringLiteral("Не удаётся открыть файл /книги/war.txt: Нет такого файла или каталога"));
    EXPECT_EQ(shown_[0].caption, QStringLiteral("war"));
    EXPECT_EQ(shown_[0].icon, MessageIcon::Error);
}

TEST_F(ErrorReportTest, ExceptionOfAnyTypeIsShownInRussian) {
    EXPECT_FALSE(DeliverReportingErrors([]() -> bool { throw 42; }));
    EXPECT_FALSE(DeliverReportingErrors([]() -> bool { throw std::bad_alloc(); }));
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0].text, QStringLiteral("Неизвестная ошибка"));
    EXPECT_EQ(shown_[1].text, QStringLiteral("Недостаточно памяти для этого действия."));
    EXPECT_EQ(shown_[1].icon, MessageIcon::Error);
}

TEST_F(ErrorReportTest, DeliveryWithoutErrorShowsNothing) {
    EXPECT_TRUE(DeliverReportingErrors([] { return true; }));
    EXPECT_FALSE(DeliverReportingErrors([] { return false; }));
    EXPECT_TRUE(shown_.empty());
}

}  // namespace
