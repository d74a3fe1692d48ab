// The viewer's own line breaking against QTextLayout's: every paragraph of a few books,
// plain and rich, in several fonts and sizes and at several widths, starts its lines at
// the same characters both ways. The books: a short story, samples of books made of the
// word forms of the Russian dictionary, tricky paragraphs, and runs without a blank that
// are broken inside.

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
    "To Tavern, AVA; fifty official offices affluent waffles fjord flurry Wolf. Yes, LT VA To.\n"
    "The difficult office of the first fleet: fluffy fiefs, ff fi fl ffi ffl, AWAY, Type, P. A. V.\n"
    "ГГГ ТТТ ЪЪЪ Г. Т, У. — Гага Тут Ух Ять\n"
    "x\n"
    "ааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааа"
    "ааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааа конец\n";

// Paragraphs without a blank, longer than a line, that QTextLayout breaks inside: a run of
// one letter, of hex digits, a kerning pair over more than one shaping item (4096
// characters), Cyrillic and Latin letters in turn, ligatures, and a long word after words.
QByteArray LongRuns() {
    QByteArray hex;
    uint32_t state = 12345;
    for (int i = 0; i < 9000; ++i) {
        state = state * 1103515245 + 12345;
        hex += "0123456789abcdef"[(state >> 16) % 16];
    }
    return QByteArray(6000, 'x') + '\n' + hex + '\n' + QByteArray("AV").repeated(5000) + '\n' +
           QByteArray("ЯVЯa").repeated(1500) + '\n' + QByteArray("officeffiflaffle").repeated(300) + '\n' +
           "Слово и ещё слово " + QByteArray("ш").repeated(3000) + " конец\n" + QByteArray("Жж").repeated(2500);
}

struct Fixture {
    const char* name;  // a file in the test data, "" for kTrickyText, "runs" for LongRuns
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
    {"dictionary-zipf.txt", "DejaVu Sans", 10},
    {"dictionary-zipf.txt", "DejaVu Serif", 14},
    {"dictionary-zipf.txt", "DejaVu Sans Mono", 9},
    {"dictionary-uniform.txt", "DejaVu Sans", 12},
    {"dictionary-uniform.txt", "DejaVu Serif", 9},
    {"dictionary-uniform.txt", "DejaVu Sans Mono", 16},
    {"runs", "DejaVu Sans", 10},
    {"runs", "DejaVu Serif", 13},
    {"runs", "DejaVu Sans Mono", 11},
};

void PrintTo(const Fixture& fixture, std::ostream* out) {
    *out << (*fixture.name ? fixture.name : "tricky text") << (fixture.joined ? " joined" : "") << " in "
         << fixture.family << " " << fixture.pointSize;
}

bool IsRuns(const Fixture& fixture) { return QByteArray(fixture.name) == "runs"; }

QByteArray BytesOf(const Fixture& fixture) {
    QByteArray text(kTrickyText);
    if (IsRuns(fixture)) {
        text = LongRuns();
    } else if (*fixture.name) {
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
    int broken = 0;  // paragraphs that the character measuring broke itself
    int checked = 0;
    for (const int width : kWidths) {
        LayoutSettings settings;
        settings.font = QFont(QString::fromLatin1(fixture.family));
        settings.font.setPointSize(fixture.pointSize);
        settings.width = width;
        ParagraphLines lines(book, formats, settings);
        CharacterWidths plainWidths(settings.font);
        std::vector<int32_t> items;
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
            ShapingItemStarts(text, plainWidths, {}, items);
            if (paragraph.runCount == 0 &&
                BreakIntoLines(text, 0, plainWidths, items, width, width, own) == text.size())
                ++broken;
            ++checked;
        }
    }
    // Plain prose, and runs of letters and digits, are mostly broken without QTextLayout,
    // so the comparison above checks the character measuring and not only the fallback.
    if (QByteArray(fixture.name).endsWith(".txt") || IsRuns(fixture)) {
        EXPECT_GT(broken, checked / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LineBreakingTest, testing::ValuesIn(kFixtures));

}  // namespace
