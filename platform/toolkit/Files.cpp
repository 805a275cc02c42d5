// Folders, files, attributes and locks on POSIX, through the narrow file-system
// interface (FileSystem.h) so that tests can make any step fail.
//
// Names: the program's names are code page 1252 text, the system's UTF-8.
// Every name the program passes is turned into the system's form here, and
// every name given back into the program's; a system name the code page
// cannot spell is refused with the bad-path code, never handed back changed.
//
// Locks are POSIX record locks on the whole file. They belong to the process,
// so two descriptors of ours never conflict, and closing any descriptor of a
// file drops them all: after every close the lock the remaining descriptors
// need is taken again. The lock held is always the strongest any open
// descriptor of that file needs.

#include "platform/toolkit/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/FileSystem.h"
#include "platform/toolkit/Profiles.h"
#include "platform/toolkit/internal/FileNames.h"

namespace {

constexpr int kFolderMode = 0700;

struct OpenFile {
    int fd = -1;
    std::string path;        // as opened, for resuming
    uint16_t mode = 0;
    bool suspended = false;
    bool written = false;    // synced on close
    off_t savedPosition = 0; // while suspended
    dev_t device = 0;
    ino_t inode = 0;
};

struct FolderRef {
    std::string folder;      // absolute, with a trailing '/'
    int count = 0;
};

struct FileState {
    std::unordered_map<UId, OpenFile> files;
    std::unordered_map<UId, FolderRef> folders;
    bool stopHookSet = false;
};

FileState& files() {
    static FileState* s = new FileState;
    return *s;
}

toolkit::FileSystem& fs() { return toolkit::fileSystem(); }

// The working directory when the program started.
const std::string gStartupFolder = [] {
    char buffer[ufile::kMaxPath + 2];
    if (::getcwd(buffer, sizeof buffer)) return std::string(buffer);
    return std::string("/");
}();

void fail(Client& c, int16_t code, int error = 0) {
    toolkit::setStatus(c, code, ucomp::Files, static_cast<int16_t>(error));
}

void failErrno(Client& c, int error) { fail(c, toolkit::fileStatusForErrno(error), error); }

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::string launchFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data).append("/veltrane");
    return homeFolder().append("/.local/share/veltrane");
}

std::string parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Creates a folder and any missing parents; answers false with errno set.
bool makeFolders(const std::string& folder) {
    if (folder.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat st {};
    if (fs().stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    std::string parent = parentOf(folder);
    if (parent != folder && parent != "." && !makeFolders(parent)) return false;
    if (fs().mkdir(folder.c_str(), kFolderMode) == 0 || errno == EEXIST) return true;
    return false;
}

bool isOwnFolderId(UId path) { return path >= ufile::kFolderBoot && path <= ufile::kFolderStartup; }

// The folder of a path id, with a trailing '/'. The private folders are made
// on first use (the data folder) or when something is written there (the
// Windows directory).
bool folderOf(Client& c, UId path, bool forWriting, std::string& folder) {
    switch (path) {
    case ufile::kFolderBoot:
    case ufile::kFolderRoot:
        folder.assign(1, '/');
        return true;
    case ufile::kFolderSystem: {
        std::string dir = toolkit::windowsDirectory();
        if (forWriting && !makeFolders(dir)) {
            failErrno(c, errno);
            return false;
        }
        folder = withSlash(dir);
        return true;
    }
    case ufile::kFolderLaunch: {
        std::string dir = launchFolder();
        if (!makeFolders(dir)) {
            failErrno(c, errno);
            return false;
        }
        folder = withSlash(dir);
        return true;
    }
    case ufile::kFolderStartup:
        folder = withSlash(gStartupFolder);
        return true;
    default: {
        auto it = files().folders.find(path);
        if (it == files().folders.end()) {
            fail(c, ustatus::kFileBadId);
            return false;
        }
        folder = it->second.folder;
        return true;
    }
    }
}

// The path to hand to the system for (path id, name).
bool resolve(Client& c, UId path, const char* name, bool forWriting, std::string& full) {
    if (!name || !*name) {
        fail(c, ustatus::kFileBadPath, EINVAL);
        return false;
    }
    size_t length = std::strlen(name);
    if (length > ufile::kMaxName) {
        fail(c, ustatus::kFileNameTooLong, ENAMETOOLONG);
        return false;
    }
    const std::string system = toolkit::systemFileName(name);
    if (path == 0) {
        full = system;
        return true;
    }
    if (std::strchr(name, '/')) {
        fail(c, ustatus::kFileBadPath, EINVAL);
        return false;
    }
    std::string folder;
    if (!folderOf(c, path, forWriting, folder)) return false;
    if (folder.size() + system.size() > ufile::kMaxPath) {
        fail(c, ustatus::kFileNameTooLong, ENAMETOOLONG);
        return false;
    }
    full = folder + system;
    return true;
}

std::string absoluteOf(const std::string& path) {
    std::string canonical;
    if (fs().realPath(path.c_str(), canonical)) return canonical;
    if (!path.empty() && path[0] == '/') return path;
    char buffer[ufile::kMaxPath + 2];
    std::string cwd = ::getcwd(buffer, sizeof buffer) ? buffer : gStartupFolder;
    return withSlash(cwd) + path;
}

void ensureStopHook() {
    FileState& s = files();
    if (s.stopHookSet) return;
    s.stopHookSet = true;
    toolkit::onStop(ucomp::Files, [] {
        FileState& st = files();
        for (auto& [id, f] : st.files) {
            if (!f.suspended) fs().close(f.fd);
            toolkit::releaseId(id);
        }
        st.files.clear();
        for (auto& [id, ref] : st.folders) toolkit::releaseId(id);
        st.folders.clear();
        st.stopHookSet = false;
    });
}

bool begin(Client& c, const char* call) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Files)) return false;
    return !toolkit::injectedFailure(c, call, ucomp::Files);
}

OpenFile* findFile(Client& c, UId id) {
    auto it = files().files.find(id);
    if (it == files().files.end()) {
        fail(c, ustatus::kFileBadId);
        return nullptr;
    }
    return &it->second;
}

// ---- locks ----

enum class Need { None, Shared, Exclusive };

Need needOf(const OpenFile& f) { return (f.mode & ufile::kWrite) ? Need::Exclusive : Need::Shared; }

// The strongest lock our other open descriptors of that file need.
Need heldFor(dev_t device, ino_t inode, const OpenFile* except) {
    Need held = Need::None;
    for (auto& [id, f] : files().files) {
        if (&f == except || f.suspended || f.device != device || f.inode != inode) continue;
        Need n = needOf(f);
        if (n > held) held = n;
    }
    return held;
}

bool isLockConflict(int error) { return error == EACCES || error == EAGAIN; }

// Takes the lock a newly opened descriptor needs, unless ours already cover it.
// File systems without locks are used unlocked.
bool takeLock(Client& c, const OpenFile& f) {
    Need need = needOf(f);
    if (heldFor(f.device, f.inode, &f) >= need) return true;
    if (fs().lock(f.fd, need == Need::Exclusive ? F_WRLCK : F_RDLCK) == 0) return true;
    if (isLockConflict(errno)) {
        fail(c, ustatus::kFileLocked, errno);
        return false;
    }
    return true;
}

// After a close the process holds no lock on that file: take again the one
// its remaining descriptors need.
void retakeLocks(dev_t device, ino_t inode) {
    Need need = heldFor(device, inode, nullptr);
    if (need == Need::None) return;
    for (auto& [id, f] : files().files) {
        if (f.suspended || f.device != device || f.inode != inode || needOf(f) != need) continue;
        fs().lock(f.fd, need == Need::Exclusive ? F_WRLCK : F_RDLCK);
        return;
    }
}

// Closes a descriptor that is not (or no longer) in the table.
int closeDescriptor(int fd, dev_t device, ino_t inode) {
    int r = fs().close(fd);
    int error = errno;
    retakeLocks(device, inode);
    errno = error;
    return r;
}

int openFlags(uint16_t mode) {
    int flags = O_CLOEXEC | O_NOCTTY;
    if ((mode & ufile::kRead) && (mode & ufile::kWrite))
        flags |= O_RDWR;
    else if (mode & ufile::kWrite)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    return flags;
}

// Opens and locks the descriptor of a record whose path and mode are set.
bool openDescriptor(Client& c, OpenFile& f) {
    int fd = fs().open(f.path.c_str(), openFlags(f.mode), 0);
    if (fd < 0) {
        failErrno(c, errno);
        return false;
    }
    struct stat st {};
    if (fs().fstat(fd, &st) != 0) {
        int error = errno;
        fs().close(fd);
        failErrno(c, error);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        fs().close(fd);
        fail(c, ustatus::kFileBadPath, EISDIR);
        return false;
    }
    f.fd = fd;
    f.device = st.st_dev;
    f.inode = st.st_ino;
    if (!takeLock(c, f)) {
        closeDescriptor(fd, st.st_dev, st.st_ino);
        f.fd = -1;
        return false;
    }
    return true;
}

bool resumeIfSuspended(Client& c, OpenFile& f) {
    if (!f.suspended) return true;
    if (!openDescriptor(c, f)) return false;
    if (fs().seek(f.fd, f.savedPosition, SEEK_SET) < 0) {
        int error = errno;
        int fd = f.fd;
        f.fd = -1;
        closeDescriptor(fd, f.device, f.inode);
        failErrno(c, error);
        return false;
    }
    f.suspended = false;
    return true;
}

bool syncFolder(const std::string& folder) {
    int fd = fs().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    int r = fs().sync(fd);
    fs().close(fd);
    return r == 0;
}

// Copies one file to a new one and syncs it, for links the file system refuses.
bool copyFile(Client& c, const std::string& from, const std::string& to) {
    int in = fs().open(from.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (in < 0) {
        failErrno(c, errno);
        return false;
    }
    struct stat st {};
    // The copy is readable by no one the file itself keeps out.
    mode_t mode = fs().fstat(in, &st) == 0 ? (st.st_mode & 0666) : 0600;
    int out = fs().open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0) {
        int error = errno;
        closeDescriptor(in, st.st_dev, st.st_ino);
        if (error == EEXIST)
            fail(c, ustatus::kFileExists, error);
        else
            failErrno(c, error);
        return false;
    }
    char buffer[65536];
    int error = 0;
    for (;;) {
        ssize_t n = fs().read(in, buffer, sizeof buffer);
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = fs().write(out, buffer + done, static_cast<size_t>(n - done));
            if (w <= 0) {
                error = w < 0 ? errno : ENOSPC;
                break;
            }
            done += w;
        }
        if (error) break;
    }
    if (!error && fs().sync(out) != 0) error = errno;
    if (fs().close(out) != 0 && !error) error = errno;
    closeDescriptor(in, st.st_dev, st.st_ino);
    if (error) {
        fs().unlink(to.c_str());
        failErrno(c, error);
        return false;
    }
    return true;
}

}  // namespace

namespace toolkit {

int16_t fileStatusForErrno(int error) {
    switch (error) {
    case ENOENT: return ustatus::kFileNotFound;
    case ENOTDIR:
    case EINVAL:
    case EISDIR: return ustatus::kFileBadPath;
    case ENAMETOOLONG: return ustatus::kFileNameTooLong;
    case EACCES:
    case EPERM: return ustatus::kFileAccess;
    case EIO: return ustatus::kFileIO;
    case EROFS: return ustatus::kFileDiskLocked;
    case EMFILE:
    case ENFILE: return ustatus::kFileTooMany;
    default: return ustatus::kFileOther;
    }
}

}  // namespace toolkit

// ---- folders ----

UId UFILEMAKEPATH(Client& c, const char* folder) {
    if (!begin(c, "UFILEMAKEPATH")) return 0;
    if (!folder || !*folder) {
        fail(c, ustatus::kFileBadPath, EINVAL);
        return 0;
    }
    const std::string system = toolkit::systemFileName(folder);
    if (system.size() > ufile::kMaxPath) {
        fail(c, ustatus::kFileNameTooLong, ENAMETOOLONG);
        return 0;
    }
    struct stat st {};
    if (fs().stat(system.c_str(), &st) != 0) {
        failErrno(c, errno);
        return 0;
    }
    if (!S_ISDIR(st.st_mode)) {
        fail(c, ustatus::kFileBadPath, ENOTDIR);
        return 0;
    }
    std::string absolute = withSlash(absoluteOf(system));
    if (absolute.size() > ufile::kMaxPath) {
        fail(c, ustatus::kFileNameTooLong, ENAMETOOLONG);
        return 0;
    }
    ensureStopHook();
    UId id = toolkit::allocateId(toolkit::IdKind::Path);
    files().folders.emplace(id, FolderRef{absolute, 1});
    return id;
}

UId UFILEUSEPATH(Client& c, UId path) {
    if (!begin(c, "UFILEUSEPATH")) return 0;
    if (path == 0 || isOwnFolderId(path)) return path;
    auto it = files().folders.find(path);
    if (it == files().folders.end()) {
        fail(c, ustatus::kFileBadId);
        return 0;
    }
    ++it->second.count;
    return path;
}

bool UFILERELEASEPATH(Client& c, UId path) {
    if (!begin(c, "UFILERELEASEPATH")) return false;
    if (path == 0 || isOwnFolderId(path)) return true;
    auto it = files().folders.find(path);
    if (it == files().folders.end()) {
        fail(c, ustatus::kFileBadId);
        return false;
    }
    if (--it->second.count == 0) {
        files().folders.erase(it);
        toolkit::releaseId(path);
    }
    return true;
}

// Hands a name back to the caller's buffer (none: only its length), or fails
// when it does not fit.
static uint32_t handBack(Client& c, const std::string& name, char* buffer, uint32_t size) {
    if (buffer) {
        if (name.size() + 1 > size) {
            fail(c, ustatus::kFileNameTooLong, ENAMETOOLONG);
            return 0;
        }
        std::memcpy(buffer, name.c_str(), name.size() + 1);
    }
    return static_cast<uint32_t>(name.size());
}

uint32_t UFILEGETPATHNAME(Client& c, UId path, char* buffer, uint32_t size) {
    if (!begin(c, "UFILEGETPATHNAME")) return 0;
    std::string system, folder;
    if (path != 0 && !folderOf(c, path, false, system)) return 0;
    if (!toolkit::programFileName(system, folder)) {
        fail(c, ustatus::kFileBadPath, EILSEQ);
        return 0;
    }
    return handBack(c, folder, buffer, size);
}

// ---- names ----

int UFILEEXISTS(Client& c, UId path, const char* name) {
    if (!begin(c, "UFILEEXISTS")) return 0;
    std::string full;
    if (!resolve(c, path, name, false, full)) return 0;
    struct stat st {};
    if (fs().stat(full.c_str(), &st) != 0) {
        if (errno != ENOENT) failErrno(c, errno);
        return 0;
    }
    return S_ISDIR(st.st_mode) ? 2 : 1;
}

// The common start of the attribute calls: the call may go ahead, an
// attribute record was given, and the named file or folder exists.
static bool statForAttrs(Client& c, const char* call, UId path, const char* name, const void* attrs,
                         std::string& full, struct stat& st) {
    if (!begin(c, call)) return false;
    if (!attrs) {
        fail(c, ustatus::kFileBadPath, EINVAL);
        return false;
    }
    if (!resolve(c, path, name, false, full)) return false;
    if (fs().stat(full.c_str(), &st) != 0) {
        failErrno(c, errno);
        return false;
    }
    return true;
}

bool UFILEGETATTRS(Client& c, UId path, const char* name, UFileAttrs* attrs, uint32_t mask) {
    std::string full;
    struct stat st {};
    if (!statForAttrs(c, "UFILEGETATTRS", path, name, attrs, full, st)) return false;
    attrs->flags = 0;
    if (S_ISDIR(st.st_mode)) attrs->flags |= ufile::kFlagFolder;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) attrs->flags |= ufile::kFlagSpecial;
    if ((st.st_mode & 0222) == 0) attrs->flags |= ufile::kFlagReadOnly;
    attrs->device = st.st_dev;
    attrs->inode = st.st_ino;
    if (mask & ufile::kAttrTimes) {
        attrs->modTime = static_cast<uint32_t>(st.st_mtim.tv_sec);
        attrs->modTimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    if (mask & ufile::kAttrSize) {
        attrs->size64 = st.st_size;
        // A size that does not fit is not reported as valid rather than cut.
        if (st.st_size >= 0 && st.st_size <= static_cast<off_t>(UINT32_MAX)) {
            attrs->size = static_cast<uint32_t>(st.st_size);
            attrs->flags |= ufile::kFlagSizeValid;
        }
    }
    if (mask & (ufile::kAttrFullPathLength | ufile::kAttrFullPath)) {
        std::string absolute;
        if (!toolkit::programFileName(absoluteOf(full), absolute)) {
            fail(c, ustatus::kFileBadPath, EILSEQ);
            return false;
        }
        if (absolute.size() > ufile::kMaxPath) {
            fail(c, ustatus::kFileNameTooLong, ENAMETOOLONG);
            return false;
        }
        attrs->fullPathLength = static_cast<uint16_t>(absolute.size());
        if (mask & ufile::kAttrFullPath) {
            if (!attrs->fullPath || attrs->fullPathSize < absolute.size() + 1) {
                fail(c, ustatus::kFileNameTooLong, ENAMETOOLONG);
                return false;
            }
            std::memcpy(attrs->fullPath, absolute.c_str(), absolute.size() + 1);
        }
    }
    return true;
}

bool UFILESETATTRS(Client& c, UId path, const char* name, const UFileAttrs* attrs,
                   uint32_t mask) {
    std::string full;
    struct stat st {};
    if (!statForAttrs(c, "UFILESETATTRS", path, name, attrs, full, st)) return false;
    if (mask & ufile::kAttrFlags) {
        mode_t mode = st.st_mode & 07777;
        mode_t wanted = (attrs->flags & ufile::kFlagReadOnly) ? (mode & ~0222) : (mode | 0200);
        if (wanted != mode && fs().chmod(full.c_str(), wanted) != 0) {
            failErrno(c, errno);
            return false;
        }
    }
    if (mask & ufile::kAttrTimes) {
        // The nanosecond time is used when it still agrees with the seconds;
        // a caller that changed only the seconds gets those.
        int64_t ns = attrs->modTimeNs;
        if (ns == 0 || static_cast<uint32_t>(ns / 1000000000) != attrs->modTime)
            ns = static_cast<int64_t>(attrs->modTime) * 1000000000;
        if (fs().setModTime(full.c_str(), ns) != 0) {
            failErrno(c, errno);
            return false;
        }
    }
    return true;
}

bool UFILECREATE(Client& c, UId path, const char* name, uint32_t type, uint32_t permissions) {
    (void)type;
    if (!begin(c, "UFILECREATE")) return false;
    std::string full;
    if (!resolve(c, path, name, true, full)) return false;
    // Documents are data: never executable, whatever the request says.
    mode_t mode = static_cast<mode_t>(permissions) & 0666;
    int fd = fs().open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        if (errno == EEXIST)
            fail(c, ustatus::kFileExists, EEXIST);
        else
            failErrno(c, errno);
        return false;
    }
    if (fs().close(fd) != 0) {
        failErrno(c, errno);
        return false;
    }
    return true;
}

bool UFILEDELETE(Client& c, UId path, const char* name) {
    if (!begin(c, "UFILEDELETE")) return false;
    std::string full;
    if (!resolve(c, path, name, false, full)) return false;
    struct stat st {};
    if (fs().stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        fail(c, ustatus::kFileBadPath, EISDIR);
        return false;
    }
    if (fs().unlink(full.c_str()) != 0) {
        failErrno(c, errno);
        return false;
    }
    return true;
}

bool UFILERENAME(Client& c, UId path, const char* oldName, const char* newName) {
    if (!begin(c, "UFILERENAME")) return false;
    std::string from, to;
    if (!resolve(c, path, oldName, true, from) || !resolve(c, path, newName, true, to))
        return false;
    std::string folder = parentOf(from);
    if (folder != parentOf(to)) {
        fail(c, ustatus::kFileBadPath, EXDEV);
        return false;
    }
    if (fs().rename(from.c_str(), to.c_str()) != 0) {
        failErrno(c, errno);
        return false;
    }
    // The new name must survive a crash before the old file is given up.
    syncFolder(folder);
    return true;
}

bool UFILESAMEFILE(Client& c, UId pathA, const char* nameA, UId pathB, const char* nameB) {
    if (!begin(c, "UFILESAMEFILE")) return false;
    std::string a, b;
    if (!resolve(c, pathA, nameA, false, a) || !resolve(c, pathB, nameB, false, b)) return false;
    struct stat sa {}, sb {};
    if (fs().stat(a.c_str(), &sa) != 0 || fs().stat(b.c_str(), &sb) != 0) {
        failErrno(c, errno);
        return false;
    }
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

UId UFILECREATEUNIQUE(Client& c, UId path, const char* prefix, char* nameBuffer,
                      uint32_t size) {
    if (!begin(c, "UFILECREATEUNIQUE")) return 0;
    std::string base = prefix ? prefix : "";
    std::string probe;
    std::string pattern = base;
    pattern.append(6, 'X');
    if (!resolve(c, path, pattern.c_str(), true, probe)) return 0;
    if (!nameBuffer || size < base.size() + 7) {
        fail(c, ustatus::kFileNameTooLong, ENAMETOOLONG);
        return 0;
    }
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof kChars - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = base;
        for (int i = 0; i < 6; ++i) name += kChars[pick(random)];
        std::string full;
        if (!resolve(c, path, name.c_str(), true, full)) return 0;
        int fd = fs().open(full.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            failErrno(c, errno);
            return 0;
        }
        OpenFile f;
        f.fd = fd;
        f.path = full;
        f.mode = ufile::kRead | ufile::kWrite;
        struct stat st {};
        fs().fstat(fd, &st);
        f.device = st.st_dev;
        f.inode = st.st_ino;
        fs().lock(fd, F_WRLCK);
        ensureStopHook();
        UId id = toolkit::allocateId(toolkit::IdKind::File);
        files().files.emplace(id, std::move(f));
        std::memcpy(nameBuffer, name.c_str(), name.size() + 1);
        return id;
    }
    fail(c, ustatus::kFileExists, EEXIST);
    return 0;
}

bool UFILELINK(Client& c, UId path, const char* existingName, const char* newName) {
    if (!begin(c, "UFILELINK")) return false;
    std::string from, to;
    if (!resolve(c, path, existingName, true, from) || !resolve(c, path, newName, true, to))
        return false;
    if (parentOf(from) != parentOf(to)) {
        fail(c, ustatus::kFileBadPath, EXDEV);
        return false;
    }
    if (fs().link(from.c_str(), to.c_str()) == 0) return true;
    switch (errno) {
    case EEXIST:
        fail(c, ustatus::kFileExists, EEXIST);
        return false;
    case EPERM:
    case EMLINK:
    case EXDEV:
    case ENOTSUP:
    case ENOSYS:
        return copyFile(c, from, to);
    default:
        failErrno(c, errno);
        return false;
    }
}

// ---- safe saving ----

bool UFILERENAMENEW(Client& c, UId path, const char* oldName, const char* newName) {
    if (!begin(c, "UFILERENAMENEW")) return false;
    std::string from, to;
    if (!resolve(c, path, oldName, true, from) || !resolve(c, path, newName, true, to))
        return false;
    std::string folder = parentOf(from);
    if (folder != parentOf(to)) {
        fail(c, ustatus::kFileBadPath, EXDEV);
        return false;
    }
    auto failed = [&](int error) {
        if (error == EEXIST)
            fail(c, ustatus::kFileExists, EEXIST);
        else
            failErrno(c, error);
        return false;
    };
    if (fs().renameNoReplace(from.c_str(), to.c_str()) != 0) {
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return failed(errno);
        if (fs().link(from.c_str(), to.c_str()) == 0) {
            // The file now has both names; the old one is let go.
            fs().unlink(from.c_str());
        } else {
            if (errno != EPERM && errno != EMLINK && errno != ENOTSUP && errno != ENOSYS) return failed(errno);
            int fd = fs().open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) return failed(errno);
            fs().close(fd);
            if (fs().rename(from.c_str(), to.c_str()) != 0) {
                int error = errno;
                fs().unlink(to.c_str());
                return failed(error);
            }
        }
    }
    // The new name must survive a crash.
    syncFolder(folder);
    return true;
}

uint32_t UFILELINKTARGET(Client& c, UId path, const char* name, char* buffer, uint32_t size) {
    if (!begin(c, "UFILELINKTARGET")) return 0;
    std::string full;
    if (!resolve(c, path, name, false, full)) return 0;
    // As many links in a row as the system itself follows.
    constexpr int kMostLinks = 40;
    bool followed = false;
    for (int hop = 0;; ++hop) {
        struct stat st {};
        if (fs().lstat(full.c_str(), &st) != 0) {
            if (errno == ENOENT) break;  // a link to nothing: it leads there all the same
            failErrno(c, errno);
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) break;
        if (hop == kMostLinks) {
            failErrno(c, ELOOP);
            return 0;
        }
        std::string target;
        if (fs().readLink(full.c_str(), target) != 0) {
            failErrno(c, errno);
            return 0;
        }
        if (target.empty()) {
            fail(c, ustatus::kFileBadPath, ENOENT);
            return 0;
        }
        // A relative link is read from the folder the link is in.
        full = target[0] == '/' ? target : withSlash(parentOf(full)) + target;
        followed = true;
    }
    if (!followed) return 0;
    auto slash = full.rfind('/');
    std::string last = full.substr(slash + 1);
    if (last.empty() || last == "." || last == "..") {
        fail(c, ustatus::kFileBadPath, EISDIR);
        return 0;
    }
    // The system's path goes back in the program's spelling, like every name
    // a file call hands back.
    std::string absolute;
    if (!toolkit::programFileName(withSlash(absoluteOf(full.substr(0, slash == 0 ? 1 : slash))) + last,
                                  absolute)) {
        fail(c, ustatus::kFileBadPath, EILSEQ);
        return 0;
    }
    if (absolute.size() > ufile::kMaxPath || last.size() > ufile::kMaxName) {
        fail(c, ustatus::kFileNameTooLong, ENAMETOOLONG);
        return 0;
    }
    return handBack(c, absolute, buffer, size);
}

bool UFILECOPYACCESS(Client& c, UId path, const char* fromName, const char* toName) {
    if (!begin(c, "UFILECOPYACCESS")) return false;
    std::string from, to;
    if (!resolve(c, path, fromName, false, from) || !resolve(c, path, toName, false, to)) return false;
    struct stat st {};
    if (fs().stat(from.c_str(), &st) != 0) {
        failErrno(c, errno);
        return false;
    }
    // The owner first: a change of owner may clear the set-id bits.
    if (fs().chown(to.c_str(), st.st_uid, st.st_gid) != 0 && errno == EPERM)
        fs().chown(to.c_str(), static_cast<uid_t>(-1), st.st_gid);
    if (fs().chmod(to.c_str(), st.st_mode & 07777) != 0) {
        failErrno(c, errno);
        return false;
    }
    return true;
}

// ---- open files ----

UId UFILEOPEN(Client& c, UId path, const char* name, uint16_t mode) {
    if (!begin(c, "UFILEOPEN")) return 0;
    if ((mode & (ufile::kRead | ufile::kWrite)) == 0) {
        fail(c, ustatus::kFileBadPath, EINVAL);
        return 0;
    }
    OpenFile f;
    if (!resolve(c, path, name, false, f.path)) return 0;
    f.mode = mode & (ufile::kRead | ufile::kWrite);
    if (!openDescriptor(c, f)) return 0;
    ensureStopHook();
    UId id = toolkit::allocateId(toolkit::IdKind::File);
    files().files.emplace(id, std::move(f));
    return id;
}

bool UFILECLOSE(Client& c, UId file) {
    if (!begin(c, "UFILECLOSE")) return false;
    OpenFile* f = findFile(c, file);
    if (!f) return false;
    OpenFile closing = std::move(*f);
    files().files.erase(file);
    toolkit::releaseId(file);
    if (closing.suspended) return true;
    int error = 0;
    // Special files cannot be synced; that is no failure of the data.
    if (closing.written && fs().sync(closing.fd) != 0 && errno != EINVAL && errno != EROFS)
        error = errno;
    if (closeDescriptor(closing.fd, closing.device, closing.inode) != 0 && !error) error = errno;
    if (error) {
        failErrno(c, error);
        return false;
    }
    return true;
}

uint32_t UFILEREAD(Client& c, UId file, void* buffer, uint32_t count) {
    if (!begin(c, "UFILEREAD")) return 0;
    OpenFile* f = findFile(c, file);
    if (!f || !resumeIfSuspended(c, *f)) return 0;
    if (count > 0 && !buffer) {
        fail(c, ustatus::kFileBadPath, EINVAL);
        return 0;
    }
    auto* out = static_cast<char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = fs().read(f->fd, out + done, count - done);
        if (n < 0) {
            failErrno(c, errno);
            return done;
        }
        if (n == 0) {
            fail(c, ustatus::kFileEOF);
            return done;
        }
        done += static_cast<uint32_t>(n);
    }
    return done;
}

uint32_t UFILEWRITE(Client& c, UId file, const void* buffer, uint32_t count) {
    if (!begin(c, "UFILEWRITE")) return 0;
    OpenFile* f = findFile(c, file);
    if (!f || !resumeIfSuspended(c, *f)) return 0;
    if (count > 0 && !buffer) {
        fail(c, ustatus::kFileBadPath, EINVAL);
        return 0;
    }
    auto* in = static_cast<const char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = fs().write(f->fd, in + done, count - done);
        if (n <= 0) {
            failErrno(c, n < 0 ? errno : ENOSPC);
            break;
        }
        f->written = true;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

int32_t UFILETELL(Client& c, UId file) {
    if (!begin(c, "UFILETELL")) return 0;
    OpenFile* f = findFile(c, file);
    if (!f) return 0;
    off_t position = f->suspended ? f->savedPosition : fs().seek(f->fd, 0, SEEK_CUR);
    if (position < 0) {
        failErrno(c, errno);
        return 0;
    }
    if (position > INT32_MAX) {
        fail(c, ustatus::kFileOther, EOVERFLOW);
        return 0;
    }
    return static_cast<int32_t>(position);
}

bool UFILESEEK(Client& c, UId file, int32_t position) {
    if (!begin(c, "UFILESEEK")) return false;
    OpenFile* f = findFile(c, file);
    if (!f) return false;
    if (position < 0) {
        fail(c, ustatus::kFileBadPath, EINVAL);
        return false;
    }
    if (!resumeIfSuspended(c, *f)) return false;
    if (fs().seek(f->fd, position, SEEK_SET) < 0) {
        failErrno(c, errno);
        return false;
    }
    return true;
}

bool UFILEQUERYEOF(Client& c, UId file) {
    if (!begin(c, "UFILEQUERYEOF")) return false;
    OpenFile* f = findFile(c, file);
    if (!f) return false;
    struct stat st {};
    off_t position;
    if (f->suspended) {
        position = f->savedPosition;
        if (fs().stat(f->path.c_str(), &st) != 0) {
            failErrno(c, errno);
            return false;
        }
    } else {
        position = fs().seek(f->fd, 0, SEEK_CUR);
        if (position < 0 || fs().fstat(f->fd, &st) != 0) {
            failErrno(c, errno);
            return false;
        }
    }
    return position >= st.st_size;
}

bool UFILESETLENGTH(Client& c, UId file, int32_t length) {
    if (!begin(c, "UFILESETLENGTH")) return false;
    OpenFile* f = findFile(c, file);
    if (!f) return false;
    if (length < 0) {
        fail(c, ustatus::kFileBadPath, EINVAL);
        return false;
    }
    if (!resumeIfSuspended(c, *f)) return false;
    if (fs().truncate(f->fd, length) != 0) {
        failErrno(c, errno);
        return false;
    }
    f->written = true;
    return true;
}

bool UFILESUSPEND(Client& c, UId file) {
    if (!begin(c, "UFILESUSPEND")) return false;
    OpenFile* f = findFile(c, file);
    if (!f) return false;
    if (f->suspended) return true;
    off_t position = fs().seek(f->fd, 0, SEEK_CUR);
    if (position < 0) {
        failErrno(c, errno);
        return false;
    }
    // What was written is made durable before the file is let go.
    if (f->written) fs().sync(f->fd);
    int fd = f->fd;
    f->savedPosition = position;
    f->suspended = true;
    f->fd = -1;
    closeDescriptor(fd, f->device, f->inode);
    return true;
}

bool UFILERESUME(Client& c, UId file) {
    if (!begin(c, "UFILERESUME")) return false;
    OpenFile* f = findFile(c, file);
    if (!f) return false;
    return resumeIfSuspended(c, *f);
}
