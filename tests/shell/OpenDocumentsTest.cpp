// Opening documents through File, Open as the user does it, on the real
// application object and toolkit: the file dialog answered by the script, the
// document read and drawn in its chart window, a file opened twice, a file
// that is not there, a damaged one, the dialog cancelled, and a chart window
// that repaints only what was invalidated.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TObjArray.h"
#include "framework/FileLocation.h"
#include "framework/File.h"
#include "framework/FileStream.h"
#include "framework/List.h"
#include "platform/toolkit/Windows.h"
#include "shell/CommandLine.h"
#include "shell/FileDialogs.h"
#include "tests/shell/OMAppFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RichChart.h"
#include "tests/editor/ChartRecords.h"

namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The document class's own opening (write access, the memory check) is not
// what these tests are about: this document reads its file with the reader
// and nothing else.
class ReadingDocument : public OMDocument {
public:
    void ReadDocument(bool) override {
        ForgetObject(&fDocRoot);
        DoMakeDocRoot(false);
        FailNIL(fFileStream);
        fFileStream->Open(1);
        bool read = false;
        ProtectAndPass([&] { read = fDocRoot->ReadDocument(fFileStream); }, [&] { fFileStream->Close(); });
        fFileStream->Close();
        if (!read) Failure(2, 1);
    }
};

class OpeningApp : public LoggedApp {
public:
    OMDocument* DoMakeDocument(int32_t, VFileSpec* spec) override {
        auto* document = new ReadingDocument;
        document->IOMDocument(spec);
        return document;
    }
};

class OpenDocumentsTest : public OMAppTest {
protected:
    fs::path chartFile;

    bool Start() {
        app = new OpeningApp;
        app->log = &log;
        gApplication = app;
        return app->IOMApp(nullptr);
    }

    void SetUp() override {
        OMAppTest::SetUp();
        gFileNameBuffer[0] = '\0';
        chartFile = home.folder() / "Rich.VLT";
        WriteBytes(chartFile, RichChart().Build());
        ASSERT_TRUE(Start());
        app->DoStartupAction();
        // The start-up's untitled document goes: only opened ones are looked at.
        Turns();
        while (app->fDocuments->Size() > 0) dynamic_cast<VDocument*>(app->fDocuments->At(1))->CloseAndFree();
    }
    void TearDown() override {
        gFileNameBuffer[0] = '\0';
        OMAppTest::TearDown();
    }

    // File, Open with the script's answer, and the queue run.
    void OpenThroughTheMenu(const std::string& scriptLine) {
        seams.script(scriptLine + "\n");
        app->DoMenuCommand(301);
        Turns();
    }

    // Writes the root as a document to the file; answers the file's bytes.
    static std::string SaveTo(TDocRoot* root, const fs::path& path) {
        WriteBytes(path, {});
        auto* f = new VFile(new VFileSpec(0, path.string().c_str()));
        f->FreeSpecOnDestroy(true);
        VFileStream* stream = NewFileStream(f, kStreamWrite);
        EXPECT_TRUE(root->WriteDocument(stream));
        stream->Close();
        stream->KillStream();
        stream->Free();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    OMDocument* Document(int16_t i) { return dynamic_cast<OMDocument*>(app->fDocuments->At(i)); }

    OMChartWindow* ChartOf(OMDocument* doc) { return doc->GetDocRoot()->GetChartWindowFor(TDocRoot::kChartDrawing); }

    static PixelImage Picture(OMChartWindow* w) {
        UWNDUPDATE(gClient, w->fInstance);
        int width = 0, height = 0;
        toolkit::testing::imageSize(w->fInstance, &width, &height);
        PixelImage image(width, height, 0);
        toolkit::testing::imageBytes(w->fInstance, &image.pixels);
        return image;
    }
};

TEST_F(OpenDocumentsTest, FileOpenReadsTheChosenDocumentAndItsWindowDrawsEveryShapeLineArrowPatternAndColour) {
    OpenThroughTheMenu("file open " + chartFile.string());
    EXPECT_EQ(Transcript("file"), (std::vector<std::string>{"open Open File " + chartFile.string()}));
    ASSERT_EQ(app->fDocuments->Size(), 1);
    OMDocument* doc = Document(1);
    EXPECT_STREQ(doc->fTitle.GetString(), "Rich.VLT");
    EXPECT_EQ(doc->GetChangeCount(), 0);
    OMChartWindow* window = ChartOf(doc);
    ASSERT_NE(window, nullptr);
    EXPECT_MATCHES_GOLDEN("opened-chart", Picture(window));
    // The next Open starts from the file just chosen.
    EXPECT_EQ(std::string(gFileNameBuffer), chartFile.string());
}

TEST_F(OpenDocumentsTest, ADocumentIsTitledAfterItsFileWhicheverWayItIsOpenedAndKeepsANameOutsideAscii) {
    // "Größe.VLT": UTF-8 on disk, code page 1252 inside the program.
    const std::string onDisk = "Gr\xC3\xB6\xC3\x9F" "e.VLT";
    const char* const inProgram = "Gr\xF6\xDF" "e.VLT";
    const fs::path file = home.folder() / onDisk;
    fs::rename(chartFile, file);
    const std::string path = file.string();
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    const std::vector<Way> ways = {
        {"the Open dialog", [&] { OpenThroughTheMenu("file open " + path); }},
        {"the command line",
         [&] {
             Arguments({"veltrane", path});
             ProcessCommandLine();
             Turns();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.open();
        ASSERT_EQ(app->fDocuments->Size(), 1);
        OMDocument* doc = Document(1);
        EXPECT_STREQ(doc->fTitle.GetString(), inProgram);
        bool shown = false;
        for (QWidget* w : QApplication::allWidgets()) shown = shown || w->windowTitle() == QString::fromUtf8(onDisk);
        EXPECT_TRUE(shown);
        // Saved as that name: the folder holds that one file still.
        doc->SetChangeCount(1);
        seams.script("file save " + path + "\n");
        Protect([&] { doc->SaveFile(304, true, false); }, [](TryHandler& h) { h.propagate = false; });
        EXPECT_EQ(doc->GetChangeCount(), 0);
        EXPECT_STREQ(doc->fTitle.GetString(), inProgram);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home.folder()))
            if (entry.path().extension() == ".VLT") names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{onDisk});
        doc->CloseAndFree();
    }
    EXPECT_EQ(Transcript("file"), (std::vector<std::string>{"open Open File " + path, "save Save File As " + path,
                                                             "save Save File As " + path}));
}

TEST_F(OpenDocumentsTest, OpeningAnOpenFileAgainBringsItsWindowForwardAndMakesNoSecondCopy) {
    OpenThroughTheMenu("file open " + chartFile.string());
    ASSERT_EQ(app->fDocuments->Size(), 1);
    OMChartWindow* first = ChartOf(Document(1));
    app->OpenNew(300);
    ASSERT_EQ(app->fDocuments->Size(), 2);
    ASSERT_NE(UWNDGETACTIVE(gClient), first->fInstance);

    // The same file by another name of it.
    OpenThroughTheMenu("file open " + (home.folder() / "." / "Rich.VLT").string());
    EXPECT_EQ(app->fDocuments->Size(), 2);
    EXPECT_EQ(UWNDGETACTIVE(gClient), first->fInstance);
    // A document without a file is never the one found.
    auto* spec = new VFileSpec(0, chartFile.string().c_str());
    EXPECT_EQ(app->FindDocument(spec), Document(1));
    auto* untitled = new VFileSpec(0, "Untitled 1");
    EXPECT_EQ(app->FindDocument(untitled), nullptr);
    spec->Free();
    untitled->Free();
}

TEST_F(OpenDocumentsTest, CancelOpensNothingAndLeavesTheRememberedPathAlone) {
    OpenThroughTheMenu("file open " + chartFile.string());
    Document(1)->CloseAndFree();
    const std::string remembered = gFileNameBuffer;
    OpenThroughTheMenu("file cancel");
    EXPECT_EQ(app->fDocuments->Size(), 0);
    EXPECT_EQ(Transcript("file").back(), "open Open File cancel");
    EXPECT_EQ(std::string(gFileNameBuffer), remembered);
    EXPECT_EQ(app->fCommandQueue->Size(), 0);
}

TEST_F(OpenDocumentsTest, AFileThatIsNotThereFailsWith88AndOpensNothing) {
    OpenThroughTheMenu("file open " + (home.folder() / "Gone.VLT").string());
    EXPECT_EQ(app->fDocuments->Size(), 0);
    const std::vector<std::string> boxes = Transcript("msgbox");
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("88"), std::string::npos) << boxes.back();
}

TEST_F(OpenDocumentsTest, ADamagedFileShowsTheReadersReportAndOpensNothing) {
    std::vector<uint8_t> bytes = RichChart().Build();
    bytes.resize(bytes.size() / 2);
    const fs::path damaged = home.folder() / "Damaged.VLT";
    WriteBytes(damaged, bytes);
    OpenThroughTheMenu("file open " + damaged.string());
    EXPECT_EQ(app->fDocuments->Size(), 0);
    EXPECT_FALSE(Transcript("msgbox").empty());
}

TEST_F(OpenDocumentsTest, AListStopsAtAMissingFileAndKeepsTheFilesNotYetTaken) {
    VList* files = NewList();
    files->Append(new VFileSpec(0, (home.folder() / "Gone.VLT").string().c_str()));
    files->Append(new VFileSpec(0, chartFile.string().c_str()));
    bool failed = false;
    Protect([&] { app->OpenOld(301, files, false); },
            [&](TryHandler& h) {
                failed = gLastError == 88;
                h.propagate = false;
            });
    EXPECT_TRUE(failed);
    EXPECT_EQ(app->fDocuments->Size(), 0);
    ASSERT_EQ(files->Size(), 1);
    auto* left = dynamic_cast<VFileSpec*>(files->At(1));
    EXPECT_EQ(std::string(left->GetPathName()), chartFile.string());
    left->Free();
    files->Free();
}

TEST_F(OpenDocumentsTest, InvalidatingOneSymbolRepaintsOnlyItsArea) {
    OpenThroughTheMenu("file open " + chartFile.string());
    ASSERT_EQ(app->fDocuments->Size(), 1);
    TDocRoot* root = Document(1)->GetDocRoot();
    OMChartWindow* window = ChartOf(Document(1));
    const PixelImage before = Picture(window);

    // Two symbols change colour; only the first is invalidated.
    TObjArray* objects = root->GetDwgPtr(TDocRoot::kChartDrawing)->objects;
    OMObjectRec* first = objects->GetObjectPtr(1);
    OMObjectRec* second = objects->GetObjectPtr(2);
    first->fillColor = first->fillColor == 3 ? 5 : 3;
    second->fillColor = second->fillColor == 3 ? 5 : 3;
    first->fillPattern = second->fillPattern = 12;
    root->InvalidateSymbol(TDocRoot::kChartDrawing, 1);
    const PixelImage after = Picture(window);
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);

    // Canvas to window: the symbol's area as the window shows it, grown by the 5
    // that the invalidation adds.
    URect area{first->bounds.left, first->bounds.top, first->bounds.right, first->bounds.bottom};
    Client c;
    ASSERT_TRUE(UWNDCONVERTRECT(c, window->fInstance, &area, ucoord::Canvas, ucoord::Content));
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            if (after.at(x, y) == before.at(x, y)) continue;
            const bool inside = x >= area.left - 6 && x < area.right + 6 && y >= area.top - 6 && y < area.bottom + 6;
            (inside ? changedInside : changedOutside)++;
        }
    EXPECT_GT(changedInside, 100);
    EXPECT_EQ(changedOutside, 0) << "the second symbol, not invalidated, was repainted";
}

// A document built by our own code and shown in its window, a symbol text
// wrapped over two lines in it: saved, opened and saved again with no edit,
// it writes the bytes it was read from, its window's place and its text's
// rectangle included.
TEST_F(OpenDocumentsTest, ADocumentOpenedAndSavedUnchangedWritesTheSameBytes) {
    auto* made = new OMDocument;
    made->IOMDocument(nullptr);
    made->DoInitialState();
    TDocRoot* root = made->GetDocRoot();
    chart::ObjectSpec box;
    box.bounds = QDRect{40, 40, 80, 120};                       // a text area 30 high
    box.text = "\xC9tape 1 \x96 Gr\xF6\xDF" "e 0 \x80";  // in Windows characters
    const int16_t symbol = chart::AddObject(root, box);
    {
        VVarText vt(chart::Obj(root, symbol)->text);
        vt.GetMTERec(1)->destRect = QDRect{45, 45, 75, 115};  // two lines as laid out elsewhere
    }
    chart::Dwg(root)->windowRect = QDRect{20, 30, 260, 330};
    made->DoMakeViews(false);
    Turns();
    const std::string saved = SaveTo(root, home.folder() / "Made.VLT");
    made->SetChangeCount(0);
    made->CloseAndFree();

    OpenThroughTheMenu("file open " + (home.folder() / "Made.VLT").string());
    ASSERT_EQ(app->fDocuments->Size(), 1);
    const std::string again = SaveTo(Document(1)->GetDocRoot(), home.folder() / "Again.VLT");
    ASSERT_EQ(again.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(uint8_t(again[i]), uint8_t(saved[i])) << "byte " << i;
}

}  // namespace

// ---- the file-name index --------------------------------------------------------

TEST(FileNameIndex, FindsTheNameAfterTheLastSeparator) {
    struct Case {
        const char* path;
        int16_t index;
    } cases[] = {
        {"C:\\DOCS\\A.VLT", 8},     // the last backslash at 7
        {"/home/u/chart.VLT", 8},   // our own folders
        {"CHART.VLT", 0},           // a bare name
        {"\\CHART.VLT", 0},         // a separator at 0 is not looked at
        {"C:\\DOCS\\", -1},         // ends in a separator
        {"/home/u/", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(GetFileNameIndex(c.path), c.index) << c.path;
    bool raised = false;
    Protect([&] { GetFileNameIndex(nullptr); },
            [&](TryHandler& h) {
                raised = gLastError == -1;
                h.propagate = false;
            });
    EXPECT_TRUE(raised);
}
