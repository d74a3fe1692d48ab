#pragma once
// The messages that tell the user how a record operation failed.

#include <string>

#include "database/BookmarkRecords.h"

// The text of the error box for an outcome; empty for Done.
std::string RecordFailureMessage(RecordOutcome outcome);
