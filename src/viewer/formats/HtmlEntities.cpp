#include "viewer/formats/HtmlEntities.h"

#include <libxml/HTMLparser.h>

QString HtmlEntityText(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(utf8.constData()));
    if (!entity) return QString();
    const char32_t character = entity->value;
    return QString::fromUcs4(&character, 1);
}
