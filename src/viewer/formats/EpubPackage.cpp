#include "viewer/formats/EpubPackage.h"

#include "viewer/formats/XmlReading.h"

#include <QByteArrayList>
#include <QXmlStreamReader>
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
    const qsizetype colon = reference.indexOf(':');
    if (colon <= 0) return false;
    for (qsizetype i = 0; i < colon; ++i)
        if (!IsUriSchemeCharacter(reference[i])) return false;
    return true;
}

}  // namespace

std::optional<QByteArray> ArchivePath(const QByteArray& documentPath, QByteArrayView reference) {
    QByteArray path = reference.trimmed().toByteArray();
    path.truncate(std::min(path.indexOf('#') < 0 ? path.size() : path.indexOf('#'),
                           path.indexOf('?') < 0 ? path.size() : path.indexOf('?')));
    if (path.isEmpty() || HasScheme(path) || path.startsWith("//")) return std::nullopt;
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
    if (parts.isEmpty()) return std::nullopt;
    return parts.join('/');
}

std::optional<QByteArray> PackagePath(const QByteArray& container) {
    QXmlStreamReader xml(container);
    SetUpXmlReading(xml);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || LocalName(xml.qualifiedName()) != u"rootfile") continue;
        const QStringView mediaType = AttributeValue(xml.attributes(), u"media-type");
        if (!mediaType.isEmpty() && mediaType != QLatin1String(kPackageMediaType)) continue;
        if (std::optional<QByteArray> path = ArchivePath({}, AttributeValue(xml.attributes(), u"full-path").toUtf8()))
            return path;
    }
    return std::nullopt;
}

EpubPackage ReadPackage(const QByteArray& package, const QByteArray& packagePath) {
    EpubPackage read;
    std::map<QString, QByteArray> manifest;  // item id: path
    std::vector<QString> linear, notLinear;  // the spine's ids
    QXmlStreamReader xml(package);
    SetUpXmlReading(xml);
    bool inMetadata = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && LocalName(xml.qualifiedName()) == u"metadata") inMetadata = false;
        if (token != QXmlStreamReader::StartElement) continue;
        const QStringView name = LocalName(xml.qualifiedName());
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == u"metadata") {
            inMetadata = true;
        } else if (inMetadata && (name == u"title" || name == u"creator")) {
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            if (text.isEmpty()) continue;
            if (name == u"creator")
                read.authors << text;
            else if (read.title.isEmpty())
                read.title = text;
        } else if (name == u"item") {
            if (std::optional<QByteArray> path = ArchivePath(packagePath, AttributeValue(attributes, u"href").toUtf8()))
                manifest.emplace(AttributeValue(attributes, u"id").toString(), *path);
        } else if (name == u"itemref") {
            (AttributeValue(attributes, u"linear") == u"no" ? notLinear : linear)
                .push_back(AttributeValue(attributes, u"idref").toString());
        }
    }
    linear.insert(linear.end(), notLinear.begin(), notLinear.end());
    for (const QString& id : linear) {
        const auto item = manifest.find(id);
        if (item != manifest.end()) read.readingOrder.push_back(item->second);
    }
    return read;
}

bool NamesDrm(const QByteArray& encryption) {
    QXmlStreamReader xml(encryption);
    SetUpXmlReading(xml);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || LocalName(xml.qualifiedName()) != u"EncryptionMethod")
            continue;
        const QStringView algorithm = AttributeValue(xml.attributes(), u"Algorithm");
        if (std::none_of(std::begin(kFontObfuscations), std::end(kFontObfuscations),
                         [&](const char* obfuscation) { return algorithm == QLatin1String(obfuscation); }))
            return true;
    }
    return false;
}
