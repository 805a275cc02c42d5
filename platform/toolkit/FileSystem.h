// The one narrow interface through which the file calls reach the operating
// system. Every operation answers as its POSIX namesake does: -1 (or null)
// with errno set on failure. Tests replace it with a fake that fails, or
// stops short, at a chosen step; the program never sees it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace toolkit {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual int close(int fd);
    virtual ssize_t read(int fd, void* buffer, size_t count);
    virtual ssize_t write(int fd, const void* buffer, size_t count);
    virtual off_t seek(int fd, off_t offset, int whence);
    virtual int truncate(int fd, off_t length);
    virtual int sync(int fd);
    virtual int fstat(int fd, struct stat* st);
    virtual int stat(const char* path, struct stat* st);
    virtual int rename(const char* from, const char* to);
    // A rename that fails with EEXIST rather than replace what is at the new
    // name; EINVAL (or ENOSYS) where the file system cannot do it.
    virtual int renameNoReplace(const char* from, const char* to);
    virtual int link(const char* existing, const char* created);
    virtual int unlink(const char* path);
    virtual int mkdir(const char* path, mode_t mode);
    virtual int chmod(const char* path, mode_t mode);
    virtual int chown(const char* path, uid_t owner, gid_t group);
    // The name itself, not what a symbolic link of that name points at.
    virtual int lstat(const char* path, struct stat* st);
    // What the symbolic link holds.
    virtual int readLink(const char* path, std::string& out);
    // Sets the modification time (nanoseconds since 1970), leaving the access time.
    virtual int setModTime(const char* path, int64_t nanoseconds);
    // A whole-file record lock without waiting: F_RDLCK, F_WRLCK or F_UNLCK.
    virtual int lock(int fd, short type);
    // The canonical absolute path of an existing file or folder.
    virtual bool realPath(const char* path, std::string& out);
};

// The file system in use (the real one unless a test has set another).
FileSystem& fileSystem();

}  // namespace toolkit

namespace toolkit::testing {
// Puts a file system in place of the real one (null restores the real one);
// answers the one that was in use. The caller keeps ownership.
FileSystem* setFileSystem(FileSystem* fs);
}  // namespace toolkit::testing
