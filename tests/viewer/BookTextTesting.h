#pragma once
// Helpers of the tests of the book readers: fixtures of tests/data as bytes, and the
// paragraphs and run formats of a book text.

#include "TestEnvironment.h"
#include "viewer/formats/BookText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

inline QByteArray Fixture(const std::string& name) {
    const std::vector<uint8_t> bytes = ReadFileBytes(TestDataPath(name));
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

inline QStringList Paragraphs(const BookText& book) {
    QStringList paragraphs;
    for (const Paragraph& p : book.paragraphs) paragraphs.push_back(book.text.mid(p.start, p.length));
    return paragraphs;
}

// The format of the characters at offset.
inline TextFormat FormatAt(const BookText& book, qsizetype offset) {
    for (const FormatRun& run : book.runs)
        if (run.start <= offset && offset < run.start + run.length)
            return book.textFormats[static_cast<size_t>(run.format)];
    ADD_FAILURE() << "no run holds offset " << offset;
    return TextFormat();
}

// The format of the run that holds the first occurrence of text; fails when the text is
// missing or crosses into a run of another format.
inline TextFormat FormatOf(const BookText& book, const QString& text) {
    const qsizetype at = book.text.indexOf(text);
    EXPECT_GE(at, 0) << text.toStdString();
    for (const FormatRun& run : book.runs)
        if (run.start <= at && at < run.start + run.length) {
            EXPECT_GE(run.start + run.length, at + text.size()) << text.toStdString() << " is split";
            return book.textFormats[static_cast<size_t>(run.format)];
        }
    ADD_FAILURE() << "no run holds " << text.toStdString();
    return TextFormat();
}

// The text of a picture's paragraph and display line.
inline QString PictureText() { return QString(QChar(kPictureCharacter)); }

// The paragraphs of the fixture every-element*.fb2: the title block, the body, the notes
// after a separator. The second picture stands within its paragraph's text.
inline QStringList EveryElementParagraphs() {
    return {
        "Ефим Павлович Строкин, Аня",
        "Старый дом у реки",
        "Старый дом",
        "у реки",
        "Строка важнее страницы.",
        "Ефим Павлович",
        "Глава первая. Закладка",
        "Запоминай строку.",
        "Из тетради Ани",
        "Дом стоял на самом краю деревни, там, где дорога сворачивала к реке.",
        "Ефим Павлович читал медленно, по строчке в день, и никогда не спешил.",
        "Вода — H2O, площадь — 12 м2, а строка в тетради — line[112].",
        "Ссылка на сайт и сноска[1] в тексте.",
        PictureText(),
        "",
        "* * *",
        "Номер строки — это место в твоём чтении.",
        "Ефим Павлович",
        "Стихи на полях",
        "Песня о строке",
        "По строчке в день,",
        "по строчке в ночь —",
        "и книга прочтена.",
        "Аня",
        "осень",
        "Строка\tДата",
        "112\t5 октября",
        "Глава вторая. Закат",
        "Аня смотрела на закат: " + PictureText() + " и записывала ёмкие строки.",
        "* * *",
        "Примечания",
        "1",
        "Сноска о тетради с числами.",
    };
}
