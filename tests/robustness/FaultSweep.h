#pragma once
// The fault sweep: an operation on the database is run once to count its opens, creates,
// seeks, reads and writes of the database file, then once for every one of them with just
// that call failing. Each run starts from the same file and ends with the messages shown,
// the operation's result and the file as it is on disk, for the caller to check.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/File.h"

using Bytes = std::vector<uint8_t>;

// The one call that fails: the occurrence-th (from 0) call of kind on the database.
struct Fault {
    platform::FileOperation kind;
    int occurrence;
};

struct RunResult {
    std::vector<std::string> messages;  // "caption text", in the order shown
    std::string result;                 // what the operation gave, as text
    std::optional<Bytes> file;          // nothing: there is no file
};

struct FaultCase {
    std::optional<Fault> fault;  // nothing: the run without a fault
    RunResult run;
};

const char* OperationName(platform::FileOperation kind);
std::string Describe(const std::optional<Fault>& fault);
// 0 or 104 + 228·n.
bool HasWholeLayout(const Bytes& file);

// Runs operation from initial (nothing: no file at databasePath) without a fault and then
// with each call in turn failing. operation returns its result as text; messages are the
// ones that reached Miscella's error box, and the record of them is for the caller to
// install (messages is cleared before every run).
std::vector<FaultCase> SweepFaults(const std::string& databasePath, const std::optional<Bytes>& initial,
                                   std::vector<std::string>& messages, const std::function<std::string()>& operation);
