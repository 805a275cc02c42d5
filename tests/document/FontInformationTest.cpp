// Fonts of documents: the censuses a document carries matched with the
// installed fonts when it is read, the missing ones reported and the style
// runs renumbered when fonts had to change numbers; damaged Windows blocks
// refused; and the census, the Macintosh table, the Windows block and the
// defaults record written at the end of a write and read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/DocumentFormat.h"
#include "document/OMDefaultRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TObjArray.h"
#include "document/tyReadingStruct.h"
#include "document/tyWritingStruct.h"
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "framework/Printer.h"
#include "tests/document/ReaderFixture.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/CensusBytes.h"
#include "text/FontManager.h"
#include "text/FontMapper.h"
#include "text/VarText.h"

namespace {

using censusbytes::Census;
using docbytes::Bytes;

// A text object whose symbol text has a run in each of the symbol fonts and
// whose notecard has one in each of the note fonts.
docbytes::Object TextObject(int16_t top, const std::vector<int16_t>& symbolFonts,
                            const std::vector<int16_t>& noteFonts = {}) {
    docbytes::StyledText text;
    text.symbol = std::string(symbolFonts.size(), 'a');
    for (size_t i = 0; i < symbolFonts.size(); ++i)
        text.symbolRuns.push_back(docbytes::Run{static_cast<int32_t>(i), 16, 12, symbolFonts[i]});
    if (!noteFonts.empty()) {
        text.note = std::string(noteFonts.size(), 'n');
        for (size_t i = 0; i < noteFonts.size(); ++i)
            text.noteRuns.push_back(docbytes::Run{static_cast<int32_t>(i), 16, 12, noteFonts[i]});
        text.noteRect = docbytes::Rect{0, 0, 100, 100};
    }
    docbytes::Object object;
    object.bounds = docbytes::Rect{top, 10, static_cast<int16_t>(top + 40), 90};
    object.data = text.Build();
    return object;
}

docbytes::Entry FontEntry(const Census& census) {
    const censusbytes::Bytes bytes = census.Build();
    return docbytes::Entry{{'F', 'O', 'N', 'T'}, Bytes(bytes.begin(), bytes.end())};
}

// A document whose objects use the fonts, with a Macintosh census and,
// when given, a Windows one.
docbytes::Document Document(const std::vector<docbytes::Object>& objects, const Census& mac,
                            const std::optional<Census>& win = std::nullopt) {
    docbytes::Document doc;
    doc.objects = objects;
    const censusbytes::Bytes bytes = mac.Build();
    doc.macFontTable = Bytes(bytes.begin(), bytes.end());
    if (win) {
        doc.windowsBlock = true;
        doc.entries = {FontEntry(*win)};
    }
    return doc;
}

uint32_t LE32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint32_t BE32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3]));
}

// Documents read on an application of the tests, so that the missing-fonts
// window can show; the installed fonts are Arial (3), Courier New (4) and
// Times New Roman (5) unless a test installs others.
class DocumentFonts : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        savedResFile_ = idResFile;
        idResFile = URESOPENMODULE(gClient, toolkit::testing::moduleId(), 1);
        fonts.emplace(std::vector<std::string>{"Arial", "Courier New", "Times New Roman"});
        root = NewRoot();
    }
    void TearDown() override {
        if (root) root->Free();
        fonts.reset();
        URESCLOSE(gClient, idResFile, 0);
        idResFile = savedResFile_;
        AppTest::TearDown();
    }

    static TDocRoot* NewRoot() {
        auto* r = new TDocRoot;
        r->IDocRoot(nullptr);
        return r;
    }
    bool Read(const Bytes& bytes, int32_t mode = kIODocumentMode) {
        ByteStream stream(bytes, mode == kIOClipboardMode);
        reading.FreeErrors();
        reading.InitReadStruct(root, stream.get(), mode);
        if (mode == kIOClipboardMode) {
            reading.AddTargetForDwg(2, 2);
            QDPoint offset{0, 0};
            reading.SetOffset(&offset);
        }
        return root->ReadFullDocument(&reading);
    }
    // What a user opening the file would go through.
    bool Open(const Bytes& bytes) {
        ByteStream stream(bytes, false);
        return root->ReadDocument(stream.get());
    }

    // The font numbers of every object's runs, object by object in slot
    // order: the symbol's runs, then the notecard's.
    std::vector<std::vector<int16_t>> RunFonts() {
        std::vector<std::vector<int16_t>> out;
        TObjArray* objects = root->GetDwgPtr(2)->objects;
        for (int32_t i = objects->GetLowBound(); i < objects->GetHighBound(); ++i) {
            if (!objects->IsSlotInUse(i)) continue;
            OMObjectRec* object = objects->GetObjectPtr(static_cast<int16_t>(i));
            std::vector<int16_t> fontsOf;
            if (object->text) {
                VVarText text(object->text);
                for (int section : {1, 3}) {
                    int32_t length = 0;
                    uint8_t* runs = section == 1 ? text.GetSymbolStyleHandle(&length) : text.GetNoteStyleHandle(&length);
                    if (!runs || length < 2) continue;
                    int16_t count = 0;
                    std::memcpy(&count, runs, 2);
                    for (int16_t k = 0; k < count; ++k) {
                        int16_t font = 0;
                        std::memcpy(&font, runs + 2 + 20 * k + 8, 2);
                        fontsOf.push_back(font);
                    }
                }
            }
            out.push_back(fontsOf);
        }
        return out;
    }
    std::string Shown(int32_t number) {
        VStr255 name;
        FontManager::FMGetFontName(root->fontMapper, number, &name);
        return name.GetString();
    }
    std::vector<std::vector<std::string>> Dialogs() {
        std::vector<std::vector<std::string>> out;
        for (const auto& l : seams.lines())
            if (!l.empty() && l[0] == "dialog") out.push_back(l);
        return out;
    }
    int16_t TextFont() {
        const int16_t font = root->LockDefaults()->textFont;
        root->UnlockDefaults();
        return font;
    }

    ProgramHome home;
    std::optional<TestFontManager> fonts;
    TDocRoot* root = nullptr;
    tyReadingStruct reading;
    UId savedResFile_ = 0;
};

TEST_F(DocumentFonts, AWindowsDocumentInTheCoreFontsOpensWithoutTheMissingFontsWindow) {
    // The fonts installed here, Arial, Times New Roman and Courier New
    // among them through their Liberation faces.
    fonts.reset();
    fonts.emplace();
    for (const char* core : {"Arial", "Times New Roman", "Courier New"})
        ASSERT_GT(fonts->master()->FindMSWFontMatch(core, -1), 0) << core << " is not installed";

    const Census mac{"VZen", true, {{3, "Arial"}, {4, "Times New Roman"}, {5, "Courier New"}}};
    // The Windows census as this program writes it, and as it was once
    // written, tagged like the Macintosh one.
    for (const char* tag : {"VZMW", "VZen"}) {
        SCOPED_TRACE(tag);
        const Census win{tag, false, mac.fonts};
        root->Free();
        root = NewRoot();
        ASSERT_TRUE(Open(Document({TextObject(10, {3, 4}, {5}), TextObject(60, {5})}, mac, win).Build()));
        EXPECT_TRUE(Dialogs().empty());
        EXPECT_EQ(RunFonts(), (std::vector<std::vector<int16_t>>{{3, 4, 5}, {5}}));
        EXPECT_EQ(Shown(3), "Arial");
        EXPECT_EQ(Shown(4), "Times New Roman");
        EXPECT_EQ(Shown(5), "Courier New");
        for (int32_t n : {3, 4, 5}) {
            const FontDef* entry = root->fontMapper->GetFontDef(root->fontMapper->GetIndexByFontNum(n));
            ASSERT_NE(entry, nullptr);
            EXPECT_FALSE(entry->flags & fontflag::Missing) << n;
        }
    }
}

TEST_F(DocumentFonts, AMacintoshDocumentsFontsAreMappedThroughTheFontIniFile) {
    writeAll(home.folder() / "OMFonts.INI", "[MacToWindowsNames]\nHelvetica=Arial\nGeneva=Courier New\n");
    docbytes::Document doc = Document({TextObject(10, {21, 3}), TextObject(60, {3}, {21})},
                                      Census{"VZen", true, {{21, "Helvetica"}, {3, "Geneva"}}});
    std::memcpy(doc.type, "OMBR", 4);
    // Neither is installed: the window shows them with the file's choices.
    seams.script("dialog 8998 click 11001\n");
    ASSERT_TRUE(Read(doc.Build())) << ::testing::PrintToString(ErrorStack(reading));
    EXPECT_EQ(Dialogs(), (std::vector<std::vector<std::string>>{{"dialog", "8998", "1", "script"}}));
    EXPECT_EQ(RunFonts(), (std::vector<std::vector<int16_t>>{{21, 3}, {3, 21}}));
    EXPECT_EQ(Shown(21), "Arial");
    EXPECT_EQ(Shown(3), "Courier New");
}

TEST_F(DocumentFonts, AMacintoshDocumentsMissingFontsTakeTheSubstitutesChosenAndTheFileRemembersThem) {
    docbytes::Document doc =
        Document({TextObject(10, {21, 3})}, Census{"VZen", true, {{21, "Helvetica"}, {3, "Geneva"}}});
    std::memcpy(doc.type, "OMBR", 4);
    // Geneva is the first line, Helvetica the second; Times New Roman the
    // third installed font.
    seams.script("dialog 8998 select 1651 1; select 1650 2; check 12001 1; click 11001\n");
    ASSERT_TRUE(Read(doc.Build())) << ::testing::PrintToString(ErrorStack(reading));
    EXPECT_EQ(Shown(21), "Times New Roman");
    EXPECT_EQ(Shown(3), "Arial");
    const std::string ini = readAll(home.folder() / "OMFonts.INI");
    EXPECT_NE(ini.find("Helvetica=Times New Roman\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Geneva=Arial\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Helvetica=21\n"), std::string::npos) << ini;
}

TEST_F(DocumentFonts, FontsThatHadToChangeNumbersAreRenumberedInEveryRunAndTheDefaults) {
    // Helvetica is missing and shown by Arial, whose entry takes its number
    // 3 first; Monaco, stored as 3, then becomes 4.
    docbytes::Document doc = Document({TextObject(10, {3, 21}, {3}), TextObject(60, {2, 0})},
                                      Census{"VZen", true, {}}, Census{"VZMW", false, {{21, "Helvetica"}, {3, "Monaco"}}});
    doc.macFontTable.clear();
    doc.textFont = 3;
    seams.script("dialog 8998 click 11001\n");
    ASSERT_TRUE(Read(doc.Build())) << ::testing::PrintToString(ErrorStack(reading));
    EXPECT_EQ(RunFonts(), (std::vector<std::vector<int16_t>>{{4, 21, 4}, {1, 0}}));
    EXPECT_EQ(TextFont(), 4);
    EXPECT_EQ(Shown(4), "Arial");  // Monaco is missing too
    EXPECT_EQ(Shown(21), "Arial");
    EXPECT_EQ(root->fontMapper->fNumMapper, nullptr);  // the substitution ends with the read
}

TEST_F(DocumentFonts, APasteRenumbersOnlyWhatItBroughtIn) {
    // The document pasted into knows font 3 as Times New Roman, and one of
    // its symbols uses it.
    ASSERT_TRUE(Read(Document({TextObject(10, {3})}, Census{"VZen", true, {{3, "Times"}}},
                              Census{"VZMW", false, {{3, "Times New Roman"}}})
                         .Build()));
    ASSERT_EQ(Shown(3), "Times New Roman");
    // The pasted symbol's font 3 is Arial: it becomes the table's 4.
    docbytes::Document clip = Document({TextObject(200, {3})}, Census{"VZen", true, {{3, "Arial"}}},
                                       Census{"VZMW", false, {{3, "Arial"}}});
    clip.bigEndian = false;
    ASSERT_TRUE(Read(clip.Build(), kIOClipboardMode)) << ::testing::PrintToString(ErrorStack(reading));
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(RunFonts(), (std::vector<std::vector<int16_t>>{{3}, {4}}));
    EXPECT_EQ(Shown(3), "Times New Roman");
    EXPECT_EQ(Shown(4), "Arial");
    EXPECT_EQ(root->fontMapper->fNumMapper, nullptr);
}

TEST_F(DocumentFonts, DamagedWindowsBlocksAreRefusedAndTheDocumentStillOpens) {
    const Census mac{"VZen", true, {{3, "Arial"}}};
    const struct {
        const char* what;
        size_t at;       // from the block's start
        uint32_t value;  // stored there, little-endian
        int size;
    } damages[] = {
        {"a count beyond the data", 4, 0xFFFF, 2},
        {"an entry's data beyond the data", 10, 0x7FFFFF00, 4},
        {"an entry longer than the data", 14, 0x7FFFFFFF, 4},
        {"no tag", 0, 0, 4},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        docbytes::Document doc = Document({TextObject(10, {3})}, mac, Census{"VZMW", false, {{3, "Arial"}}});
        Bytes bytes = doc.Build();
        const size_t block = doc.trailerAt + doc.macFontTable.size();
        for (int i = 0; i < damage.size; ++i) bytes[block + damage.at + i] = static_cast<uint8_t>(damage.value >> (8 * i));
        root->Free();
        root = NewRoot();
        ASSERT_TRUE(Read(bytes)) << ::testing::PrintToString(ErrorStack(reading));
        const auto stack = ErrorStack(reading);
        ASSERT_FALSE(stack.empty());
        EXPECT_EQ(stack.back().first, 0xC223);
        EXPECT_EQ(root->winFontCensus, nullptr);
        EXPECT_EQ(Shown(3), "Arial");  // from the Macintosh census
    }
    // A census in the block that does not hold together is left out, and the
    // Macintosh one is read alone.
    docbytes::Document doc = Document({TextObject(10, {3, 4})}, Census{"VZen", true, {{3, "Arial"}, {4, "Courier New"}}});
    Census broken{"VZMW", false, {{3, "Times New Roman"}, {4, "Times New Roman"}}};
    broken.count = 40;
    doc.windowsBlock = true;
    doc.entries = {FontEntry(broken)};
    root->Free();
    root = NewRoot();
    ASSERT_TRUE(Read(doc.Build()));
    EXPECT_EQ(Shown(3), "Arial");
    EXPECT_EQ(Shown(4), "Courier New");
    EXPECT_TRUE(Dialogs().empty());
}

// ---- writing ----

// A document read, then its trailer written again after its texts.
class DocumentFontsWrite : public DocumentFonts {
protected:
    void SetUp() override {
        DocumentFonts::SetUp();
        char pattern[] = "/tmp/veltrane-fontwrite-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        DocumentFonts::TearDown();
    }

    // Reads the document, then writes its records' bytes as they were and
    // the trailer; answers the file's bytes.
    std::string ReadThenWrite(docbytes::Document doc, int32_t mode = kIODocumentMode,
                              int32_t defaultsAt = docformat::kDefaultsOffset) {
        const Bytes bytes = doc.Build();
        trailerAt = doc.trailerAt;
        original = std::string(bytes.begin(), bytes.end());
        EXPECT_TRUE(Read(bytes)) << ::testing::PrintToString(ErrorStack(reading));
        const std::string path = folder + "/written.vlt";
        writeAll(path, "");
        auto* f = new VFile(new VFileSpec(0, path.c_str()));
        f->FreeSpecOnDestroy(true);
        // The records as they were read, then the trailer.
        VFileStream* stream = NewFileStream(f, kStreamWrite);
        stream->Put(bytes.data(), static_cast<int32_t>(doc.trailerAt));
        writing.FreeErrors();
        writing.InitWriteStruct(root, stream, mode);
        root->defaultsPosition = defaultsAt;
        answered = root->WriteFontInformation(&writing);
        stream->Close();
        stream->KillStream();
        stream->Free();
        return readAll(path);
    }

    tyWritingStruct writing;
    bool answered = false;
    std::string folder;
    size_t trailerAt = 0;   // of the document last written
    std::string original;   // its bytes as read
};

TEST_F(DocumentFontsWrite, TheCensusAndTheWindowsBlockAreWrittenAndReadBack) {
    docbytes::Document doc = Document({TextObject(10, {3, 5}, {4}), TextObject(60, {5})},
                                      Census{"VZen", true, {{3, "Arial"}, {4, "Times"}, {5, "Courier New"}, {6, "Chicago"}}},
                                      Census{"VZMW", false, {{3, "Arial"}, {4, "Times New Roman"}, {5, "Courier New"}, {6, "Arial"}}});
    doc.textFont = 5;
    const std::string file = ReadThenWrite(doc);
    ASSERT_TRUE(answered) << ::testing::PrintToString(ErrorStack(writing));
    EXPECT_TRUE(ErrorStack(writing).empty());

    // The defaults name both tables (big-endian, as the whole record).
    const size_t defaults = docformat::kDefaultsOffset;
    EXPECT_EQ(file.substr(defaults + 242, 4), "FONT");
    const uint32_t macAt = BE32(file, defaults + 246), macLength = BE32(file, defaults + 250);
    const Census expectMac{"VZen", true, {{3, "Arial"}, {4, "Times"}, {5, "Courier New"}}};  // Chicago is not used
    const censusbytes::Bytes macBytes = expectMac.Build();
    EXPECT_EQ(macAt, trailerAt);
    ASSERT_EQ(macLength, macBytes.size());
    EXPECT_EQ(file.substr(macAt, macLength), std::string(macBytes.begin(), macBytes.end()));

    const uint32_t block = BE32(file, defaults + 260);
    EXPECT_EQ(block, macAt + macLength);
    EXPECT_EQ(BE32(file, defaults + 264), 12u);
    EXPECT_EQ(file.substr(block, 4), "MSWT");
    // A document's printer has saved settings: the font and printer entries.
    ASSERT_EQ(static_cast<uint8_t>(file[block + 4]), 2);
    EXPECT_EQ(file.substr(block + 6, 4), "FONT");
    const uint32_t winAt = LE32(file, block + 10), winLength = LE32(file, block + 14);
    EXPECT_EQ(winAt, block + 6 + 24);
    const Census expectWin{"VZMW", false, {{3, "Arial"}, {4, "Times New Roman"}, {5, "Courier New"}}};
    const censusbytes::Bytes winBytes = expectWin.Build();
    ASSERT_EQ(winLength, winBytes.size());
    EXPECT_EQ(file.substr(winAt, winLength), std::string(winBytes.begin(), winBytes.end()));
    EXPECT_EQ(file.substr(block + 18, 4), "PRNT");
    EXPECT_EQ(LE32(file, block + 22), winAt + winLength);
    EXPECT_EQ(file.size(), LE32(file, block + 22) + LE32(file, block + 26));

    // Read back, the document has its fonts and its printer's settings.
    VPrinter* printer = root->GetPrinter();
    std::vector<uint8_t> saved(static_cast<size_t>(printer->GetSavedPrinterInfo(nullptr)));
    printer->GetSavedPrinterInfo(saved.data());
    root->Free();
    root = NewRoot();
    ASSERT_TRUE(Read(Bytes(file.begin(), file.end()))) << ::testing::PrintToString(ErrorStack(reading));
    EXPECT_TRUE(ErrorStack(reading).empty()) << ::testing::PrintToString(ErrorStack(reading));
    EXPECT_EQ(RunFonts(), (std::vector<std::vector<int16_t>>{{3, 5, 4}, {5}}));
    EXPECT_EQ(Shown(4), "Times New Roman");
    EXPECT_EQ(TextFont(), 5);
    std::vector<uint8_t> applied(static_cast<size_t>(root->GetPrinter()->GetSavedPrinterInfo(nullptr)));
    root->GetPrinter()->GetSavedPrinterInfo(applied.data());
    EXPECT_EQ(applied, saved);
}

TEST_F(DocumentFontsWrite, WithoutPrinterSettingsOrInClipboardDataOnlyTheFontEntryIsWritten) {
    const Census mac{"VZen", true, {{3, "Arial"}}};
    const Census win{"VZMW", false, {{3, "Arial"}}};
    const censusbytes::Bytes winBytes = win.Build();
    for (int32_t mode : {kIODocumentMode, kIOClipboardMode}) {
        SCOPED_TRACE(mode);
        root->Free();
        root = NewRoot();
        // A printer without saved settings, in the document; in clipboard
        // data the printer's are never written.
        VPrinter* printer = nullptr;
        const std::string file = [&] {
            docbytes::Document doc = Document({TextObject(10, {3})}, mac, win);
            const Bytes bytes = doc.Build();
            EXPECT_TRUE(Read(bytes));
            if (mode == kIODocumentMode) std::swap(printer, root->printer);
            const std::string path = folder + "/written.vlt";
            writeAll(path, "");
            auto* f = new VFile(new VFileSpec(0, path.c_str()));
            f->FreeSpecOnDestroy(true);
            VFileStream* stream = NewFileStream(f, kStreamWrite);
            stream->Put(bytes.data(), static_cast<int32_t>(doc.trailerAt));
            writing.FreeErrors();
            writing.InitWriteStruct(root, stream, mode);
            root->defaultsPosition = docformat::kDefaultsOffset;
            answered = root->WriteFontInformation(&writing);
            stream->Close();
            stream->KillStream();
            stream->Free();
            if (mode == kIODocumentMode) std::swap(printer, root->printer);
            return readAll(path);
        }();
        ASSERT_TRUE(answered);
        const uint32_t block = BE32(file, docformat::kDefaultsOffset + 260);
        ASSERT_EQ(file.substr(block, 4), "MSWT");
        EXPECT_EQ(static_cast<uint8_t>(file[block + 4]), 1);
        EXPECT_EQ(file.substr(block + 6, 4), "FONT");
        // The document reserves room for two entries: a gap of twelve zero
        // bytes after the one written.
        const size_t data = block + 6 + (mode == kIODocumentMode ? 24 : 12);
        EXPECT_EQ(LE32(file, block + 10), data);
        if (mode == kIODocumentMode) EXPECT_EQ(file.substr(block + 18, 12), std::string(12, '\0'));
        EXPECT_EQ(file.substr(data), std::string(winBytes.begin(), winBytes.end()));
    }
}

TEST_F(DocumentFontsWrite, AWriteWithoutItsDefaultsPlaceIsKeptWithoutFontTables) {
    docbytes::Document doc = Document({TextObject(10, {3})}, Census{"VZen", true, {{3, "Arial"}}});
    const std::string file = ReadThenWrite(doc, kIODocumentMode, 0);
    EXPECT_TRUE(answered);
    EXPECT_EQ(ErrorStack(writing), (std::vector<Entry>{{0xC239, 0xC1A0}}));
    // The records up to the trailer are as they were: the defaults record
    // was never written again.
    ASSERT_GE(file.size(), trailerAt);
    size_t differ = 0;
    while (differ < trailerAt && file[differ] == original[differ]) ++differ;
    EXPECT_EQ(differ, trailerAt);
    EXPECT_EQ(root->macFontCensus, nullptr);
    EXPECT_EQ(root->winFontCensus, nullptr);
}

}  // namespace
