// The viewer's own line breaking against QTextLayout's: every paragraph of a few books,
// plain and rich, in several fonts and sizes and at several widths, starts its lines at
// the same characters both ways.

#include "QStringPrinting.h"
#include "TestEnvironment.h"
#include "viewer/BookFile.h"
#include "viewer/ParagraphLines.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidths[] = {45, 137, 250, 401, 600, 1000};

// Paragraphs that the word measuring must get right or leave to QTextLayout: long words,
// tabs, runs of spaces, hyphens, quotes, dashes, digits with punctuation, kerning pairs.
const char kTrickyText[] =
    "Превысокомногорассмотрительствующий превысокомногорассмотрительствующий и "
    "Сверхмногоуважаемейшая-превысокомногорассмотрительствующий\n"
    "\n"
    "   Три пробела в начале,   три    в середине и в конце   \n"
    "«Кто-то», — сказал он: «что-нибудь (или кое-что) — всё равно…» Ещё 1,5 и 2.5 раза; "
    "5-го числа -- ей-богу!? То-то.\n"
    "Табуляция\tвнутри\t\tстроки\tи ещё слова после неё, чтобы строка была длинной\n"
    "AVATAR Tavern WAVE yoyo \"quoted\" 'single' L'Aquila, Mr. T. Yvonne — VA.\n"
    "ГГГ ТТТ ЪЪЪ Г. Т, У. — Гага Тут Ух Ять\n"
    "x\n"
    "ааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааа"
    "ааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааа конец\n";

struct Fixture {
    const char* name;  // a file in the test data, or "" for kTrickyText
    const char* family;
    int pointSize;
    bool joined = false;  // its lines joined into one paragraph, after a short one
};

const Fixture kFixtures[] = {
    {"story.txt", "DejaVu Sans", 10},
    {"story.txt", "DejaVu Serif", 13},
    {"story.txt", "DejaVu Sans Mono", 9},
    {"story-cp1251.txt", "DejaVu Sans", 17},
    {"", "DejaVu Sans", 10},
    {"", "DejaVu Serif", 12},
    {"", "DejaVu Sans Mono", 11},
    {"", "DejaVu Sans", 24},
    {"story-libreoffice.rtf", "DejaVu Sans", 10},
    {"story-richedit.rtf", "DejaVu Serif", 12},
    {"story.txt", "DejaVu Sans", 10, true},
    {"", "DejaVu Serif", 12, true},
};

void PrintTo(const Fixture& fixture, std::ostream* out) {
    *out << (*fixture.name ? fixture.name : "tricky text") << (fixture.joined ? " joined" : "") << " in "
         << fixture.family << " " << fixture.pointSize;
}

QByteArray BytesOf(const Fixture& fixture) {
    QByteArray text(kTrickyText);
    if (*fixture.name) {
        const std::vector<uint8_t> bytes = ReadFileBytes(TestDataPath(fixture.name));
        text = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    // A long paragraph has lines that the word measuring leaves to QTextLayout between
    // lines that it breaks itself.
    return fixture.joined ? "x\n" + text.replace('\n', ' ').repeated(4) + "\ny" : text;
}

std::vector<int32_t> QTextLayoutStarts(const BookText& book, const std::vector<QTextCharFormat>& formats, int index,
                                       const LayoutSettings& settings) {
    QTextLayout layout;
    LayOutParagraph(layout, book, formats, index, settings);
    std::vector<int32_t> starts;
    for (int line = 0; line < layout.lineCount(); ++line)
        starts.push_back(book.paragraphs[static_cast<size_t>(index)].start + layout.lineAt(line).textStart());
    return starts;
}

class LineBreakingTest : public testing::TestWithParam<Fixture> {};

TEST_P(LineBreakingTest, LinesStartWhereQTextLayoutStartsThem) {
    const Fixture& fixture = GetParam();
    const BookText book = ParseBook(BytesOf(fixture));
    ASSERT_GE(book.paragraphs.size(), 3u);
    const std::vector<QTextCharFormat> formats = CharFormatsOf(book);
    int broken = 0;  // paragraphs that the word measuring broke itself
    int checked = 0;
    for (const int width : kWidths) {
        LayoutSettings settings;
        settings.font = QFont(QString::fromLatin1(fixture.family));
        settings.font.setPointSize(fixture.pointSize);
        settings.width = width;
        ParagraphLines lines(book, formats, settings);
        WordWidths plainWidths(settings.font);
        for (int i = 0; i < static_cast<int>(book.paragraphs.size()); ++i) {
            std::vector<int32_t> starts;
            lines.AppendLineStarts(i, starts);
            ASSERT_EQ(starts, QTextLayoutStarts(book, formats, i, settings))
                << "width " << width << ", paragraph " << i << ": "
                << book.text
                       .mid(book.paragraphs[static_cast<size_t>(i)].start,
                            book.paragraphs[static_cast<size_t>(i)].length)
                       .toStdString();
            const Paragraph& paragraph = book.paragraphs[static_cast<size_t>(i)];
            std::vector<int32_t> own;
            const QStringView text = QStringView(book.text).sliced(paragraph.start, paragraph.length);
            if (paragraph.runCount == 0 && BreakIntoLines(text, 0, plainWidths, width, width, own) == text.size())
                ++broken;
            ++checked;
        }
    }
    // Plain Cyrillic prose is mostly broken without QTextLayout, so the comparison above
    // checks the word measuring and not only the fallback.
    if (QByteArray(fixture.name).endsWith(".txt")) {
        EXPECT_GT(broken, checked / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LineBreakingTest, testing::ValuesIn(kFixtures));

}  // namespace
