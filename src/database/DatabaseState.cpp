#include "database/DatabaseState.h"

std::string DatabasePath;
BookRecord CurrentBook{"noname.txt", 0, 0};
