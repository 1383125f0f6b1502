/*
 * Reads a regular file whole, up to a size limit, and returns either its bytes or a status telling
 * why not. ReadRegularFile opens the file first, then checks type and size on the open descriptor
 * before it reads in blocks. A process-wide hook can make a step fail on purpose: InjectedFault
 * asks it before the open and before each read, and sets errno so that the failure takes the same
 * path as a real one.
 */
#include "platform/prefs/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kv {

namespace {

FileFaultHook& Hook() {
    static FileFaultHook hook;
    return hook;
}

// Closes on every path out, keeping the errno that made us leave.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd < 0) return;
        const int err = errno;
        ::close(fd);
        errno = err;
    }
};

RegularFileRead Failed(RegularFileRead::Status status, int err) {
    RegularFileRead r;
    r.status = status;
    r.error = err;
    return r;
}

}  // namespace

void SetFileFaultHook(FileFaultHook hook) {
    Hook() = std::move(hook);
}

int InjectedFault(FileOp op, const std::filesystem::path& path) {
    if (!Hook()) return 0;
    const int err = Hook()(op, path);
    if (err != 0) errno = err;
    return err;
}

// maxBytes must be the limit that was given to the read, since the result does not keep it.
std::string RegularFileRead::Problem(std::size_t maxBytes) const {
    switch (status) {
        case Status::Ok:
            return {};
        case Status::Missing:
            return "it does not exist";
        case Status::NotRegular:
            return "it is not a regular file";
        case Status::TooLarge:
            return "it is larger than " + std::to_string(maxBytes) + " bytes";
        case Status::Failed:
            break;
    }
    return std::strerror(error);
}

RegularFileRead ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    using Status = RegularFileRead::Status;
    Fd file;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    if (InjectedFault(FileOp::Open, path) == 0)
        file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0) return Failed(errno == ENOENT ? Status::Missing : Status::Failed, errno);
    struct stat st;
    if (::fstat(file.fd, &st) != 0) return Failed(Status::Failed, errno);
    if (!S_ISREG(st.st_mode)) return Failed(Status::NotRegular, 0);
    // Refusing here keeps the reserve below from asking for more than maxBytes.
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes)
        return Failed(Status::TooLarge, 0);

    RegularFileRead r;
    r.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        // The file may grow while it is read: one byte past the limit is enough to know.
        const std::size_t room = maxBytes + 1 - r.bytes.size();
        ssize_t n = -1;
        if (InjectedFault(FileOp::Read, path) == 0)
            n = ::read(file.fd, buf, room < sizeof buf ? room : sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failed(Status::Failed, errno);
        if (n == 0) break;
        r.bytes.append(buf, static_cast<std::size_t>(n));
        // With maxBytes 10 and 8 bytes held, room is 3, and a read of 3 makes 11 and ends here.
        // With exactly 10 held room is 1, so a read of 0 still means the end of the file and not a
        // full buffer.
        if (r.bytes.size() > maxBytes) return Failed(Status::TooLarge, 0);
    }
    r.status = Status::Ok;
    return r;
}

}  // namespace kv
