/*
 * Prepares Qt's stream reader and finds attributes by the part of their name after the colon,
 * which LocalName has to cut out because the reader, with namespace processing off, leaves the
 * prefix in.
 */
#include "viewer/formats/XmlReading.h"

#include "viewer/formats/HtmlEntities.h"

#include <QXmlStreamReader>

namespace {

class HtmlEntityResolver : public QXmlStreamEntityResolver {
public:
    // An unknown "&foo;" goes back as "&amp;foo;", which the reader then turns into the plain text
    // "&foo;".
    QString resolveUndeclaredEntity(const QString& name) override {
        const char32_t character = HtmlEntityCharacter(name);
        // The reader reads the replacement as markup.
        return character ? QString::fromUcs4(&character, 1) : QStringLiteral("&amp;%1;").arg(name);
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

QStringView AttributeValue(const QXmlStreamAttributes& attributes, QStringView localName) {
    for (const QXmlStreamAttribute& attribute : attributes)
        if (LocalName(attribute.qualifiedName()) == localName) return attribute.value();
    return {};
}
