/*
 * Reads XML as a stream of tokens pulled by Next(), in one pass of the cursor at_ over UTF-16
 * text. Next() picks a Scan method by what stands at the cursor; markup that gives no token is
 * read and passed over. A document type met on the way fills the entities and default attributes
 * that later text and tags draw on. Names, and text without references, are views into the
 * document, so it must outlive the scanner; replaced text and attribute values live in buffers
 * that later tokens reuse. The first fault ends the reading for good.
 */
#include "viewer/formats/XmlScanner.h"

#include "viewer/formats/HtmlEntities.h"
#include "viewer/formats/UnitBlock.h"
#include "viewer/formats/XmlNames.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr char32_t kMaxCharacter = 0x10FFFF;
// Entities within entities are followed this deep at most (they may refer to each other).
constexpr int kMaxEntityDepth = 8;

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The characters that XML allows in a document, and that a character reference may give.
// Within the text surrogates are not checked for their pairs (the text was decoded by us).
bool IsXmlUnit(char16_t c) { return c >= 0x20 ? c < 0xFFFE : c == 0x9 || c == 0xA || c == 0xD; }
// The ASCII characters that character data holds as they are: all that XML allows but
// '<', '&' and ']' (which may begin "]]>").
constexpr auto kOrdinaryText = [] {
    std::array<bool, 0x80> ordinary{};
    for (char16_t c = 0x20; c < 0x80; ++c) ordinary[c] = c != u'<' && c != u'&' && c != u']';
    ordinary[u'\t'] = ordinary[u'\n'] = ordinary[u'\r'] = true;
    return ordinary;
}();

// From at on, past the blocks of units that are all ordinary text but tabs and line ends
// (the unit-by-unit reading takes those): where the first block with anything else begins,
// or the last units too few for a block.
const char16_t* SkipPlainText(const char16_t* at, const char16_t* end) {
#ifdef FOLIVANT_UNIT_BLOCK
    for (; end - at >= UnitBlock::kUnits; at += UnitBlock::kUnits) {
        const UnitBlock block(at);
        // The complement also sets the bits above the eight units; without kAll every block would
        // seem to hold a bad character.
        const unsigned notCharacters = ~block.AtMost(0xFFFD) & UnitBlock::kAll;  // U+FFFE, U+FFFF
        // The block is left whole, not entered up to the odd unit: with a '<' at unit 5 at stays
        // at the block's start. ScanText then takes one unit and tries a new block from the next,
        // which the unaligned load allows.
        if (block.AtMost(0x1F) | block.Equal(u'<') | block.Equal(u'&') | block.Equal(u']') | notCharacters) break;
    }
#endif
    return at;
}

bool IsXmlCharacter(char32_t c) {
    // Zero and the surrogates fall between the ranges, so "&#0;" and "&#xD800;" are faults.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= kMaxCharacter);
}

// Names are read as runs of characters up to one of these, or a colon, and an element's
// or a processing instruction's name must then be a name of XML; other names (of
// attributes, entities) may hold other characters too.
bool EndsName(char16_t c) {
    switch (c) {
        case u' ':
        case u'\t':
        case u'\n':
        case u'\r':
        case u'&':
        case u'#':
        case u'\'':
        case u'"':
        case u'<':
        case u'>':
        case u'[':
        case u']':
        case u'=':
        case u'%':
        case u'/':
        case u';':
        case u'?':
        case u'!':
        case u'^':
        case u'|':
        case u',':
        case u'(':
        case u')':
        case u'+':
        case u'*':
        case u':': return true;
        default: return false;
    }
}
// '^' ends a name but may begin one.
bool BeginsName(char16_t c) {
    return c == u'^' || (IsXmlUnit(c) && !EndsName(c) && !(c >= u'0' && c <= u'9') && c != u'-' && c != u'.');
}

// The letters, digits, marks and the few signs that names of XML are made of, by the rules
// that derive them from the categories of Unicode: no compatibility characters.
bool IsNamePart(char32_t c, bool start) {
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
               (!start && ((c >= u'0' && c <= u'9') || c == u'-' || c == u'.'));
    // The middle dot is punctuation by its category, so the switch below would refuse it.
    if (c == 0xB7) return !start;
    // The names of XML have the letters that Unicode had in its version 2.0.
    if (QChar::unicodeVersion(c) > QChar::Unicode_2_0 || (c > 0xF900 && c < 0xFFFE) || (c >= 0x20DD && c <= 0x20E0))
        return false;
    // U+00E9 splits canonically into a letter and an accent and passes; U+00AA, a superscript form
    // of "a", is refused here although its category is a letter.
    const QChar::Decomposition decomposition = QChar::decompositionTag(c);
    if (decomposition != QChar::NoDecomposition && decomposition != QChar::Canonical) return false;
    switch (QChar::category(c)) {
        case QChar::Letter_Lowercase:
        case QChar::Letter_Uppercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Other:
        case QChar::Number_Letter: return true;
        // These may follow in a name but not begin one, nor begin the part after a colon.
        case QChar::Letter_Modifier:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit: return !start;
        default: return false;
    }
}

// The character at at (a surrogate pair whole) and how many units it takes; an unpaired
// surrogate is no character XML allows.
char32_t CharacterAt(const char16_t* at, const char16_t* end, int& units) {
    units = 1;
    // The 0 given for an unpaired surrogate is refused by IsNamePart, so the whole name fails.
    if (!IsHighSurrogate(*at)) return IsLowSurrogate(*at) ? 0 : *at;
    if (at + 1 == end || !IsLowSurrogate(at[1])) return 0;
    units = 2;
    return QChar::surrogateToUcs4(at[0], at[1]);
}

// Whether a name read as a run is a name of XML: a local name, or a prefix and one.
bool IsXmlName(QStringView name) {
    const char16_t* at = name.utf16();
    const char16_t* const end = at + name.size();
    bool start = true;
    while (at < end) {
        int units = 1;
        const char32_t c = CharacterAt(at, end, units);
        // A colon makes the next character a first one again. ":a" fails because the colon itself
        // comes first, "a:" because start is still true at the end, and so does an empty name.
        if (c == u':' && !start) {
            start = true;
        } else {
            if (!IsNamePart(c, start)) return false;
            start = false;
        }
        at += units;
    }
    return !start;
}

void AppendCharacter(QString& text, char32_t c) {
    if (QChar::requiresSurrogates(c)) {
        text.append(QChar(QChar::highSurrogate(c)));
        text.append(QChar(QChar::lowSurrogate(c)));
    } else {
        text.append(QChar(static_cast<char16_t>(c)));
    }
}

std::optional<char16_t> PredefinedEntity(QStringView name) {
    if (name == u"lt") return u'<';
    if (name == u"gt") return u'>';
    if (name == u"amp") return u'&';
    if (name == u"quot") return u'"';
    if (name == u"apos") return u'\'';
    return std::nullopt;
}

std::u16string_view View(QStringView text) { return {text.utf16(), static_cast<size_t>(text.size())}; }

}  // namespace

XmlScanner::XmlScanner(QStringView text) : at_(text.utf16()), end_(text.utf16() + text.size()) {
    // The blank after "<?xml" tells the declaration from a target such as "xml-stylesheet", which
    // is left to ScanProcessingInstruction. A declaration without "?>" is not skipped either and
    // becomes a fault there, as the target "xml" is refused.
    if (text.startsWith(u"<?xml") && text.size() > 5 && IsSpace(text[5].unicode())) {
        const qsizetype end = text.indexOf(u"?>");
        if (end >= 0) at_ += end + 2;
    }
}

// Stop is given both at the end of the root and on a fault; faulted_ tells them apart and keeps
// later calls of Next() from reading on.
XmlScanner::Token XmlScanner::Fault() {
    faulted_ = true;
    return Token::Stop;
}

XmlScanner::Token XmlScanner::Next() {
    // "<br/>" gives two tokens: ScanStartTag pushed the name and set the flag, and this call makes
    // the EndElement from the stack without moving the cursor.
    if (emptyElement_) {
        emptyElement_ = false;
        name_ = open_.back();
        open_.pop_back();
        rootEnded_ = open_.empty();
        return Token::EndElement;
    }
    // The text before a forbidden character was given by the last call; the fault it led to is due
    // now.
    if (faultAfterText_) return Fault();
    // Nothing after the root's end tag is read, so whatever follows it cannot be a fault.
    while (!rootEnded_ && !faulted_) {
        if (open_.empty()) {  // before the root: blanks and markup
            while (at_ < end_ && IsSpace(*at_)) ++at_;
            if (at_ == end_ || *at_ != u'<') return Fault();
        }
        if (at_ == end_) return Fault();  // the document ends inside the root
        if (*at_ != u'<') return ScanText();
        if (const std::optional<Token> token = ScanMarkup()) return *token;
    }
    return Token::Stop;
}

XmlScanner::Token XmlScanner::ScanText() {
    // While no reference is met, text_ is a view from start and nothing is copied. The first
    // reference switches to textBuffer_: for "a &amp; b" it gets "a ", then "&", and after the
    // loop the last segment " b".
    const char16_t* const start = at_;
    const char16_t* segment = at_;  // the text since the last reference
    bool replaced = false;
    while (at_ < end_) {
        at_ = SkipPlainText(at_, end_);
        if (at_ == end_) break;
        const char16_t c = *at_;
        // The test against 0x80 comes first because the table has entries for ASCII only.
        if (c >= 0x80 ? c < 0xFFFE : kOrdinaryText[c]) {
            ++at_;
        } else if (c == u']') {
            if (At(u"]]>")) return Fault();
            ++at_;
        } else if (c == u'<') {
            break;
        } else if (c == u'&') {
            // Cleared only at the first reference of this text; a later one must keep what is
            // already gathered.
            if (!replaced) textBuffer_.clear();
            replaced = true;
            textBuffer_.append(QStringView(segment, at_));
            const Reference reference = AppendReference(textBuffer_, false);
            if (reference == Reference::Fault) return Fault();
            // AppendReference has moved the cursor past the reference, so the next segment begins
            // after it and the reference is not copied as well.
            segment = at_;
            if (reference == Reference::CutByBadCharacter) {
                faultAfterText_ = true;
                break;
            }
        } else {
            faultAfterText_ = true;
            break;
        }
    }
    if (replaced) {
        textBuffer_.append(QStringView(segment, at_));
        text_ = textBuffer_;
    } else {
        text_ = QStringView(start, at_);
    }
    // When a forbidden character comes first, there is no text to give ahead of the fault, so the
    // fault comes at once.
    if (text_.isEmpty()) return Fault();
    return Token::Characters;
}

// Gives no value for a comment, a processing instruction or a document type that was read well,
// and Next() then goes on in its loop. So "a<!--x-->b" comes out as two Characters tokens, and a
// caller that wants the whole text must join them.
std::optional<XmlScanner::Token> XmlScanner::ScanMarkup() {
    // Tags first, the commonest by far.
    const char16_t second = at_ + 1 < end_ ? at_[1] : 0;
    if (second == u'/') return ScanEndTag();
    if (second != u'!' && second != u'?') return ScanStartTag();
    bool read = false;
    if (At(u"<!--")) {
        read = ScanComment();
    } else if (At(u"<![CDATA[")) {
        // Character data needs an open element. An empty section still gives a token, with empty
        // text.
        if (open_.empty() || !ScanCData()) return Fault();
        return Token::Characters;
    } else if (At(u"<!DOCTYPE")) {
        read = ScanDocumentType();
    } else if (second == u'?') {
        read = ScanProcessingInstruction();
    }
    if (!read) return Fault();
    return std::nullopt;
}

XmlScanner::Token XmlScanner::ScanStartTag() {
    ++at_;  // '<'
    const QStringView name = ScanName(true);
    if (name.isEmpty() || !IsXmlName(name)) return Fault();
    // This ends the life of the views that Attribute() gave for the element before.
    attributes_.clear();
    values_.clear();
    while (true) {
        // A blank is needed before each attribute but not before the tag's end: a="1"b="2" is a
        // fault, while a="1"/> is not.
        const bool space = SkipSpace();
        if (at_ == end_) return Fault();
        if (*at_ == u'>') {
            ++at_;
            break;
        }
        if (*at_ == u'/') {
            if (!Skip(u"/>")) return Fault();
            emptyElement_ = true;
            break;
        }
        if (!space) return Fault();
        const QStringView attribute = ScanName(true);
        if (attribute.isEmpty()) return Fault();
        SkipSpace();
        if (!Skip(u"=")) return Fault();
        SkipSpace();
        qsizetype start = 0;
        if (!ScanAttributeValue(values_, start)) return Fault();
        // Whole names are compared, prefix included, so "a:x" and "b:x" may stand together;
        // Attribute() then gives the first for "x".
        for (const AttributeValue& other : attributes_)
            if (other.name == attribute) return Fault();
        // Offsets are kept instead of views because values_ may move in memory as it grows. With
        // x="12" y="345" it holds "12345": x is 2 units from 0, y is 3 units from 2.
        attributes_.push_back({attribute, start, values_.size() - start});
    }
    // Empty elements are pushed too, since Next() pops the name when it makes their end.
    open_.push_back(name);
    name_ = name;
    return Token::StartElement;
}

XmlScanner::Token XmlScanner::ScanEndTag() {
    at_ += 2;  // "</"
    const QStringView name = ScanName(true);
    // The end tag must repeat the innermost open name exactly, prefix and case included; with
    // open_ empty there is nothing to close, and back() must not be called.
    if (name.isEmpty() || open_.empty() || name != open_.back()) return Fault();
    SkipSpace();
    if (!Skip(u">")) return Fault();
    open_.pop_back();
    rootEnded_ = open_.empty();
    name_ = name;
    return Token::EndElement;
}

bool XmlScanner::ScanComment() {
    at_ += 4;  // "<!--"
    for (; at_ < end_; ++at_) {
        // Two hyphens may stand only in the closing "-->", so "<!-- a -- b -->" is a fault, and so
        // is an end written "--->".
        if (*at_ == u'-' && At(u"--")) return Skip(u"-->");
        if (!IsXmlUnit(*at_)) return false;
    }
    return false;
}

bool XmlScanner::ScanProcessingInstruction() {
    at_ += 2;  // "<?"
    const QStringView target = ScanName(false);
    // The constructor has already passed the declaration at the very start, so a target "xml" in
    // any case met here is misplaced or unfinished.
    if (target.isEmpty() || !IsXmlName(target) || target.compare(u"xml", Qt::CaseInsensitive) == 0) return false;
    if (Skip(u"?>")) return true;
    // Without data "?>" follows the target directly; anything else must be set off by a blank.
    if (!SkipSpace()) return false;
    for (; at_ < end_; ++at_) {
        if (*at_ == u'?' && Skip(u"?>")) return true;
        if (!IsXmlUnit(*at_)) return false;
    }
    return false;
}

bool XmlScanner::ScanCData() {
    at_ += 9;  // "<![CDATA["
    const char16_t* const start = at_;
    for (; at_ < end_; ++at_) {
        // Nothing but "]]>" is special here: '<' and '&' stay as they are, and text_ is a view of
        // the document.
        if (*at_ == u']' && At(u"]]>")) {
            text_ = QStringView(start, at_);
            at_ += 3;
            return true;
        }
        if (!IsXmlUnit(*at_)) return false;
    }
    return false;
}

bool XmlScanner::ScanDocumentType() {
    at_ += 9;  // "<!DOCTYPE"
    if (!SkipSpace() || ScanName(true).isEmpty()) return false;
    SkipSpace();
    // The identifier is only checked and passed over; nothing is loaded from it.
    if ((At(u"SYSTEM") || At(u"PUBLIC")) && !SkipExternalId()) return false;
    SkipSpace();
    if (Skip(u"[")) {
        if (!ScanInternalSubset()) return false;
        SkipSpace();
    }
    return Skip(u">");
}

bool XmlScanner::ScanInternalSubset() {
    while (true) {
        SkipSpace();
        if (at_ == end_) return false;
        if (Skip(u"]")) return true;
        // Stays false when no branch fits, which makes anything else in the subset a fault, a
        // parameter entity's "%name;" between declarations included.
        bool read = false;
        if (At(u"<!ENTITY")) {
            read = ScanEntityDeclaration();
        } else if (At(u"<!ATTLIST")) {
            read = ScanAttributeListDeclaration();
        } else if (At(u"<!ELEMENT") || At(u"<!NOTATION")) {
            // Nothing of them is used: their beginning checked, passed over to their end.
            const bool element = Skip(u"<!ELEMENT");
            if (!element) at_ += 10;  // "<!NOTATION"
            if (!SkipSpace() || ScanName(true).isEmpty() || !SkipSpace()) return false;
            if (element ? !(At(u"EMPTY") || At(u"ANY") || Skip(u"(")) : !(At(u"SYSTEM") || At(u"PUBLIC"))) return false;
            SkipSpace();
            if (element && At(u"#") && !Skip(u"#PCDATA")) return false;
            while (at_ < end_ && *at_ != u'>') {
                QStringView quoted;
                // A quoted string is passed over whole, so a '>' inside it does not end the
                // declaration. Outside quotes the comma expression moves one unit on and yields
                // false, meaning no fault.
                if ((*at_ == u'"' || *at_ == u'\'') ? !ScanQuoted(quoted) : (++at_, false)) return false;
            }
            read = Skip(u">");
        } else if (At(u"<!--")) {
            read = ScanComment();
        } else if (At(u"<?")) {
            read = ScanProcessingInstruction();
        }
        if (!read) return false;
    }
}

bool XmlScanner::ScanEntityDeclaration() {
    at_ += 8;  // "<!ENTITY"
    if (!SkipSpace()) return false;
    // Parameter entities are read and checked like the others but not stored at the end, as no
    // reference to one is accepted.
    const bool parameter = Skip(u"%");
    if (parameter && !SkipSpace()) return false;
    const QStringView name = ScanName(false);
    if (name.isEmpty() || !SkipSpace()) return false;
    Entity entity;
    if (at_ < end_ && (*at_ == u'"' || *at_ == u'\'')) {
        const char16_t quote = *at_++;
        while (at_ < end_ && *at_ != quote) {
            if (*at_ == u'%') return false;
            if (At(u"&#")) {
                // Remembers where the referred character lands, to look at it below: "&#60;" puts
                // a '<' there, and the declaration still holds but the entity is marked unusable.
                const qsizetype before = entity.text.size();
                if (AppendReference(entity.text, false) != Reference::Read) return false;
                // A character that would be read as markup is a fault where the entity is used.
                const QChar c = entity.text[before];
                entity.usable = entity.usable && c != u'<' && c != u'&';
                continue;
            }
            // Other references are not followed yet, so an entity may name one declared later.
            // Expand() relies on the closing ';' checked here.
            if (*at_ == u'&') {  // kept as it is, and checked
                const char16_t* const reference = at_++;
                if (ScanName(false).isEmpty() || !Skip(u";")) return false;
                entity.text.append(QStringView(reference, at_));
                continue;
            }
            if (!IsXmlUnit(*at_)) return false;
            entity.text.append(QChar(*at_++));
        }
        if (at_ == end_) return false;
        ++at_;
    } else {
        if (!SkipExternalId()) return false;
        entity.external = true;
        const bool space = SkipSpace();
        // An unparsed entity names its notation after NDATA; it is treated like any other external
        // one.
        if (space && Skip(u"NDATA") && (!SkipSpace() || ScanName(true).isEmpty())) return false;
    }
    SkipSpace();
    if (!Skip(u">")) return false;
    // The first declaration of a name holds.
    if (!parameter) entities_.emplace(View(name), std::move(entity));
    return true;
}

bool XmlScanner::ScanAttributeListDeclaration() {
    at_ += 9;  // "<!ATTLIST"
    if (!SkipSpace()) return false;
    const QStringView element = ScanName(true);
    if (element.isEmpty()) return false;
    // Several lists for one element add to the same entry, which may also stay empty.
    std::vector<DefaultAttribute>& defaults = defaultAttributes_[std::u16string(View(element))];
    while (true) {
        SkipSpace();
        if (Skip(u">")) return true;
        const QStringView name = ScanName(true);
        if (name.isEmpty() || !SkipSpace()) return false;
        // (name | name ...)
        const auto skipEnumeration = [this] {
            if (!Skip(u"(")) return false;
            do {
                SkipSpace();
                const char16_t* const token = at_;
                while (at_ < end_ && (IsNamePart(*at_, false) || *at_ == u':')) ++at_;
                // Each choice needs at least one character, so "()" and "(a|)" are refused.
                if (at_ == token) return false;
                SkipSpace();
            } while (Skip(u"|"));
            return Skip(u")");
        };
        if (At(u"(")) {
            if (!skipEnumeration()) return false;
        } else {
            const QStringView type = ScanName(false);
            static constexpr std::u16string_view kTypes[] = {u"CDATA",  u"ID",       u"IDREF",   u"IDREFS",
                                                             u"ENTITY", u"ENTITIES", u"NMTOKEN", u"NMTOKENS"};
            if (type == u"NOTATION") {
                if (!SkipSpace() || !skipEnumeration()) return false;
            } else if (std::find(std::begin(kTypes), std::end(kTypes), View(type)) == std::end(kTypes)) {
                return false;
            }
        }
        if (!SkipSpace()) return false;
        // REQUIRED and IMPLIED give no default and the next attribute follows; FIXED goes on to a
        // value, as does an attribute without a keyword.
        if (Skip(u"#")) {
            const QStringView keyword = ScanName(false);
            if (keyword == u"REQUIRED" || keyword == u"IMPLIED") continue;
            if (keyword != u"FIXED" || !SkipSpace()) return false;
        }
        QString value;
        qsizetype start = 0;
        // References are replaced now, with the entities declared so far; one declared further
        // down is not known yet.
        if (!ScanAttributeValue(value, start)) return false;
        const auto declared = [&](const DefaultAttribute& d) { return d.name == name; };
        // The first declaration of an attribute holds, as with entities.
        if (std::none_of(defaults.begin(), defaults.end(), declared))
            defaults.push_back({name.toString(), std::move(value)});
    }
}

// Appends the value to into and sets start to where it begins there, so a tag's values can share
// one string. The cursor must be on the opening quote and ends past the closing one. On failure
// into may keep part of the value, and the callers then give up the document.
bool XmlScanner::ScanAttributeValue(QString& into, qsizetype& start) {
    if (at_ == end_ || (*at_ != u'"' && *at_ != u'\'')) return false;
    const char16_t quote = *at_++;
    start = into.size();
    const char16_t* segment = at_;
    while (true) {
        if (at_ == end_) return false;
        const char16_t c = *at_;
        if (c == quote) break;
        if (c == u'<') return false;
        if (c == u'&' || IsSpace(c)) {
            // Only these units break the segment. Each blank becomes one space and runs are not
            // shortened, while a line break written "&#10;" stays one, as AppendReference adds it
            // directly.
            into.append(QStringView(segment, at_));
            if (c == u'&') {
                if (AppendReference(into, true) != Reference::Read) return false;
            } else {
                // A line break (CR LF is one) or a tab is a blank.
                into.append(u' ');
                at_ += c == u'\r' && at_ + 1 < end_ && at_[1] == u'\n' ? 2 : 1;
            }
            segment = at_;
            continue;
        }
        if (!IsXmlUnit(c)) return false;
        ++at_;
    }
    into.append(QStringView(segment, at_));
    ++at_;
    return true;
}

// Entered with the cursor on '&'; on Read it is past the ';'. The name is looked up among the
// predefined entities, then the document's own, then those of HTML, so a document may redefine
// "nbsp" but not "lt".
XmlScanner::Reference XmlScanner::AppendReference(QString& into, bool inAttribute) {
    ++at_;  // '&'
    if (Skip(u"#")) {
        // Only a small "x" is taken: in "&#X41;" no digit follows the '#', which is a fault.
        const bool hex = Skip(u"x");
        char32_t value = 0;
        int digits = 0;
        for (; at_ < end_; ++at_, ++digits) {
            const char16_t c = *at_;
            int digit = -1;
            if (c >= u'0' && c <= u'9') digit = c - u'0';
            if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
            if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
            if (digit < 0) break;
            // Held at 0x110000, one past the last character, so a long run of digits cannot
            // overflow and wrap round to an allowed value; IsXmlCharacter then refuses it.
            value = std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(digit), kMaxCharacter + 1);
        }
        if (digits == 0 || !Skip(u";") || !IsXmlCharacter(value)) return Reference::Fault;
        AppendCharacter(into, value);
        return Reference::Read;
    }
    const char16_t* const start = at_;
    if (at_ == end_ || !BeginsName(*at_)) return Reference::Fault;
    ++at_;
    while (at_ < end_ && !EndsName(*at_) && IsXmlUnit(*at_)) ++at_;
    const QStringView name(start, at_);
    if (at_ < end_ && !IsXmlUnit(*at_)) {
        // A reference cut by a character XML does not allow is text up to it.
        into.append(u'&').append(name);
        // In text this still gives the characters before the fault; in attribute values and entity
        // declarations the callers treat it as a fault.
        return Reference::CutByBadCharacter;
    }
    if (!Skip(u";")) return Reference::Fault;
    if (const std::optional<char16_t> predefined = PredefinedEntity(name)) {
        into.append(QChar(*predefined));
        return Reference::Read;
    }
    const auto declared = entities_.find(View(name));
    if (declared != entities_.end()) {
        // In text an external entity stands for nothing, as it is not loaded; directly in an
        // attribute it is a fault.
        if (inAttribute && declared->second.external) return Reference::Fault;
        QString expanded;
        if (!Expand(name, declared->second, 0, expanded)) return Reference::Fault;
        into.append(expanded);
        return Reference::Read;
    }
    if (const char32_t character = HtmlEntityCharacter(name)) {
        AppendCharacter(into, character);
        return Reference::Read;
    }
    into.append(u'&').append(name).append(u';');
    return Reference::Read;
}

bool XmlScanner::Expand(QStringView name, const Entity& entity, int depth, QString& into) const {
    if (entity.external) return true;
    // No longer than its reference: no entity ever makes the text grow.
    const QStringView text = entity.text;
    // The reference is the name with '&' and ';', hence the 2: an entity "ab" may hold at most 4
    // units. Entities that refer to each other, as "&b;" in a and "&a;" in b, end in a fault once
    // depth reaches 9.
    if (!entity.usable || text.size() > name.size() + 2 || depth > kMaxEntityDepth) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'<') return false;
        if (text[i] != u'&') {
            into.append(text[i]);
            continue;
        }
        const qsizetype end = text.indexOf(u';', i);  // the declaration checked it is there
        const QStringView other = text.sliced(i + 1, end - i - 1);
        const auto declared = entities_.find(View(other));
        // Only the document's own entities are followed here, so "&lt;" or "&nbsp;" within an
        // entity's text is a fault at its use unless the document declares that name.
        if (declared == entities_.end() || !Expand(other, declared->second, depth + 1, into)) return false;
        i = end;
    }
    return true;
}

// To be asked after a StartElement and before the next call of Next(), which may change name_ and
// values_. What the tag gives comes first, whatever its prefix; then the defaults declared for the
// element's whole name.
QStringView XmlScanner::Attribute(QStringView localName) const {
    for (const AttributeValue& attribute : attributes_)
        if (LocalName(attribute.name) == localName)
            return QStringView(values_).sliced(attribute.start, attribute.length);
    if (defaultAttributes_.empty()) return {};
    const auto declared = defaultAttributes_.find(View(name_));
    if (declared == defaultAttributes_.end()) return {};
    for (const DefaultAttribute& attribute : declared->second) {
        const auto given = [&](const AttributeValue& a) { return a.name == attribute.name; };
        if (LocalName(attribute.name) == localName && std::none_of(attributes_.begin(), attributes_.end(), given))
            return attribute.value;
    }
    return {};
}

// To be called right after a StartElement; reads through that element's end tag. Text of elements
// within it is left out: "<a>x<b>y</b>z</a>" adds "xz". The string is appended to, not cleared,
// and keeps what was read when a fault makes the result false.
bool XmlScanner::ReadElementText(QString& text) {
    int depth = 0;  // of elements within it
    while (true) {
        switch (Next()) {
            case Token::Characters:
                if (depth == 0) text.append(text_);
                break;
            case Token::StartElement: ++depth; break;
            case Token::EndElement:
                // The test sees the depth before it is lowered: 0 means this end tag belongs to
                // the element itself.
                if (depth-- == 0) return true;
                break;
            case Token::Stop: return false;
        }
    }
}

// Tells whether there was any blank; callers check it where the grammar needs one and ignore it
// where a blank is optional.
bool XmlScanner::SkipSpace() {
    const char16_t* const start = at_;
    while (at_ < end_ && IsSpace(*at_)) ++at_;
    return at_ > start;
}

bool XmlScanner::At(QStringView literal) const {
    // The length is compared first, so nothing is read past the end of the document.
    return end_ - at_ >= literal.size() && std::equal(literal.utf16(), literal.utf16() + literal.size(), at_);
}

bool XmlScanner::Skip(QStringView literal) {
    if (!At(literal)) return false;
    at_ += literal.size();
    return true;
}

QStringView XmlScanner::ScanName(bool qualified) {
    const char16_t* const start = at_;
    if (at_ == end_ || !BeginsName(*at_)) return {};
    ++at_;
    while (at_ < end_ && !EndsName(*at_)) ++at_;
    // At most one colon is taken, and only with a name character after it: of "a:b:c" this reads
    // "a:b", of "a:" just "a". The colon left over is then a fault for the callers, which expect
    // something else there.
    if (qualified && at_ + 1 < end_ && *at_ == u':' && !EndsName(at_[1])) {
        ++at_;
        while (at_ < end_ && !EndsName(*at_)) ++at_;
    }
    return QStringView(start, at_);
}

bool XmlScanner::ScanQuoted(QStringView& value) {
    if (at_ == end_ || (*at_ != u'"' && *at_ != u'\'')) return false;
    const char16_t* const start = ++at_;
    // start[-1] is the opening quote, so the string ends at the same kind and may hold the other.
    while (at_ < end_ && *at_ != start[-1]) {
        if (*at_ == u'<' || *at_ == u'&' || !IsXmlUnit(*at_)) return false;
        ++at_;
    }
    if (at_ == end_) return false;
    value = QStringView(start, at_++);
    return true;
}

bool XmlScanner::SkipExternalId() {
    QStringView literal;
    if (Skip(u"SYSTEM")) return SkipSpace() && ScanQuoted(literal);
    // PUBLIC needs both literals with a blank between them; SYSTEM has one. Their values are
    // dropped.
    return Skip(u"PUBLIC") && SkipSpace() && ScanQuoted(literal) && SkipSpace() && ScanQuoted(literal);
}
