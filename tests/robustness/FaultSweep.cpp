/*
 * Replays one operation against the same starting file, with a hook in platform::File that numbers
 * the calls on that path and makes a chosen one fail. The first run has no fault and its call
 * counts decide how many faulted runs follow. The hook and the run closure share the counters and
 * the current fault by reference, so runs must follow one another and the hook must go before
 * those locals do. The remaining functions let callers select cases, check them and name them in
 * failure output.
 */
#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "TestEnvironment.h"

using platform::File;
using platform::FileOperation;

namespace {

// The sweep follows this order; a kind left out here would be counted but never made to fail.
const FileOperation kOperations[] = {FileOperation::Open, FileOperation::Create, FileOperation::Seek,
                                     FileOperation::Read, FileOperation::Write,  FileOperation::Flush};

void PutInPlace(const std::string& path, const std::optional<Bytes>& initial) {
    // Removing a missing file is no error, so this also clears what an earlier run left when the
    // start is no file.
    std::filesystem::remove(path);
    if (initial) WriteFileBytes(path, *initial);
}

std::optional<Bytes> FileNow(const std::string& path) {
    // Keeps a missing file (nullopt) apart from an empty one (no bytes).
    if (access(path.c_str(), F_OK) != 0) return std::nullopt;
    return ReadFileBytes(path);
}

}  // namespace

const char* OperationName(FileOperation kind) {
    switch (kind) {
        case FileOperation::Open: return "open";
        case FileOperation::Create: return "create";
        case FileOperation::Seek: return "seek";
        case FileOperation::Read: return "read";
        case FileOperation::Write: return "write";
        case FileOperation::Flush: return "flush";
    }
    return "?";
}

std::string Describe(const std::optional<Fault>& fault) {
    if (!fault) return "no fault";
    return std::string(OperationName(fault->kind)) + " #" + std::to_string(fault->occurrence) + " fails";
}

void ExpectRun(const RunResult& actual, const RunResult& expected) {
    EXPECT_EQ(actual.messages, expected.messages);
    EXPECT_EQ(actual.result, expected.result);
    EXPECT_EQ(actual.file.has_value(), expected.file.has_value());
    if (actual.file && expected.file) {
        // Comparing inside EXPECT_TRUE prints the size on a mismatch instead of both byte vectors.
        EXPECT_TRUE(*actual.file == *expected.file) << actual.file->size() << " bytes";
        // A file that ends in a partial piece keeps it when the write is taken back.
        if (HasWholeLayout(*expected.file)) {
            EXPECT_TRUE(HasWholeLayout(*actual.file)) << actual.file->size() << " bytes";
        }
    }
}

// A negative occurrence matches any call of that kind; without a fault the answer is false.
bool Is(const std::optional<Fault>& fault, FileOperation kind, int occurrence) {
    return fault && fault->kind == kind && (occurrence < 0 || fault->occurrence == occurrence);
}

bool HasWholeLayout(const Bytes& file) {
    // 332 bytes pass (104 + 228), 331 do not; the >= test also keeps the unsigned subtraction from
    // wrapping.
    return file.empty() || (file.size() >= 104 && (file.size() - 104) % 228 == 0);
}

std::vector<FaultCase> SweepFaults(const std::string& databasePath, const std::optional<Bytes>& initial,
                                   const std::function<std::string()>& operation,
                                   const std::function<std::vector<std::string>()>& takeMessages,
                                   const std::function<void()>& prepare) {
    std::map<FileOperation, int> calls;
    std::optional<Fault> fault;
    bool counting = false;
    bool hit = false;
    File::SetFaultHook([&](FileOperation kind, const std::string& path) {
        // Paths are compared as text, so the operation must spell the path exactly as databasePath
        // does.
        if (!counting || path != databasePath) return false;
        int occurrence = calls[kind]++;
        const bool fails = fault && fault->kind == kind && fault->occurrence == occurrence;
        hit = hit || fails;
        return fails;
    });
    auto run = [&] {
        PutInPlace(databasePath, initial);
        counting = false;
        if (prepare) prepare();
        counting = true;
        hit = false;
        calls.clear();
        // Drops messages left by prepare or an earlier run, so they do not count as the
        // operation's.
        takeMessages();
        FaultCase done{fault, {}};
        done.run.result = operation();
        // A run that never reaches its fault would pass whatever the code does.
        EXPECT_TRUE(!fault || hit) << Describe(fault) << ": the run never came to that call";
        done.run.messages = takeMessages();
        done.run.file = FileNow(databasePath);
        return done;
    };

    std::vector<FaultCase> cases{run()};
    // A copy, because each run clears calls. Three counted reads, for example, give faults Read 0,
    // 1 and 2.
    const std::map<FileOperation, int> counted = calls;
    for (FileOperation kind : kOperations) {
        auto found = counted.find(kind);
        int count = found == counted.end() ? 0 : found->second;
        for (int occurrence = 0; occurrence < count; ++occurrence) {
            fault = Fault{kind, occurrence};
            cases.push_back(run());
        }
    }
    File::SetFaultHook(nullptr);
    return cases;
}
