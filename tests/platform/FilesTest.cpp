#include "platform/toolkit/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/FileSystem.h"
#include "tests/support/FileText.h"
#include "tests/support/OtherProcessLock.h"

namespace fs = std::filesystem;

namespace {

// Runs an open in a process without root's privileges, so that permissions
// bite even when the tests run as root. Answers the status code, or -1 when
// such a process cannot be had.
int statusOfOpenAsNobody(const fs::path& file, uint16_t mode) {
    int result[2];
    if (pipe(result) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(result[0]);
        int16_t code = -1;
        if (geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0)) {
            Client c;
            UId id = UFILEOPEN(c, 0, file.c_str(), mode);
            code = c.code;
            if (id) UFILECLOSE(c, id);
        }
        (void)!write(result[1], &code, sizeof code);
        _exit(0);
    }
    close(result[1]);
    int16_t code = -1;
    if (read(result[0], &code, sizeof code) != sizeof code) code = -1;
    close(result[0]);
    int status;
    waitpid(pid, &status, 0);
    return code;
}

class ToolkitFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // Open to everyone, so that a process without privileges can reach files in it.
        chmod(root_.c_str(), 0755);
    }
    void TearDown() override {
        toolkit::testing::setFileSystem(nullptr);
        fs::remove_all(root_);
    }
    std::string path(const char* name) const { return (root_ / name).string(); }

    Client c_;
    fs::path root_;
};

TEST_F(ToolkitFiles, OpeningNeverCreatesOrTruncates) {
    EXPECT_EQ(UFILEOPEN(c_, 0, path("missing").c_str(), ufile::kWrite), 0u);
    EXPECT_EQ(c_.code, ustatus::kFileNotFound);
    EXPECT_EQ(c_.detail, ENOENT);
    EXPECT_EQ(c_.component, ucomp::Files);
    EXPECT_FALSE(fs::exists(root_ / "missing"));

    writeAll(root_ / "doc", "0123456789");
    UId id = UFILEOPEN(c_, 0, path("doc").c_str(), ufile::kWrite);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(UFILEWRITE(c_, id, "ab", 2), 2u);
    EXPECT_TRUE(UFILECLOSE(c_, id));
    EXPECT_EQ(readAll(root_ / "doc"), "ab23456789");
}

TEST_F(ToolkitFiles, ReadsToTheEndAndReportsTheEndWithThePartialCount) {
    writeAll(root_ / "doc", "abcdef");
    UId id = UFILEOPEN(c_, 0, path("doc").c_str(), ufile::kRead);
    ASSERT_NE(id, 0u);
    char buffer[16] = {};
    EXPECT_EQ(UFILEREAD(c_, id, buffer, 6), 6u);
    EXPECT_EQ(c_.code, 0);
    EXPECT_TRUE(UFILEQUERYEOF(c_, id));
    ASSERT_TRUE(UFILESEEK(c_, id, 2));
    EXPECT_FALSE(UFILEQUERYEOF(c_, id));
    EXPECT_EQ(UFILEREAD(c_, id, buffer, 16), 4u);
    EXPECT_EQ(c_.code, ustatus::kFileEOF);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    EXPECT_EQ(UFILETELL(c_, id), 6);
    EXPECT_FALSE(UFILESEEK(c_, id, -1));
    EXPECT_EQ(c_.code, ustatus::kFileBadPath);
    EXPECT_TRUE(UFILECLOSE(c_, id));
    // The id is stale once closed.
    EXPECT_EQ(UFILEREAD(c_, id, buffer, 1), 0u);
    EXPECT_EQ(c_.code, ustatus::kFileBadId);
}

TEST_F(ToolkitFiles, SystemErrorsOfRealFilesMapToTheFileCodes) {
    writeAll(root_ / "doc", "x");
    fs::create_directory(root_ / "folder");
    const std::string longName(256, 'n');
    const struct {
        const char* what;
        std::string name;
        uint16_t mode;
        int16_t status;
    } cases[] = {
        {"missing file", path("missing"), ufile::kRead, ustatus::kFileNotFound},
        {"missing folder", path("nowhere/doc"), ufile::kRead, ustatus::kFileNotFound},
        {"a folder read", path("folder"), ufile::kRead, ustatus::kFileBadPath},
        {"a folder written", path("folder"), ufile::kWrite, ustatus::kFileBadPath},
        {"a file used as a folder", path("doc/inner"), ufile::kRead, ustatus::kFileBadPath},
        {"a name of 256 bytes", longName, ufile::kRead, ustatus::kFileNameTooLong},
        {"no mode", path("doc"), 0, ustatus::kFileBadPath},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(UFILEOPEN(c_, 0, t.name.c_str(), t.mode), 0u);
        EXPECT_EQ(c_.code, t.status);
    }
}

TEST_F(ToolkitFiles, PermissionsBiteThroughRealFiles) {
    writeAll(root_ / "unreadable", "secret");
    writeAll(root_ / "readonly", "keep");
    chmod((root_ / "unreadable").c_str(), 0000);
    chmod((root_ / "readonly").c_str(), 0444);
    int unreadable = statusOfOpenAsNobody(root_ / "unreadable", ufile::kRead);
    if (unreadable == -1) GTEST_SKIP() << "no unprivileged process can be had to test permissions";
    EXPECT_EQ(unreadable, ustatus::kFileAccess);
    EXPECT_EQ(statusOfOpenAsNobody(root_ / "readonly", ufile::kWrite), ustatus::kFileAccess);
    EXPECT_EQ(statusOfOpenAsNobody(root_ / "readonly", ufile::kRead), 0);
}

TEST_F(ToolkitFiles, AFullDiskCutsTheWriteShortWithItsCode) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available";
    UId id = UFILEOPEN(c_, 0, "/dev/full", ufile::kWrite);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(UFILEWRITE(c_, id, "abc", 3), 0u);
    EXPECT_EQ(c_.code, ustatus::kFileOther);
    EXPECT_EQ(c_.detail, ENOSPC);
    UFILECLOSE(c_, id);
}

// Fails the chosen operation with the chosen errno; everything else is real.
class FailingFileSystem : public toolkit::FileSystem {
public:
    int failOpen = 0, failWriteAfter = -1, failSync = 0;
    int open(const char* path, int flags, mode_t mode) override {
        if (failOpen) {
            errno = failOpen;
            return -1;
        }
        return FileSystem::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* buffer, size_t count) override {
        if (failWriteAfter >= 0) {
            if (failWriteAfter == 0) {
                errno = EIO;
                return -1;
            }
            count = std::min(count, static_cast<size_t>(failWriteAfter));
            failWriteAfter -= static_cast<int>(count);
        }
        return FileSystem::write(fd, buffer, count);
    }
    int sync(int fd) override {
        if (failSync) {
            errno = failSync;
            return -1;
        }
        return FileSystem::sync(fd);
    }
};

TEST_F(ToolkitFiles, EveryErrnoHasItsCodeAndStaysInTheDetailWord) {
    writeAll(root_ / "doc", "x");
    FailingFileSystem failing;
    toolkit::testing::setFileSystem(&failing);
    const struct {
        int error;
        int16_t status;
    } cases[] = {
        {ENOENT, 1026}, {ENOTDIR, 1027}, {EINVAL, 1027}, {EISDIR, 1027}, {ENAMETOOLONG, 1028},
        {EACCES, 1029}, {EPERM, 1029},   {EIO, 1034},    {EROFS, 1037},  {EMFILE, 1040},
        {ENFILE, 1040}, {ENOSPC, 1031},  {EBUSY, 1031},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.error);
        failing.failOpen = t.error;
        EXPECT_EQ(UFILEOPEN(c_, 0, path("doc").c_str(), ufile::kRead), 0u);
        EXPECT_EQ(c_.code, t.status);
        EXPECT_EQ(c_.detail, t.error);
    }
}

TEST_F(ToolkitFiles, AShortWriteAndAFailedSyncAreReported) {
    writeAll(root_ / "doc", "");
    FailingFileSystem failing;
    toolkit::testing::setFileSystem(&failing);
    UId id = UFILEOPEN(c_, 0, path("doc").c_str(), ufile::kWrite);
    ASSERT_NE(id, 0u);
    failing.failWriteAfter = 5;
    EXPECT_EQ(UFILEWRITE(c_, id, "0123456789", 10), 5u);
    EXPECT_EQ(c_.code, ustatus::kFileIO);
    failing.failSync = EIO;
    EXPECT_FALSE(UFILECLOSE(c_, id));
    EXPECT_EQ(c_.code, ustatus::kFileIO);
    // Closed all the same: the id is gone.
    EXPECT_FALSE(UFILECLOSE(c_, id));
    EXPECT_EQ(c_.code, ustatus::kFileBadId);
}

TEST_F(ToolkitFiles, OpenFilesAreLockedAgainstOtherProcesses) {
    writeAll(root_ / "doc", "data");
    const fs::path doc = root_ / "doc";
    {
        // Another program reading: we may read, not write.
        OtherProcessLock reader(doc, F_RDLCK);
        ASSERT_TRUE(reader.locked());
        UId id = UFILEOPEN(c_, 0, doc.c_str(), ufile::kRead);
        EXPECT_NE(id, 0u);
        UFILECLOSE(c_, id);
        EXPECT_EQ(UFILEOPEN(c_, 0, doc.c_str(), ufile::kWrite), 0u);
        EXPECT_EQ(c_.code, ustatus::kFileLocked);
    }
    {
        OtherProcessLock writer(doc, F_WRLCK);
        ASSERT_TRUE(writer.locked());
        EXPECT_EQ(UFILEOPEN(c_, 0, doc.c_str(), ufile::kRead), 0u);
        EXPECT_EQ(c_.code, ustatus::kFileLocked);
    }
    // Ours never conflict with each other, and closing one keeps the others' lock.
    UId writing = UFILEOPEN(c_, 0, doc.c_str(), ufile::kWrite);
    ASSERT_NE(writing, 0u);
    UId reading = UFILEOPEN(c_, 0, doc.c_str(), ufile::kRead);
    ASSERT_NE(reading, 0u);
    EXPECT_FALSE(otherProcessCanLock(doc, F_RDLCK));
    EXPECT_TRUE(UFILECLOSE(c_, reading));
    EXPECT_FALSE(otherProcessCanLock(doc, F_RDLCK));
    EXPECT_TRUE(UFILECLOSE(c_, writing));
    EXPECT_TRUE(otherProcessCanLock(doc, F_WRLCK));
}

TEST_F(ToolkitFiles, SuspendingLetsGoOfTheFileAndResumingRestoresThePosition) {
    writeAll(root_ / "doc", "abcdef");
    const fs::path doc = root_ / "doc";
    UId id = UFILEOPEN(c_, 0, doc.c_str(), ufile::kRead | ufile::kWrite);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(UFILESEEK(c_, id, 3));
    EXPECT_FALSE(otherProcessCanLock(doc, F_RDLCK));
    ASSERT_TRUE(UFILESUSPEND(c_, id));
    EXPECT_TRUE(otherProcessCanLock(doc, F_WRLCK));
    EXPECT_EQ(UFILETELL(c_, id), 3);
    // A read resumes it first.
    char buffer[3];
    EXPECT_EQ(UFILEREAD(c_, id, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "def");
    EXPECT_FALSE(otherProcessCanLock(doc, F_RDLCK));
    // A file that vanished while suspended cannot come back.
    ASSERT_TRUE(UFILESUSPEND(c_, id));
    fs::remove(doc);
    EXPECT_FALSE(UFILERESUME(c_, id));
    EXPECT_EQ(c_.code, ustatus::kFileNotFound);
    EXPECT_TRUE(UFILECLOSE(c_, id));
}

TEST_F(ToolkitFiles, FoldersNamesAndTheirLimits) {
    UId folder = UFILEMAKEPATH(c_, root_.c_str());
    ASSERT_NE(folder, 0u);
    char buffer[4096];
    uint32_t length = UFILEGETPATHNAME(c_, folder, buffer, sizeof buffer);
    std::string expected = fs::canonical(root_).string() + "/";
    EXPECT_EQ(std::string(buffer, length), expected);
    EXPECT_EQ(UFILEGETPATHNAME(c_, folder, buffer, static_cast<uint32_t>(expected.size())), 0u);
    EXPECT_EQ(c_.code, ustatus::kFileNameTooLong);

    // A name of 255 bytes is whole; one more is refused, never cut.
    std::string name255(255, 'a'), name256(256, 'a');
    EXPECT_TRUE(UFILECREATE(c_, folder, name255.c_str(), 0, 511));
    EXPECT_TRUE(fs::exists(root_ / name255));
    EXPECT_EQ(UFILEEXISTS(c_, folder, name255.c_str()), 1);
    EXPECT_FALSE(UFILECREATE(c_, folder, name256.c_str(), 0, 511));
    EXPECT_EQ(c_.code, ustatus::kFileNameTooLong);
    EXPECT_EQ(UFILEEXISTS(c_, folder, "sub/doc"), 0);
    EXPECT_EQ(c_.code, ustatus::kFileBadPath);
    // Created files are data: never executable.
    EXPECT_EQ(fs::status(root_ / name255).permissions() &
                  (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
              fs::perms::none);
    EXPECT_FALSE(UFILECREATE(c_, folder, name255.c_str(), 0, 511));
    EXPECT_EQ(c_.code, ustatus::kFileExists);

    fs::create_directory(root_ / "sub");
    EXPECT_EQ(UFILEEXISTS(c_, folder, "sub"), 2);
    EXPECT_EQ(UFILEEXISTS(c_, folder, "nothing"), 0);
    EXPECT_EQ(c_.code, 0);

    // Counted: a second owner keeps the id alive.
    EXPECT_EQ(UFILEUSEPATH(c_, folder), folder);
    EXPECT_TRUE(UFILERELEASEPATH(c_, folder));
    EXPECT_EQ(UFILEEXISTS(c_, folder, name255.c_str()), 1);
    EXPECT_TRUE(UFILERELEASEPATH(c_, folder));
    EXPECT_FALSE(UFILERELEASEPATH(c_, folder));
    EXPECT_EQ(c_.code, ustatus::kFileBadId);
    EXPECT_EQ(UFILEEXISTS(c_, folder, name255.c_str()), 0);
    EXPECT_EQ(c_.code, ustatus::kFileBadId);

    EXPECT_EQ(UFILEMAKEPATH(c_, (root_ / name255).c_str()), 0u);
    EXPECT_EQ(c_.code, ustatus::kFileBadPath);
    EXPECT_EQ(UFILEMAKEPATH(c_, (root_ / "none").c_str()), 0u);
    EXPECT_EQ(c_.code, ustatus::kFileNotFound);
}

TEST_F(ToolkitFiles, NamesAreTheProgramsCodePageInsideAndUtf8OnDisk) {
    // "Größe.VLT" in a folder "Ordner ä": code page 1252 in the program.
    const std::string diskFolder = (fs::canonical(root_) / "Ordner \xC3\xA4").string();
    const std::string folderName = fs::canonical(root_).string() + "/Ordner \xE4";
    fs::create_directory(diskFolder);
    const std::string name = "Gr\xF6\xDF" "e.VLT";
    EXPECT_TRUE(UFILECREATE(c_, 0, (folderName + "/" + name).c_str(), 0, 511)) << c_.code;
    EXPECT_TRUE(fs::is_regular_file(diskFolder + "/Gr\xC3\xB6\xC3\x9F" "e.VLT"));
    const UId folder = UFILEMAKEPATH(c_, folderName.c_str());
    ASSERT_NE(folder, 0u) << c_.code;
    EXPECT_EQ(UFILEEXISTS(c_, folder, name.c_str()), 1);
    char buffer[4096];
    uint32_t length = UFILEGETPATHNAME(c_, folder, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, length), folderName + "/");
    UFileAttrs attrs{};
    attrs.fullPath = buffer;
    attrs.fullPathSize = sizeof buffer;
    ASSERT_TRUE(UFILEGETATTRS(c_, folder, name.c_str(), &attrs, ufile::kAttrFullPath | ufile::kAttrFullPathLength));
    EXPECT_EQ(std::string(buffer), folderName + "/" + name);
    EXPECT_TRUE(UFILERELEASEPATH(c_, folder));

    // A folder whose name the code page cannot spell is refused by name,
    // never handed back changed.
    const fs::path foreign = root_ / "\xE6\x97\xA5\xE6\x9C\xAC";
    setenv("VELTRANE_HOME", foreign.c_str(), 1);
    EXPECT_TRUE(UFILECREATE(c_, ufile::kFolderSystem, "VLT.INI", 0, 511));
    EXPECT_EQ(UFILEGETPATHNAME(c_, ufile::kFolderSystem, buffer, sizeof buffer), 0u);
    EXPECT_EQ(c_.code, ustatus::kFileBadPath);
    EXPECT_FALSE(UFILEGETATTRS(c_, ufile::kFolderSystem, "VLT.INI", &attrs, ufile::kAttrFullPath));
    EXPECT_EQ(c_.code, ustatus::kFileBadPath);
    unsetenv("VELTRANE_HOME");
}

TEST_F(ToolkitFiles, TheWindowsDirectoryIsMadeOnFirstWrite) {
    fs::path home = root_ / "config" / "veltrane";
    setenv("VELTRANE_HOME", home.c_str(), 1);
    EXPECT_EQ(UFILEEXISTS(c_, ufile::kFolderSystem, "VLT.INI"), 0);
    EXPECT_FALSE(fs::exists(home));
    EXPECT_TRUE(UFILECREATE(c_, ufile::kFolderSystem, "VLT.INI", 0, 511));
    EXPECT_TRUE(fs::is_regular_file(home / "VLT.INI"));
    char buffer[4096];
    uint32_t n = UFILEGETPATHNAME(c_, ufile::kFolderSystem, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), home.string() + "/");
    unsetenv("VELTRANE_HOME");
}

TEST_F(ToolkitFiles, AttributesAreReadAndSet) {
    writeAll(root_ / "doc", "12345");
    UFileAttrs attrs;
    char full[4096];
    attrs.fullPath = full;
    attrs.fullPathSize = sizeof full;
    ASSERT_TRUE(UFILEGETATTRS(c_, 0, path("doc").c_str(), &attrs, ufile::kAttrAll | ufile::kAttrFullPath));
    EXPECT_EQ(attrs.size, 5u);
    EXPECT_TRUE(attrs.flags & ufile::kFlagSizeValid);
    EXPECT_FALSE(attrs.flags & ufile::kFlagReadOnly);
    std::string canonical = fs::canonical(root_ / "doc").string();
    EXPECT_EQ(std::string(full), canonical);
    EXPECT_EQ(attrs.fullPathLength, canonical.size());

    // A buffer one byte short of the path is refused, not filled with a cut path.
    UFileAttrs small;
    char tiny[8] = "xxxxxxx";
    small.fullPath = tiny;
    small.fullPathSize = sizeof tiny;
    EXPECT_FALSE(UFILEGETATTRS(c_, 0, path("doc").c_str(), &small, ufile::kAttrFullPath));
    EXPECT_EQ(c_.code, ustatus::kFileNameTooLong);
    EXPECT_STREQ(tiny, "xxxxxxx");

    attrs.modTime = 1000000000;
    attrs.flags |= ufile::kFlagReadOnly;
    ASSERT_TRUE(UFILESETATTRS(c_, 0, path("doc").c_str(), &attrs, ufile::kAttrAll));
    UFileAttrs again;
    ASSERT_TRUE(UFILEGETATTRS(c_, 0, path("doc").c_str(), &again, ufile::kAttrAll));
    EXPECT_EQ(again.modTime, 1000000000u);
    EXPECT_TRUE(again.flags & ufile::kFlagReadOnly);
    again.flags &= ~ufile::kFlagReadOnly;
    ASSERT_TRUE(UFILESETATTRS(c_, 0, path("doc").c_str(), &again, ufile::kAttrAll));
    EXPECT_EQ(access(path("doc").c_str(), W_OK), 0);

    EXPECT_FALSE(UFILEGETATTRS(c_, 0, path("missing").c_str(), &attrs, ufile::kAttrAll));
    EXPECT_EQ(c_.code, ustatus::kFileNotFound);
}

TEST_F(ToolkitFiles, RenameLinkDeleteAndUniqueFilesForSafeSaving) {
    UId folder = UFILEMAKEPATH(c_, root_.c_str());
    ASSERT_NE(folder, 0u);
    writeAll(root_ / "old", "new contents");
    writeAll(root_ / "target", "old contents");
    EXPECT_TRUE(UFILERENAME(c_, folder, "old", "target"));
    EXPECT_EQ(readAll(root_ / "target"), "new contents");
    EXPECT_FALSE(fs::exists(root_ / "old"));
    fs::create_directory(root_ / "sub");
    writeAll(root_ / "a", "a");
    EXPECT_FALSE(UFILERENAME(c_, 0, path("a").c_str(), path("sub/a").c_str()));
    EXPECT_EQ(c_.code, ustatus::kFileBadPath);

    EXPECT_TRUE(UFILELINK(c_, folder, "target", "backup"));
    EXPECT_TRUE(UFILESAMEFILE(c_, folder, "target", folder, "backup"));
    EXPECT_FALSE(UFILESAMEFILE(c_, folder, "target", folder, "a"));
    EXPECT_FALSE(UFILELINK(c_, folder, "target", "a"));
    EXPECT_EQ(c_.code, ustatus::kFileExists);

    char name[64];
    UId temp = UFILECREATEUNIQUE(c_, folder, "VLT", name, sizeof name);
    ASSERT_NE(temp, 0u);
    EXPECT_EQ(std::strlen(name), 9u);
    EXPECT_EQ(std::string(name, 3), "VLT");
    EXPECT_EQ(UFILEWRITE(c_, temp, "tmp", 3), 3u);
    EXPECT_TRUE(UFILECLOSE(c_, temp));
    EXPECT_EQ(readAll(root_ / name), "tmp");
    EXPECT_EQ(UFILECREATEUNIQUE(c_, folder, "VLT", name, 9), 0u);
    EXPECT_EQ(c_.code, ustatus::kFileNameTooLong);

    EXPECT_TRUE(UFILEDELETE(c_, folder, "backup"));
    EXPECT_FALSE(fs::exists(root_ / "backup"));
    EXPECT_FALSE(UFILEDELETE(c_, folder, "backup"));
    EXPECT_EQ(c_.code, ustatus::kFileNotFound);
    EXPECT_FALSE(UFILEDELETE(c_, folder, "sub"));
    EXPECT_EQ(c_.code, ustatus::kFileBadPath);
    UFILERELEASEPATH(c_, folder);
}

// A file system that refuses hard links, as some do.
class NoLinksFileSystem : public toolkit::FileSystem {
public:
    int link(const char*, const char*) override {
        errno = EPERM;
        return -1;
    }
};

TEST_F(ToolkitFiles, WhereLinksAreRefusedALinkIsACopy) {
    writeAll(root_ / "doc", "contents");
    fs::permissions(root_ / "doc", fs::perms(0600));
    NoLinksFileSystem noLinks;
    toolkit::testing::setFileSystem(&noLinks);
    EXPECT_TRUE(UFILELINK(c_, 0, path("doc").c_str(), path("copy").c_str()));
    EXPECT_EQ(readAll(root_ / "copy"), "contents");
    EXPECT_EQ(fs::status(root_ / "copy").permissions(), fs::perms(0600));
    EXPECT_FALSE(UFILESAMEFILE(c_, 0, path("doc").c_str(), 0, path("copy").c_str()));
    EXPECT_FALSE(UFILELINK(c_, 0, path("doc").c_str(), path("copy").c_str()));
    EXPECT_EQ(c_.code, ustatus::kFileExists);
    EXPECT_EQ(readAll(root_ / "copy"), "contents");
}

// A file system that cannot rename without replacing, and perhaps has no
// hard links either.
class NoReplaceRenameFileSystem : public toolkit::FileSystem {
public:
    bool links = true;
    int renameNoReplace(const char*, const char*) override {
        errno = EINVAL;
        return -1;
    }
    int link(const char* existing, const char* created) override {
        if (links) return FileSystem::link(existing, created);
        errno = EPERM;
        return -1;
    }
};

TEST_F(ToolkitFiles, ARenameToANewNameNeverReplacesAFileThere) {
    NoReplaceRenameFileSystem withLinks, withNothing;
    withNothing.links = false;
    const struct {
        const char* name;
        toolkit::FileSystem* fs;
    } cases[] = {{"the system's own", nullptr}, {"by a link", &withLinks}, {"by claiming the name", &withNothing}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(root_ / "f");
        fs::create_directory(root_ / "f");
        UId folder = UFILEMAKEPATH(c_, (root_ / "f").c_str());
        ASSERT_NE(folder, 0u);
        toolkit::testing::setFileSystem(k.fs);
        writeAll(root_ / "f" / "temp", "ours");
        EXPECT_TRUE(UFILERENAMENEW(c_, folder, "temp", "doc"));
        EXPECT_EQ(readAll(root_ / "f" / "doc"), "ours");
        EXPECT_FALSE(fs::exists(root_ / "f" / "temp"));

        writeAll(root_ / "f" / "temp", "ours again");
        EXPECT_FALSE(UFILERENAMENEW(c_, folder, "temp", "doc"));
        EXPECT_EQ(c_.code, ustatus::kFileExists);
        EXPECT_EQ(readAll(root_ / "f" / "doc"), "ours");
        EXPECT_EQ(readAll(root_ / "f" / "temp"), "ours again");
        EXPECT_FALSE(UFILERENAMENEW(c_, folder, "missing", "other"));
        EXPECT_EQ(c_.code, ustatus::kFileNotFound);
        EXPECT_FALSE(fs::exists(root_ / "f" / "other"));
        toolkit::testing::setFileSystem(nullptr);
        UFILERELEASEPATH(c_, folder);
    }
}

TEST_F(ToolkitFiles, ALinkIsFollowedToWhereItLeads) {
    fs::create_directory(root_ / "real");
    writeAll(root_ / "real" / "doc", "x");
    fs::create_symlink("real/doc", root_ / "relative");
    fs::create_symlink(root_ / "real" / "doc", root_ / "absolute");
    fs::create_symlink("relative", root_ / "chain");
    fs::create_symlink("real/missing", root_ / "dangling");
    fs::create_symlink("loop", root_ / "loop");
    const std::string real = fs::canonical(root_ / "real").string();
    const struct {
        const char* name;
        std::string leads;  // empty: no link
        int16_t code;
    } cases[] = {
        {"real/doc", "", 0},
        {"relative", real + "/doc", 0},
        {"absolute", real + "/doc", 0},
        {"chain", real + "/doc", 0},
        {"dangling", real + "/missing", 0},
        {"missing", "", 0},
        {"loop", "", ustatus::kFileOther},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        char buffer[4096] = "untouched";
        const uint32_t length = UFILELINKTARGET(c_, 0, path(k.name).c_str(), buffer, sizeof buffer);
        EXPECT_EQ(c_.code, k.code);
        EXPECT_EQ(length, k.leads.size());
        EXPECT_EQ(std::string(buffer), k.leads.empty() ? "untouched" : k.leads);
    }
    char small[8];
    EXPECT_EQ(UFILELINKTARGET(c_, 0, path("relative").c_str(), small, sizeof small), 0u);
    EXPECT_EQ(c_.code, ustatus::kFileNameTooLong);

    // Where the link leads comes back in the program's spelling, like every
    // name a file call hands back ("Größe" on disk in UTF-8).
    fs::create_symlink(root_ / "real" / "Gr\xC3\xB6\xC3\x9F" "e", root_ / "accented");
    char buffer[4096];
    const std::string accented = real + "/Gr\xF6\xDF" "e";
    EXPECT_EQ(UFILELINKTARGET(c_, 0, path("accented").c_str(), buffer, sizeof buffer), accented.size());
    EXPECT_EQ(std::string(buffer), accented);
}

TEST_F(ToolkitFiles, PipesAndDevicesAreNeitherFilesNorFolders) {
    writeAll(root_ / "doc", "x");
    fs::create_directory(root_ / "folder");
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    const struct {
        std::string path;
        uint8_t flags;
    } cases[] = {{path("doc"), 0},
                 {path("folder"), ufile::kFlagFolder},
                 {path("pipe"), ufile::kFlagSpecial},
                 {"/dev/null", ufile::kFlagSpecial}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.path);
        UFileAttrs attrs;
        ASSERT_TRUE(UFILEGETATTRS(c_, 0, k.path.c_str(), &attrs, 0));
        EXPECT_EQ(attrs.flags & (ufile::kFlagFolder | ufile::kFlagSpecial), k.flags);
    }
}

TEST_F(ToolkitFiles, SetLengthIsTheOnlyWayToShortenAFile) {
    writeAll(root_ / "doc", "0123456789");
    UId id = UFILEOPEN(c_, 0, path("doc").c_str(), ufile::kRead | ufile::kWrite);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(UFILESETLENGTH(c_, id, 4));
    EXPECT_TRUE(UFILECLOSE(c_, id));
    EXPECT_EQ(readAll(root_ / "doc"), "0123");
}

}  // namespace
