#include "viewer/formats/HtmlEntities.h"

#include <libxml/HTMLparser.h>

namespace {

// Longer than any name in the table.
constexpr qsizetype kMaxNameLength = 31;

}  // namespace

char32_t HtmlEntityCharacter(QStringView name) {
    if (name.isEmpty() || name.size() > kMaxNameLength) return 0;
    xmlChar ascii[kMaxNameLength + 1];
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].unicode() >= 0x80) return 0;  // every name is ASCII
        ascii[i] = static_cast<xmlChar>(name[i].unicode());
    }
    ascii[name.size()] = 0;
    const htmlEntityDesc* entity = htmlEntityLookup(ascii);
    return entity ? static_cast<char32_t>(entity->value) : 0;
}
