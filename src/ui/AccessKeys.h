#pragma once
// Access keys for the captions of one menu list, picked automatically: each caption gets
// the first of its characters that no caption before it in the list took (letters and
// digits first, compared without letter case), marked with "&".

#include <QStringList>

QStringList WithAccessKeys(const QStringList& captions);
