#pragma once
// The reason of a failed system call as the user reads it: Russian wording for the errors
// a reader meets with book files, the C library's text for the rest.

#include <QString>

QString SystemErrorText(int errorNumber);
