// Saving documents safely on real files: the new version beside the old one
// until it is complete and flushed, the backup made without removing the
// original, one rename, and, with a failure injected at each step, the
// document file, its backup and the folder exactly as they were.
#include "document/SafeSave.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "platform/toolkit/FileSystem.h"
#include "platform/toolkit/Files.h"
#include "tests/document/WriterFixture.h"
#include "tests/framework/Raised.h"
#include "tests/support/OtherProcessLock.h"

namespace fs = std::filesystem;

namespace {

// Fails one step of a save: the temporary file's creation, a write or the
// flush of it, the link that keeps the backup, the rename of the temporary
// file or of the backup's link. Everything else is real.
class SaveFaults : public toolkit::FileSystem {
public:
    enum class Step { None, Create, Write, Flush, Link, NoLinks, Rename, BackupRename, WriteAccess };
    Step fail = Step::None;
    int nth = 0;          // Write, Flush: only the nth write or flush of a temporary file fails; 0 every one
    std::string refused;  // WriteAccess: the file that cannot be opened for writing
    // A name watched while the document is written: whether it was there
    // at any write, as a file a crash would leave half written.
    std::string watched;
    bool watchedWhileWriting = false;
    std::string theirs;  // made by another program at the first write, when not there yet

    int open(const char* path, int flags, mode_t mode) override {
        if (fail == Step::Create && IsTemp(path) && (flags & O_CREAT)) return Refuse(EACCES);
        if (fail == Step::WriteAccess && refused == path && (flags & O_ACCMODE) != O_RDONLY) return Refuse(EACCES);
        int fd = FileSystem::open(path, flags, mode);
        if (fd >= 0 && IsTemp(path)) temps_.insert(fd);
        return fd;
    }
    int close(int fd) override {
        temps_.erase(fd);
        return FileSystem::close(fd);
    }
    ssize_t write(int fd, const void* buffer, size_t count) override {
        struct stat st {};
        if (!watched.empty() && ::stat(watched.c_str(), &st) == 0) watchedWhileWriting = true;
        if (!theirs.empty() && ::stat(theirs.c_str(), &st) != 0) {
            writeAll(theirs, "another program's work");
            theirs.clear();
        }
        if (fail == Step::Write && temps_.count(fd) && (++writes_ == nth || nth == 0)) return Refuse(ENOSPC);
        return FileSystem::write(fd, buffer, count);
    }
    int sync(int fd) override {
        if (fail == Step::Flush && temps_.count(fd) && (++flushes_ == nth || nth == 0)) return Refuse(EIO);
        return FileSystem::sync(fd);
    }
    int link(const char* existing, const char* created) override {
        if (fail == Step::Link) return Refuse(EIO);
        if (fail == Step::NoLinks) return Refuse(EPERM);  // as file systems without links answer
        return FileSystem::link(existing, created);
    }
    int rename(const char* from, const char* to) override {
        if (fail == Step::Rename && IsTemp(from)) return Refuse(EIO);
        if (fail == Step::BackupRename && std::strstr(from, ".BAK.")) return Refuse(EIO);
        return FileSystem::rename(from, to);
    }

private:
    static bool IsTemp(const char* path) { return std::strstr(path, "XANDRIL") != nullptr; }
    static int Refuse(int error) {
        errno = error;
        return -1;
    }
    std::set<int> temps_;
    int writes_ = 0;
    int flushes_ = 0;
};

// A save whose Save As dialog answers with the names given, in turn, and
// then cancels.
class NamedSave : public VSafeSave {
public:
    NamedSave(OMDocument* document, bool backup, UId folder, std::vector<std::string> names)
        : VSafeSave(document, backup), folder_(folder), names_(std::move(names)) {}
    int asked = 0;

protected:
    bool AskForName(VFileSpec** target) override {
        ++asked;
        if (names_.empty()) return false;
        if (*target) (*target)->Free();
        *target = new VFileSpec(UFILEUSEPATH(gClient, folder_), names_.front().c_str());
        names_.erase(names_.begin());
        return true;
    }

private:
    UId folder_;
    std::vector<std::string> names_;
};

class SafeSave : public WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        folderId_ = UFILEMAKEPATH(gClient, folder_.c_str());
        ASSERT_NE(folderId_, 0u);
        toolkit::testing::setFileSystem(&faults_);
    }
    void TearDown() override {
        toolkit::testing::setFileSystem(nullptr);
        for (OMDocument* d : documents_) d->Free();
        UFILERELEASEPATH(gClient, folderId_);
        WriterTest::TearDown();
    }

    // A new document standing for that file of the folder.
    OMDocument* Document(const char* name) {
        auto* d = new OMDocument;
        d->IOMDocument(new VFileSpec(UFILEUSEPATH(gClient, folderId_), name));
        d->DoInitialState();
        documents_.push_back(d);
        return d;
    }

    // Adds an object, so that each version of a document differs.
    static void Change(OMDocument* d) {
        TObjArray* objects = d->GetDocRoot()->GetDwgPtr(2)->objects;
        int16_t index = objects->InsertObject();
        OMObjectRec* r = objects->GetObjectPtr(index);
        r->shape = 4;
        r->drawing = 2;
        r->visible = 1;
        r->bounds = QDRect{static_cast<int16_t>(10 * index), 10, static_cast<int16_t>(10 * index + 40), 90};
        d->SetChangeCount(d->GetChangeCount() + 1);
    }

    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_)) names.insert(e.path().filename().string());
        return names;
    }
    std::string Contents(const char* name) const { return readAll(fs::path(folder_) / name); }

    // What the message boxes said, as (title, text).
    std::vector<std::pair<std::string, std::string>> Boxes() {
        std::vector<std::pair<std::string, std::string>> boxes;
        for (const auto& line : seams_.lines())
            if (line.size() > 3 && line[0] == "msgbox") boxes.emplace_back(line[2], line[3]);
        return boxes;
    }

    // The name of the file the document's stream now stands for.
    static std::string StreamName(OMDocument* d) {
        auto* stream = dynamic_cast<VFileStream*>(d->fFileStream);
        VFileSpec* spec = stream ? stream->GetFileSpec() : nullptr;
        return spec ? spec->GetPathName() : "";
    }

    SaveFaults faults_;
    UId folderId_ = 0;
    std::vector<OMDocument*> documents_;
};

TEST_F(SafeSave, ANewFileLeavesNoTemporaryFileAndHasNoBackup) {
    OMDocument* d = Document("chart.vlt");
    Change(d);
    ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
    EXPECT_EQ(Files(), (std::set<std::string>{"chart.vlt"}));
    TDocRoot* back = RootFrom(Bytes(Contents("chart.vlt")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetDwgPtr(2)->objects->Size(), 1);
    back->Free();
    // The document stands for its file, as it now is.
    EXPECT_EQ(StreamName(d), "chart.vlt");
    UFileAttrs attrs;
    ASSERT_TRUE(UFILEGETATTRS(gClient, folderId_, "chart.vlt", &attrs, ufile::kAttrAll));
    EXPECT_EQ(d->GetFileTime(), attrs.modTime);
    EXPECT_FALSE(d->IsReadOnly());
}

TEST_F(SafeSave, ThePreviousVersionBecomesTheBackupReplacingAnOlderOne) {
    OMDocument* d = Document("chart.vlt");
    ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
    const std::string first = Contents("chart.vlt");
    Change(d);
    ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
    const std::string second = Contents("chart.vlt");
    EXPECT_NE(second, first);
    EXPECT_EQ(Contents("chart.BAK"), first);
    Change(d);
    ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
    EXPECT_EQ(Contents("chart.BAK"), second);
    EXPECT_EQ(Files(), (std::set<std::string>{"chart.BAK", "chart.vlt"}));

    // Without the setting the backup is left alone.
    Change(d);
    const std::string third = Contents("chart.vlt");
    ASSERT_TRUE(DoNewWriteDocument(d, false, false, 304));
    EXPECT_EQ(Contents("chart.BAK"), second);
    EXPECT_NE(Contents("chart.vlt"), third);
    EXPECT_EQ(Files(), (std::set<std::string>{"chart.BAK", "chart.vlt"}));
}

TEST_F(SafeSave, WhereLinksAreRefusedTheBackupIsACopy) {
    OMDocument* d = Document("chart.vlt");
    ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
    const std::string first = Contents("chart.vlt");
    Change(d);
    faults_.fail = SaveFaults::Step::NoLinks;
    ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
    faults_.fail = SaveFaults::Step::None;
    EXPECT_EQ(Contents("chart.BAK"), first);
    EXPECT_NE(Contents("chart.vlt"), first);
    EXPECT_EQ(Files(), (std::set<std::string>{"chart.BAK", "chart.vlt"}));
}

TEST_F(SafeSave, AFailureAtAnyStepLeavesTheDocumentFileTheBackupAndTheFolderAsTheyWere) {
    const auto writeFailed = std::vector<std::pair<std::string, std::string>>{
        {"File Error", "An error occurred saving this document.  Do you wish to view errors?"},
        {"File Saving Error", "Failed at first attempt to save this document.  Would you like to try and save "
                              "under a different name?\\r\\r(The document file on the disk has not been changed.)"}};
    const struct {
        SaveFaults::Step step;
        int nth;
        const char* name;
        std::vector<std::pair<std::string, std::string>> boxes;
    } cases[] = {
        {SaveFaults::Step::Create, 0, "create",
         {{"File Saving Error", "Failed at first attempt to save this document.  Would you like to try and save "
                                "under a different name?\\r\\r(The document file on the disk has not been changed.)"}}},
        {SaveFaults::Step::Write, 0, "write", writeFailed},
        // A single write that fails loses what the stream held: the file
        // has a hole, whichever step met the failure.
        {SaveFaults::Step::Write, 1, "first write", writeFailed},
        {SaveFaults::Step::Write, 2, "second write", writeFailed},
        {SaveFaults::Step::Flush, 0, "flush",
         {{"File Saving Error", "Failed at first attempt to save this document.  Would you like to try and save "
                                "under a different name?\\r\\r(The document file on the disk has not been changed.)"}}},
        {SaveFaults::Step::Link, 0, "link", {{"File Save Error", "Unable to create backup file."}}},
        {SaveFaults::Step::Rename, 0, "rename", {{"File Save Error", "Unable to rename the temporary file."}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        OMDocument* d = Document("chart.vlt");
        ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
        writeAll(fs::path(folder_) / "chart.BAK", "an older backup");
        const std::string saved = Contents("chart.vlt");
        Change(d);
        d->SetChangeCount(3);

        seams_.script("msgbox no title=File Error\nmsgbox cancel title=File Saving Error\n");
        const size_t before = Boxes().size();
        faults_ = SaveFaults{};
        faults_.fail = k.step;
        faults_.nth = k.nth;
        Raised r = RaisedBy([&] { d->SaveFile(304, false, false); });
        faults_.fail = SaveFaults::Step::None;
        EXPECT_TRUE(r.raised);
        EXPECT_EQ(r.error, 2);
        EXPECT_EQ(r.message, 1);
        EXPECT_EQ(d->GetChangeCount(), 3);
        EXPECT_EQ(Contents("chart.vlt"), saved);
        EXPECT_EQ(Contents("chart.BAK"), "an older backup");
        EXPECT_EQ(Files(), (std::set<std::string>{"chart.BAK", "chart.vlt"}));
        auto boxes = Boxes();
        boxes.erase(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(boxes, k.boxes);

        // The document still stands for its file, and the next save goes through.
        EXPECT_EQ(StreamName(d), "chart.vlt");
        ASSERT_NO_FATAL_FAILURE(d->SaveFile(304, false, false));
        EXPECT_EQ(d->GetChangeCount(), 0);
        EXPECT_EQ(Contents("chart.BAK"), saved);
        EXPECT_NE(Contents("chart.vlt"), saved);
        EXPECT_EQ(Files(), (std::set<std::string>{"chart.BAK", "chart.vlt"}));
    }
}

TEST_F(SafeSave, ABackupThatCannotTakeItsNameLeavesTheDocumentSavedAndThePreviousVersionBesideIt) {
    OMDocument* d = Document("chart.vlt");
    ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
    const std::string first = Contents("chart.vlt");
    writeAll(fs::path(folder_) / "chart.BAK", "an older backup");
    Change(d);
    faults_.fail = SaveFaults::Step::BackupRename;
    EXPECT_TRUE(DoNewWriteDocument(d, false, true, 304));
    faults_.fail = SaveFaults::Step::None;
    EXPECT_NE(Contents("chart.vlt"), first);
    EXPECT_EQ(Contents("chart.BAK"), "an older backup");
    std::set<std::string> files = Files();
    ASSERT_EQ(files.size(), 3u);
    files.erase("chart.vlt");
    files.erase("chart.BAK");
    const std::string aside = *files.begin();
    EXPECT_EQ(aside.rfind("chart.BAK.", 0), 0u) << aside;
    EXPECT_EQ(Contents(aside.c_str()), first);
    EXPECT_EQ(Boxes().back(), (std::pair<std::string, std::string>{"File Save Error", "Unable to create backup file."}));
}

TEST_F(SafeSave, AFailedFirstAttemptLeadsToSavingUnderAnotherNameNeverOverTheFile) {
    for (const char* answer : {"yes", "no"}) {
        SCOPED_TRACE(answer);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        OMDocument* d = Document("chart.vlt");
        ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
        const std::string saved = Contents("chart.vlt");
        Change(d);
        seams_.script(std::string("msgbox ") + answer + " title=File Saving Error\n");
        faults_ = SaveFaults{};
        faults_.fail = SaveFaults::Step::Flush;
        faults_.nth = 1;
        NamedSave save(d, true, folderId_, {"copy.vlt"});
        EXPECT_TRUE(save.Run(false));
        faults_.fail = SaveFaults::Step::None;
        EXPECT_EQ(save.asked, 1);
        EXPECT_EQ(Contents("chart.vlt"), saved);
        EXPECT_EQ(Files(), (std::set<std::string>{"chart.vlt", "copy.vlt"}));
        EXPECT_EQ(StreamName(d), "copy.vlt");
        TDocRoot* back = RootFrom(Bytes(Contents("copy.vlt")));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetDwgPtr(2)->objects->Size(), 1);
        back->Free();
    }
}

TEST_F(SafeSave, ANewFileThatCannotBeWrittenAsksOnceAndLeavesNothing) {
    OMDocument* d = Document("chart.vlt");
    // Not even the temporary file can be created: nothing is there to write over.
    faults_.fail = SaveFaults::Step::Create;
    seams_.script("msgbox no title=File Saving Error\n");
    EXPECT_FALSE(DoNewWriteDocument(d, false, true, 304));
    EXPECT_TRUE(Files().empty());
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().second,
              "Failed at all attempts to save this document.  Would you like to try and save under a different name?");
    EXPECT_EQ(seams_.lines().back()[1], "0x34");
    EXPECT_EQ(StreamName(d), "chart.vlt");
}

TEST_F(SafeSave, ADocumentNamedLikeTheTemporaryFileSavesSafely) {
    OMDocument* d = Document(kTempSaveName);
    ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
    const std::string first = Contents(kTempSaveName);
    Change(d);
    ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
    EXPECT_NE(Contents(kTempSaveName), first);
    EXPECT_EQ(Contents("XANDRIL.BAK"), first);
    EXPECT_EQ(Files(), (std::set<std::string>{"XANDRIL.BAK", kTempSaveName}));
}

TEST_F(SafeSave, AnotherProgramsTemporaryFileIsNeverWrittenOver) {
    OMDocument* d = Document("chart.vlt");
    ASSERT_TRUE(DoNewWriteDocument(d, false, false, 304));
    const fs::path theirs = fs::path(folder_) / kTempSaveName;
    writeAll(theirs, "another program's work");
    OtherProcessLock held(theirs, F_WRLCK);
    ASSERT_TRUE(held.locked());
    Change(d);
    ASSERT_TRUE(DoNewWriteDocument(d, false, false, 304));
    EXPECT_EQ(Contents(kTempSaveName), "another program's work");
    EXPECT_EQ(Files(), (std::set<std::string>{"chart.vlt", kTempSaveName}));
    TDocRoot* back = RootFrom(Bytes(Contents("chart.vlt")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetDwgPtr(2)->objects->Size(), 1);
    back->Free();
}

TEST_F(SafeSave, ADocumentOpenedThroughALinkIsSavedWhereTheLinkLeads) {
    // A relative link to a file of another folder, the file not there yet.
    fs::create_directory(fs::path(folder_) / "real");
    fs::create_symlink("real/chart.vlt", fs::path(folder_) / "chart.vlt");
    OMDocument* d = Document("chart.vlt");
    ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
    const std::string first = Contents("real/chart.vlt");
    EXPECT_FALSE(first.empty());
    Change(d);
    ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
    // The link still leads to the real file, which holds the new version;
    // the previous one is its backup, beside it.
    ASSERT_TRUE(fs::is_symlink(fs::path(folder_) / "chart.vlt"));
    EXPECT_EQ(fs::read_symlink(fs::path(folder_) / "chart.vlt"), "real/chart.vlt");
    EXPECT_NE(Contents("real/chart.vlt"), first);
    EXPECT_EQ(Contents("real/chart.BAK"), first);
    EXPECT_FALSE(fs::is_symlink(fs::path(folder_) / "real" / "chart.BAK"));
    EXPECT_EQ(Files(), (std::set<std::string>{"chart.vlt", "real"}));
    std::set<std::string> real;
    for (const auto& e : fs::directory_iterator(fs::path(folder_) / "real")) real.insert(e.path().filename().string());
    EXPECT_EQ(real, (std::set<std::string>{"chart.BAK", "chart.vlt"}));
    // The document still goes by the link's name, and its time is the file's.
    EXPECT_EQ(StreamName(d), "chart.vlt");
    UFileAttrs attrs;
    ASSERT_TRUE(UFILEGETATTRS(gClient, folderId_, "chart.vlt", &attrs, ufile::kAttrAll));
    EXPECT_EQ(d->GetFileTime(), attrs.modTime);
}

TEST_F(SafeSave, ANewNameIsTakenOnlyOnceTheDocumentIsCompleteUnderIt) {
    OMDocument* d = Document("chart.vlt");
    Change(d);
    faults_.watched = folder_ + "/copy.vlt";
    NamedSave save(d, false, folderId_, {"copy.vlt"});
    ASSERT_TRUE(save.Run(true));
    EXPECT_FALSE(faults_.watchedWhileWriting) << "a crash while writing would have left copy.vlt half written";
    EXPECT_EQ(Files(), (std::set<std::string>{"copy.vlt"}));
    TDocRoot* back = RootFrom(Bytes(Contents("copy.vlt")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetDwgPtr(2)->objects->Size(), 1);
    back->Free();
    EXPECT_EQ(StreamName(d), "copy.vlt");
}

TEST_F(SafeSave, AFileMadeUnderTheNewNameWhileSavingIsNeverReplaced) {
    OMDocument* d = Document("chart.vlt");
    Change(d);
    faults_.theirs = folder_ + "/copy.vlt";
    seams_.script("msgbox no title=File Saving Error\n");
    NamedSave save(d, false, folderId_, {"copy.vlt"});
    EXPECT_FALSE(save.Run(true));
    EXPECT_TRUE(Contents("copy.vlt") == "another program's work") << "the other program's file was written over";
    EXPECT_EQ(Files(), (std::set<std::string>{"copy.vlt"}));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().second,
              "Failed at all attempts to save this document.  Would you like to try and save under a different name?");
    EXPECT_EQ(d->GetChangeCount(), 1);
}

TEST_F(SafeSave, ANameThatIsAFolderOrAPipeIsRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* kind;
        void (*make)(const std::string& path);
        const char* text;
    } cases[] = {
        {"folder", [](const std::string& path) { fs::create_directory(path); },
         "The name you have chosen is a folder.  Do you wish to save under a different filename?"},
        {"pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "The name you have chosen is a device or a pipe, not a file.  Do you wish to save under a different "
         "filename?"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        const std::string path = folder_ + "/chart.vlt";
        k.make(path);
        // Held open for reading and writing, a pipe never keeps an open of
        // it waiting.
        const int held = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        for (const char* answer : {"no", "yes"}) {
            SCOPED_TRACE(answer);
            OMDocument* d = Document("chart.vlt");
            UFileAttrs attrs;
            ASSERT_TRUE(UFILEGETATTRS(gClient, folderId_, "chart.vlt", &attrs, ufile::kAttrAll));
            d->fValue = static_cast<int32_t>(attrs.modTime);
            Change(d);
            seams_.script(std::string("msgbox ") + answer + " title=File Saving Error\n");
            NamedSave save(d, true, folderId_, {"copy.vlt"});
            EXPECT_EQ(save.Run(false), std::string(answer) == "yes");
            ASSERT_FALSE(Boxes().empty());
            EXPECT_EQ(Boxes().back().second, k.text);
            EXPECT_EQ(std::string(k.kind) == "folder", fs::is_directory(path));
            EXPECT_EQ(std::string(k.kind) == "pipe", fs::is_fifo(path));
        }
        if (held >= 0) ::close(held);
        EXPECT_EQ(Files(), (std::set<std::string>{"chart.vlt", "copy.vlt"}));
    }
}

TEST_F(SafeSave, TheNewVersionKeepsWhoMayReadTheDocument) {
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0604), fs::perms(0664)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        OMDocument* d = Document("chart.vlt");
        ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
        const fs::path path = fs::path(folder_) / "chart.vlt";
        fs::permissions(path, mode);
        Change(d);
        ASSERT_TRUE(DoNewWriteDocument(d, false, true, 304));
        EXPECT_EQ(fs::status(path).permissions(), mode);
        EXPECT_EQ(fs::status(fs::path(folder_) / "chart.BAK").permissions(), mode);
    }
}

TEST_F(SafeSave, SavingToABakNameAsksFirst) {
    const struct {
        const char* answer;
        bool saved;
        int asked;
    } cases[] = {{"yes", true, 0}, {"no", false, 1}, {"cancel", false, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.answer);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        writeAll(fs::path(folder_) / "chart.BAK", "old");
        OMDocument* d = Document("chart.BAK");
        UFileAttrs attrs;
        ASSERT_TRUE(UFILEGETATTRS(gClient, folderId_, "chart.BAK", &attrs, ufile::kAttrAll));
        d->fValue = static_cast<int32_t>(attrs.modTime);
        seams_.script(std::string("msgbox ") + k.answer + "\n");
        NamedSave save(d, true, folderId_, {});
        EXPECT_EQ(save.Run(false), k.saved);
        EXPECT_EQ(save.asked, k.asked);
        EXPECT_EQ(Contents("chart.BAK") != "old", k.saved);
        // Saved to a ".BAK" name, no backup of it is made.
        EXPECT_EQ(Files(), (std::set<std::string>{"chart.BAK"}));
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back().second, "You are trying to save to a file with an extension of \".BAK\".  Are you "
                                         "sure you want to continue saving to this file name?");
    }
}

TEST_F(SafeSave, AFileChangedSinceItWasOpenedIsSavedOverOnlyWhenTheUserSaysSo) {
    const struct {
        const char* answer;
        bool saved;
        int asked;
    } cases[] = {{"no", true, 0}, {"yes", false, 1}, {"cancel", false, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.answer);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        OMDocument* d = Document("chart.vlt");
        ASSERT_TRUE(DoNewWriteDocument(d, false, false, 304));
        const std::string saved = Contents("chart.vlt");
        d->fValue -= 10;  // someone else's change since
        Change(d);
        seams_.script(std::string("msgbox ") + k.answer + " title=File Overwrite Warning\n");
        const size_t before = Boxes().size();
        NamedSave save(d, false, folderId_, {});
        EXPECT_EQ(save.Run(false), k.saved);
        EXPECT_EQ(save.asked, k.asked);
        EXPECT_EQ(Contents("chart.vlt") != saved, k.saved);
        ASSERT_EQ(Boxes().size(), before + 1);
        EXPECT_EQ(Boxes().back().second, "Warning:  This file has been changed since you last saved.  Do you wish "
                                         "to save to another file?");
    }
    // Not when a name is asked for anyway.
    OMDocument* d = Document("chart.vlt");
    d->fValue = 1;
    const size_t before = Boxes().size();
    NamedSave save(d, false, folderId_, {"other.vlt"});
    EXPECT_TRUE(save.Run(true));
    EXPECT_EQ(Boxes().size(), before);
}

TEST_F(SafeSave, AFileThatCannotBeWrittenIsNotSavedOverButUnderAnotherName) {
    OMDocument* d = Document("chart.vlt");
    ASSERT_TRUE(DoNewWriteDocument(d, false, false, 304));
    const std::string saved = Contents("chart.vlt");
    Change(d);
    faults_.fail = SaveFaults::Step::WriteAccess;
    faults_.refused = folder_ + "/chart.vlt";
    for (const char* answer : {"no", "yes"}) {
        SCOPED_TRACE(answer);
        seams_.script(std::string("msgbox ") + answer + " title=File Saving Error\n");
        NamedSave save(d, false, folderId_, {"copy.vlt"});
        EXPECT_EQ(save.Run(false), std::string(answer) == "yes");
        EXPECT_EQ(Contents("chart.vlt"), saved);
        EXPECT_EQ(Boxes().back().second, "The file you have chosen can not be opened for writing.  Do you wish to "
                                         "save under a different filename?");
    }
    EXPECT_EQ(StreamName(d), "copy.vlt");
}

TEST_F(SafeSave, SavingADocumentThatWasNeverSavedAsksForAName) {
    auto* d = new OMDocument;
    d->IOMDocument(nullptr);
    d->DoInitialState();
    documents_.push_back(d);
    Change(d);
    // Nobody is there to choose a name: nothing is saved, silently.
    Raised r = RaisedBy([&] { d->SaveDocument(304); });
    EXPECT_EQ(r.error, 2);
    EXPECT_EQ(r.message, 1);
    EXPECT_EQ(d->GetChangeCount(), 1);
    EXPECT_EQ(d->fFileStream, nullptr);
    EXPECT_TRUE(Files().empty());

    // With a name the document is saved, unchanged and titled after its file.
    NamedSave save(d, true, folderId_, {"named.vlt"});
    EXPECT_TRUE(save.Run(true));
    EXPECT_EQ(Files(), (std::set<std::string>{"named.vlt"}));
    EXPECT_EQ(StreamName(d), "named.vlt");
}

TEST_F(SafeSave, SaveAsTakesTheNameTheDialogGives) {
    OMDocument* d = Document("chart.vlt");
    ASSERT_TRUE(DoNewWriteDocument(d, false, false, 304));
    const std::string first = Contents("chart.vlt");
    Change(d);
    seams_.script("file save " + folder_ + "/renamed.vlt\n");
    d->SaveDocument(305);
    EXPECT_EQ(d->GetChangeCount(), 0);
    EXPECT_EQ(Contents("chart.vlt"), first);
    EXPECT_EQ(Files(), (std::set<std::string>{"chart.vlt", "renamed.vlt"}));
    EXPECT_EQ(StreamName(d), "renamed.vlt");
    VStr255 title;
    d->GetTitle(title);
    EXPECT_STREQ(title.GetString(), "renamed.vlt");
    // Save then stays with the new file, asking nothing, and keeps its
    // backup as the document's setting says.
    const std::string renamed = Contents("renamed.vlt");
    Change(d);
    d->SaveDocument(304);
    EXPECT_EQ(d->GetChangeCount(), 0);
    EXPECT_EQ(Contents("chart.vlt"), first);
    EXPECT_EQ(Contents("renamed.BAK"), renamed);
    EXPECT_EQ(Files(), (std::set<std::string>{"chart.vlt", "renamed.BAK", "renamed.vlt"}));
}

TEST_F(SafeSave, SaveFileTitlesTheDocumentAfterItsFileAndLeavesItUnchanged) {
    OMDocument* d = Document("chart.vlt");
    Change(d);
    d->fFlag1 = 1;
    d->SaveFile(304, false, false);
    EXPECT_EQ(d->GetChangeCount(), 0);
    VStr255 title;
    d->GetTitle(title);
    EXPECT_STREQ(title.GetString(), "chart.vlt");
    EXPECT_FALSE(d->IsReadOnly());
}

TEST(SafeSaveNames, ExtensionsAndBackupNames) {
    const struct {
        const char* name;
        int32_t at;
        const char* backup;  // null: none
    } cases[] = {
        {"chart.vlt", 6, "chart.BAK"},
        {"a.b", 2, "a.BAK"},
        {"a.bcde", 2, "a.BAK"},
        {"long.extension", 0, nullptr},
        {"noextension", 0, nullptr},
        {"chart.BAK", 6, nullptr},
        {"chart.bak", 6, nullptr},
        {"/tmp/dir.d/chart.vlt", 17, "/tmp/dir.d/chart.BAK"},
        {"dir.d/chart", 0, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        char extension[4];
        EXPECT_EQ(GetFileExtension(k.name, extension), k.at);
        VFileSpec* spec = new VFileSpec(0, k.name);
        char backup[256];
        const bool has = GetBackupFileName(spec, backup, sizeof backup);
        EXPECT_EQ(has, k.backup != nullptr);
        if (has && k.backup) {
            EXPECT_STREQ(backup, k.backup);
        }
        spec->Free();
    }
    char extension[4];
    GetFileExtension("chart.vlt", extension);
    EXPECT_STREQ(extension, "vlt");
}

}  // namespace
