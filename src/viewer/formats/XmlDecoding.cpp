#include "viewer/formats/XmlDecoding.h"

#include "text/CodePages.h"
#include "text/PlainTextDecoding.h"

#include <QByteArray>
#include <algorithm>
#include <iterator>
#include <optional>

namespace {

constexpr char kDeclarationStart[] = "<?xml";
constexpr char kDeclarationEnd[] = "?>";
constexpr char kEncodingName[] = "encoding";
// An XML declaration is short; a longer one is no declaration we read.
constexpr qsizetype kMaxDeclarationLength = 512;

// Names of the encodings that documents use besides the names of our code pages.
struct EncodingAlias {
    const char* name;
    int codePage;
};
constexpr EncodingAlias kAliases[] = {
    {"cp1251", 1251}, {"cp1252", 1252},          {"cp1250", 1250},    {"cp866", 866},
    {"koi8r", 20866}, {"x-mac-cyrillic", 10007}, {"us-ascii", 28591}, {"ascii", 28591},
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of the declaration's encoding, or nothing when the document has no
// declaration or the declaration names no encoding.
std::optional<QByteArray> DeclaredEncoding(QByteArrayView bytes) {
    if (!bytes.startsWith(kDeclarationStart)) return std::nullopt;
    const QByteArrayView head = bytes.first(std::min(bytes.size(), kMaxDeclarationLength));
    const qsizetype end = head.indexOf(kDeclarationEnd);
    if (end < 0) return std::nullopt;
    const QByteArrayView declaration = head.first(end);
    qsizetype at = declaration.indexOf(kEncodingName);
    if (at < 0) return std::nullopt;
    at += static_cast<qsizetype>(std::size(kEncodingName)) - 1;
    while (at < declaration.size() && IsSpace(declaration[at])) ++at;
    if (at >= declaration.size() || declaration[at] != '=') return std::nullopt;
    ++at;
    while (at < declaration.size() && IsSpace(declaration[at])) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return std::nullopt;
    const qsizetype close = declaration.indexOf(declaration[at], at + 1);
    if (close < 0) return std::nullopt;
    return declaration.sliced(at + 1, close - at - 1).toByteArray().trimmed();
}

const SingleByteCodePage* CodePageOfName(const QByteArray& name) {
    if (const SingleByteCodePage* page = CodePageByName(name.toStdString())) return page;
    const auto alias = std::find_if(std::begin(kAliases), std::end(kAliases), [&](const EncodingAlias& a) {
        return name.compare(a.name, Qt::CaseInsensitive) == 0;
    });
    return alias == std::end(kAliases) ? nullptr : CodePageByNumber(alias->codePage);
}

}  // namespace

QString DecodeXml(QByteArrayView bytes) {
    if (const std::optional<PlainTextEncoding::Form> marked = ByteOrderMarkForm(bytes))
        return DecodePlainText(bytes, {*marked});
    if (const std::optional<PlainTextEncoding::Form> unmarked = UnmarkedUtf16Form(bytes))
        return DecodeUnicode(bytes, UnicodeEncodingOf(*unmarked));
    const std::optional<QByteArray> name = DeclaredEncoding(bytes);
    if (!name || name->compare("utf-8", Qt::CaseInsensitive) == 0 || name->compare("utf8", Qt::CaseInsensitive) == 0) {
        // Bytes that are not UTF-8 come out as U+FFFD, as Qt's decoder makes them.
        if (std::optional<QString> text = DecodeUtf8Text(bytes)) return *std::move(text);
        return QString::fromUtf8(bytes);
    }
    if (const SingleByteCodePage* page = CodePageOfName(*name)) return DecodeSingleByte(bytes, *page);
    return DecodePlainText(bytes);
}
