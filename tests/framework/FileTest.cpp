#include "framework/File.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/FileLocation.h"
#include "framework/Globals.h"
#include "platform/toolkit/FileSystem.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/framework/Raised.h"
#include "tests/support/FileText.h"
#include "tests/support/OtherProcessLock.h"
#include "tests/support/SeamFiles.h"

namespace fs = std::filesystem;

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-vfile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        folder_ = UFILEMAKEPATH(gClient, root_.c_str());
        ASSERT_NE(folder_, 0u);
    }
    void TearDown() override {
        toolkit::testing::setFileSystem(nullptr);
        UFILERELEASEPATH(gClient, folder_);
        fs::remove_all(root_);
    }
    // A file on a location in the test folder; the file owns it.
    VFile* fileNamed(const char* name) {
        UFILEUSEPATH(gClient, folder_);
        auto* file = new VFile(new VFileSpec(folder_, name));
        file->FreeSpecOnDestroy(true);
        return file;
    }

    fs::path root_;
    UId folder_ = 0;
};

TEST_F(FileTest, LocationsHoldNamesOfUpTo255BytesAndRefuseLongerOnes) {
    std::string name255(255, 'a'), name256(256, 'b');
    VFileSpec* spec = new VFileSpec(0, name255.c_str());
    EXPECT_EQ(std::string(spec->GetPathName()), name255);
    char buffer[256];
    spec->GetFileName(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), name255);
    // A buffer too small for the name is refused, not filled with a cut name.
    char small[10] = "unchanged";
    EXPECT_EQ(RaisedBy([&] { spec->GetFileName(small, sizeof small); }).error,
              ustatus::kFileNameTooLong);
    EXPECT_STREQ(small, "unchanged");

    EXPECT_EQ(RaisedBy([&] { spec->SetPathIDandName(0, name256.c_str()); }).error,
              ustatus::kFileNameTooLong);
    EXPECT_EQ(std::string(spec->GetPathName()), name255);
    EXPECT_EQ(RaisedBy([&] { (new VFileSpec(0, name256.c_str()))->Free(); }).error,
              ustatus::kFileNameTooLong);

    // Nothing for no path and no name; a new pair releases the old path.
    UFILEUSEPATH(gClient, folder_);
    spec->SetPathIDandName(folder_, "doc");
    spec->SetPathIDandName(0, nullptr);
    EXPECT_EQ(spec->GetPathid(), folder_);
    spec->SetPathIDandName(0, "other");
    EXPECT_EQ(spec->GetPathid(), 0u);
    EXPECT_TRUE(spec->DestroySpec());
    EXPECT_STREQ(spec->GetPathName(), "");
    spec->Free();
}

TEST_F(FileTest, ALocationOwnsItsPathUntilDestroyed) {
    UFILEUSEPATH(gClient, folder_);
    VFileSpec* spec = new VFileSpec(folder_, "doc");
    writeAll(root_ / "doc", "x");
    EXPECT_TRUE(spec->DoesExist());
    char full[4096];
    spec->GetFullPathName(full, sizeof full);
    EXPECT_EQ(std::string(full), fs::canonical(root_ / "doc").string());
    EXPECT_EQ(spec->GetFullPathNameLength(), static_cast<int16_t>(std::strlen(full)));
    spec->Free();
    // Our own reference is the only one left.
    EXPECT_TRUE(UFILERELEASEPATH(gClient, folder_));
    EXPECT_FALSE(UFILERELEASEPATH(gClient, folder_));
    folder_ = 0;
}

TEST_F(FileTest, OpeningForWritingEmptiesAndForReadingKeeps) {
    writeAll(root_ / "doc", "0123456789");
    VFile* file = fileNamed("doc");
    EXPECT_NE(file->Open(ufile::kRead), 0u);
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(readAll(root_ / "doc"), "0123456789");
    EXPECT_NE(file->Open(ufile::kWrite), 0u);
    EXPECT_EQ(file->Write("ab", 2), 2);
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(readAll(root_ / "doc"), "ab");
    EXPECT_FALSE(file->Close());
    file->Free();
}

TEST_F(FileTest, OpenFailuresLeaveTheFileClosed) {
    writeAll(root_ / "doc", "x");
    VFile* file = fileNamed("doc");
    ASSERT_NE(file->Open(ufile::kRead), 0u);
    EXPECT_EQ(RaisedBy([&] { file->Open(ufile::kRead); }).error, VFILE_ERROR_ALREADY_OPEN);
    EXPECT_TRUE(file->IsOpen());
    file->Close();

    VFile* none = new VFile;
    EXPECT_EQ(RaisedBy([&] { none->Open(ufile::kRead); }).error, VFILE_ERROR_NO_FILE_SPEC);
    VFileSpec* empty = new VFileSpec;
    EXPECT_EQ(RaisedBy([&] { none->Open(ufile::kRead, empty); }).error, VFILE_ERROR_NO_PATH_NAME);
    EXPECT_FALSE(none->IsOpen());
    none->Free();
    empty->Free();

    VFile* missing = fileNamed("missing");
    EXPECT_EQ(RaisedBy([&] { missing->Open(ufile::kRead); }).error, ustatus::kFileNotFound);
    EXPECT_FALSE(missing->IsOpen());
    EXPECT_EQ(missing->GetFileID(), 0u);
    EXPECT_TRUE(missing->CreateAndOpen(ufile::kWrite, nullptr));
    EXPECT_TRUE(missing->IsOpen());
    missing->Close();
    EXPECT_FALSE(missing->Create());
    missing->Free();
    file->Free();
}

TEST_F(FileTest, ReadingNearTheEndAnswersWhatIsThere) {
    writeAll(root_ / "doc", std::string(140, 'z'));
    VFile* file = fileNamed("doc");
    file->Open(ufile::kRead);
    file->SetMark(100);
    EXPECT_EQ(file->GetMark(), 100);
    char buffer[100];
    EXPECT_EQ(file->Read(buffer, 100), 40);
    EXPECT_TRUE(file->IsAtEndOfFile());
    EXPECT_EQ(file->Read(buffer, 100), 0);
    EXPECT_EQ(file->GetEndOfFile(), 140);
    file->Close();
    EXPECT_EQ(file->Read(buffer, 10), 0);
    file->Free();
}

TEST_F(FileTest, AHeldFileComesBackForTheNextUse) {
    writeAll(root_ / "doc", "abcdef");
    VFile* file = fileNamed("doc");
    file->Open(ufile::kRead);
    char buffer[3];
    file->Read(buffer, 2);
    EXPECT_FALSE(file->Resume());
    EXPECT_TRUE(file->Hold());
    EXPECT_EQ(RaisedBy([&] { file->Hold(); }).error, VFILE_ERROR_CANNOT_RESUME);
    EXPECT_TRUE(otherProcessCanLock(root_ / "doc", F_WRLCK));
    EXPECT_EQ(file->Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "cde");
    EXPECT_FALSE(file->IsHeld());

    // A held file whose file has gone cannot be used, but can still be closed.
    EXPECT_TRUE(file->Hold());
    fs::remove(root_ / "doc");
    EXPECT_EQ(RaisedBy([&] { file->Read(buffer, 1); }).error, VFILE_ERROR_CANNOT_RESUME);
    EXPECT_TRUE(file->Close());
    EXPECT_FALSE(file->IsOpen());
    file->Free();
}

// Tells of every file that it is larger than 32 bits can count.
class HugeFileSystem : public toolkit::FileSystem {
public:
    int stat(const char* path, struct stat* st) override {
        int r = FileSystem::stat(path, st);
        if (r == 0) st->st_size = off_t{5} << 30;
        return r;
    }
};

TEST_F(FileTest, TimesAndSizesComeFromTheAttributes) {
    writeAll(root_ / "doc", "12345");
    struct timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 0}};
    utimensat(AT_FDCWD, (root_ / "doc").c_str(), times, 0);
    VFile* file = fileNamed("doc");
    EXPECT_EQ(file->GetModTime(), 1234567890u);
    EXPECT_EQ(file->GetEndOfFile(), 5);
    EXPECT_TRUE(file->IfExists());
    VFile* none = new VFile;
    EXPECT_EQ(RaisedBy([&] { none->GetModTime(); }).error, VFILE_ERROR_NO_FILE_SPEC);
    EXPECT_FALSE(none->IfExists());
    none->Free();

    // A size the attributes cannot give is refused, never answered cut short.
    HugeFileSystem huge;
    toolkit::testing::setFileSystem(&huge);
    EXPECT_EQ(RaisedBy([&] { file->GetEndOfFile(); }).error, VFILE_ERROR_ILLEGAL_ATTR);
    toolkit::testing::setFileSystem(nullptr);
    file->Free();
}

TEST_F(FileTest, CanWriteToLeavesTheFileAsItWas) {
    std::string contents;
    for (int i = 0; i < 1000; ++i) contents += static_cast<char>(i * 7);
    writeAll(root_ / "doc", contents);
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 5}};
    utimensat(AT_FDCWD, (root_ / "doc").c_str(), times, 0);
    struct stat before {};
    stat((root_ / "doc").c_str(), &before);

    VFile* file = fileNamed("doc");
    int16_t flag = 1;
    EXPECT_EQ(file->CanWriteTo(&flag), kCanWrite);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(readAll(root_ / "doc"), contents);
    struct stat after {};
    stat((root_ / "doc").c_str(), &after);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    file->Free();

    SeamFiles seams;
    VFile* missing = fileNamed("missing");
    flag = 1;
    EXPECT_EQ(missing->CanWriteTo(&flag), kCannotRead);
    EXPECT_EQ(flag, 1);
    EXPECT_FALSE(fs::exists(root_ / "missing"));
    EXPECT_TRUE(seams.lines().empty());
    missing->Free();
    VFile* none = new VFile;
    EXPECT_EQ(none->CanWriteTo(&flag), kCanWrite);
    none->Free();
}

TEST_F(FileTest, CanWriteToReportsAFileInUseByAnotherProgram) {
    writeAll(root_ / "doc", "shared");
    OtherProcessLock reader(root_ / "doc", F_RDLCK);
    ASSERT_TRUE(reader.locked());
    SeamFiles seams;
    VFile* file = fileNamed("doc");
    int16_t flag = 0;
    EXPECT_EQ(file->CanWriteTo(&flag), kWriteInUse);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(seams.lines().empty());
    EXPECT_EQ(file->CanWriteTo(&flag), kWriteInUse);
    auto lines = seams.lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_GE(lines[0].size(), 5u);
    EXPECT_EQ(lines[0][0], "msgbox");
    EXPECT_EQ(lines[0][1], "0x30");
    EXPECT_EQ(lines[0][2], "File Error");
    EXPECT_EQ(lines[0][3], "The file is being used by another program.");
    file->Free();
    EXPECT_EQ(readAll(root_ / "doc"), "shared");
}

// Refuses every open with the write bit, with the chosen errno.
class WriteRefusingFileSystem : public toolkit::FileSystem {
public:
    int error = 0;
    int open(const char* path, int flags, mode_t mode) override {
        if ((flags & O_ACCMODE) != O_RDONLY) {
            errno = error;
            return -1;
        }
        return FileSystem::open(path, flags, mode);
    }
};

TEST_F(FileTest, CanWriteToNamesEveryReasonAWriteIsRefused) {
    writeAll(root_ / "doc", "x");
    WriteRefusingFileSystem refusing;
    toolkit::testing::setFileSystem(&refusing);
    const struct {
        int error;
        int16_t answer;
        const char* message;
    } cases[] = {
        {ENOENT, 3, "File was not found."},
        {ENOTDIR, 6, "The path specified is invalid or not accessible."},
        {ENAMETOOLONG, 8, "The path specified is too long to be a legal DOS path."},
        {EACCES, 2, "Access privileges were denied."},
        {ENOSPC, 5, "An operating system error occurred while opening."},
        {EIO, 4, "An I/O error occurred while opening."},
        {EROFS, 9, "The disk is locked."},
        {EMFILE, 7,
         "Too many file are already open on this system, Please close another file before "
         "continuing"},
    };
    VFile* file = fileNamed("doc");
    for (const auto& t : cases) {
        SCOPED_TRACE(t.message);
        SeamFiles seams;
        refusing.error = t.error;
        int16_t flag = 1;
        EXPECT_EQ(file->CanWriteTo(&flag), t.answer);
        EXPECT_EQ(flag, 1);
        auto lines = seams.lines();
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_GE(lines[0].size(), 4u);
        EXPECT_EQ(lines[0][3], t.message);
    }

    // A complaint the table does not name: here a stale id from the write test's open.
    toolkit::testing::setFileSystem(nullptr);
    toolkit::testing::resetFailureCounts();
    toolkit::testing::setFailureSetting("UFILEOPEN:1041:2");
    SeamFiles seams;
    int16_t flag = 1;
    EXPECT_EQ(file->CanWriteTo(&flag), kWriteUnknownError);
    toolkit::testing::setFailureSetting(nullptr);
    EXPECT_EQ(flag, 1);
    auto lines = seams.lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_GE(lines[0].size(), 4u);
    EXPECT_EQ(lines[0][3], "An unknown file error has occurred!");
    file->Free();
    EXPECT_EQ(readAll(root_ / "doc"), "x");
}

}  // namespace
