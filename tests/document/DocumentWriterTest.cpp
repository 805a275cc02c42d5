// The document writer: the layout of what it writes, documents written and
// read back to the same records and written again to the same bytes, the
// selection alone as clipboard data, the z-order cleaned before anything is
// numbered, and the drawing chain it refuses to write.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/MarkPlanes.h"
#include "document/OMDefaultRec.h"
#include "document/RecordErrors.h"
#include "document/TConnectArray.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "framework/MemDesc.h"
#include "framework/Printer.h"
#include "tests/document/WriterFixture.h"
#include "tests/support/LargeChart.h"
#include "tests/support/SampleDocuments.h"
#include "text/FontCensus.h"
#include "text/VarText.h"

namespace {

constexpr size_t kDefaults = 140, kDrawings = 3498, kChartContents = 5964;

// The sample chart with a record of every kind: symbols with styled text, a
// notecard and a title, a routed line with its ends and vertices, a palette
// line, a picture, a custom polygon, an off-page connector to the first
// symbol and a caption. Texts hold a character of the Macintosh set.
docbytes::Document RichChart() {
    using namespace docbytes;
    Document doc = SampleChart("Caf\x8E", "Notes \xA5 here", "Title");
    Object polygon;
    polygon.shape = 17;
    polygon.bounds = Rect{400, 10, 460, 90};
    polygon.firstVertex = 6;
    polygon.arrowAtFirst = 1;
    StyledText polygonText;
    polygonText.symbol = "Shape";
    polygonText.symbolRuns = {Run{}};
    polygon.data = polygonText.Build();
    Object offPage;
    offPage.shape = 19;
    offPage.bounds = Rect{500, 10, 540, 50};
    offPage.targetDrawing = 2;
    offPage.targetObject = 1;
    StyledText offPageText;
    offPageText.symbol = "A";
    offPageText.symbolRuns = {Run{}};
    offPage.data = offPageText.Build();
    Object caption;
    caption.shape = 2;
    caption.bounds = Rect{600, 10, 620, 200};
    StyledText captionText;
    captionText.symbol = "A caption";
    captionText.symbolRuns = {Run{0, 16, 12, 5, 2, 14, 0, 0xFFFF, 0}};
    caption.data = captionText.Build();
    doc.objects.push_back(polygon);
    doc.objects.push_back(offPage);
    doc.objects.push_back(caption);
    doc.vertices.push_back(Vertex{400, 10, 0, 7, 0});
    doc.vertices.push_back(Vertex{460, 50, 0, 8, 6});
    doc.vertices.push_back(Vertex{400, 90, 0, 0, 7});
    return doc;
}

std::string HexLines(const std::string& bytes) {
    std::string out;
    char line[24];
    for (size_t at = 0; at < bytes.size(); at += 32) {
        std::snprintf(line, sizeof line, "%06zx:", at);
        out += line;
        for (size_t i = at; i < at + 32 && i < bytes.size(); ++i) {
            std::snprintf(line, sizeof line, " %02x", static_cast<uint8_t>(bytes[i]));
            out += line;
        }
        out += '\n';
    }
    return out;
}

// The file images of every record in use of an array, in slot order.
template <class A>
std::vector<std::string> Images(A* array, size_t size) {
    std::vector<std::string> images;
    if (!array) return images;
    for (int32_t i = array->GetLowBound(); i < array->GetHighBound(); ++i) {
        if (!array->IsSlotInUse(i)) continue;
        const auto* r = reinterpret_cast<const char*>(array->GetRecord(static_cast<int16_t>(i)));
        images.emplace_back(r, size);
    }
    return images;
}

// An object's data as the record names them: its text's working form or its
// picture's bytes.
std::string DataOf(const OMObjectRec* r) {
    VMemDesc* block = r->shape == 20 ? r->picture : r->text;
    if (!block || r->dataSize == 0) return {};
    std::string data(static_cast<const char*>(VMemLock(block)), r->dataSize);
    VMemUnlock(block);
    return data;
}

std::string Section(VVarText& t, uint8_t* (VVarText::*get)(int32_t*)) {
    int32_t n = 0;
    uint8_t* p = (t.*get)(&n);
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

std::vector<uint8_t> ShapesInZOrder(TObjArray* objects) {
    std::vector<uint8_t> shapes;
    objects->ForEachObject(
        [](void* item, intptr_t data) {
            reinterpret_cast<std::vector<uint8_t>*>(data)->push_back(static_cast<OMObjectRec*>(item)->shape);
            return true;
        },
        reinterpret_cast<intptr_t>(&shapes));
    return shapes;
}

std::vector<uint8_t> SavedPrinterSettings(TDocRoot* root) {
    VPrinter* printer = root->GetPrinter();
    int32_t size = printer ? printer->GetSavedPrinterInfo(nullptr) : 0;
    std::vector<uint8_t> saved(static_cast<size_t>(size > 0 ? size : 0));
    if (size > 0) printer->GetSavedPrinterInfo(saved.data());
    return saved;
}

// The size of the census that starts at the byte given, as its own
// directory says; 0 when it does not hold together.
uint32_t CensusAt(const std::string& b, size_t at, bool bigEndian) {
    if (at >= b.size()) return 0;
    return CE_GetCensusSize(reinterpret_cast<const uint8_t*>(b.data()) + at, static_cast<uint32_t>(b.size() - at),
                            bigEndian);
}

using DocumentWrite = WriterTest;

TEST_F(DocumentWrite, ANewDocumentHasItsFixedBlocksTitleAndWindowsBlockWithThePrinterEntry) {
    TDocRoot* root = NewDocument();
    const std::vector<uint8_t> printer = SavedPrinterSettings(root);
    ASSERT_FALSE(printer.empty()) << "a new document's printer has settings to save";
    const std::string b = Save(root);

    // Header: three drawing records, the chart third.
    EXPECT_EQ(BE16(b, 0), 42);
    EXPECT_EQ(BE16(b, 4), 1);  // drawing count
    EXPECT_EQ(BE16(b, 6), 5);  // its slots
    EXPECT_EQ(BE16(b, 8), 2);  // current drawing
    EXPECT_EQ(BE16(b, 10), 2);  // chart count
    EXPECT_EQ(b.substr(40, 4), "VLTD");
    // Icons and custom symbols are zeros.
    EXPECT_EQ(b.substr(426, 3072), std::string(3072, '\0'));
    EXPECT_EQ(b.substr(3852, 2112), std::string(2112, '\0'));
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const size_t at = kDrawings + 118 * i;
        EXPECT_EQ(BE16(b, at), i);
        EXPECT_EQ(static_cast<uint8_t>(b[at + 7]), i == 2 ? 1 : 0);  // title length
        EXPECT_EQ(BE16(b, at + 116), i < 2 ? 2 : 0);                  // next drawing
    }
    // The chart's contents: no records, its one title byte.
    ASSERT_GT(b.size(), kChartContents);
    EXPECT_EQ(b[kChartContents], '\0');

    // The defaults record, written again with the font table's and the
    // Windows block's places: the default text font makes a census of one.
    const size_t table = kChartContents + 1;
    EXPECT_EQ(b.substr(kDefaults + 242, 4), "FONT");
    EXPECT_EQ(BE32(b, kDefaults + 246), table);
    const uint32_t tableLength = BE32(b, kDefaults + 250);
    EXPECT_EQ(b.substr(table, 4), "VZen");
    EXPECT_EQ(CensusAt(b, table, true), tableLength);
    const size_t block = table + tableLength;
    EXPECT_EQ(BE32(b, kDefaults + 260), block);
    EXPECT_EQ(BE32(b, kDefaults + 264), 12u);
    EXPECT_EQ(b.substr(kDefaults + 268, 2), "WM");

    // "MSWT", both reserved entries used: the Windows census, then the
    // printer's settings right after it.
    ASSERT_GT(b.size(), block + 30);
    EXPECT_EQ(b.substr(block, 4), "MSWT");
    EXPECT_EQ(LE16(b, block + 4), 2);
    EXPECT_EQ(b.substr(block + 6, 4), "FONT");
    const size_t data = block + 6 + 24;
    EXPECT_EQ(LE32(b, block + 10), data);
    const uint32_t windowsLength = LE32(b, block + 14);
    EXPECT_EQ(b.substr(data, 4), "VZMW");
    EXPECT_EQ(CensusAt(b, data, false), windowsLength);
    EXPECT_EQ(b.substr(block + 18, 4), "PRNT");
    EXPECT_EQ(LE32(b, block + 22), data + windowsLength);
    EXPECT_EQ(LE32(b, block + 26), printer.size());
    EXPECT_EQ(b.substr(data + windowsLength), std::string(printer.begin(), printer.end()));

    // Read back, the printer takes its settings.
    TDocRoot* back = RootFrom(Bytes(b));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(SavedPrinterSettings(back), printer);
    EXPECT_EQ(back->LockDefaults()->textFont, root->LockDefaults()->textFont);
    back->UnlockDefaults();
    root->UnlockDefaults();
    back->Free();
    root->Free();
}

TEST_F(DocumentWrite, ThePaletteGoesOutAsAListAndTheRecordKeepsItsFlags) {
    TDocRoot* root = NewDocument();
    const uint8_t flags[10] = {0, 1, 0, 0, 1, 0, 0, 1, 1, 0};
    std::memcpy(root->LockDefaults()->paletteSelection, flags, 10);
    root->UnlockDefaults();
    const std::string b = Save(root);
    EXPECT_EQ(b.substr(kDefaults + 232, 10), std::string("\0\2\5\10\0\0\0\0\0\3", 10));
    EXPECT_EQ(std::memcmp(root->LockDefaults()->paletteSelection, flags, 10), 0);
    root->UnlockDefaults();
    root->Free();
}

TEST_F(DocumentWrite, EveryKindOfRecordReadsBackTheSameAndWritesAgainByteForByte) {
    docbytes::Document doc = RichChart();
    const docbytes::Bytes original = doc.Build();
    TDocRoot* first = RootFrom(original);
    ASSERT_NE(first, nullptr);
    OMDwgRec* chart = first->GetDwgPtr(2);
    // The working forms, which the write must leave as they are.
    std::vector<std::string> before;
    for (int16_t i = 1; i <= 7; ++i) before.push_back(DataOf(chart->objects->GetObjectPtr(i)));

    const std::string written = Save(first);
    chart = first->GetDwgPtr(2);
    for (int16_t i = 1; i <= 7; ++i) EXPECT_EQ(DataOf(chart->objects->GetObjectPtr(i)), before[i - 1]) << i;

    // Texts go out in their stored form (Macintosh characters, big-endian),
    // exactly as they came in; pictures as they are.
    ASSERT_GT(written.size(), doc.textsAt);
    std::string stored;
    for (const docbytes::Object& o : doc.objects)
        if (o.shape != 3) stored.append(o.data.begin(), o.data.end());
    EXPECT_EQ(written.substr(doc.textsAt, stored.size()), stored);
    // Records and counts are where the format puts them.
    EXPECT_EQ(BE16(written, kDrawings + 236 + 16), 7);   // objects
    EXPECT_EQ(BE16(written, kDrawings + 236 + 18), 10);  // their slots
    EXPECT_EQ(BE16(written, kDrawings + 236 + 22), 1);   // z-order head
    EXPECT_EQ(BE16(written, kDrawings + 236 + 24), 7);   // and tail
    EXPECT_EQ(BE16(written, kDrawings + 236 + 62), 8);   // vertices
    EXPECT_EQ(BE16(written, kDrawings + 236 + 64), 60);
    // A manual route is stored as 13.
    EXPECT_EQ(static_cast<uint8_t>(written[doc.connectionsAt + 20]), 13);

    TDocRoot* second = RootFrom(Bytes(written));
    ASSERT_NE(second, nullptr);
    OMDwgRec* a = first->GetDwgPtr(2);
    OMDwgRec* b = second->GetDwgPtr(2);
    EXPECT_EQ(Images(a->objects, 74), Images(b->objects, 74));
    EXPECT_EQ(Images(a->ends, 20), Images(b->ends, 20));
    EXPECT_EQ(Images(a->connections, 28), Images(b->connections, 28));
    EXPECT_EQ(Images(a->vertices, 12), Images(b->vertices, 12));
    EXPECT_EQ(b->objects->head, a->objects->head);
    EXPECT_EQ(b->objects->tail, a->objects->tail);
    for (int16_t i = 1; i <= 7; ++i)
        EXPECT_EQ(DataOf(b->objects->GetObjectPtr(i)), DataOf(a->objects->GetObjectPtr(i))) << i;
    {
        VVarText text(b->objects->GetObjectPtr(1)->text);
        EXPECT_EQ(Section(text, &VVarText::GetSymbolText), "Caf\xE9");
        EXPECT_EQ(Section(text, &VVarText::GetNoteText), "Notes \x95 here");
        EXPECT_EQ(std::string(reinterpret_cast<char*>(text.GetNotecardTitle()) + 1, 5), "Title");
    }
    const std::string again = Save(second);
    EXPECT_EQ(again, written) << "the second write differs from the first";

    // The trailer: the census of the fonts the texts use, then the Windows
    // block right after it.
    EXPECT_EQ(written.substr(kDefaults + 242, 4), "FONT");
    const uint32_t table = BE32(written, kDefaults + 246);
    const uint32_t tableLength = BE32(written, kDefaults + 250);
    EXPECT_EQ(table, doc.trailerAt);
    EXPECT_EQ(CensusAt(written, table, true), tableLength);
    EXPECT_EQ(BE32(written, kDefaults + 260), table + tableLength);

    // The bytes before the trailer are kept as a golden; the fields above say
    // what they mean. The census holds the names of the fonts installed here
    // and the printer entry is the machine's, so the trailer and the places
    // in the defaults record that depend on its length are left out.
    std::string head = written.substr(0, table);
    ASSERT_GT(head.size(), kDefaults + 264);
    head.replace(kDefaults + 250, 4, 4, '\0');
    head.replace(kDefaults + 260, 4, 4, '\0');
    const std::filesystem::path golden =
        std::filesystem::path(VELTRANE_SOURCE_DIR) / "tests" / "golden" / "rich-chart-document.hex";
    if (!std::filesystem::exists(golden)) {
        writeAll(golden, HexLines(head));
        std::printf("wrote %s\n", golden.c_str());
    }
    EXPECT_EQ(HexLines(head), readAll(golden)) << "the bytes written differ from the golden";
    second->Free();
    first->Free();
}

// The chart of ten thousand symbols and five thousand routed lines, read and
// written at full size: every text goes out as it came in, in the same
// places, and what was written reads back and writes again to the same
// bytes, records, trailer and all.
TEST_F(DocumentWrite, TheLargeChartGoesOutByteForByteAsItCameIn) {
    docbytes::Document doc = LargeChart(10000);
    const docbytes::Bytes original = doc.Build();
    TDocRoot* first = RootFrom(original);
    ASSERT_NE(first, nullptr);
    const std::string written = Save(first);
    ASSERT_GT(written.size(), doc.trailerAt);
    // The texts, from the first to the trailer.
    auto head = [&](std::string bytes) { return bytes.substr(doc.textsAt, doc.trailerAt - doc.textsAt); };
    const std::string expected = head(std::string(original.begin(), original.end()));
    const std::string got = head(written);
    size_t differs = 0;
    while (differs < got.size() && got[differs] == expected[differs]) ++differs;
    EXPECT_EQ(differs, got.size()) << "the first byte that differs";

    TDocRoot* second = RootFrom(Bytes(written));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Save(second) == written) << "the second write differs from the first";
    second->Free();
    first->Free();
}

TEST_F(DocumentWrite, NothingOfMemoryReachesTheFile) {
    TDocRoot* root = RootFrom(SampleChart().Build());
    ASSERT_NE(root, nullptr);
    OMDwgRec* chart = root->GetDwgPtr(2);
    chart->objectsPlace = chart->endsPlace = chart->connectionsPlace = chart->verticesPlace = 0xDEADBEEF;
    chart->chartWindowPlace = chart->titleHandlePlace = 0xDEADBEEF;
    chart->editText = 0xDEADBEEF;
    for (int16_t i = 1; i <= 4; ++i) {
        OMObjectRec* r = chart->objects->GetObjectPtr(i);
        r->noteWindowPlace = r->textPlace = 0xDEADBEEF;
    }
    // A picture's supplement is its handle's place.
    OMObjectRec* picture = chart->objects->GetObjectPtr(4);
    ASSERT_EQ(picture->shape, 20);
    picture->picturePlace = 0xDEADBEEF;
    const std::string b = Save(root);
    const size_t at = kDrawings + 236;
    for (size_t place : {12u, 30u, 44u, 58u, 72u, 98u, 106u}) EXPECT_EQ(BE32(b, at + place), 0u) << place;
    for (size_t i = 0; i < 4; ++i) {
        const size_t object = kChartContents + 74 * i;
        EXPECT_EQ(BE32(b, object + 44), 0u) << i;
        EXPECT_EQ(BE32(b, object + 64), 0u) << i;
    }
    EXPECT_EQ(BE32(b, kChartContents + 74 * 3 + 70), 0u);
    root->Free();
}

TEST_F(DocumentWrite, AnObjectThatCarriesNoDataIsWrittenWithADataSizeOfNone) {
    // A palette line and a special shape read with a size and no data.
    docbytes::Document doc = SampleChart();
    ASSERT_EQ(doc.objects[2].shape, 3);
    doc.objects[2].dataSize = 9;
    docbytes::Object special;
    special.shape = 101;
    special.bounds = docbytes::Rect{400, 10, 440, 50};
    special.dataSize = 5;
    doc.objects.push_back(special);
    TDocRoot* root = RootFrom(doc.Build());
    ASSERT_NE(root, nullptr);
    const std::string b = Save(root);
    const struct {
        size_t object;
        uint32_t size;
    } cases[] = {{2, 0}, {4, 0}, {3, 6}};  // the picture keeps its own
    for (const auto& k : cases) EXPECT_EQ(BE32(b, kChartContents + 74 * k.object + 48), k.size) << k.object;
    root->Free();
}

TEST_F(DocumentWrite, AnObjectFreedWithoutLeavingTheZOrderTakesNoNeighbourOutOfTheFile) {
    TDocRoot* root = RootFrom(SampleChart().Build());
    ASSERT_NE(root, nullptr);
    TObjArray* objects = root->GetDwgPtr(2)->objects;
    // The three objects left go out as 1, 2 and 3, linked in that order in
    // their own records and in the chart's head and tail, as written (a
    // read would repair wrong links again).
    auto expectWrittenChain = [](const std::string& b) {
        EXPECT_EQ(BE16(b, kDrawings + 236 + 16), 3);  // objects
        EXPECT_EQ(BE16(b, kDrawings + 236 + 22), 1);  // z-order head
        EXPECT_EQ(BE16(b, kDrawings + 236 + 24), 3);  // and tail
        for (uint16_t k = 0; k < 3; ++k) {
            const size_t object = kChartContents + 74 * k;
            EXPECT_EQ(BE16(b, object + 8), k + 1);                 // own index
            EXPECT_EQ(BE16(b, object + 60), k);                    // prev
            EXPECT_EQ(BE16(b, object + 62), k < 2 ? k + 2 : 0) << k;  // next
        }
    };
    // The second symbol goes (its connection first, as deleting a symbol
    // takes its lines), but the first and the line still name it.
    ASSERT_TRUE(root->RemoveConnection(2, 1));
    objects->DeleteItem(2);
    ASSERT_EQ(objects->GetObjectPtr(1)->next, 2);
    std::string written = Save(root);
    {
        SCOPED_TRACE("a freed object still linked");
        expectWrittenChain(written);
    }
    TDocRoot* back = RootFrom(Bytes(written));
    ASSERT_NE(back, nullptr);
    TObjArray* read = back->GetDwgPtr(2)->objects;
    EXPECT_EQ(read->Size(), 3);
    EXPECT_EQ(ShapesInZOrder(read), (std::vector<uint8_t>{4, 3, 20}));
    // In the document itself the z-order no longer goes through it.
    EXPECT_EQ(ShapesInZOrder(objects), (std::vector<uint8_t>{4, 3, 20}));
    back->Free();

    // A list that leads out of the array is cut there, and what lies beyond
    // the cut is written all the same, after it.
    objects->GetObjectPtr(1)->next = 99;
    written = Save(root);
    {
        SCOPED_TRACE("a link out of the array");
        expectWrittenChain(written);
    }
    back = RootFrom(Bytes(written));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ShapesInZOrder(back->GetDwgPtr(2)->objects), (std::vector<uint8_t>{4, 3, 20}));
    back->Free();
    root->Free();
}

// The head keeps a length for every section, but the sections a text never
// holds have no bytes: whatever their lengths say, the text reads, saves and
// reads back.
TEST_F(DocumentWrite, ATextWhoseUnusedSectionsClaimLengthsStillSaves) {
    docbytes::Document doc = SampleChart();
    docbytes::StyledText t;
    t.symbol = "abc";
    t.number = "2";
    for (int k : {4, 5, 8, 9}) t.lengthOverride[k] = 500;
    doc.objects[1].data = t.Build();
    TDocRoot* root = RootFrom(doc.Build());
    ASSERT_NE(root, nullptr);
    bool saved = false;
    const std::string written = Save(root, &saved);
    EXPECT_TRUE(saved);
    TDocRoot* back = saved ? RootFrom(Bytes(written)) : nullptr;
    if (back) {
        VVarText text(back->GetDwgPtr(2)->objects->GetObjectPtr(2)->text);
        EXPECT_EQ(Section(text, &VVarText::GetSymbolText), "abc");
        back->Free();
    }
    root->Free();
}

TEST_F(DocumentWrite, TheSelectionAloneGoesOutAsClipboardDataWithoutThePrinter) {
    TDocRoot* source = RootFrom(SampleChart().Build());
    ASSERT_NE(source, nullptr);
    ASSERT_FALSE(SavedPrinterSettings(source).empty());
    OMDwgRec* chart = source->GetDwgPtr(2);
    // The two symbols and the line between them, as the clipboard marks them.
    chart->marks |= kMarkSelected;
    for (int16_t i : {1, 2}) chart->objects->GetObjectPtr(i)->marks |= kMarkSelected;
    for (int16_t i : {1, 2}) chart->ends->GetShortPtr(i)->marks |= kMarkSelected;
    chart->connections->GetConnPtr(1)->marks |= kMarkSelected;
    for (int16_t i : {1, 2, 3}) chart->vertices->GetLinePtr(i)->marks |= kMarkSelected;

    tyWritingStruct writing;
    writing.InitWriteStruct(source, nullptr, kIOClipboardMode);
    writing.includePlane = kMarkSelected;
    writing.customSymbolCount = writing.iconCount = 0;
    bool written = false;
    const std::string b = WriteToMemory(writing, &written);
    ASSERT_TRUE(written) << ::testing::PrintToString(ErrorStack(writing));
    // Memory order: the chart's counts little-endian.
    const size_t at = kDrawings + 236;
    EXPECT_EQ(LE16(b, at + 16), 2);  // objects
    EXPECT_EQ(LE16(b, at + 34), 2);  // ends
    EXPECT_EQ(LE16(b, at + 48), 1);  // connections
    EXPECT_EQ(LE16(b, at + 62), 3);  // vertices
    // Room for one entry only: the Windows census of the symbols' fonts,
    // and no printer entry.
    OMDefaultRec d;
    std::memcpy(&d, b.data() + kDefaults, sizeof d);
    const size_t block = d.windowsBlockOffset;
    EXPECT_EQ(b.substr(block, 4), "MSWT");
    EXPECT_EQ(LE16(b, block + 4), 1);
    EXPECT_EQ(b.substr(block + 6, 4), "FONT");
    EXPECT_EQ(LE32(b, block + 10), block + 6 + 12);
    const uint32_t windowsLength = LE32(b, block + 14);
    EXPECT_EQ(CensusAt(b, block + 18, false), windowsLength);
    EXPECT_EQ(b.size(), block + 6 + 12 + windowsLength);

    // Pasted into a new document, the records are whole again.
    TDocRoot* target = NewDocument();
    ByteStream stream(Bytes(b), true);
    tyReadingStruct reading;
    reading.InitReadStruct(target, stream.get(), kIOClipboardMode);
    reading.AddTargetForDwg(2, 2);
    ASSERT_TRUE(target->ReadFullDocument(&reading)) << ::testing::PrintToString(ErrorStack(reading));
    OMDwgRec* pasted = target->GetDwgPtr(2);
    EXPECT_EQ(pasted->objects->Size(), 2);
    EXPECT_EQ(pasted->ends->Size(), 2);
    EXPECT_EQ(pasted->connections->Size(), 1);
    EXPECT_EQ(pasted->vertices->Size(), 3);
    OMShortRec* end = pasted->ends->GetShortPtr(pasted->objects->GetObjectPtr(1)->firstEnd);
    EXPECT_EQ(pasted->objects->GetObjectPtr(end->farSymbol)->bounds.top, 100);
    VVarText text(pasted->objects->GetObjectPtr(1)->text);
    EXPECT_EQ(Section(text, &VVarText::GetSymbolText), "Hello");
    target->Free();
    source->Free();
}

TEST_F(DocumentWrite, ABrokenDrawingChainIsNotWrittenAndCanBeRelinked) {
    TDocRoot* root = NewDocument();
    root->GetDwgPtr(2)->nextDrawing = 1;

    seams_.script("msgbox yes title=RW ERROR\n");
    tyWritingStruct writing;
    writing.InitWriteStruct(root, nullptr, kIODocumentMode);
    bool written = true;
    WriteToMemory(writing, &written);
    EXPECT_FALSE(written);
    EXPECT_EQ(ErrorStack(writing), (std::vector<Entry>{{0xC22F, 1}, {0xC22B, 0xC1C4}}));
    const auto lines = seams_.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0][1], "0x14");  // Yes/No with a stop icon
    EXPECT_EQ(lines[0][2], "RW ERROR");
    EXPECT_EQ(lines[0][3], "Possible drawing link problem.\\nWould you like to fix this problem now?\\n\\nNote:  File "
                           "will NOT be written!");

    // The chain was rebuilt: the reserved drawings lead to the chart, which
    // ends it, and the next save goes through.
    EXPECT_EQ(root->GetDwgPtr(0)->nextDrawing, 2);
    EXPECT_EQ(root->GetDwgPtr(1)->nextDrawing, 2);
    EXPECT_EQ(root->GetDwgPtr(2)->nextDrawing, 0);
    EXPECT_EQ(root->drawings->head, 2);
    EXPECT_EQ(root->drawings->tail, 2);
    bool saved = false;
    Save(root, &saved);
    EXPECT_TRUE(saved);
    root->Free();
}

TEST_F(DocumentWrite, AFailedSaveShowsTheReportAndAnswersFalse) {
    TDocRoot* root = NewDocument();
    root->GetDwgPtr(2)->nextDrawing = 1;
    seams_.script("msgbox no title=RW ERROR\nmsgbox yes title=File Error\nmsgbox no title=File I/O Error\n");
    bool saved = true;
    Save(root, &saved);
    EXPECT_FALSE(saved);
    const auto lines = seams_.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1][3], "An error occurred saving this document.  Do you wish to view errors?");
    EXPECT_EQ(lines[2][3], "Function \"RW_Func_WriteDrawings\" failed attempting Unknown.\\r\\rWould you like "
                           "to see the next error?");
    // Without the answer Yes the chain stays as it was.
    EXPECT_EQ(root->GetDwgPtr(2)->nextDrawing, 1);
    root->Free();
}

}  // namespace
