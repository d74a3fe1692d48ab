/*
 * Converts path bytes to a QString, losing those not in UTF-8.
 */
#include "text/PathText.h"

QString PathText(const std::string& pathBytes) { return QString::fromStdString(pathBytes); }
