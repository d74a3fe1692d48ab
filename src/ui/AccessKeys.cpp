/*
 * Marks the captions in one pass in list order, carrying the set of upper-cased keys from each
 * caption to the next.
 */
#include "ui/AccessKeys.h"

#include <QSet>

namespace {
QString EscapeMarks(const QString& caption) {
    QString escaped = caption;
    return escaped.replace('&', QStringLiteral("&&"));
}

// The index of the character to mark, or -1: a letter or digit first, else any other
// visible character.
int PickKey(const QString& caption, const QSet<QChar>& taken) {
    // With F taken, "+F1" gets 1 in pass 0, while "+F" has to wait for pass 1 and gets the plus
    // sign.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < caption.size(); ++i) {
            const QChar c = caption[i];
            if (c.isSpace() || c == '&' || taken.contains(c.toUpper())) continue;
            if (pass == 0 && !c.isLetterOrNumber()) continue;
            return i;
        }
    }
    return -1;
}
}  // namespace

QStringList WithAccessKeys(const QStringList& captions) {
    QSet<QChar> taken;
    QStringList marked;
    for (const QString& caption : captions) {
        const int key = PickKey(caption, taken);
        if (key < 0) {
            marked << EscapeMarks(caption);
            continue;
        }
        taken.insert(caption[key].toUpper());
        // The halves are escaped apart so that the marking & is not doubled: "A&B" with A taken
        // becomes "A&&&B".
        marked << EscapeMarks(caption.left(key)) + '&' + EscapeMarks(caption.mid(key));
    }
    return marked;
}
