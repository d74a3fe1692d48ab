/*
 * Turns the bytes of an RTF document into a BookText with its paragraphs, format runs and
 * pictures, in one forward pass. A stack of group states holds the destination and the formatting
 * in force: an opening brace copies the top state, a closing one drops it, and control words
 * change it. Body text is written either in bulk by ReadText or one character at a time by Emit,
 * and both enter the characters into a run before storing them. Paragraphs are closed by the
 * paragraph, page and row controls and once more at the end, so the result holds at least one.
 */
#include "viewer/formats/RtfReader.h"

#include "viewer/formats/BookPicture.h"
#include "text/CodePages.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <string_view>
#include <unordered_map>

namespace {

// Deeper groups share the state of the deepest one kept; real documents nest a few dozen.
constexpr size_t kMaxGroupDepth = 512;
// A longer word is passed on as an empty one, which is not in the table and so counts as unknown.
constexpr size_t kMaxControlWordLength = 32;
// Digits stop adding up here, so the value and its negative both fit an int, and no font number
// can equal kUnknownFont.
constexpr int64_t kMaxParameter = 1'000'000'000;
constexpr double kTwipsPerPoint = 20;
constexpr int kMaxIndentTwips = 31680;  // 22 inches
// In half points as \fs counts them: 3276 is 1638 points.
constexpr int kMaxFontHalfPoints = 3276;
// The size of \fs without a number: 24 half points, 12 points.
constexpr int kDefaultFontHalfPoints = 24;
constexpr int kAnsiCodePage = 1252;
// Text is read in pieces of at most this many characters between two bookkeepings.
constexpr qsizetype kTextPiece = 4096;
// Not a font number: the code page of the current font is to be looked up again.
constexpr int kUnknownFont = INT_MIN;

// clang-format off
enum class Keyword {
    // Control words that act alike share one value, such as \cell and \nestcell, or all the kinds
    // of underline.
    AnsiCodePage, Ansi, DefaultFont, FontTable, ColorTable, SkipDestination, PictureGroup, ShapePicture,
    PngPicture, JpegPicture,
    Font, FontCharset, FontCodePage, Red, Green, Blue,
    Paragraph, ParagraphDefaults, Page, Line, Tab, Cell, Row, Character,
    Plain, Bold, Italic, Underline, UnderlineNone, StrikeOut, Hidden, FontSize, ForeColor,
    AlignLeft, AlignCenter, AlignRight, AlignJustify,
    LeftIndent, RightIndent, FirstLineIndent, SpaceBefore, SpaceAfter,
    Unicode, UnicodeSkip, Binary,
};
// clang-format on

struct KeywordInfo {
    Keyword keyword;
    char16_t character = 0;  // of Keyword::Character
};

// Built at the first call and kept from then on. The keys are views of string literals, so they
// stay valid as long as the map does; a key made from a temporary string would not.
const std::unordered_map<std::string_view, KeywordInfo>& Keywords() {
    static const std::unordered_map<std::string_view, KeywordInfo> keywords = [] {
        // clang-format off
        std::unordered_map<std::string_view, KeywordInfo> map = {
            {"ansicpg", {Keyword::AnsiCodePage}}, {"ansi", {Keyword::Ansi}}, {"deff", {Keyword::DefaultFont}},
            {"fonttbl", {Keyword::FontTable}}, {"colortbl", {Keyword::ColorTable}},
            {"pict", {Keyword::PictureGroup}}, {"shppict", {Keyword::ShapePicture}},
            {"pngblip", {Keyword::PngPicture}}, {"jpegblip", {Keyword::JpegPicture}},
            {"f", {Keyword::Font}}, {"fcharset", {Keyword::FontCharset}}, {"cpg", {Keyword::FontCodePage}},
            {"red", {Keyword::Red}}, {"green", {Keyword::Green}}, {"blue", {Keyword::Blue}},
            {"par", {Keyword::Paragraph}}, {"pard", {Keyword::ParagraphDefaults}}, {"page", {Keyword::Page}},
            {"line", {Keyword::Line}}, {"tab", {Keyword::Tab}},
            {"cell", {Keyword::Cell}}, {"nestcell", {Keyword::Cell}},
            {"row", {Keyword::Row}}, {"nestrow", {Keyword::Row}},
            {"plain", {Keyword::Plain}}, {"b", {Keyword::Bold}}, {"i", {Keyword::Italic}},
            {"ulnone", {Keyword::UnderlineNone}}, {"strike", {Keyword::StrikeOut}},
            {"striked", {Keyword::StrikeOut}}, {"v", {Keyword::Hidden}}, {"fs", {Keyword::FontSize}},
            {"cf", {Keyword::ForeColor}},
            {"ql", {Keyword::AlignLeft}}, {"qc", {Keyword::AlignCenter}}, {"qr", {Keyword::AlignRight}},
            {"qj", {Keyword::AlignJustify}},
            {"li", {Keyword::LeftIndent}}, {"lin", {Keyword::LeftIndent}},
            {"ri", {Keyword::RightIndent}}, {"rin", {Keyword::RightIndent}},
            {"fi", {Keyword::FirstLineIndent}}, {"sb", {Keyword::SpaceBefore}}, {"sa", {Keyword::SpaceAfter}},
            {"u", {Keyword::Unicode}}, {"uc", {Keyword::UnicodeSkip}}, {"bin", {Keyword::Binary}},
            {"emdash", {Keyword::Character, 0x2014}}, {"endash", {Keyword::Character, 0x2013}},
            {"emspace", {Keyword::Character, 0x2003}}, {"enspace", {Keyword::Character, 0x2002}},
            {"qmspace", {Keyword::Character, 0x2005}}, {"bullet", {Keyword::Character, 0x2022}},
            {"lquote", {Keyword::Character, 0x2018}}, {"rquote", {Keyword::Character, 0x2019}},
            {"ldblquote", {Keyword::Character, 0x201C}}, {"rdblquote", {Keyword::Character, 0x201D}},
            {"zwbo", {Keyword::Character, 0x200B}}, {"zwnj", {Keyword::Character, 0x200C}},
            {"zwj", {Keyword::Character, 0x200D}}, {"ltrmark", {Keyword::Character, 0x200E}},
            {"rtlmark", {Keyword::Character, 0x200F}},
        };
        // clang-format on
        for (std::string_view word :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd", "ulthdash",
              "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            map.emplace(word, KeywordInfo{Keyword::Underline});
        // Destinations whose content is not book text.
        for (std::string_view word : {"aftncn",
                                      "aftnsep",
                                      "aftnsepc",
                                      "annotation",
                                      "atnauthor",
                                      "atndate",
                                      "atnicn",
                                      "atnid",
                                      "atnparent",
                                      "atnref",
                                      "atntime",
                                      "atrfend",
                                      "atrfstart",
                                      "author",
                                      "background",
                                      "bkmkend",
                                      "bkmkstart",
                                      "blipuid",
                                      "buptim",
                                      "category",
                                      "colorschememapping",
                                      "comment",
                                      "company",
                                      "creatim",
                                      "datafield",
                                      "datastore",
                                      "do",
                                      "doccomm",
                                      "docvar",
                                      "falt",
                                      "fchars",
                                      "filetbl",
                                      "fldinst",
                                      "fldtype",
                                      "footer",
                                      "footerf",
                                      "footerl",
                                      "footerr",
                                      "footnote",
                                      "formfield",
                                      "ftncn",
                                      "ftnsep",
                                      "ftnsepc",
                                      "generator",
                                      "header",
                                      "headerf",
                                      "headerl",
                                      "headerr",
                                      "hlinkbase",
                                      "info",
                                      "keywords",
                                      "latentstyles",
                                      "lchars",
                                      "listoverridetable",
                                      "listtable",
                                      "macpict",
                                      "manager",
                                      "mmathPr",
                                      "nonshppict",
                                      "objdata",
                                      "object",
                                      "operator",
                                      "panose",
                                      "password",
                                      "passwordhash",
                                      "pgdsc",
                                      "pgdsctbl",
                                      "picprop",
                                      "pn",
                                      "printim",
                                      "private",
                                      "protusertbl",
                                      "revtbl",
                                      "revtim",
                                      "rsidtbl",
                                      "rxe",
                                      "shp",
                                      "shpinst",
                                      "sn",
                                      "sp",
                                      "stylesheet",
                                      "subject",
                                      "sv",
                                      "tc",
                                      "template",
                                      "themedata",
                                      "title",
                                      "txe",
                                      "ud",
                                      "upr",
                                      "userprops",
                                      "wgrffmtfilter",
                                      "xe",
                                      "xmlnstbl"})
            map.emplace(word, KeywordInfo{Keyword::SkipDestination});
        return map;
    }();
    return keywords;
}

// The Windows code page of a font's \fcharset; 0 for the document's own page.
int CharsetCodePage(int charset) {
    // CurrentPage treats a page for which CodePageByNumber has no table like 0 and keeps the
    // document's page, so a number may stand here without a table for it.
    switch (charset) {
        case 0: return 1252;
        case 2: return 1252;  // symbol fonts: their letters are not text we can map
        case 77: return 10000;
        case 128: return 932;
        case 129: return 949;
        case 130: return 1361;
        case 134: return 936;
        case 136: return 950;
        case 161: return 1253;
        case 162: return 1254;
        case 163: return 1258;
        case 177: return 1255;
        case 178: return 1256;
        case 186: return 1257;
        case 204: return 1251;
        case 222: return 874;
        case 238: return 1250;
        case 255: return 437;
        default: return 0;
    }
}

// What the content of a group is used for. Nested groups inherit it, and only Text lets characters
// into the book.
enum class Destination { Text, Skip, FontTable, ColorTable, Picture };

// The encodings of a \pict that are shown; any other picture is skipped.
enum class PictureKind { Other, Png, Jpeg };

// Character formatting as the controls give it, with the font and the colour still as numbers.
// CurrentFormat looks them up when text is written, so a state can be copied cheaply with each
// group.
struct CharacterState {
    int font = -1;       // number in the font table; -1: the document's default font
    int halfPoints = 0;  // 0: not set
    int color = 0;       // index into the colour table
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool hidden = false;

    // CurrentFormat reuses its last format while the states compare equal, so a field missing here
    // would let text keep the format from before that field changed.
    bool operator==(const CharacterState& other) const {
        return font == other.font && halfPoints == other.halfPoints && color == other.color && bold == other.bold &&
               italic == other.italic && underline == other.underline && strikeOut == other.strikeOut &&
               hidden == other.hidden;
    }
};

// All that a group restores when it closes: OpenGroup copies it whole, so a change made inside a
// group is gone after its closing brace.
struct GroupState {
    Destination destination = Destination::Text;
    CharacterState characters;
    ParagraphFormat paragraph;
    int unicodeSkip = 1;
};

struct FontEntry {
    QString name;
    // Set by the ';' that ends the name; text after it is ignored until the next \f.
    bool nameComplete = false;
    int codePage = 0;  // 0: the document's
};

// The entry of the colour table being read; -1 is a component not given. With none given the entry
// is the automatic colour, with some given the others count as 0.
struct ColorComponents {
    int red = -1, green = -1, blue = -1;
};

// ASCII letters only, whatever the locale. Capitals belong to a word too, and words are matched by
// case, as in "mmathPr".
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of each byte as a hex digit, -1 for a byte that is none.
constexpr std::array<int8_t, 256> kHexValues = [] {
    std::array<int8_t, 256> values{};
    for (int c = 0; c < 256; ++c) {
        if (c >= '0' && c <= '9')
            values[static_cast<size_t>(c)] = static_cast<int8_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            values[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            values[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
        else
            values[static_cast<size_t>(c)] = -1;
    }
    return values;
}();

// The cast is needed where char is signed: a byte from 0x80 up would otherwise be a negative
// index.
int HexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

int ClampedTwips(int value) { return std::clamp(value, -kMaxIndentTwips, kMaxIndentTwips); }

// The text of the book being read. Its string is kept longer than the text, so that
// appending a character is a store.
class TextBuffer {
public:
    // The characters written so far, not the length of the string behind them.
    qsizetype Size() const { return size_; }
    void Append(QChar c) {
        if (size_ == capacity_) Grow(1);
        data_[size_++] = c;
    }
    // Room for count characters behind the text; Advance then takes in those written.
    QChar* Room(qsizetype count) {
        // The pointer is valid only until the buffer grows again, so it must not be kept across an
        // Append or another Room.
        if (capacity_ - size_ < count) Grow(count);
        return data_ + size_;
    }
    // The count must not exceed the room last asked for; nothing is checked here.
    void Advance(qsizetype count) { size_ += count; }
    // Cuts off the spare room and hands the string out. The buffer is not to be used afterwards,
    // as its pointer and capacity still describe the string given away.
    QString Take() {
        text_.truncate(size_);
        return std::move(text_);
    }

private:
    void Grow(qsizetype count) {
        // Doubling keeps the copying small over a long text, and size_ + count covers a request
        // larger than that: with 5000 of 8192 used and 4096 asked for, the new length is max(9096,
        // 16384) = 16384.
        text_.resize(std::max(size_ + count, 2 * capacity_));
        // Growing may move the characters, so the pointer is taken anew.
        data_ = text_.data();
        capacity_ = text_.size();
    }

    QString text_;
    QChar* data_ = nullptr;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};

// A book whose formats are only those the document uses.
BookText BookWithoutFormats() {
    BookText book;
    book.textFormats.clear();
    book.paragraphFormats.clear();
    return book;
}

// Reads one document once: Finish moves the book out, so Read is not to be called again. The data
// is only viewed and must outlive the reader.
class RtfReader {
public:
    explicit RtfReader(QByteArrayView data) : data_(data), documentPage_(CodePageByNumber(kAnsiCodePage)) {}

    // ReadText stops in front of whatever it cannot take, and the switch then takes at least one
    // byte, so each round moves forward.
    BookText Read() {
        while (pos_ < data_.size()) {
            if (ReadsTextAtOnce()) {
                ReadText();
                // ReadText may have taken the last byte, and data_[pos_] would then be read behind
                // the end.
                if (pos_ == data_.size()) break;
            }
            const char c = data_[pos_++];
            switch (c) {
                case '{': OpenGroup(); break;
                case '}':
                    // Anything after the outermost closing brace is left unread; a closing brace
                    // before any opening one ends the reading too.
                    if (!CloseGroup()) return Finish();
                    break;
                case '\\': ReadControl(); break;
                // Line breaks in the file are no text. They may stand anywhere, also between the
                // hex digits of a picture.
                case '\r':
                case '\n': break;
                default: TextByte(static_cast<unsigned char>(c)); break;
            }
        }
        return Finish();
    }

private:
    // Needs an open group: callers check groups_ first or run only where one is known to be open.
    GroupState& State() { return groups_.back(); }

    void OpenGroup() {
        starPending_ = false;
        pendingSkip_ = 0;
        if (groups_.empty())
            groups_.emplace_back();
        else if (groups_.size() < kMaxGroupDepth)
            groups_.push_back(groups_.back());
        else
            ++overflowDepth_;
    }

    // False when the outermost group closed: the document ends there.
    bool CloseGroup() {
        starPending_ = false;
        pendingSkip_ = 0;
        // The counted groups are the innermost, so they close first and no state is dropped for
        // them.
        if (overflowDepth_ > 0) {
            --overflowDepth_;
            return true;
        }
        // The outermost state stays on the stack, because Finish takes the last paragraph's format
        // from it.
        if (groups_.size() <= 1) return false;
        const bool picture = State().destination == Destination::Picture;
        groups_.pop_back();
        // Groups inside a \pict inherit its destination, so the picture ends only when the state
        // below is no longer a picture. The pop comes first because Emit writes nothing while the
        // destination is Picture.
        if (picture && State().destination != Destination::Picture) EndPicture();
        return true;
    }

    // Whether text bytes would now be shown one for one: text that is not hidden, with no
    // stand-in of a \u to skip and no cell's tab to write first.
    bool ReadsTextAtOnce() {
        if (groups_.empty() || pendingSkip_ > 0 || pendingCellTab_) return false;
        const GroupState& state = State();
        return state.destination == Destination::Text && !state.characters.hidden;
    }

    // Reads text bytes and \'hh escapes from pos_ on, as TextByte would one by one, up to
    // anything else (a group, another control, the end).
    void ReadText() {
        // One lookup serves the whole call: a font can change only through a control word or a
        // brace, and both end the loop.
        const UpperHalf& upperHalf = *CurrentPage().upperHalf;
        const char* const bytes = data_.data();
        const qsizetype size = data_.size();
        qsizetype pos = pos_;
        for (bool more = true; more;) {
            // A byte or an escape gives at most one character, so the room never has to exceed the
            // bytes left.
            const qsizetype room = std::min(size - pos, kTextPiece);
            QChar* const first = text_.Room(room);
            QChar* const end = first + room;
            QChar* out = first;
            more = false;
            while (pos < size) {
                // Only a full piece leads to another round; every other way out of this loop ends
                // the outer one as well.
                if (out == end) {
                    more = true;
                    break;
                }
                auto byte = static_cast<unsigned char>(bytes[pos]);
                if (byte == '\\') {
                    // An escape takes four bytes. One that is cut short or has a wrong digit is
                    // left in place for ReadControl, as is any other control.
                    if (size - pos < 4 || bytes[pos + 1] != '\'') break;
                    const int high = HexValue(bytes[pos + 2]);
                    const int low = HexValue(bytes[pos + 3]);
                    if (high < 0 || low < 0) break;
                    // For \'e9 this is 14 * 16 + 9 = 233. The value is past the tests for braces
                    // and line breaks, so \'7b is a brace in the text and opens no group.
                    byte = static_cast<unsigned char>(high * 16 + low);
                    pos += 4;
                } else if (byte == '{' || byte == '}') {
                    break;
                } else {
                    ++pos;
                    if (byte == '\r' || byte == '\n') continue;
                }
                if (byte == '\t') {
                    *out++ = u'\t';
                } else if (byte >= 0x20) {
                    // The upper half is indexed from 0x80: byte 233 is entry 105. Bytes below 0x20
                    // other than the tab never get here and are dropped.
                    const char16_t c = byte < 0x80 ? byte : upperHalf[byte - 0x80];
                    *out++ = c == u'\n' || c == u'\r' ? u' ' : c;
                }
            }
            // Before Advance, because a new run takes its start from the size of the text, which
            // must still be the position of the first new character.
            AddToRun(static_cast<int32_t>(out - first));
            text_.Advance(out - first);
        }
        pos_ = pos;
    }

    // Reads the control behind a backslash already taken: a letter begins a word with an optional
    // number, anything else is a symbol of one character. A backslash at the very end is ignored.
    void ReadControl() {
        if (pos_ >= data_.size()) return;
        const char first = data_[pos_];
        if (!IsLetter(first)) {
            ++pos_;
            ControlSymbol(first);
            return;
        }
        const qsizetype wordStart = pos_;
        while (pos_ < data_.size() && IsLetter(data_[pos_])) ++pos_;
        const QByteArrayView word = data_.sliced(wordStart, pos_ - wordStart);
        bool hasParameter = false;
        int64_t parameter = 0;
        bool negative = false;
        // A minus belongs to the word only with a digit behind it; otherwise it is text.
        if (pos_ + 1 < data_.size() && data_[pos_] == '-' && IsDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < data_.size() && IsDigit(data_[pos_])) {
            hasParameter = true;
            // Capped at every digit, so a number of any length cannot overflow: the largest step
            // is ten times the cap plus 9, well inside 64 bits.
            parameter = std::min(parameter * 10 + (data_[pos_] - '0'), kMaxParameter);
            ++pos_;
        }
        // One space ends the control word and is part of it; a second one is text.
        if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
        if (word.size() <= static_cast<qsizetype>(kMaxControlWordLength))
            ControlWord(std::string_view(word.data(), static_cast<size_t>(word.size())), hasParameter,
                        static_cast<int>(negative ? -parameter : parameter));
        else
            ControlWord({}, false, 0);
    }

    void ControlSymbol(char symbol) {
        switch (symbol) {
            case '\\':
            case '{':
            // An escaped backslash or brace is plain text and goes the way of any other byte.
            case '}': TextByte(static_cast<unsigned char>(symbol)); return;
            case '\'': {
                const int high = pos_ < data_.size() ? HexValue(data_[pos_]) : -1;
                const int low = pos_ + 1 < data_.size() ? HexValue(data_[pos_ + 1]) : -1;
                // Without two hex digits only the \' is dropped, and the bytes behind it are read
                // as usual.
                if (high < 0 || low < 0) return;
                pos_ += 2;
                TextByte(static_cast<unsigned char>(high * 16 + low));
                return;
            }
            // Only remembered here; the next control word decides what becomes of the group, and a
            // brace cancels it.
            case '*': starPending_ = true; return;
            case '\r':
            // A backslash before a line break means the same as \par.
            case '\n': ControlWord("par", false, 0); return;
            // The no-break space; the two below are the soft hyphen and the non-breaking hyphen.
            case '~': Character(0x00A0); return;
            case '-': Character(0x00AD); return;
            case '_': Character(0x2011); return;
            default:
                if (pendingSkip_ > 0) --pendingSkip_;
                return;
        }
    }

    void ControlWord(std::string_view word, bool hasParameter, int parameter) {
        if (groups_.empty()) return;
        GroupState& state = State();
        const auto found = Keywords().find(word);
        if (starPending_) {
            // An optional destination: none of them holds book text; a shape's picture is
            // the picture itself (the \nonshppict beside it, skipped, is the same picture).
            starPending_ = false;
            if (found == Keywords().end() || found->second.keyword != Keyword::ShapePicture)
                state.destination = Destination::Skip;
        }
        // An unknown word has no effect of its own, and the text after it in the same group is
        // still shown.
        if (found == Keywords().end()) {
            if (pendingSkip_ > 0) --pendingSkip_;
            return;
        }
        const Keyword keyword = found->second.keyword;
        // Handled before the test for skipped groups: the raw bytes may contain braces and
        // backslashes, which would upset the nesting if they were read as RTF.
        if (keyword == Keyword::Binary) {
            if (pendingSkip_ > 0) --pendingSkip_;
            // A negative length counts as 0, and one past the end is cut: \bin1000 with 300 bytes
            // left takes 300.
            const qsizetype length = std::min<qsizetype>(std::max(parameter, 0), data_.size() - pos_);
            if (state.destination == Destination::Picture) picture_.append(data_.sliced(pos_, length));
            pos_ += length;
            return;
        }
        if (state.destination == Destination::Skip) return;
        if (pendingSkip_ > 0 && keyword != Keyword::UnicodeSkip) {  // part of a \u's stand-in text
            --pendingSkip_;
            return;
        }
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParameter || parameter != 0;
        CharacterState& characters = state.characters;
        ParagraphFormat& paragraph = state.paragraph;
        switch (keyword) {
            case Keyword::AnsiCodePage:
                // A page without a table leaves the one before in force.
                if (const SingleByteCodePage* page = CodePageByNumber(parameter)) documentPage_ = page;
                // The page last looked up may have been the document's, so it has to be looked up
                // again.
                pageFont_ = kUnknownFont;
                break;
            case Keyword::Ansi:
                documentPage_ = CodePageByNumber(kAnsiCodePage);
                pageFont_ = kUnknownFont;
                break;
            case Keyword::DefaultFont: defaultFont_ = parameter; break;
            case Keyword::FontTable: state.destination = Destination::FontTable; break;
            case Keyword::ColorTable: state.destination = Destination::ColorTable; break;
            case Keyword::SkipDestination: state.destination = Destination::Skip; break;
            case Keyword::PictureGroup:
                // Inside any other destination a picture is ignored. Here the bytes, the kind and
                // a half-read byte of an earlier picture are cleared, so that none of them leaks
                // into this one.
                if (state.destination == Destination::Text) {
                    state.destination = Destination::Picture;
                    picture_.clear();
                    pictureKind_ = PictureKind::Other;
                    pictureHighNibble_ = -1;
                }
                break;
            case Keyword::ShapePicture: break;
            case Keyword::PngPicture: pictureKind_ = PictureKind::Png; break;
            case Keyword::JpegPicture: pictureKind_ = PictureKind::Jpeg; break;
            case Keyword::Font:
                if (state.destination == Destination::FontTable) {
                    // A std::map does not move its entries when others are added, so the pointer
                    // stays good while the table is read. A font number met again starts its name
                    // anew.
                    fontEntry_ = &fonts_[parameter];
                    fontEntry_->name.clear();
                    fontEntry_->nameComplete = false;
                } else {
                    characters.font = parameter;
                }
                break;
            case Keyword::FontCharset:
                // Only fills a gap: a page already set, as by \cpg, is kept, while \cpg replaces
                // whatever is there.
                if (state.destination == Destination::FontTable && fontEntry_ && fontEntry_->codePage == 0)
                    fontEntry_->codePage = CharsetCodePage(parameter);
                pageFont_ = kUnknownFont;
                break;
            case Keyword::FontCodePage:
                if (state.destination == Destination::FontTable && fontEntry_) fontEntry_->codePage = parameter;
                pageFont_ = kUnknownFont;
                break;
            case Keyword::Red: color_.red = std::clamp(parameter, 0, 255); break;
            case Keyword::Green: color_.green = std::clamp(parameter, 0, 255); break;
            case Keyword::Blue: color_.blue = std::clamp(parameter, 0, 255); break;
            case Keyword::Paragraph:
            case Keyword::Page:
                // The paragraph takes the format in force where it ends, not where it began. A
                // page break is kept only as the end of a paragraph.
                if (state.destination == Destination::Text) EndParagraph(paragraph);
                break;
            case Keyword::Row:
                if (state.destination == Destination::Text) {
                    // The tab owed for the last cell is dropped, so a row of two cells, a and b,
                    // becomes "a", a tab and "b", with no tab at its end.
                    pendingCellTab_ = false;
                    EndParagraph(paragraph);
                }
                break;
            case Keyword::Cell:
                // The tab waits for the next character, so it stands between cells only and not
                // behind the last one.
                if (state.destination == Destination::Text) pendingCellTab_ = true;
                break;
            // Resets the paragraph format alone; bold, font and the like stay until \plain, which
            // in turn leaves the paragraph alone.
            case Keyword::ParagraphDefaults: paragraph = ParagraphFormat(); break;
            // A line break inside a paragraph is a line separator, because '\n' is kept for the
            // ends of paragraphs.
            case Keyword::Line: Emit(QChar::LineSeparator); break;
            case Keyword::Tab: Emit(u'\t'); break;
            case Keyword::Character: Emit(found->second.character); break;
            case Keyword::Plain: characters = CharacterState(); break;
            case Keyword::Bold: characters.bold = on; break;
            case Keyword::Italic: characters.italic = on; break;
            case Keyword::Underline: characters.underline = on; break;
            case Keyword::UnderlineNone: characters.underline = false; break;
            case Keyword::StrikeOut: characters.strikeOut = on; break;
            case Keyword::Hidden: characters.hidden = on; break;
            case Keyword::FontSize:
                // \fs24 is 12 points. A size of 0 or below changes nothing, and a huge one is cut
                // to the limit.
                if (!hasParameter)
                    characters.halfPoints = kDefaultFontHalfPoints;
                else if (parameter > 0)
                    characters.halfPoints = std::min(parameter, kMaxFontHalfPoints);
                break;
            case Keyword::ForeColor: characters.color = std::max(parameter, 0); break;
            case Keyword::AlignLeft: paragraph.alignment = ParagraphAlignment::Left; break;
            case Keyword::AlignCenter: paragraph.alignment = ParagraphAlignment::Center; break;
            case Keyword::AlignRight: paragraph.alignment = ParagraphAlignment::Right; break;
            case Keyword::AlignJustify: paragraph.alignment = ParagraphAlignment::Justify; break;
            // Twips to points: \li720 gives 36. Indents may be negative, while the spacing below
            // is held at 0 or more.
            case Keyword::LeftIndent: paragraph.leftIndent = ClampedTwips(parameter) / kTwipsPerPoint; break;
            case Keyword::RightIndent: paragraph.rightIndent = ClampedTwips(parameter) / kTwipsPerPoint; break;
            case Keyword::FirstLineIndent: paragraph.firstLineIndent = ClampedTwips(parameter) / kTwipsPerPoint; break;
            case Keyword::SpaceBefore:
                paragraph.spaceBefore = std::max(ClampedTwips(parameter), 0) / kTwipsPerPoint;
                break;
            case Keyword::SpaceAfter:
                paragraph.spaceAfter = std::max(ClampedTwips(parameter), 0) / kTwipsPerPoint;
                break;
            case Keyword::Unicode:
                Emit(QChar(static_cast<char16_t>(parameter & 0xFFFF)));
                pendingSkip_ = state.unicodeSkip;
                break;
            case Keyword::UnicodeSkip: state.unicodeSkip = std::max(parameter, 0); break;
            // Dealt with before the switch.
            case Keyword::Binary: break;
        }
    }

    // A byte of text, literal or as \'hh, in the code page of the current font.
    void TextByte(unsigned char byte) {
        if (groups_.empty()) return;
        // A literal byte and a \'hh each count as one skipped character, whatever the destination.
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        switch (State().destination) {
            case Destination::Text:
                // Control characters other than the tab are dropped.
                if (byte == '\t')
                    Emit(u'\t');
                else if (byte >= 0x20)
                    Emit(DecodeByte(byte, CurrentPage()));
                break;
            case Destination::FontTable:
                // Text before the first \f of the table, or after a finished name, belongs to no
                // font.
                if (!fontEntry_ || fontEntry_->nameComplete) break;
                if (byte == ';')
                    fontEntry_->nameComplete = true;
                else if (byte >= 0x20)
                    fontEntry_->name.append(DecodeByte(byte, *documentPage_));
                break;
            case Destination::ColorTable:
                // Each ';' completes one entry, even an empty one. In
                // {\colortbl;\red255\green0\blue0;} entry 0 is an invalid QColor, the automatic
                // colour, and entry 1 is red, which \cf1 then finds.
                if (byte == ';') {
                    colors_.push_back(
                        color_.red < 0 && color_.green < 0 && color_.blue < 0
                            ? QColor()
                            : QColor(std::max(color_.red, 0), std::max(color_.green, 0), std::max(color_.blue, 0)));
                    color_ = ColorComponents();
                }
                break;
            case Destination::Picture:
                // Two digits make a byte, the high one first: "8" and then "9" give 0x89. Bytes
                // that are no hex digits are passed over without disturbing a half-read pair.
                if (const int nibble = HexValue(static_cast<char>(byte)); nibble >= 0) {
                    if (pictureHighNibble_ < 0) {
                        pictureHighNibble_ = nibble;
                    } else {
                        picture_.append(static_cast<char>(pictureHighNibble_ * 16 + nibble));
                        pictureHighNibble_ = -1;
                    }
                }
                break;
            case Destination::Skip: break;
        }
    }

    // The \pict group closed: a PNG or JPEG picture that can be read stands in the text as
    // one character, on its text line; one that is all its paragraph holds becomes a
    // picture's paragraph when the paragraph ends.
    void EndPicture() {
        // A picture of another kind is not decoded at all.
        std::optional<Picture> picture =
            pictureKind_ == PictureKind::Other ? std::nullopt : ReadPicture(std::move(picture_));
        // After the move, or without one, the buffer is left empty for the next picture.
        picture_.clear();
        if (!picture) return;
        const auto before = text_.Size();
        Emit(QChar(kPictureCharacter));
        // Emit writes nothing where text is hidden, and without its character the picture must not
        // be listed.
        if (text_.Size() == before) return;  // hidden text
        book_.pictures.push_back(std::move(*picture));
        // Emit may have written a cell's tab first, so the position is counted back from the end:
        // the picture's character is the last one. The index is that of the picture just added.
        book_.inlinePictures.push_back(
            {static_cast<int32_t>(text_.Size()) - 1, static_cast<int32_t>(book_.pictures.size()) - 1});
    }

    // A special character given by a control symbol.
    void Character(char16_t character) {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        Emit(character);
    }

    const SingleByteCodePage& CurrentPage() {
        // A font of -1 stands for the document's default, which is itself -1 until \deff is read.
        const int font = State().characters.font >= 0 ? State().characters.font : defaultFont_;
        // page_ is still null at first, but is never returned so: pageFont_ starts as
        // kUnknownFont, which no font number equals.
        if (font == pageFont_) return *page_;
        pageFont_ = font;
        page_ = documentPage_;
        // A font missing from the table, without a page of its own, or with a page that has no
        // table uses the document's page.
        const auto entry = fonts_.find(font);
        if (entry != fonts_.end() && entry->second.codePage != 0)
            if (const SingleByteCodePage* page = CodePageByNumber(entry->second.codePage)) page_ = page;
        return *page_;
    }

    void Emit(QChar c) {
        // Characters outside the body and hidden ones end here, so callers need not test for them.
        if (groups_.empty() || State().destination != Destination::Text || State().characters.hidden) return;
        if (pendingCellTab_) {
            // Cleared before the call, since the inner Emit would otherwise find it set and call
            // itself without end.
            pendingCellTab_ = false;
            Emit(u'\t');
        }
        if (c == u'\n' || c == u'\r')  // the text's own paragraph separator never stands inside a paragraph
            c = u' ';
        // Before the character is stored, for the same reason as in ReadText: a new run starts at
        // the present size of the text.
        AddToRun(1);
        text_.Append(c);
    }

    // Takes the next length characters, about to be written, into the current format's run.
    void AddToRun(int32_t length) {
        // A run of no characters is not recorded.
        if (length == 0) return;
        const int32_t format = CurrentFormat();
        // The last run is extended only if it belongs to this paragraph, so no run crosses a
        // paragraph's end. Plain "ab" and bold "c" at the start of the book give the runs {0, 2}
        // and {2, 1}.
        if (book_.runs.size() > paragraphFirstRun_ && book_.runs.back().format == format)
            book_.runs.back().length += length;
        else
            book_.runs.push_back({static_cast<int32_t>(text_.Size()), length, format});
    }

    int32_t CurrentFormat() {
        const CharacterState& characters = State().characters;
        // Most calls come with an unchanged state, and this comparison saves them the font lookup
        // and the search for the format.
        if (formatValid_ && characters == formatState_) return format_;
        TextFormat format;
        const auto font = fonts_.find(characters.font >= 0 ? characters.font : defaultFont_);
        if (font != fonts_.end()) format.family = font->second.name.trimmed();
        // Half points to points; 0 stays 0 and means that no size is set.
        format.pointSize = characters.halfPoints / 2.0;
        format.bold = characters.bold;
        format.italic = characters.italic;
        format.underline = characters.underline;
        format.strikeOut = characters.strikeOut;
        // An index past the table leaves the format's own default colour.
        if (characters.color < static_cast<int>(colors_.size()))
            format.color = colors_[static_cast<size_t>(characters.color)];
        formatState_ = characters;
        formatValid_ = true;
        format_ = textFormats_.Intern(format);
        return format_;
    }

    // The '\n' belongs to no paragraph and no run: for "ab" the paragraph is {0, 2}, the separator
    // stands at 2 and the next paragraph starts at 3.
    void EndParagraph(const ParagraphFormat& format) {
        AddParagraph(format);
        text_.Append(u'\n');
        paragraphStart_ = static_cast<int32_t>(text_.Size());
        paragraphFirstRun_ = book_.runs.size();
    }

    // Closes the paragraph without writing a separator, so that Finish can use it for the last
    // one. A cell's tab still waiting is dropped.
    void AddParagraph(const ParagraphFormat& format) {
        pendingCellTab_ = false;
        Paragraph paragraph{paragraphStart_, static_cast<int32_t>(text_.Size()) - paragraphStart_};
        paragraph.format = paragraphFormats_.Intern(format);
        paragraph.firstRun = static_cast<int32_t>(paragraphFirstRun_);
        // The paragraph's runs are those added since it began, next to one another in the book's
        // list.
        paragraph.runCount = static_cast<int32_t>(book_.runs.size() - paragraphFirstRun_);
        // Pictures are listed in the order of the text, so only the last one can stand in this
        // paragraph. With a length of 1, its character is all there is.
        if (paragraph.length == 1 && !book_.inlinePictures.empty() &&
            book_.inlinePictures.back().position == paragraph.start) {
            // The paragraph is the picture alone: one line of its own, in no run.
            paragraph.picture = book_.inlinePictures.back().picture;
            book_.inlinePictures.pop_back();
            // The run made for the picture's character is removed as well, and the next
            // paragraph's runs begin at the same index.
            book_.runs.resize(paragraphFirstRun_);
            paragraph.firstRun = paragraph.runCount = 0;
        }
        book_.paragraphs.push_back(paragraph);
    }

    BookText Finish() {
        // Without any group there is no state to ask, as in empty data, which gives one empty
        // paragraph of the default format.
        AddParagraph(groups_.empty() ? ParagraphFormat() : State().paragraph);
        // A document that shows no character has used no format; the list still gets one entry.
        if (book_.textFormats.empty()) book_.textFormats.emplace_back();
        book_.text = text_.Take();
        return std::move(book_);
    }

    QByteArrayView data_;
    qsizetype pos_ = 0;
    // Empty until the first opening brace and never empty after it; what comes before that brace
    // is ignored.
    std::vector<GroupState> groups_;
    // The open groups beyond kMaxGroupDepth, which have no state of their own.
    size_t overflowDepth_ = 0;
    bool starPending_ = false;
    int pendingSkip_ = 0;
    bool pendingCellTab_ = false;

    const SingleByteCodePage* documentPage_;
    // The code page of the current font as last looked up, and the font it was for.
    const SingleByteCodePage* page_ = nullptr;
    int pageFont_ = kUnknownFont;
    int defaultFont_ = -1;
    std::map<int, FontEntry> fonts_;
    // Points into fonts_, at the entry that the last \f of the font table chose; null before the
    // first.
    FontEntry* fontEntry_ = nullptr;
    // In the order of the colour table, so that the number of \cf is the index.
    std::vector<QColor> colors_;
    ColorComponents color_;

    QByteArray picture_;  // the bytes of the \pict being read
    PictureKind pictureKind_ = PictureKind::Other;
    int pictureHighNibble_ = -1;  // the first digit of a byte in hex, when the second is still to come

    // Must stay above the two format tables, which are built on its lists: members are initialised
    // in the order of their declaration.
    BookText book_ = BookWithoutFormats();
    TextBuffer text_;  // becomes book_.text
    int32_t paragraphStart_ = 0;
    // The index in book_.runs at which the runs of the current paragraph begin.
    size_t paragraphFirstRun_ = 0;
    TextFormatTable textFormats_{book_.textFormats};
    ParagraphFormatTable paragraphFormats_{book_.paragraphFormats};
    // The state for which format_ was made; it means something only once formatValid_ is set.
    CharacterState formatState_;
    bool formatValid_ = false;
    int32_t format_ = 0;
};

}  // namespace

// Each call makes its own reader, since one gives its book away when it finishes.
BookText ReadRtf(QByteArrayView data) { return RtfReader(data).Read(); }
