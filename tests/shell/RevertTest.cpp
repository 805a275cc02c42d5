// Revert To Saved on the program's application: Cancel in the question
// keeps the document; OK replaces it by a fresh copy of its file, unchanged;
// a file damaged since it was saved keeps the open document and shows the
// reader's report; a document never saved cannot be reverted (0x3300).

#include <filesystem>
#include <fstream>

#include "document/OMDefaultRec.h"
#include "document/RevertDocCommand.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"
#include "framework/FileLocation.h"
#include "framework/List.h"
#include "tests/shell/OMAppFixture.h"
#include "tests/support/RichChart.h"

namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class Revert : public OMAppTest {
protected:
    fs::path file;

    void SetUp() override {
        OMAppTest::SetUp();
        file = home.folder() / "Saved.VLT";
        WriteBytes(file, RichChart().Build());
        ASSERT_TRUE(Start());
        app->DoStartupAction();
        Turns();
        while (app->fDocuments->Size() > 0) Document()->CloseAndFree();
        app->OpenOld(301, new VFileSpec(0, file.string().c_str()), false);
        ASSERT_EQ(app->fDocuments->Size(), 1);
    }

    OMDocument* Document() { return dynamic_cast<OMDocument*>(app->fDocuments->At(1)); }

    // Changes the document in memory: a setting, and its change count.
    void Change(OMDocument* doc) {
        OMDefaultRec d{};
        doc->GetDefaultsRecord(d);
        d.stdSizeSymbols = 7;
        doc->SetDefaultsRecord(d);
        doc->SetChangeCount(3);
    }
    static uint8_t StdSize(OMDocument* doc) {
        OMDefaultRec d{};
        doc->GetDefaultsRecord(d);
        return d.stdSizeSymbols;
    }
    void Ask(OMDocument* doc, const char* answers) {
        seams.script(answers);
        doc->DoMenuCommand(306);
        Turns();
    }
};

TEST_F(Revert, CancelKeepsTheDocumentAndOKReplacesItByItsFileUnchanged) {
    OMDocument* doc = Document();
    Change(doc);
    Ask(doc, "msgbox 2\n");
    ASSERT_EQ(app->fDocuments->Size(), 1);
    EXPECT_EQ(Document(), doc);
    EXPECT_EQ(StdSize(doc), 7);
    EXPECT_EQ(doc->GetChangeCount(), 3);

    Ask(doc, "msgbox 1\n");
    ASSERT_EQ(app->fDocuments->Size(), 1);
    OMDocument* fresh = Document();
    EXPECT_NE(StdSize(fresh), 7);
    EXPECT_EQ(fresh->GetChangeCount(), 0);
    EXPECT_STREQ(fresh->fTitle.GetString(), "Saved.VLT");
    EXPECT_NE(fresh->GetDocRoot()->GetChartWindowFor(TDocRoot::kChartDrawing), nullptr);
    EXPECT_EQ(fresh->GetLastCommand(), nullptr);
    const auto boxes = Transcript("msgbox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "0x31 Veltrane Revert to saved version of \"Saved.VLT\"? 2");
    EXPECT_EQ(boxes[1], "0x31 Veltrane Revert to saved version of \"Saved.VLT\"? 1");
}

TEST_F(Revert, AFileDamagedSinceSavingKeepsTheDocumentAndShowsTheReadersReport) {
    OMDocument* doc = Document();
    Change(doc);
    std::vector<uint8_t> bytes = RichChart().Build();
    bytes.resize(bytes.size() / 2);
    WriteBytes(file, bytes);
    Ask(doc, "msgbox 1\n");
    ASSERT_EQ(app->fDocuments->Size(), 1);
    EXPECT_EQ(Document(), doc);
    EXPECT_EQ(StdSize(doc), 7);
    EXPECT_EQ(doc->GetChangeCount(), 3);
    EXPECT_NE(doc->GetDocRoot()->GetChartWindowFor(TDocRoot::kChartDrawing), nullptr);
    // The question, then the reader's own report.
    EXPECT_GE(Transcript("msgbox").size(), 2u);
}

TEST_F(Revert, ADocumentNeverSavedCannotBeReverted) {
    auto* untitled = dynamic_cast<OMDocument*>(app->OpenNew(300));
    ASSERT_NE(untitled, nullptr);
    Change(untitled);
    seams.script("msgbox 1\n");
    auto* revert = new VRevertDocCommand;
    EXPECT_EQ(revert->IVRevertDocCommand(306, untitled->GetDocRoot(), 0), 1);
    int16_t error = 0;
    Protect([&] { revert->DoIt(); },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
    revert->Completed();
    revert->Free();
    EXPECT_EQ(error, 0x3300);
    EXPECT_EQ(app->fDocuments->Size(), 2);
    EXPECT_EQ(StdSize(untitled), 7);
    EXPECT_EQ(untitled->GetChangeCount(), 3);
}

}  // namespace
