// Another process that holds a lock on a file, for tests of "in use": the
// locks of our own process never conflict with each other.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

// Holds a lock on the file (F_RDLCK or F_WRLCK) from construction to destruction.
class OtherProcessLock {
public:
    OtherProcessLock(const std::filesystem::path& file, short type) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls in the child.
            close(ready[0]);
            close(release[1]);
            int fd = open(file.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
            struct flock fl {};
            fl.l_type = type;
            fl.l_whence = SEEK_SET;
            char ok = (fd >= 0 && fcntl(fd, F_SETLK, &fl) == 0) ? 1 : 0;
            (void)!write(ready[1], &ok, 1);
            char c;
            (void)!read(release[0], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char ok = 0;
        if (read(ready[0], &ok, 1) == 1) locked_ = ok == 1;
        close(ready[0]);
    }
    ~OtherProcessLock() {
        if (pid_ <= 0) return;
        char c = 0;
        (void)!write(release_, &c, 1);
        close(release_);
        int status;
        waitpid(pid_, &status, 0);
    }
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

// Whether another process could take the lock now (it takes and drops it).
inline bool otherProcessCanLock(const std::filesystem::path& file, short type) {
    OtherProcessLock probe(file, type);
    return probe.locked();
}
