#include "viewer/formats/XmlReading.h"

#include <QXmlStreamReader>
#include <libxml/HTMLparser.h>

namespace {

// The character that the entity of this name (without '&' and ';') stands for; a null
// string for a name that HTML does not have.
QString HtmlEntityText(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(utf8.constData()));
    if (!entity) return QString();
    const char32_t character = entity->value;
    return QString::fromUcs4(&character, 1);
}

class HtmlEntityResolver : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString& name) override {
        const QString text = HtmlEntityText(name);
        // The reader reads the replacement as markup.
        return text.isNull() ? QStringLiteral("&amp;%1;").arg(name) : text;
    }
};

}  // namespace

void SetUpXmlReading(QXmlStreamReader& xml) {
    // It keeps no state: one serves every reader.
    static HtmlEntityResolver htmlEntities;
    xml.setNamespaceProcessing(false);
    xml.setEntityExpansionLimit(0);
    xml.setEntityResolver(&htmlEntities);
}

QStringView LocalName(QStringView name) { return name.sliced(name.lastIndexOf(u':') + 1); }

QStringView AttributeValue(const QXmlStreamAttributes& attributes, QStringView localName) {
    for (const QXmlStreamAttribute& attribute : attributes)
        if (LocalName(attribute.qualifiedName()) == localName) return attribute.value();
    return {};
}
