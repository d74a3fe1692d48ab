#pragma once
// The fault sweep: an operation on the database is run once to count its opens, creates,
// seeks, reads, writes and flushes of the database file, then once for every one of them with just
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

// Checks a run against what it must give, byte for byte, and the file's layout.
void ExpectRun(const RunResult& actual, const RunResult& expected);

bool Is(const std::optional<Fault>& fault, platform::FileOperation kind, int occurrence = -1);

const char* OperationName(platform::FileOperation kind);
std::string Describe(const std::optional<Fault>& fault);
// 0 or 104 + 228·n.
bool HasWholeLayout(const Bytes& file);

// Runs operation from initial (nothing: no file at databasePath) without a fault and then
// with each call in turn failing. operation returns its result as text; takeMessages
// gives the messages shown since it was last called (and is called before every run).
// prepare, when given, runs on the fresh file before each run, uncounted and without faults.
std::vector<FaultCase> SweepFaults(const std::string& databasePath, const std::optional<Bytes>& initial,
                                   const std::function<std::string()>& operation,
                                   const std::function<std::vector<std::string>()>& takeMessages,
                                   const std::function<void()>& prepare = nullptr);
