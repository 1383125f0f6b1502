#pragma once
// Reads a whole file that the game did not write itself (the preference store after a crash, an
// automation script) without trusting it: only a regular file is read, a FIFO or device never blocks
// the open, and nothing past the size limit is read into memory.
//
// The file operations here and in PrefFile go through a fault hook, so tests can make any single
// call fail with the errno a real disk or system would give (EIO, EMFILE, EACCES, ...).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace kv {

enum class FileOp { Open, Read, Create, Write, Sync, Link, Unlink, Rename };

// Returns the errno that the operation on path must fail with, or 0 to let it run.
using FileFaultHook = std::function<int(FileOp op, const std::filesystem::path& path)>;
// Tests only; an empty hook removes it. Not thread-safe: set it while no file work runs.
void SetFileFaultHook(FileFaultHook hook);
// The errno injected for this operation, 0 when none (sets errno when it injects).
int InjectedFault(FileOp op, const std::filesystem::path& path);

struct RegularFileRead {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Failed };
    Status status = Status::Failed;
    int error = 0;  // errno of a failed open or read
    std::string bytes;

    bool ok() const { return status == Status::Ok; }
    // What went wrong, for a message; empty when ok.
    std::string Problem(std::size_t maxBytes) const;
};

RegularFileRead ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace kv
