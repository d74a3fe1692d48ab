/*
 * Reads the XML control documents of an EPUB in single passes over their tags, keeping just the
 * paths and names the book needs. PackagePath gets the package's path from the container;
 * ReadPackage takes that path along with the package's bytes, since the hrefs in the manifest are
 * relative to it. Both resolve references through ArchivePath, so the paths they return are
 * spelled alike. The functions keep no state between calls, and a document that breaks off gives
 * what was read before the break.
 */
#include "viewer/formats/EpubPackage.h"

#include "viewer/formats/XmlDecoding.h"
#include "viewer/formats/XmlNames.h"
#include "viewer/formats/XmlScanner.h"

#include <QByteArrayList>
#include <algorithm>
#include <iterator>
#include <map>

namespace {

// The two ways of obfuscating fonts that readers undo without a key.
constexpr const char* kFontObfuscations[] = {"http://www.idpf.org/2008/embedding", "http://ns.adobe.com/pdf/enc#RC"};
constexpr char kPackageMediaType[] = "application/oebps-package+xml";

bool IsUriSchemeCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

// Whether the reference starts with a scheme ("http:", "file:", "data:").
bool HasScheme(QByteArrayView reference) {
    // A colon in first place, or none, makes no scheme. A slash before the colon fails the
    // character test, so "a/b:c.html" is still a path.
    const qsizetype colon = reference.indexOf(':');
    if (colon <= 0) return false;
    for (qsizetype i = 0; i < colon; ++i)
        if (!IsUriSchemeCharacter(reference[i])) return false;
    return true;
}

}  // namespace

// For example "../images/a%20b.png#x" in "OEBPS/text/ch1.xhtml": the fragment goes, the escape
// becomes a space, the folder parts OEBPS, text lose "text" to "..", and the result is
// "OEBPS/images/a b.png".
std::optional<QByteArray> ArchivePath(const QByteArray& documentPath, QByteArrayView reference) {
    QByteArray path = reference.trimmed().toByteArray();
    // Cut at whichever of the two comes first, and before decoding, so that an escaped %23 or %3F
    // stays part of the file's name.
    path.truncate(std::min(path.indexOf('#') < 0 ? path.size() : path.indexOf('#'),
                           path.indexOf('?') < 0 ? path.size() : path.indexOf('?')));
    // A bare "#note" is empty by now and names no file.
    if (path.isEmpty() || HasScheme(path) || path.startsWith("//")) return std::nullopt;
    // Decoded after the scheme test but before the split: an escaped colon makes no scheme, while
    // escaped dots and slashes still go through the ".." handling below.
    path = QByteArray::fromPercentEncoding(path);
    QByteArrayList parts;
    if (!path.startsWith('/')) {
        parts = documentPath.split('/');
        parts.removeLast();  // the document's own name
    }
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    // What resolves to the root itself, such as "/", names no file.
    if (parts.isEmpty()) return std::nullopt;
    return parts.join('/');
}

namespace {

// Calls visit(xml) at each start tag of document (decoded by its declaration) whose local
// name is name, until visit returns true or the reading stops.
template <typename Visit>
void VisitStartTags(const QByteArray& document, QStringView name, Visit visit) {
    const QString text = DecodeXml(document);
    XmlScanner xml(text);
    for (XmlScanner::Token token = xml.Next(); token != XmlScanner::Token::Stop; token = xml.Next())
        if (token == XmlScanner::Token::StartElement && LocalName(xml.Name()) == name && visit(xml)) return;
}

// The text of the element whose start tag was just read, that of the elements within it
// included; it reads to the element's end.
QString ElementText(XmlScanner& xml) {
    QString text;
    for (int depth = 0;;) {
        const XmlScanner::Token token = xml.Next();
        // Depth counts the elements open within this one, so the end tag met at depth 0 is its
        // own. In "A<b>B</b>" depth goes to 1 and back to 0, and the next end tag stops the loop
        // with "AB".
        if (token == XmlScanner::Token::Stop || (token == XmlScanner::Token::EndElement && depth-- == 0)) break;
        if (token == XmlScanner::Token::StartElement) ++depth;
        if (token == XmlScanner::Token::Characters) text += xml.Text();
    }
    return text;
}

}  // namespace

std::optional<QByteArray> PackagePath(const QByteArray& container) {
    std::optional<QByteArray> found;
    VisitStartTags(container, u"rootfile", [&](const XmlScanner& xml) {
        const QStringView mediaType = xml.Attribute(u"media-type");
        // A rootfile without a media type is accepted; one of another type is passed over and the
        // search goes on.
        if (!mediaType.isEmpty() && mediaType != QLatin1String(kPackageMediaType)) return false;
        // The empty document path makes full-path relative to the archive's root.
        found = ArchivePath({}, xml.Attribute(u"full-path").toUtf8());
        return found.has_value();
    });
    return found;
}

// Manifest and spine are collected apart and joined after the loop, so their order in the document
// does not matter.
EpubPackage ReadPackage(const QByteArray& package, const QByteArray& packagePath) {
    EpubPackage read;
    std::map<QString, QByteArray> manifest;  // item id: path
    std::vector<QString> linear, notLinear;  // the spine's ids
    const QString text = DecodeXml(package);
    XmlScanner xml(text);
    bool inMetadata = false;
    for (XmlScanner::Token token = xml.Next(); token != XmlScanner::Token::Stop; token = xml.Next()) {
        if (token == XmlScanner::Token::EndElement && LocalName(xml.Name()) == u"metadata") inMetadata = false;
        if (token != XmlScanner::Token::StartElement) continue;
        const QStringView name = LocalName(xml.Name());
        if (name == u"metadata") {
            inMetadata = true;
        } else if (inMetadata && (name == u"title" || name == u"creator")) {
            const bool creator = name == u"creator";
            const QString value = ElementText(xml).simplified();
            if (value.isEmpty()) continue;
            // Creators are all kept in their order; of several titles the first that is not blank
            // wins.
            if (creator)
                read.authors << value;
            else if (read.title.isEmpty())
                read.title = value;
        } else if (name == u"item") {
            // An item whose href names nothing in the archive is dropped; of items with the same
            // id, emplace keeps the first.
            if (std::optional<QByteArray> path = ArchivePath(packagePath, xml.Attribute(u"href").toUtf8()))
                manifest.emplace(xml.Attribute(u"id").toString(), *path);
        } else if (name == u"itemref") {
            (xml.Attribute(u"linear") == u"no" ? notLinear : linear).push_back(xml.Attribute(u"idref").toString());
        }
    }
    // A spine of a, b (linear="no"), c is read as a, c, b.
    linear.insert(linear.end(), notLinear.begin(), notLinear.end());
    for (const QString& id : linear) {
        const auto item = manifest.find(id);
        // An id that the manifest lacks is skipped.
        if (item != manifest.end()) read.readingOrder.push_back(item->second);
    }
    return read;
}

bool NamesDrm(const QByteArray& encryption) {
    bool drm = false;
    VisitStartTags(encryption, u"EncryptionMethod", [&](const XmlScanner& xml) {
        const QStringView algorithm = xml.Attribute(u"Algorithm");
        drm = std::none_of(std::begin(kFontObfuscations), std::end(kFontObfuscations),
                           [&](const char* obfuscation) { return algorithm == QLatin1String(obfuscation); });
        return drm;
    });
    return drm;
}
