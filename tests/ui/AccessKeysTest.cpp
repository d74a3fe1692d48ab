/*
 * Checks that WithAccessKeys marks one character of each caption with an ampersand, a different
 * one for each as far as the captions allow.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "ui/AccessKeys.h"

namespace {
TEST(AccessKeys, DistinctWithinOneListWithoutLetterCase) {
    const QStringList marked = WithAccessKeys({"Новая книга", "Новая БД закладок", "Открыть БД закладок"});
    // Н is taken by the first caption, so the second falls to о, which in turn pushes the third
    // from О to т.
    EXPECT_EQ(marked, (QStringList{"&Новая книга", "Н&овая БД закладок", "О&ткрыть БД закладок"}));
}

TEST(AccessKeys, EveryCaptionOfTheTextMenuGetsItsOwnKey) {
    const QStringList captions{"Фон", "Поиск", "Шрифт", "Увеличить шрифт", "Уменьшить шрифт"};
    const QStringList marked = WithAccessKeys(captions);
    QSet<QChar> keys;
    for (int i = 0; i < marked.size(); ++i) {
        const int mark = marked[i].indexOf('&');
        ASSERT_GE(mark, 0) << marked[i].toStdString();
        // Folded to upper case, so two keys that differ only in case shrink the set.
        keys.insert(marked[i][mark + 1].toUpper());
        EXPECT_EQ(QString(marked[i]).remove(mark, 1), captions[i]);
    }
    EXPECT_EQ(keys.size(), captions.size());
}

TEST(AccessKeys, SignsWhenNoLetterIsLeftAndAmpersandsStayText) {
    EXPECT_EQ(WithAccessKeys({"Файл", "?"}), (QStringList{"&Файл", "&?"}));
    EXPECT_EQ(WithAccessKeys({"A & B"}), (QStringList{"&A && B"}));
    // Both letters of AB are used by then, so it stays unmarked.
    EXPECT_EQ(WithAccessKeys({"ab", "ba", "AB"}), (QStringList{"&ab", "&ba", "AB"}));
}
}  // namespace
