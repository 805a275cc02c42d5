// Opening a document's file: its time, read-only files, the memory check the
// settings ask for, and reads that fail; the question asked before a changed
// document closes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/OMDocument.h"
#include "document/SafeSave.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "framework/FileLocation.h"
#include "platform/toolkit/FileSystem.h"
#include "platform/toolkit/Files.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/document/RootBlocks.h"
#include "tests/document/WriterFixture.h"
#include "tests/framework/Raised.h"

namespace fs = std::filesystem;

namespace {

// Refuses to open one file for writing, or at all.
class RefusingFiles : public toolkit::FileSystem {
public:
    std::string path;
    bool reading = false;  // refuse reading too
    std::string neverWaits;  // opened without waiting, as a pipe nobody writes to would keep it
    int open(const char* p, int flags, mode_t mode) override {
        if (path == p && (reading || (flags & O_ACCMODE) != O_RDONLY)) {
            errno = EACCES;
            return -1;
        }
        if (neverWaits == p) flags |= O_NONBLOCK;
        return FileSystem::open(p, flags, mode);
    }
};

class OpenDocument : public WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        folderId_ = UFILEMAKEPATH(gClient, folder_.c_str());
        ASSERT_NE(folderId_, 0u);
        // A saved chart with one symbol.
        OMDocument* d = Make();
        d->DoInitialState();
        TObjArray* objects = d->GetDocRoot()->GetDwgPtr(2)->objects;
        OMObjectRec* r = objects->GetObjectPtr(objects->InsertObject());
        r->shape = 4;
        r->drawing = 2;
        r->visible = 1;
        r->bounds = QDRect{10, 10, 60, 90};
        ASSERT_TRUE(DoNewWriteDocument(d, false, false, 304));
        toolkit::testing::setFileSystem(&refusing_);
    }
    void TearDown() override {
        toolkit::testing::setFileSystem(nullptr);
        toolkit::testing::setFailureSetting(nullptr);
        for (OMDocument* d : documents_) d->Free();
        UFILERELEASEPATH(gClient, folderId_);
        WriterTest::TearDown();
    }

    OMDocument* Make(const char* name = "chart.vlt") {
        auto* d = new OMDocument;
        d->IOMDocument(new VFileSpec(UFILEUSEPATH(gClient, folderId_), name));
        documents_.push_back(d);
        return d;
    }

    std::vector<std::vector<std::string>> BoxesTitled(const std::string& title) {
        std::vector<std::vector<std::string>> boxes;
        for (const auto& line : seams_.lines())
            if (line.size() > 4 && line[0] == "msgbox" && line[2] == title) boxes.push_back(line);
        return boxes;
    }

    // Makes the next allocation of a block fail, as when memory is short.
    // Fails the first block the read asks for after its new root's own.
    static void FailNextBlock() {
        const int own = BlocksOfANewRoot();
        ASSERT_GE(own, 0);
        toolkit::testing::resetFailureCounts();
        toolkit::testing::setFailureSetting(("UMEMALLOC:2049:" + std::to_string(own + 1)).c_str());
    }

    std::string Path() const { return folder_ + "/chart.vlt"; }

    RefusingFiles refusing_;
    UId folderId_ = 0;
    std::vector<OMDocument*> documents_;
};

TEST_F(OpenDocument, OpensWithTheFilesTimeAndWritable) {
    OMDocument* d = Make();
    d->ReadDocument(false);
    ASSERT_NE(d->GetDocRoot(), nullptr);
    EXPECT_EQ(d->GetDocRoot()->GetDwgPtr(2)->objects->Size(), 1);
    UFileAttrs attrs;
    ASSERT_TRUE(UFILEGETATTRS(gClient, folderId_, "chart.vlt", &attrs, ufile::kAttrAll));
    EXPECT_EQ(d->GetFileTime(), attrs.modTime);
    EXPECT_FALSE(d->IsReadOnly());
    // The file is closed again: another open can have it for writing.
    UId id = UFILEOPEN(gClient, folderId_, "chart.vlt", ufile::kWrite);
    EXPECT_NE(id, 0u);
    UFILECLOSE(gClient, id);
}

TEST_F(OpenDocument, AFileThatCannotBeWrittenOpensReadOnlyWhenTheUserAgrees) {
    refusing_.path = Path();
    seams_.script("msgbox ok title=File Open Error\n");
    OMDocument* d = Make();
    d->ReadDocument(false);
    EXPECT_TRUE(d->IsReadOnly());
    EXPECT_EQ(d->GetDocRoot()->GetDwgPtr(2)->objects->Size(), 1);
    auto boxes = BoxesTitled("File Open Error");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0][1], "0x1");
    EXPECT_EQ(boxes[0][3], "You do not have access to write to this file.  Would you like to open this file read-only?");

    seams_.script("msgbox cancel title=File Open Error\n");
    OMDocument* refused = Make();
    Raised r = RaisedBy([&] { refused->ReadDocument(false); });
    EXPECT_EQ(r.error, 2);
    EXPECT_EQ(r.message, 1);
}

TEST_F(OpenDocument, AFileThatCannotBeReadIsRefusedSilently) {
    refusing_.path = Path();
    refusing_.reading = true;
    OMDocument* d = Make();
    Raised r = RaisedBy([&] { d->ReadDocument(false); });
    EXPECT_EQ(r.error, 2);
    EXPECT_EQ(r.message, 1);
    EXPECT_TRUE(seams_.lines().empty());
}

TEST_F(OpenDocument, APipeOrADeviceIsRefusedBeforeItIsOpened) {
    const std::string pipe = folder_ + "/pipe.vlt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    refusing_.neverWaits = pipe;
    fs::create_symlink("/dev/null", folder_ + "/device.vlt");
    for (const char* name : {"pipe.vlt", "device.vlt"}) {
        SCOPED_TRACE(name);
        seams_.script("msgbox ok title=File Open Error\nmsgbox no title=File Error\n");
        const size_t before = BoxesTitled("File Open Error").size();
        OMDocument* d = Make(name);
        Raised r = RaisedBy([&] { d->ReadDocument(false); });
        EXPECT_EQ(r.error, 2);
        EXPECT_EQ(r.message, 1);
        auto boxes = BoxesTitled("File Open Error");
        ASSERT_EQ(boxes.size(), before + 1);
        EXPECT_EQ(boxes.back()[3],
                  "This is not a file on the disk but a device or a pipe.  It can not be opened as a document.");
    }
}

TEST_F(OpenDocument, TheMemoryCheckAsksWhatToDoWhenTheFileDoesNotFit) {
    const struct {
        const char* script;
        bool opened;
        size_t boxes;
    } cases[] = {
        {"msgbox ignore title=File Open Error\n", true, 1},
        {"msgbox retry title=File Open Error\n", true, 1},  // the second try has it
        {"msgbox abort title=File Open Error\n", false, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.script);
        seams_.script(k.script);
        const size_t before = BoxesTitled("File Open Error").size();
        OMDocument* d = Make();
        FailNextBlock();
        Raised r = RaisedBy([&] { d->ReadDocument(false); });
        toolkit::testing::setFailureSetting(nullptr);
        EXPECT_EQ(!r.raised, k.opened);
        auto boxes = BoxesTitled("File Open Error");
        ASSERT_EQ(boxes.size(), before + k.boxes);
        EXPECT_EQ(boxes.back()[1], "0x32");
        EXPECT_EQ(boxes.back()[3], "You do not have enough memory available for this operation.\\n\\nTry closing "
                                   "other documents or windows before continuing.");
        if (k.opened) {
            EXPECT_EQ(d->GetDocRoot()->GetDwgPtr(2)->objects->Size(), 1);
        }
    }
}

TEST_F(OpenDocument, WithTheCheckTurnedOffNoMemoryIsAskedFor) {
    home_.writeIni("[VLTSystemUseOnly]\nCheckMemoryBeforeLoadingFile=FALSE\n");
    seams_.script("msgbox no title=File Error\n");
    OMDocument* d = Make();
    // The block that fails is now the read's own.
    FailNextBlock();
    Raised r = RaisedBy([&] { d->ReadDocument(false); });
    toolkit::testing::setFailureSetting(nullptr);
    EXPECT_TRUE(BoxesTitled("File Open Error").empty());
    EXPECT_EQ(r.error, 2);
    // Turned on, the setting is written back when it is missing.
    home_.writeIni("");
    OMDocument* again = Make();
    again->ReadDocument(false);
    EXPECT_NE(home_.readIni().find("CheckMemoryBeforeLoadingFile=TRUE"), std::string::npos) << home_.readIni();
}

TEST_F(OpenDocument, AReadThatFailsShowsItsReportAndOpensNothing) {
    writeAll(Path(), "not a document at all");
    seams_.script("msgbox no title=File Error\n");
    OMDocument* d = Make();
    Raised r = RaisedBy([&] { d->ReadDocument(false); });
    EXPECT_EQ(r.error, 2);
    EXPECT_EQ(r.message, 1);
    ASSERT_EQ(BoxesTitled("File Error").size(), 1u);
    // The stream was closed: the file can be opened again.
    OMDocument* other = Make();
    r = RaisedBy([&] { other->ReadDocument(false); });
    EXPECT_EQ(r.error, 2);
}

TEST_F(OpenDocument, AChangedDocumentAsksBeforeClosing) {
    OMDocument* d = Make();
    d->SetTitle(VStr255("chart.vlt"));
    seams_.script("msgbox no title=Veltrane\n");
    EXPECT_EQ(d->PoseSaveDialog(), 7);
    auto boxes = BoxesTitled("Veltrane");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0][1], "0x33");
    EXPECT_EQ(boxes[0][3], "Save this document before closing?\\r\\rchart.vlt");
}

}  // namespace
