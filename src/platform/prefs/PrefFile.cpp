#include "platform/prefs/PrefFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/Log.h"
#include "platform/prefs/PrefCodec.h"
#include "platform/prefs/RegularFile.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxDamagedCopies = 100000;

std::string SystemError(const std::string& what, const fs::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

bool WriteAll(int fd, const fs::path& path, std::string_view text) {
    while (!text.empty()) {
        if (InjectedFault(FileOp::Write, path) != 0) return false;
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool WriteSynced(const fs::path& path, std::string_view text, std::string& error) {
    const int fd = InjectedFault(FileOp::Create, path) != 0
                       ? -1
                       : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = SystemError("cannot create", path, errno);
        return false;
    }
    const bool written =
        WriteAll(fd, path, text) && InjectedFault(FileOp::Sync, path) == 0 && ::fsync(fd) == 0;
    const int err = errno;
    const bool closed = ::close(fd) == 0;
    if (written && closed) return true;
    error = SystemError("cannot write", path, written ? errno : err);
    ::unlink(path.c_str());
    return false;
}

// Makes the renames durable; some file systems cannot sync a folder, which is not worth failing on.
void SyncFolder(const fs::path& folder) {
    if (InjectedFault(FileOp::Sync, folder) != 0) return;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool NoHardLinks(int err) {
    return err == EPERM || err == EOPNOTSUPP || err == EXDEV || err == EMLINK || err == ENOSYS;
}

// NotAFile: a folder or a special file under the name; for prefs.json it is as unreadable as a
// failed read, while a fallback name taken by one simply holds no copy.
enum class CopyState { Missing, Good, Damaged, Unreadable, NotAFile };

// A failed read says nothing about the file: a busy disk or a full descriptor table may be over a
// moment later, so it is tried again before the copy counts as unreadable.
RegularFileRead ReadWithRetries(const fs::path& path) {
    RegularFileRead read;
    for (int attempt = 1; attempt <= PrefFile::kReadAttempts; ++attempt) {
        read = ReadRegularFile(path, PrefCodec::kMaxTextBytes);
        if (read.status != RegularFileRead::Status::Failed) break;
        if (attempt < PrefFile::kReadAttempts)
            std::this_thread::sleep_for(std::chrono::milliseconds(PrefFile::kReadRetryDelayMs));
    }
    return read;
}

// On Damaged, prefs holds the entries that could still be read; on Damaged and Unreadable problem
// says what is wrong. Only a file read whole is judged by its content; one too large to be one of
// ours is damaged too (no retry can make it fit).
CopyState ReadCopy(const fs::path& path, PrefMap& prefs, std::string& problem) {
    prefs.clear();
    const RegularFileRead read = ReadWithRetries(path);
    switch (read.status) {
        case RegularFileRead::Status::Missing:
            return CopyState::Missing;
        case RegularFileRead::Status::TooLarge:
            problem = read.Problem(PrefCodec::kMaxTextBytes);
            return CopyState::Damaged;
        case RegularFileRead::Status::NotRegular:
            problem = read.Problem(PrefCodec::kMaxTextBytes);
            return CopyState::NotAFile;
        case RegularFileRead::Status::Failed:
            problem = read.Problem(PrefCodec::kMaxTextBytes);
            return CopyState::Unreadable;
        case RegularFileRead::Status::Ok:
            break;
    }
    PrefDecoded decoded = PrefCodec::Decode(read.bytes);
    prefs = std::move(decoded.prefs);
    problem = decoded.error;
    return decoded.ok ? CopyState::Good : CopyState::Damaged;
}

bool Exists(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

PrefFile::PrefFile(fs::path folder) : folder_(std::move(folder)) {}

PrefResult PrefFile::Write(std::string_view text) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return PrefResult::Fail("cannot create folder " + folder_.string() + ": " + ec.message());
    std::string error;
    if (!primaryTrusted_ && !CheckPrimaryBeforeReplacing(error)) return PrefResult::Fail(error);
    fs::path temp;
    if (!WriteTemp(text, temp, error)) return PrefResult::Fail(error);
    RotateBackup();
    if (InjectedFault(FileOp::Rename, temp) != 0 || ::rename(temp.c_str(), Primary().c_str()) != 0) {
        error = SystemError("cannot replace", Primary(), errno);
        ::unlink(temp.c_str());
        return PrefResult::Fail(error);
    }
    SyncFolder(folder_);
    primaryTrusted_ = true;
    return PrefResult::Ok();
}

// A prefs.json we have not read ourselves is about to become the .bak: make sure it is good, or
// move it aside so it is neither lost nor taken for a good copy later. One we cannot read at all is
// left alone, and so is the save.
bool PrefFile::CheckPrimaryBeforeReplacing(std::string& error) {
    PrefMap unused;
    std::string problem;
    const CopyState state = ReadCopy(Primary(), unused, problem);
    if (state == CopyState::Unreadable || state == CopyState::NotAFile) {
        error = Primary().string() + " cannot be read (" + problem + "), so it is not written over";
        return false;
    }
    if (state == CopyState::Damaged) {
        if (!SetAside(Primary(), error)) return false;
        Log::Warning("Preferences: " + Primary().string() + " was damaged (" + problem + "); " + error);
    }
    primaryTrusted_ = true;
    return true;
}

// The .tmp, or the spare name when the .tmp cannot be made (a folder in its way); written is the one
// that holds the text.
bool PrefFile::WriteTemp(std::string_view text, fs::path& written, std::string& error) {
    if (WriteSynced(Temp(), text, error)) {
        lastTempProblem_.clear();
        written = Temp();
        return true;
    }
    std::string spareError;
    if (!WriteSynced(SpareTemp(), text, spareError)) return false;
    if (error != lastTempProblem_)
        Log::Warning("Preferences: " + error + "; saving through " + SpareTemp().string());
    lastTempProblem_ = error;
    written = SpareTemp();
    return true;
}

// Keeps the current prefs.json as the .bak. The old .bak is replaced only by a complete new one (a
// rename), so a failure here leaves it as it was; it never stops the save itself.
void PrefFile::RotateBackup() {
    if (!Exists(Primary())) return;
    const fs::path fresh = BackupNew();
    if (InjectedFault(FileOp::Unlink, fresh) == 0) ::unlink(fresh.c_str());  // left by a kill
    if (InjectedFault(FileOp::Link, Primary()) == 0 && ::link(Primary().c_str(), fresh.c_str()) == 0) {
        if (InjectedFault(FileOp::Rename, fresh) == 0 && ::rename(fresh.c_str(), Backup().c_str()) == 0) {
            lastBackupProblem_.clear();
            return;
        }
        const int err = errno;
        ::unlink(fresh.c_str());
        return BackupProblem(SystemError("cannot keep a backup as", Backup(), err));
    }
    const int err = errno;
    // Without hard links a rename still leaves a complete copy at every instant (.bak, then the
    // .tmp, then the new prefs.json), and reading knows to look at all three.
    if (NoHardLinks(err) && InjectedFault(FileOp::Rename, Primary()) == 0 &&
        ::rename(Primary().c_str(), Backup().c_str()) == 0) {
        lastBackupProblem_.clear();
        return;
    }
    BackupProblem(SystemError("cannot keep a backup as", Backup(), NoHardLinks(err) ? errno : err));
}

void PrefFile::BackupProblem(const std::string& problem) {
    if (problem != lastBackupProblem_)
        Log::Warning("Preferences: " + problem + "; saved without a new backup");
    lastBackupProblem_ = problem;
}

// On success message says where the file went, on failure why it could not be moved.
bool PrefFile::SetAside(const fs::path& damaged, std::string& message) {
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        const fs::path target = folder_ / (std::string(kFileName) + ".damaged-" + std::to_string(n));
        // link() refuses to replace an existing name, so an older damaged copy is never lost.
        const bool linked = ::link(damaged.c_str(), target.c_str()) == 0;
        const int err = linked ? 0 : errno;
        if (err == EEXIST || (NoHardLinks(err) && Exists(target))) continue;
        if (linked) {
            ::unlink(damaged.c_str());
        } else if (!NoHardLinks(err) || ::rename(damaged.c_str(), target.c_str()) != 0) {
            message = SystemError("cannot move aside", damaged, NoHardLinks(err) ? errno : err);
            return false;
        }
        SyncFolder(folder_);
        message = "kept as " + target.filename().string();
        return true;
    }
    message = "too many damaged copies in " + folder_.string();
    return false;
}

PrefFileRead PrefFile::Read() {
    PrefFileRead result;
    std::string problem;
    const CopyState primary = ReadCopy(Primary(), result.prefs, problem);
    primaryTrusted_ = primary == CopyState::Good || primary == CopyState::Missing;
    if (primary == CopyState::Good) return result;
    if (primary == CopyState::Unreadable || primary == CopyState::NotAFile)
        return Unreadable(Primary(), problem);
    std::string damage;
    if (primary == CopyState::Damaged) {
        std::string where;
        primaryTrusted_ = SetAside(Primary(), where);
        damage = std::string(kFileName) + " is damaged (" + problem + "), " + where;
    }
    return ReadFallbacks(std::move(result.prefs), damage, primary == CopyState::Damaged);
}

// Nothing is moved or written over: the session runs on defaults in memory.
PrefFileRead PrefFile::Unreadable(const fs::path& path, const std::string& problem) {
    PrefFileRead result;
    result.recovered = true;
    result.unreadable = true;
    primaryTrusted_ = false;
    result.status = PrefResult::Fail(path.filename().string() + " cannot be read (" + problem + ")");
    result.notice = "The saved game " + path.string() + " could not be read (" + problem +
                    "), so this session starts from the default settings and saves nothing.";
    Log::Error("Preferences: " + result.status.error + "; running on defaults without saving");
    return result;
}

// prefs.json is missing or damaged: take a complete .tmp (or its spare), else the .bak.
PrefFileRead PrefFile::ReadFallbacks(PrefMap salvage, std::string damage, bool anyFile) {
    PrefFileRead result;
    result.recovered = true;
    for (const fs::path& copy : {Temp(), SpareTemp(), Backup()}) {
        std::string problem;
        const CopyState state = ReadCopy(copy, result.prefs, problem);
        if (state == CopyState::Unreadable) return Unreadable(copy, problem);
        anyFile = anyFile || (state != CopyState::Missing && state != CopyState::NotAFile);
        if (state == CopyState::Good) {
            const std::string why = damage.empty() ? std::string(kFileName) + " is missing" : damage;
            Log::Warning("Preferences: " + why + "; using " + copy.filename().string());
            result.status = damage.empty() ? PrefResult::Ok() : PrefResult::Fail(damage);
            result.notice = "The saved game " + why + ", so it was restored from " +
                            copy.filename().string() +
                            (copy == Backup() ? " (the last good copy)." : " (a save that was interrupted).");
            return result;
        }
        // A broken .tmp is just an interrupted save; a broken .bak is worth reporting.
        if (state == CopyState::Damaged && copy == Backup()) {
            damage +=
                (damage.empty() ? "" : "; ") + copy.filename().string() + " is damaged (" + problem + ")";
        }
        if (salvage.empty()) salvage = std::move(result.prefs);
    }
    // Nothing at all is a first start; a lone broken .tmp is an interrupted first save.
    if (!anyFile || damage.empty()) return {};
    result.prefs = std::move(salvage);
    result.status = PrefResult::Fail(damage + "; no good copy left, keeping " +
                                     std::to_string(result.prefs.size()) + " readable entries");
    result.notice = "The saved game was damaged and no good copy was left, so " +
                    std::to_string(result.prefs.size()) + " readable entries were kept.";
    Log::Error("Preferences: " + result.status.error);
    return result;
}

}  // namespace kv
