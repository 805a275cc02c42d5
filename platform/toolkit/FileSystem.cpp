// The real file system: thin wrappers over POSIX that retry interrupted calls.

#include "platform/toolkit/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace toolkit {
namespace {

FileSystem gRealFileSystem;
FileSystem* gFileSystem = &gRealFileSystem;

template <class Call>
auto retrying(Call call) {
    for (;;) {
        auto r = call();
        if (r != -1 || errno != EINTR) return r;
    }
}

}  // namespace

int FileSystem::open(const char* path, int flags, mode_t mode) {
    return retrying([&] { return ::open(path, flags, mode); });
}

int FileSystem::close(int fd) {
    // A close interrupted by a signal has still released the descriptor on Linux.
    int r = ::close(fd);
    return (r == -1 && errno == EINTR) ? 0 : r;
}

ssize_t FileSystem::read(int fd, void* buffer, size_t count) {
    return retrying([&] { return ::read(fd, buffer, count); });
}

ssize_t FileSystem::write(int fd, const void* buffer, size_t count) {
    return retrying([&] { return ::write(fd, buffer, count); });
}

off_t FileSystem::seek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }

int FileSystem::truncate(int fd, off_t length) {
    return retrying([&] { return ::ftruncate(fd, length); });
}

int FileSystem::sync(int fd) {
    return retrying([&] { return ::fsync(fd); });
}

int FileSystem::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }

int FileSystem::stat(const char* path, struct stat* st) { return ::stat(path, st); }

int FileSystem::rename(const char* from, const char* to) { return ::rename(from, to); }

int FileSystem::renameNoReplace(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int FileSystem::link(const char* existing, const char* created) {
    return ::link(existing, created);
}

int FileSystem::unlink(const char* path) { return ::unlink(path); }

int FileSystem::mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }

int FileSystem::chmod(const char* path, mode_t mode) { return ::chmod(path, mode); }

int FileSystem::chown(const char* path, uid_t owner, gid_t group) { return ::chown(path, owner, group); }

int FileSystem::lstat(const char* path, struct stat* st) { return ::lstat(path, st); }

int FileSystem::readLink(const char* path, std::string& out) {
    // A link's contents can be as long as a path; one byte more shows it was cut.
    std::string buffer(PATH_MAX + 1, '\0');
    ssize_t n = ::readlink(path, buffer.data(), buffer.size());
    if (n < 0) return -1;
    if (static_cast<size_t>(n) == buffer.size()) {
        errno = ENAMETOOLONG;
        return -1;
    }
    out.assign(buffer.data(), static_cast<size_t>(n));
    return 0;
}

int FileSystem::setModTime(const char* path, int64_t nanoseconds) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    times[1].tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    if (times[1].tv_nsec < 0) {
        times[1].tv_nsec += 1000000000;
        times[1].tv_sec -= 1;
    }
    return ::utimensat(AT_FDCWD, path, times, 0);
}

int FileSystem::lock(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;  // the whole file, however long it grows
    return retrying([&] { return ::fcntl(fd, F_SETLK, &fl); });
}

bool FileSystem::realPath(const char* path, std::string& out) {
    char* resolved = ::realpath(path, nullptr);
    if (!resolved) return false;
    out = resolved;
    std::free(resolved);
    return true;
}

FileSystem& fileSystem() { return *gFileSystem; }

}  // namespace toolkit

namespace toolkit::testing {
FileSystem* setFileSystem(FileSystem* fs) {
    FileSystem* previous = gFileSystem;
    gFileSystem = fs ? fs : &gRealFileSystem;
    return previous;
}
}  // namespace toolkit::testing
