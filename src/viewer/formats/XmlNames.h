#pragma once
// The names of XML read without namespaces: a prefix, a colon and a local name.

#include <QStringView>

// A name without its namespace prefix.
inline QStringView LocalName(QStringView name) { return name.sliced(name.lastIndexOf(u':') + 1); }
