#include "platform/prefs/PrefFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/prefs/PrefCodec.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxDamagedCopies = 100000;

std::string SystemError(const std::string& what, const fs::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

// False with errno set (ENOENT for a missing file).
bool ReadWhole(const fs::path& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool WriteSynced(const fs::path& path, std::string_view text, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = SystemError("cannot create", path, errno);
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int err = errno;
    const bool closed = ::close(fd) == 0;
    if (written && closed) return true;
    error = SystemError("cannot write", path, written ? errno : err);
    ::unlink(path.c_str());
    return false;
}

// Makes the renames durable; some file systems cannot sync a folder, which is not worth failing on.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool NoHardLinks(int err) {
    return err == EPERM || err == EOPNOTSUPP || err == EXDEV || err == EMLINK || err == ENOSYS;
}

enum class CopyState { Missing, Good, Damaged };

// On Damaged, prefs holds the entries that could still be read and problem says what is wrong.
CopyState ReadCopy(const fs::path& path, PrefMap& prefs, std::string& problem) {
    std::string text;
    prefs.clear();
    if (!ReadWhole(path, text)) {
        if (errno == ENOENT) return CopyState::Missing;
        problem = std::strerror(errno);
        return CopyState::Damaged;
    }
    PrefDecoded decoded = PrefCodec::Decode(text);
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
    if (!WriteSynced(Temp(), text, error)) return PrefResult::Fail(error);
    const PrefResult rotated = RotateBackup();
    if (!rotated.ok) return rotated;
    if (::rename(Temp().c_str(), Primary().c_str()) != 0) {
        return PrefResult::Fail(SystemError("cannot replace", Primary(), errno));
    }
    SyncFolder(folder_);
    primaryTrusted_ = true;
    return PrefResult::Ok();
}

// A prefs.json we have not read ourselves is about to become the .bak: make sure it is good, or
// move it aside so it is neither lost nor taken for a good copy later.
bool PrefFile::CheckPrimaryBeforeReplacing(std::string& error) {
    PrefMap unused;
    std::string problem;
    if (ReadCopy(Primary(), unused, problem) == CopyState::Damaged) {
        if (!SetAside(Primary(), error)) return false;
        Log::Warning("Preferences: " + Primary().string() + " was damaged (" + problem + "); " + error);
    }
    primaryTrusted_ = true;
    return true;
}

PrefResult PrefFile::RotateBackup() {
    if (!Exists(Primary())) return PrefResult::Ok();
    if (::unlink(Backup().c_str()) != 0 && errno != ENOENT) {
        return PrefResult::Fail(SystemError("cannot remove", Backup(), errno));
    }
    if (::link(Primary().c_str(), Backup().c_str()) == 0) return PrefResult::Ok();
    // Without hard links a rename still leaves a complete copy at every instant (.bak, then the
    // .tmp, then the new prefs.json), and reading knows to look at all three.
    if (NoHardLinks(errno) && ::rename(Primary().c_str(), Backup().c_str()) == 0) return PrefResult::Ok();
    return PrefResult::Fail(SystemError("cannot keep a backup as", Backup(), errno));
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
    primaryTrusted_ = primary != CopyState::Damaged;
    if (primary == CopyState::Good) return result;
    std::string damage;
    if (primary == CopyState::Damaged) {
        std::string where;
        primaryTrusted_ = SetAside(Primary(), where);
        damage = std::string(kFileName) + " is damaged (" + problem + "), " + where;
    }
    return ReadFallbacks(std::move(result.prefs), damage, primary == CopyState::Damaged);
}

// prefs.json is missing or damaged: take a complete .tmp, else the .bak.
PrefFileRead PrefFile::ReadFallbacks(PrefMap salvage, std::string damage, bool anyFile) {
    PrefFileRead result;
    result.recovered = true;
    for (const fs::path& copy : {Temp(), Backup()}) {
        std::string problem;
        const CopyState state = ReadCopy(copy, result.prefs, problem);
        anyFile = anyFile || state != CopyState::Missing;
        if (state == CopyState::Good) {
            const std::string why = damage.empty() ? std::string(kFileName) + " is missing" : damage;
            Log::Warning("Preferences: " + why + "; using " + copy.filename().string());
            result.status = damage.empty() ? PrefResult::Ok() : PrefResult::Fail(damage);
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
    Log::Error("Preferences: " + result.status.error);
    return result;
}

}  // namespace kv
