#pragma once
// A path as text, for the windows and messages and for Qt's file and process calls: the
// file system's bytes read as UTF-8; bytes that are not UTF-8 show as U+FFFD. The one place
// where a path's bytes become a QString.

#include <QString>
#include <string>

QString PathText(const std::string& pathBytes);
