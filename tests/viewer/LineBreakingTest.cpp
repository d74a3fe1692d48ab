// The viewer's own line breaking against QTextLayout's: every paragraph of a few books,
// plain and rich, in several fonts and sizes and at several widths, starts its lines at
// the same characters both ways. The books: a short story, samples of books made of the
// word forms of the Russian dictionary, tricky paragraphs, and runs without a blank that
// are broken inside; each also as a FictionBook or RTF book whose words change font (bold,
// italic, other sizes and families, raised and lowered), and the word processors' RTF.
// A long book broken on several threads has the lines of one thread and QTextLayout's, and
// real text whose pairs are measured on several threads has the tables and the lines of the
// calling thread alone.

#include "QStringPrinting.h"
#include "TestEnvironment.h"
#include "viewer/formats/BookFile.h"
#include "viewer/layout/ParallelLineBreaking.h"
#include "text/PlainTextDecoding.h"

#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <memory>
#include <thread>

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

// How a fixture's text is given to the viewer: as it is, or made into a book whose words
// change font.
enum class Markup { None, FictionBook, RichText };

// Real Russian text, as Debian's package fortunes-ru installs it (scripts/install-deps.sh
// test): sayings with their authors behind "--" (their initials "А.С.", "Ж.-Ж."),
// dialogue whose lines start with hyphens, verse, percentages.
#define REAL_TEXT "/usr/share/games/fortunes/ru/"
// Real prose: excerpts of the Debian FAQ in Russian (package debian-faq-ru), with no-break
// spaces, paths and addresses, numbered sections, command-line options, bullets.
constexpr char kFaqExcerpt[] = "debian-faq-ru-excerpt.txt";

struct Fixture {
    const char* name;  // a file in the test data or a whole path, "" for kTrickyText, "runs" for LongRuns
    const char* family;
    int pointSize;
    bool joined = false;  // its lines joined into one paragraph, after a short one
    Markup markup = Markup::None;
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
    {"", "DejaVu Sans", 10, false, Markup::FictionBook},
    {"", "DejaVu Serif", 13, false, Markup::RichText},
    {"", "DejaVu Sans", 24, false, Markup::RichText},
    {"", "DejaVu Serif", 12, true, Markup::RichText},
    {"story.txt", "DejaVu Serif", 13, false, Markup::FictionBook},
    {"story.txt", "DejaVu Sans", 10, true, Markup::FictionBook},
    {"dictionary-zipf.txt", "DejaVu Sans", 10, false, Markup::FictionBook},
    {"dictionary-zipf.txt", "DejaVu Serif", 14, false, Markup::RichText},
    {"dictionary-uniform.txt", "DejaVu Sans Mono", 11, false, Markup::FictionBook},
    {"dictionary-uniform.txt", "DejaVu Sans", 12, false, Markup::RichText},
    {"runs", "DejaVu Sans", 10, false, Markup::RichText},
    {"every-element-utf8.fb2", "DejaVu Sans", 10},
    {"every-element-cp1251.fb2", "DejaVu Serif", 15},
    {REAL_TEXT "citates", "DejaVu Sans", 10},
    {REAL_TEXT "citates", "DejaVu Serif", 12, true},
    {REAL_TEXT "2002.05", "DejaVu Sans Mono", 9},
    {REAL_TEXT "armenian", "DejaVu Sans", 10},
    {REAL_TEXT "armenian", "DejaVu Serif", 14, false, Markup::FictionBook},
    {REAL_TEXT "feano", "DejaVu Serif", 13},
    {REAL_TEXT "education", "DejaVu Sans", 11},
    {REAL_TEXT "genious", "DejaVu Sans Mono", 10},
    {REAL_TEXT "M$", "DejaVu Serif", 10, true},
    {REAL_TEXT "war", "DejaVu Sans", 10, true},
    {REAL_TEXT "2002.12", "DejaVu Serif", 11},
    {REAL_TEXT "computer", "DejaVu Sans", 10},
    {REAL_TEXT "programming", "DejaVu Sans Mono", 10, true},
    {kFaqExcerpt, "DejaVu Sans", 10},
    {kFaqExcerpt, "DejaVu Serif", 13},
    {kFaqExcerpt, "DejaVu Sans Mono", 9},
    {kFaqExcerpt, "DejaVu Sans", 11, true},
    {kFaqExcerpt, "DejaVu Serif", 12, false, Markup::FictionBook},
};

void PrintTo(const Fixture& fixture, std::ostream* out) {
    const char* const markups[] = {"", " as FictionBook", " as RTF"};
    *out << (*fixture.name ? fixture.name : "tricky text") << (fixture.joined ? " joined" : "")
         << markups[static_cast<int>(fixture.markup)] << " in " << fixture.family << " " << fixture.pointSize;
}

bool IsRuns(const Fixture& fixture) { return QByteArray(fixture.name) == "runs"; }

bool IsCookies(const Fixture& fixture) { return QByteArray(fixture.name).startsWith(REAL_TEXT); }

// Formats that change the font, in FictionBook and in RTF, that words take in turn.
struct InlineFormat {
    const char* fictionBookOpen;
    const char* fictionBookClose;
    const char* richText;  // control words that open a group of it
};

const InlineFormat kInlineFormats[] = {
    {"<emphasis>", "</emphasis>", "{\\i "},
    {"<strong>", "</strong>", "{\\b "},
    {"<sup>", "</sup>", "{\\fs13 "},
    {"<emphasis><strong>", "</strong></emphasis>", "{\\b\\i\\fs30 "},
    {"<sub>", "</sub>", "{\\f1 "},
    {"<code>", "</code>", "{\\f2\\fs17 "},
    {"<strikethrough>", "</strikethrough>", "{\\strike\\f1\\i "},
};

QByteArray Escaped(QStringView text, Markup markup) {
    if (markup == Markup::FictionBook) return text.toString().toHtmlEscaped().toUtf8();
    QByteArray rtf;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            rtf += '\\' + QByteArray(1, static_cast<char>(c.unicode()));
        else if (c == u'\t')
            rtf += "\\tab ";
        else if (c.unicode() < 0x80)
            rtf += static_cast<char>(c.unicode());
        else
            rtf += "\\u" + QByteArray::number(static_cast<int16_t>(c.unicode())) + '?';
    }
    return rtf;
}

// The paragraphs of text (one a line) as a FictionBook book (the first paragraph the title
// of its section) or an RTF document, with words in other fonts: every third word in one
// of kInlineFormats in turn, and the first half of every seventh word (of more than one
// character) too, so that fonts change inside words as well, across kerning pairs and
// ligatures ("A" "VATAR", "o" "ffice").
QByteArray MarkedUp(const QString& text, Markup markup) {
    const bool fictionBook = markup == Markup::FictionBook;
    QByteArray book = fictionBook ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook><body><section>"
                                  : "{\\rtf1\\ansi\\uc1{\\fonttbl{\\f1 DejaVu Serif;}{\\f2 DejaVu Sans Mono;}}\n";
    int word = 0;
    size_t format = 0;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray paragraph;
        const QStringList words = lines[i].split(u' ');
        for (qsizetype j = 0; j < words.size(); ++j, ++word) {
            if (j > 0) paragraph += ' ';
            const QString& w = words[j];
            const qsizetype formatted = word % 3 == 1 ? w.size() : word % 7 == 2 ? w.size() / 2 : 0;
            if (formatted == 0) {
                paragraph += Escaped(w, markup);
                continue;
            }
            const InlineFormat& inline_ = kInlineFormats[format++ % std::size(kInlineFormats)];
            paragraph += fictionBook ? inline_.fictionBookOpen : inline_.richText;
            paragraph += Escaped(QStringView(w).left(formatted), markup);
            paragraph += fictionBook ? inline_.fictionBookClose : "}";
            paragraph += Escaped(QStringView(w).sliced(formatted), markup);
        }
        if (!fictionBook)
            book += paragraph + "\\par\n";
        else if (i == 0)
            book += "<title><p>" + paragraph + "</p></title>\n";
        else
            book += paragraph.isEmpty() ? QByteArray("<empty-line/>\n") : "<p>" + paragraph + "</p>\n";
    }
    return book + (fictionBook ? "</section></body></FictionBook>\n" : "}");
}

QByteArray BytesOf(const Fixture& fixture) {
    QByteArray text(kTrickyText);
    if (IsRuns(fixture)) {
        text = LongRuns();
    } else if (*fixture.name) {
        const std::vector<uint8_t> bytes =
            ReadFileBytes(fixture.name[0] == '/' ? std::string(fixture.name) : TestDataPath(fixture.name));
        text = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    // The cookies' separators as empty lines, as between a book's paragraphs.
    if (IsCookies(fixture)) text.replace("\n%\n", "\n\n");
    // A long paragraph has lines that the word measuring leaves to QTextLayout between
    // lines that it breaks itself.
    if (fixture.joined) text = "x\n" + text.replace('\n', ' ').repeated(4) + "\ny";
    return fixture.markup == Markup::None ? text : MarkedUp(DecodePlainText(text), fixture.markup);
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

LayoutSettings SettingsAt(const char* family, int pointSize, int width) {
    LayoutSettings settings;
    settings.font = QFont(QString::fromLatin1(family));
    settings.font.setPointSize(pointSize);
    settings.width = width;
    return settings;
}

class LineBreakingTest : public testing::TestWithParam<Fixture> {};

TEST_P(LineBreakingTest, LinesStartWhereQTextLayoutStartsThem) {
    const Fixture& fixture = GetParam();
    const BookText book = ParseBook(BytesOf(fixture));
    ASSERT_GE(book.paragraphs.size(), 3u);
    if (fixture.markup != Markup::None) {
        ASSERT_GT(book.textFormats.size(), 2u);
    }
    int leftToQTextLayout = 0;  // paragraphs that the character measuring did not break whole
    int checked = 0;
    for (const int width : kWidths) {
        const LayoutSettings settings = SettingsAt(fixture.family, fixture.pointSize, width);
        const std::vector<QTextCharFormat> formats = CharFormatsOf(book, settings.font);
        ParagraphLines lines(book, formats, settings);
        for (int i = 0; i < static_cast<int>(book.paragraphs.size()); ++i) {
            std::vector<int32_t> starts;
            lines.AppendLineStarts(i, starts);
            ASSERT_EQ(starts, QTextLayoutStarts(book, formats, i, settings))
                << "width " << width << ", paragraph " << i << ": "
                << book.text
                       .mid(book.paragraphs[static_cast<size_t>(i)].start,
                            book.paragraphs[static_cast<size_t>(i)].length)
                       .toStdString();
            ++checked;
        }
        leftToQTextLayout += lines.ParagraphsLeftToQTextLayout();
    }
    // Prose, plain or in several fonts, and runs of letters and digits, are mostly broken
    // without QTextLayout, so the comparison above checks the character measuring and not
    // only the fallback.
    if (QByteArray(fixture.name).endsWith(".txt") || IsRuns(fixture)) {
        EXPECT_LT(leftToQTextLayout, checked / 2);
    }
    // Real text, its dashes, hyphens, initials, no-break spaces, slashes, numbers and
    // options too, all but never.
    if (IsCookies(fixture) && !fixture.joined && fixture.markup == Markup::None) {
        EXPECT_LT(leftToQTextLayout, checked / 50 + 1);
    }
    // The FAQ's no-break spaces, paths, section numbers and options too; what is left is
    // mostly its indents, wider than the narrowest lines in the monospaced font, "C++" and
    // "|", which QTextLayout breaks.
    if (QByteArray(fixture.name) == kFaqExcerpt && !fixture.joined && fixture.markup == Markup::None) {
        EXPECT_LT(leftToQTextLayout, checked / 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LineBreakingTest, testing::ValuesIn(kFixtures));

// Plain paragraphs of shapes that are not words, small enough for QTextLayout to lay out
// whole in the test: it is given every character, the viewer shapes fewer.
struct Shape {
    const char* name;
    QString text;           // paragraphs, one a line
    bool measured = false;  // broken by the character measuring alone, without QTextLayout
};

QString Repeated(QStringView piece, int times) { return piece.toString().repeated(times); }

// Paragraphs of the words of piece, one for each word it starts with (the words before it
// moved to the end), each three times over behind a word, so that lines break at other
// words in each.
QString Rotations(QStringView piece) {
    const QStringList words = piece.toString().split(u' ');
    QString text;
    for (qsizetype k = 0; k < words.size(); ++k) {
        const QString paragraph = (words.mid(k) + words.mid(0, k)).join(u' ');
        text += QStringLiteral("Абзац ") + (paragraph + u' ').repeated(3) + u'\n';
    }
    return text;
}

// Ideographs without a blank drawn from the commonest block, and every so often one of the
// punctuation given.
QString Ideographs(int count, QStringView punctuation) {
    QString text;
    uint32_t state = 7;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245 + 12345;
        const uint32_t pick = (state >> 16) % 0x1000;
        text += !punctuation.isEmpty() && pick % 7 == 0 ? punctuation[pick % punctuation.size()]
                                                        : QChar(static_cast<char16_t>(0x4E00 + pick));
    }
    return text;
}

const QString kAccent(QChar(0x0301));

// Words, runs of spaces and runs of tabs in a pseudo-random order (one of seed), count
// characters.
QString TabbedWords(int count, uint32_t seed) {
    const QStringView pieces[] = {
        u"слово", u"и",   u"Превысокомногорассмотрительствующий", u"ещё", u" ", u"  ", u"\t", u"\t\t",
        u" \t",   u"\t ", u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t"};
    QString text;
    uint32_t state = seed;
    while (text.size() < count) {
        state = state * 1103515245 + 12345;
        text += pieces[(state >> 16) % std::size(pieces)];
    }
    return text;
}

const Shape kShapes[] = {
    {"stress marks in words", Repeated(u"Ударе\u0301ние на мно\u0301гих слова\u0301х, и\u0306 ещё ", 40)},
    {"a letter under 500 accents between words",
     QStringLiteral("Слово и ещё а") + kAccent.repeated(500) + Repeated(u" слово", 60)},
    {"letters under 40 diaereses without a blank", Repeated(QString(u'й') + QString(40, QChar(0x0308)), 300)},
    {"accents after a space", QStringLiteral("слово ") + kAccent.repeated(100) + Repeated(u" ещё", 80)},
    {"accents at the start", kAccent.repeated(200) + Repeated(u"слово ", 50)},
    // (wide in these fonts; fewer than QTextLayout's 4096 characters of a shaping item, at
    // whose end it would break the last cluster)
    {"enclosing circles", Repeated(QString(u'7') + QString(45, QChar(0x20DD)) + u' ', 80)},
    {"exactly as many accents as shaped, then more",
     Repeated(QStringLiteral("о") + kAccent.repeated(ShapedText::kMaxShapedMarks) + QStringLiteral(" е") +
                  kAccent.repeated(ShapedText::kMaxShapedMarks + 1) + u' ',
              60)},
    {"tabs", QString(3000, u'\t'), true},
    {"words between tabs", Repeated(u"слово\tи\t\tещё слова\tПревысокомногорассмотрительствующий\t", 60), true},
    {"spaces around tabs", Repeated(u"ab \tcd  \t ef\t\t gh ", 150), true},
    {"tabs at the start",
     QStringLiteral("\t\t\t\t\tПревысокомногорассмотрительствующий и слово\n   \t\tслово") + QString(40, u'\t'), true},
    {"words, spaces and tabs at random", TabbedWords(4000, 11), true},
    {"words, spaces and tabs at random, another draw", TabbedWords(8000, 29), true},
    {"ideographs", Ideographs(3000, u""), true},
    {"ideographs with commas, full stops and brackets",
     Ideographs(3000, u"，。、「」『』（）！？：；") + u'\n' +
         Repeated(u"「天地玄黄」，宇宙洪荒。《日月》盈昃、辰宿列张：", 80),
     true},
    {"ideographs between spaces", Repeated(u"天地 玄黄。 宇宙洪荒 「日月」 ", 150), true},
    {"ideographs among other characters",
     Repeated(u"天地abc玄黄 1,5 宇宙「 洪荒 」日月 ： 盈昃。x 辰宿（列张）", 60) + u'\n' + Ideographs(2000, u"ab1 -")},
    // No break on either side of a no-break space but behind a space; its width counts at
    // a line's end, and runs of them are not broken.
    {"no-break spaces",
     Rotations(u"см. Раздел\u00A016.2, стр.\u00A05 и\u00A0т.\u00A0д. слово\u00A0— слово\u00A0– слово \u00A0 \u00A0 "
               u"\u00A0  отступ «\u00A0в кавычках\u00A0» 1\u00A0000\u00A0000 (\u00A0скобки\u00A0) Ура!\u00A0Да "
               u"\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0 \u00A0+Linux\u00A0;"),
     true},
    {"a run of no-break spaces longer than a line", QString(300, QChar(0xA0)) + Repeated(u" слово\u00A0", 40), true},
    // A break behind a slash before a letter, none before it, none in a number.
    {"slashes",
     Rotations(u"GNU/Linux к/ф х/ф 1/2 12/34/56 https://www.debian.org/doc/FAQ/ /usr/share/doc a//b км/ч "
               u"и/или «/etc/apt» /etc/apt/sources.list, x1/2 1/2/3: /\u00A0a"),
     true},
    {"signs before numbers",
     Rotations(u"+5 a+b 1+2 $10 №\u00A05 №5 ±3 C + 7 +Linux+ (+5) «+1» 1+а 5$ \\n a+/b +, +. 1+\u00A02"), true},
    {"numbers",
     Rotations(u"9.3 3.1.1. 1,5 12:30 90-60 -5 a-1 1-го 3,14дец 2002.05.17 1.5% 1/2.5 -1.5 (1.5) «1,5» 1:2;3 "
               u"3.1.12. 100,000.5 a1.5 1.a 1,5a a.5 X.1). H.323 g/201 r/1999 1 .5 1 /2 1  ,5 x .5 (.5) ~.5 1\u00A0.5"),
     true},
    {"symbols that break as letters",
     Rotations(u"* пункт #define a_b foo@bar.org ^C `ls` §\u00A05 [1] {x [сноска] __init__ R&D *.deb a*b © 2021 "
               u"<foo>_<bar>.deb a=b 1 <b 1 =c 9 >d ocu~1"),
     true},
    {"hyphens before letters and digits",
     Rotations(u"ls -l --help -rf «--in» (-l) ,-l -a-b ---a - -a -1a x-5 «-1» .-1 (-1) -I/usr 2.9-2+deb8u1 an-, :-) "
               u"a-. a-! a-,b -> a->b <-- 1->"),
     true},
    // A digit at a paragraph's start begins no number for QTextLayout ("9." and "3" may end
    // and start lines); left to QTextLayout: breaks between signs ("C+|+"), slashes before
    // brackets and signs.
    {"what the character measuring leaves to QTextLayout",
     QStringLiteral("9.33333333333333333 и 9/33333333333333\n1,55555555555555555555\n99.333333333333333333 "
                    "слово\n3,14дец 9.3 слово\n7:1 слово слово слово 1.5\n") +
         Rotations(
             u"C++ g++ слово.5 a.5 a/(b) a/+b a/1 /1 -+a +(1) +«a» ;-) a+-b 3,14**дец a/<b> 1/<b> a/=b 1/~b a-» a-)b")},
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

// Where QTextLayout, given the whole paragraph as it is, starts its lines.
std::vector<int32_t> WholeTextStarts(const BookText& book, int index, const LayoutSettings& settings) {
    const Paragraph& paragraph = book.paragraphs[static_cast<size_t>(index)];
    QTextLayout layout(book.text.mid(paragraph.start, paragraph.length), settings.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(settings.dotsPerInch / 2);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<int32_t> starts;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(settings.width);
        starts.push_back(paragraph.start + line.textStart());
    }
    layout.endLayout();
    return starts;
}

class ShapeBreakingTest : public testing::TestWithParam<Shape> {};

TEST_P(ShapeBreakingTest, LinesStartWhereQTextLayoutStartsThemInTheWholeText) {
    const BookText book = PlainBookText(GetParam().text);
    int leftToQTextLayout = 0;  // paragraphs that the character measuring did not break whole
    int checked = 0;
    for (const char* family : {"DejaVu Sans", "DejaVu Serif"}) {
        for (const int width : kWidths) {
            const LayoutSettings settings = SettingsAt(family, 11, width);
            const std::vector<QTextCharFormat> formats = CharFormatsOf(book, settings.font);
            ParagraphLines lines(book, formats, settings);
            for (int i = 0; i < static_cast<int>(book.paragraphs.size()); ++i) {
                std::vector<int32_t> starts;
                lines.AppendLineStarts(i, starts);
                ASSERT_EQ(starts, WholeTextStarts(book, i, settings)) << family << ", width " << width;
            }
            leftToQTextLayout += lines.ParagraphsLeftToQTextLayout();
            checked += static_cast<int>(book.paragraphs.size());
        }
    }
    // A line now and then that ends too close to its width is left to QTextLayout.
    if (GetParam().measured) {
        EXPECT_LT(leftToQTextLayout, checked / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeBreakingTest, testing::ValuesIn(kShapes));

// A book long enough to be broken on several threads: the story and the dictionary sample
// over and over, the words of each paragraph rotated by one more each time, and between
// them the tricky paragraphs, some of which the threads must give up (Latin words whose
// ligatures are measured whole, words broken inside, lines left to QTextLayout).
QString LongBookText() {
    const auto decoded = [](const char* name) {
        const std::vector<uint8_t> bytes = ReadFileBytes(TestDataPath(name));
        return DecodePlainText(
            QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    };
    const QStringList paragraphs = (decoded("story.txt") + u'\n' + decoded("dictionary-zipf.txt")).split(u'\n');
    QString text;
    for (qsizetype round = 0; text.size() < 300000; ++round) {
        for (const QString& paragraph : paragraphs) {
            QStringList words = paragraph.split(u' ');
            std::rotate(words.begin(), words.begin() + round % words.size(), words.end());
            text += words.join(u' ') + u'\n';
        }
        text += QString::fromUtf8(kTrickyText);
    }
    return text;
}

// The first line whose start differs in a and b, or that only one of them has; -1 when none.
std::ptrdiff_t FirstDifference(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return inA == a.end() && inB == b.end() ? -1 : inA - a.begin();
}

void PrintTo(Markup markup, std::ostream* out) {
    const char* const names[] = {"plain text", "FictionBook", "RTF"};
    *out << names[static_cast<int>(markup)];
}

class ParallelLineBreakingTest : public testing::TestWithParam<Markup> {};

TEST_P(ParallelLineBreakingTest, LinesBrokenOnSeveralThreadsAreThoseOfOneAndOfQTextLayout) {
    const QString text = LongBookText();
    const BookText book = ParseBook(GetParam() == Markup::None ? text.toUtf8() : MarkedUp(text, GetParam()));
    const int paragraphs = static_cast<int>(book.paragraphs.size());
    constexpr int kNarrow = 137;
    for (const int width : {kNarrow, 600}) {
        const LayoutSettings settings = SettingsAt("DejaVu Serif", 12, width);
        const std::vector<QTextCharFormat> formats = CharFormatsOf(book, settings.font);
        // Paragraph after paragraph, measuring as it goes.
        ParagraphLines oneByOne(book, formats, settings);
        std::vector<int32_t> lineStarts;
        std::vector<int32_t> firstLines;
        for (int i = 0; i < paragraphs; ++i) {
            firstLines.push_back(static_cast<int32_t>(lineStarts.size()));
            std::vector<int32_t> starts;
            oneByOne.AppendLineStarts(i, starts);
            ASSERT_EQ(starts, QTextLayoutStarts(book, formats, i, settings))
                << "width " << width << ", paragraph " << i;
            lineStarts.insert(lineStarts.end(), starts.begin(), starts.end());
        }
        for (const int cores : {1, 2, 8}) {
            ParagraphLines lines(book, formats, settings);
            const BookLineStarts broken = BreakBookIntoLines(lines, cores);
            if (cores == 1) {
                EXPECT_EQ(broken.threads, 1);
            } else {
                EXPECT_GT(broken.threads, 1);
                EXPECT_LE(broken.threads, cores);
            }
            EXPECT_EQ(FirstDifference(broken.lineStarts, lineStarts), -1) << cores << " cores, width " << width;
            EXPECT_EQ(broken.paragraphFirstLine, firstLines) << cores << " cores, width " << width;
            EXPECT_EQ(lines.ParagraphsLeftToQTextLayout(), oneByOne.ParagraphsLeftToQTextLayout());
            // Some lines are QTextLayout's; at the narrow width words too long for a line
            // are broken between characters never measured as a pair, which the threads
            // have measured before they go on.
            EXPECT_GT(lines.ParagraphsLeftToQTextLayout(), 0);
            if (width == kNarrow) {
                EXPECT_GT(broken.measuringRounds, 0);
            }
            EXPECT_LT(broken.brokenAfterwards, paragraphs / 20);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Markups, ParallelLineBreakingTest, testing::Values(Markup::None, Markup::FictionBook));

// A file's text decoded, a cookie file's separators as empty lines.
QString FileText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return DecodePlainText(
               QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())))
        .replace(QStringLiteral("\n%\n"), QStringLiteral("\n\n"));
}

// Real text of several kinds (sayings, dialogue, a few Latin words, the FAQ's prose with its
// paths, options and no-break spaces), short enough for a book broken on the calling
// thread alone, whose pairs are measured on threads of their own.
QString RealTextSample() {
    QString text;
    for (const std::string& path : {std::string(REAL_TEXT "citates"), std::string(REAL_TEXT "war"),
                                    std::string(REAL_TEXT "armenian"), TestDataPath(kFaqExcerpt)})
        text += FileText(path);
    return text;
}

// The fonts the line-breaking tests use, and the user's default.
std::vector<QFont> MeasuredFonts() {
    std::vector<QFont> fonts = {QFont()};
    for (const auto& [family, size] : {std::pair{"DejaVu Sans", 10}, {"DejaVu Serif", 12}, {"DejaVu Sans Mono", 9}}) {
        fonts.emplace_back(QString::fromLatin1(family));
        fonts.back().setPointSize(size);
    }
    return fonts;
}

// Every character's advance and overhang and every pair's correction and ligature in a's
// tables are those in b's, and both hold the same characters and pairs.
void ExpectSameTables(CharacterWidths& a, CharacterWidths& b) {
    ASSERT_EQ(a.Characters(), b.Characters());
    const QString characters = a.Characters();
    std::vector<CharacterWidths::Index> indices = {CharacterWidths::kTabIndex};
    for (const QChar c : characters) indices.push_back(a.IndexIfMeasured(c));
    a.Freeze(true);
    b.Freeze(true);
    for (const CharacterWidths::Index x : indices) {
        EXPECT_EQ(a.Advance(x), b.Advance(x)) << QString(a.CharacterOf(x)).toStdString();
        EXPECT_EQ(a.Overhang(x), b.Overhang(x)) << QString(a.CharacterOf(x)).toStdString();
        for (const CharacterWidths::Index y : indices) {
            const QString pair = QString(a.CharacterOf(x)) + a.CharacterOf(y);
            ASSERT_EQ(a.PairMeasured(x, y), b.PairMeasured(x, y)) << pair.toStdString();
            if (!a.PairMeasured(x, y)) continue;
            EXPECT_EQ(a.Pair(x, y), b.Pair(x, y)) << pair.toStdString();
            if (a.Pair(x, y) != 0 && a.Pair(x, y) != CharacterWidths::kUnknownPair) {
                EXPECT_EQ(a.Ligates(x, y), b.Ligates(x, y)) << pair.toStdString();
            }
        }
    }
    a.Freeze(false);
    b.Freeze(false);
}

// A font's measurer made for another thread measures there every character and pair of
// real text as the calling thread's own measurer does here.
TEST(FontMeasurerTest, AnotherThreadMeasuresRealTextAsTheCallingThread) {
    const QString text = RealTextSample();
    std::vector<QString> pieces;  // distinct characters and pairs
    QSet<QString> seen;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        for (const qsizetype length : {1, 2})
            if (!text.sliced(i, length).contains(u'\n') && !seen.contains(text.sliced(i, length))) {
                seen.insert(text.sliced(i, length));
                pieces.push_back(text.sliced(i, length));
            }
    ASSERT_GT(pieces.size(), 2000u);
    const auto measure = [&pieces](const FontMeasurer& measurer) {
        std::vector<int> measures;
        for (const QString& piece : pieces) {
            measures.push_back(measurer.Width(piece));
            measures.push_back(piece.size() == 1 ? measurer.Overhang(piece[0])
                                                 : measurer.MakeOneGlyph(piece[0], piece[1]));
        }
        return measures;
    };
    for (QFont font : MeasuredFonts()) {
        for (const bool bold : {false, true}) {
            font.setBold(bold);
            const std::vector<int> here = measure(FontMeasurer(font));
            const FontMeasurer elsewhere = FontMeasurer::ForAnotherThread(font);
            EXPECT_FALSE(elsewhere.Font().isCopyOf(font));
            std::vector<int> there;
            std::thread([&] { there = measure(elsewhere); }).join();
            EXPECT_EQ(here, there) << font.toString().toStdString();
        }
    }
}

// Real text broken on eight threads, its pairs measured on several of them, has the tables
// measured on the calling thread alone, and QTextLayout's lines.
class MeasuringOnThreadsTest : public testing::TestWithParam<Markup> {};

TEST_P(MeasuringOnThreadsTest, TablesAndLinesAreThoseOfTheCallingThreadAlone) {
    const QString text = RealTextSample();
    const BookText book = ParseBook(GetParam() == Markup::None ? text.toUtf8() : MarkedUp(text, GetParam()));
    ASSERT_LT(book.text.size(), 200000);  // broken on the calling thread alone, but for the measuring
    const int paragraphs = static_cast<int>(book.paragraphs.size());
    for (const QFont& font : MeasuredFonts()) {
        for (const int width : {137, 600}) {
            LayoutSettings settings;
            settings.font = font;
            settings.width = width;
            const std::vector<QTextCharFormat> formats = CharFormatsOf(book, settings.font);
            std::vector<int32_t> expected;
            for (int i = 0; i < paragraphs; ++i) {
                const std::vector<int32_t> starts = QTextLayoutStarts(book, formats, i, settings);
                expected.insert(expected.end(), starts.begin(), starts.end());
            }
            ParagraphLines alone(book, formats, settings);
            const BookLineStarts one = BreakBookIntoLines(alone, 1);
            EXPECT_EQ(one.pairsMeasuredElsewhere, 0);
            EXPECT_EQ(FirstDifference(one.lineStarts, expected), -1)
                << font.toString().toStdString() << ", width " << width;
            // The other threads take their share as they come to it: until they have.
            std::unique_ptr<ParagraphLines> spread;
            BookLineStarts eight;
            for (int attempt = 0; attempt < 5 && eight.pairsMeasuredElsewhere == 0; ++attempt) {
                spread = std::make_unique<ParagraphLines>(book, formats, settings);
                eight = BreakBookIntoLines(*spread, 8);
            }
            ASSERT_GT(eight.pairsMeasuredElsewhere, 0);
            EXPECT_EQ(FirstDifference(eight.lineStarts, expected), -1)
                << font.toString().toStdString() << ", width " << width;
            ASSERT_EQ(spread->FontCount(), alone.FontCount());
            for (int f = 0; f < alone.FontCount(); ++f) ExpectSameTables(spread->Font(f), alone.Font(f));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Markups, MeasuringOnThreadsTest, testing::Values(Markup::None, Markup::FictionBook));

// A line that the word measuring leaves to QTextLayout is laid out from its start with only
// as much text behind it as the line may hold, more when that is too little: every line of
// real text, of a table of contents' dots (more characters than the first reach takes) and
// of a word too long for a line, laid out so from its start, is the whole paragraph's line.
TEST(LineLengthFromTest, EveryLineIsTheWholeParagraphsLine) {
    QString text = RealTextSample();
    text.replace(u'\n', u' ');
    text += u'\n' + QStringLiteral("Глава 1. Сказка о царе Салтане ") + QString(400, u'.') + QStringLiteral(" 5\n") +
            QString(700, u'ш') + QStringLiteral(" конец");
    const BookText book = ParseBook(text.toUtf8());
    ASSERT_EQ(book.paragraphs.size(), 3u);
    QTextLayout whole;
    QTextLayout lines;
    // In 7 points a line of dots holds more of them than the first reach.
    for (const auto& [family, size] : {std::pair{"DejaVu Sans", 10}, {"DejaVu Serif", 12}, {"DejaVu Sans", 7}}) {
        for (const int width : {137, 600, 1000}) {
            const LayoutSettings settings = SettingsAt(family, size, width);
            const std::vector<QTextCharFormat> formats = CharFormatsOf(book, settings.font);
            for (int index = 0; index < static_cast<int>(book.paragraphs.size()); ++index) {
                LayOutParagraph(whole, book, formats, index, settings);
                for (int line = 0; line < whole.lineCount(); ++line) {
                    const QTextLine expected = whole.lineAt(line);
                    ASSERT_EQ(LineLengthFrom(lines, book, formats, index, expected.textStart(), settings),
                              expected.textLength())
                        << family << " " << size << ", width " << width << ", paragraph " << index << ", line " << line;
                }
            }
        }
    }
}

// Lines of the Debian FAQ in Russian (debian-faq-ru), whose English passages hold chains of
// ligatures and kerning pairs ("ffi", "ff."): the threads cannot break them before the
// correction of each chain and the overhang of its last glyph are measured.
constexpr char kLigatureChains[] =
    "    Support for the 32-bit s390 port (s390) was discontinued and\n"
    "    replaced with s390x in Jessie (Debian 8). In addition, the ports\n"
    "    to IA-64 and Sparc had to be removed from this release due to\n"
    "    insufficient developer support.\n"
    "      * a complete set of office applications, including the\n"
    "        LibreOffice productivity suite, Gnumeric and other\n"
    "        spreadsheets, WYSIWYG editors, calendars.\n"
    "        a .orig.tar.gz file that contains the original unmodified\n"
    "        source in gzip-compressed tar format and usually a .diff.gz\n"
    "        file that contains the Debian-specific changes to the\n"
    "        нужны сценарии preinst, postinst, prerm и postrm?»). Она\n"
    "        также обновляет файлы, перечисленные в conffiles. Обратите\n";

struct RoundsCase {
    const char* name;
    QString text;
    int measuringRounds;        // after the first breaking
    bool brokenWhileMeasuring;  // on eight cores
};

void PrintTo(const RoundsCase& sample, std::ostream* out) { *out << sample.name; }

// Real text broken with frozen tables has QTextLayout's lines, and is measured in as few
// rounds as it needs: none where Latin letters stand in Cyrillic words ("пpи пpовеpке",
// whose pairs of two scripts QTextLayout never shapes together, so that they are not
// measured), one where chains of ligatures end (their corrections measured with their
// overhangs) in a book broken on several threads. A short book whose pairs are measured on
// several threads is broken meanwhile by the calling thread, in no rounds, with the same
// lines.
class MeasuringRoundsTest : public testing::TestWithParam<RoundsCase> {};

TEST_P(MeasuringRoundsTest, RealTextTakesNoMoreRoundsThanItNeeds) {
    const RoundsCase& sample = GetParam();
    const BookText book = ParseBook(sample.text.toUtf8());
    const int paragraphs = static_cast<int>(book.paragraphs.size());
    for (const int width : {600, 1000}) {
        const LayoutSettings settings = SettingsAt("DejaVu Sans", 10, width);
        const std::vector<QTextCharFormat> formats = CharFormatsOf(book, settings.font);
        std::vector<int32_t> expected;
        for (int i = 0; i < paragraphs; ++i) {
            const std::vector<int32_t> starts = QTextLayoutStarts(book, formats, i, settings);
            expected.insert(expected.end(), starts.begin(), starts.end());
        }
        for (const int cores : {1, 8}) {
            ParagraphLines lines(book, formats, settings);
            const BookLineStarts broken = BreakBookIntoLines(lines, cores);
            EXPECT_EQ(FirstDifference(broken.lineStarts, expected), -1) << cores << " cores, width " << width;
            const bool meanwhile = cores > 1 && sample.brokenWhileMeasuring;
            EXPECT_EQ(broken.brokenWhileMeasuring, meanwhile) << cores << " cores, width " << width;
            EXPECT_EQ(broken.measuringRounds, meanwhile ? 0 : sample.measuringRounds)
                << cores << " cores, width " << width;
            EXPECT_EQ(broken.brokenAfterwards, 0);
        }
    }
}

// Of real text with Latin letters in Cyrillic words, the pairs of a Latin and a Cyrillic
// letter are not measured, the pairs of letters of one script are.
TEST(PairMeasuringTest, PairsOfLettersOfTwoScriptsAreNotMeasured) {
    const QString text = FileText(REAL_TEXT "M$");
    const BookText book = ParseBook(text.toUtf8());
    const LayoutSettings settings = SettingsAt("DejaVu Sans", 10, 600);
    const std::vector<QTextCharFormat> formats = CharFormatsOf(book, settings.font);
    ParagraphLines lines(book, formats, settings);
    BreakBookIntoLines(lines, 8);
    CharacterWidths& widths = lines.Font(0);
    int mixed = 0;
    int sameScript = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar a = text[i];
        const QChar b = text[i + 1];
        if (!a.isLetter() || !b.isLetter()) continue;
        const bool twoScripts = a.script() != b.script();
        const bool measured = widths.PairMeasured(widths.IndexIfMeasured(a), widths.IndexIfMeasured(b));
        EXPECT_EQ(measured, !twoScripts) << QString(text.sliced(i, 2)).toStdString();
        (twoScripts ? mixed : sameScript) += 1;
    }
    EXPECT_GT(mixed, 20);
    EXPECT_GT(sameScript, 1000);
}

INSTANTIATE_TEST_SUITE_P(RealText, MeasuringRoundsTest,
                         testing::Values(RoundsCase{"Latin letters in Cyrillic words", FileText(REAL_TEXT "M$"), 0,
                                                    true},
                                         RoundsCase{"chains of ligatures, a long book",
                                                    QString::fromUtf8(kLigatureChains).repeated(400), 1, false}));

}  // namespace
