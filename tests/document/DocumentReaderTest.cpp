// Documents of this program and of the Macintosh product read from bytes
// built by hand from the format's tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/Extended80.h"
#include "document/MarkPlanes.h"
#include "document/RecordErrors.h"
#include "document/TConnectArray.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "framework/MemDesc.h"
#include "framework/Printer.h"
#include "tests/document/ReaderFixture.h"
#include "tests/support/SampleDocuments.h"
#include "platform/toolkit/TestSeams.h"
#include "text/VarText.h"

namespace {

std::string Section(VVarText& t, uint8_t* (VVarText::*get)(int32_t*)) {
    int32_t n = 0;
    uint8_t* p = (t.*get)(&n);
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

using DocumentRead = ReaderTest;

TEST_F(DocumentRead, SmallChartReadsBackToItsRecordsAndTexts) {
    docbytes::Document doc = SampleChart();
    docbytes::Bytes bytes = doc.Build();
    // Where the format puts the chart's contents.
    ASSERT_EQ(doc.chartContents, 5964u);
    ASSERT_TRUE(Read(bytes)) << ::testing::PrintToString(ErrorStack(reading_));
    EXPECT_EQ(reading_.errorStack, nullptr);

    OMHeaderRec* header = root_->LockHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->format, 42);
    EXPECT_EQ(header->formatMinor, 36);
    EXPECT_EQ(header->drawingCount, 1);
    EXPECT_EQ(header->currentDrawing, 2);
    EXPECT_EQ(std::string(header->typeCode, 4), "VLTD");
    root_->UnlockHeader();

    OMDefaultRec* defaults = root_->LockDefaults();
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->stdWidth, 80);
    EXPECT_EQ(defaults->gridH, 36);
    EXPECT_EQ(defaults->pageRect.bottom, 792);
    EXPECT_EQ(defaults->paperRect.left, -18);
    EXPECT_DOUBLE_EQ(Extended80ToDouble(defaults->gridSpacingH), 0.5);
    EXPECT_EQ(defaults->fontSize, 12);
    EXPECT_EQ(defaults->lineDistance, 36);
    // Colours 2, 5 and 8 as flags, and the ninth byte set.
    const uint8_t palette[10] = {0, 1, 0, 0, 1, 0, 0, 1, 1, 0};
    EXPECT_EQ(std::memcmp(defaults->paletteSelection, palette, 10), 0);
    root_->UnlockDefaults();

    TDwgArray* drawings = root_->drawings;
    ASSERT_NE(drawings, nullptr);
    EXPECT_EQ(drawings->Size(), 3);
    EXPECT_EQ(drawings->head, 2);
    EXPECT_EQ(drawings->tail, 2);
    for (int16_t i = 0; i < 2; ++i) {
        OMDwgRec* reserved = root_->GetDwgPtr(i);
        EXPECT_EQ(reserved->objects, nullptr) << i;
        EXPECT_EQ(reserved->nextDrawing, 2) << i;
        EXPECT_EQ(reserved->rwMarks, kRWRead | kRWContentsRead | (i == 0 ? 1 : 2)) << i;
    }
    OMDwgRec* chart = root_->GetDwgPtr(2);
    EXPECT_EQ(chart->objectCount, 4);
    EXPECT_EQ(chart->vertexCount, 5);
    EXPECT_EQ(chart->zoom, 100);
    EXPECT_EQ(chart->drawingHeight, 792);
    EXPECT_EQ(chart->nextDrawing, 0);
    EXPECT_EQ(chart->prevDrawing, 0);
    EXPECT_EQ(chart->rwMarks, kRWRead | kRWContentsRead | 4);
    ASSERT_NE(chart->objects, nullptr);
    ASSERT_NE(chart->ends, nullptr);
    ASSERT_NE(chart->connections, nullptr);
    ASSERT_NE(chart->vertices, nullptr);

    TObjArray* objects = chart->objects;
    EXPECT_EQ(objects->Size(), 4);
    EXPECT_EQ(objects->head, 1);
    EXPECT_EQ(objects->tail, 4);
    OMObjectRec* a = objects->GetObjectPtr(1);
    EXPECT_EQ(a->shape, 4);
    EXPECT_EQ(a->bounds.top, 10);
    EXPECT_EQ(a->bounds.right, 100);
    EXPECT_EQ(a->penPattern, 12);
    EXPECT_EQ(a->fillColor, 2u);
    EXPECT_EQ(a->visible, 1);
    EXPECT_EQ(a->drawing, 2);
    EXPECT_EQ(a->next, 2);
    EXPECT_EQ(a->firstEnd, 1);
    EXPECT_EQ(a->noteWindow, nullptr);
    EXPECT_EQ(a->noteWindowPlace, 0u);
    EXPECT_EQ(std::memcmp(a->supplement, "\xA1\xB2\xC3\xD4", 4), 0);
    ASSERT_NE(a->text, nullptr);
    EXPECT_EQ(a->dataSize, doc.objects[0].data.size());
    {
        VVarText t(a->text);
        EXPECT_EQ(Section(t, &VVarText::GetSymbolText), "Hello");
        EXPECT_EQ(Section(t, &VVarText::GetNoteText), "Note");
        EXPECT_EQ(Section(t, &VVarText::GetSymbolNumber), "\x01" "1");
        EXPECT_EQ(t.GetNotecardTitle()[0], 1);
        EXPECT_EQ(t.GetNotecardTitle()[1], 'T');
        int32_t n = 0;
        uint8_t* runs = t.GetSymbolStyleHandle(&n);
        ASSERT_EQ(n, 22);
        int16_t count;
        std::memcpy(&count, runs, 2);
        EXPECT_EQ(count, 1);
        tyScrpSTElement run;
        std::memcpy(&run, runs + 2, sizeof run);
        EXPECT_EQ(run.font, 3);
        EXPECT_EQ(run.face, 1);
        EXPECT_EQ(run.size, 12);
        EXPECT_EQ(run.color.red, 0xFFFF);
        EXPECT_EQ(t.GetMTERec(1)->destRect.top, 12);
        EXPECT_EQ(t.GetMTERec(1)->destRect.right, 98);
        EXPECT_EQ(t.GetMTERec(1)->justification, 1);
        EXPECT_EQ(t.GetMTERec(2)->destRect.right, 300);
    }
    OMObjectRec* line = objects->GetObjectPtr(3);
    EXPECT_EQ(line->shape, 3);
    EXPECT_EQ(line->firstVertex, 4);
    EXPECT_EQ(line->arrowAtLast, 1);
    EXPECT_EQ(line->text, nullptr);
    OMObjectRec* picture = objects->GetObjectPtr(4);
    EXPECT_EQ(picture->text, nullptr);
    ASSERT_NE(picture->picture, nullptr);
    ASSERT_GE(VMemGetHandleSize(picture->picture), 6u);
    EXPECT_EQ(picture->dataSize, 6u);
    EXPECT_EQ(std::memcmp(VMemLock(picture->picture), "PICT\x00\xFF", 6), 0);
    VMemUnlock(picture->picture);
    uint32_t place = picture->picturePlace;  // a packed field
    EXPECT_EQ(place, 0u);

    OMShortRec* end = chart->ends->GetShortPtr(2);
    EXPECT_EQ(end->connection, 1);
    EXPECT_EQ(end->farSymbol, 1);
    EXPECT_EQ(end->partner, 1);
    EXPECT_EQ(end->vertex, 3);
    EXPECT_EQ(end->arrow, 1);
    EXPECT_EQ(end->bindStyle, 1);
    OMConnectRec* route = chart->connections->GetConnPtr(1);
    EXPECT_EQ(route->firstVertex, 1);
    EXPECT_EQ(route->lastVertex, 3);
    EXPECT_EQ(route->pathType, 0);  // 13 as stored
    EXPECT_EQ(route->visible, 1);
    EXPECT_EQ(route->bounds.bottom, 100);
    OMLineRec* corner = chart->vertices->GetLinePtr(2);
    EXPECT_EQ(corner->point.v, 80);
    EXPECT_EQ(corner->point.h, 60);
    EXPECT_EQ(corner->next, 3);
    EXPECT_EQ(corner->prev, 1);
    EXPECT_EQ(chart->vertices->GetLinePtr(1)->boundFlag, 128);
}

TEST_F(DocumentRead, MacintoshDocumentHasItsTextTranslatedToTheWindowsSet) {
    // "Café" with a Macintosh é (0x8E), a bullet (0xA5) in the note and an
    // A with diaeresis (0x80) in the title.
    docbytes::Document doc = SampleChart("Caf\x8E", "\xA5 x", "\x80");
    std::memcpy(doc.type, "OMBR", 4);
    // A symbol without notecard text keeps its title as stored.
    docbytes::StyledText untitled;
    untitled.symbol = "\xD2";  // an opening double quote
    untitled.symbolRuns = {docbytes::Run{}};
    untitled.title = "\x80";
    doc.objects[1].data = untitled.Build();
    ASSERT_TRUE(Read(doc.Build())) << ::testing::PrintToString(ErrorStack(reading_));

    TObjArray* objects = root_->GetDwgPtr(2)->objects;
    VVarText first(objects->GetObjectPtr(1)->text);
    EXPECT_EQ(Section(first, &VVarText::GetSymbolText), "Caf\xE9");
    EXPECT_EQ(Section(first, &VVarText::GetNoteText), "\x95 x");
    EXPECT_EQ(static_cast<uint8_t>(first.GetNotecardTitle()[1]), 0xC4);
    VVarText second(objects->GetObjectPtr(2)->text);
    EXPECT_EQ(Section(second, &VVarText::GetSymbolText), "\x93");
    EXPECT_EQ(static_cast<uint8_t>(second.GetNotecardTitle()[1]), 0x80);
}

TEST_F(DocumentRead, ATextBlockOneByteUnder64KBIsReadWhole) {
    docbytes::Document doc = SampleChart();
    doc.objects[1].data = StyledTextOfSize(65535);
    ASSERT_TRUE(Read(doc.Build())) << ::testing::PrintToString(ErrorStack(reading_));
    OMObjectRec* object = root_->GetDwgPtr(2)->objects->GetObjectPtr(2);
    EXPECT_EQ(object->dataSize, 65535u);
    VVarText t(object->text);
    EXPECT_EQ(Section(t, &VVarText::GetSymbolText), std::string(32767, 'a'));
    EXPECT_EQ(Section(t, &VVarText::GetNoteText).size(), 65535u - 56 - 22 - 32767);
}

TEST_F(DocumentRead, SameChartInMemoryOrderReadsTheSame) {
    docbytes::Document doc = SampleChart();
    doc.bigEndian = false;
    ASSERT_TRUE(Read(doc.Build(), true)) << ::testing::PrintToString(ErrorStack(reading_));
    OMDwgRec* chart = root_->GetDwgPtr(2);
    EXPECT_EQ(chart->objectCount, 4);
    EXPECT_EQ(chart->objects->GetObjectPtr(2)->bounds.top, 100);
    EXPECT_EQ(chart->vertices->GetLinePtr(5)->point.h, 90);
    VVarText t(chart->objects->GetObjectPtr(2)->text);
    EXPECT_EQ(Section(t, &VVarText::GetSymbolText), "World");
}

TEST_F(DocumentRead, BrokenZOrderIsRepairedKeepingEveryObject) {
    const struct {
        const char* what;
        void (*damage)(docbytes::Document&);
    } cases[] = {
        {"a loop that leaves two objects out", [](docbytes::Document& doc) {
             // 1 -> 2 -> 1 ... a loop; 3 and 4 are reached by nothing.
             doc.objects[0].prev = 0;
             doc.objects[0].next = 2;
             doc.objects[1].prev = 1;
             doc.objects[1].next = 1;
             doc.objects[2].prev = 0;
             doc.objects[2].next = 0;
             doc.objects[3].prev = 7;
             doc.objects[3].next = 0;
             doc.objectTail = 9;
         }},
        {"back links that do not match an intact forward chain", [](docbytes::Document& doc) {
             doc.objects[2].prev = 1;
             doc.objects[3].prev = 0;
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        docbytes::Document doc = SampleChart();
        k.damage(doc);
        ASSERT_TRUE(Read(doc.Build())) << ::testing::PrintToString(ErrorStack(reading_));
        TObjArray* objects = root_->GetDwgPtr(2)->objects;
        std::vector<int16_t> order;
        objects->ForEachObject(
            [](void* item, intptr_t data) {
                reinterpret_cast<std::vector<int16_t>*>(data)->push_back(static_cast<OMObjectRec*>(item)->index);
                return true;
            },
            reinterpret_cast<intptr_t>(&order));
        EXPECT_EQ(order, (std::vector<int16_t>{1, 2, 3, 4}));
        EXPECT_EQ(objects->head, 1);
        EXPECT_EQ(objects->tail, 4);
        for (int16_t i = 1; i <= 4; ++i) {
            EXPECT_EQ(objects->GetObjectPtr(i)->prev, i - 1) << i;
            EXPECT_EQ(objects->GetObjectPtr(i)->next, i < 4 ? i + 1 : 0) << i;
        }
        root_->Free();
        root_ = NewRoot();
    }
}

TEST_F(DocumentRead, WindowsBlockGivesThePrinterItsSettingsButNotAPavokRecord) {
    VPrinter* reference = nullptr;
    {
        // The settings of a printer of our own, as a document would carry them.
        TDocRoot* other = NewRoot();
        other->MakePrinter(0);
        reference = other->GetPrinter();
        int32_t size = reference->GetSavedPrinterInfo(nullptr);
        ASSERT_GT(size, 0);
        docbytes::Bytes saved(static_cast<size_t>(size));
        reference->GetSavedPrinterInfo(saved.data());
        other->Free();

        docbytes::Document doc = SampleChart();
        doc.windowsBlock = true;
        doc.entries = {docbytes::Entry{{'F', 'O', 'N', 'T'}, {'V', 'Z', 'e', 'n', 1, 2, 3}},
                       docbytes::Entry{{'P', 'R', 'N', 'T'}, saved}};
        doc.macFontTable = {'V', 'Z', 'e', 'n', 0, 0, 0, 0};
        ASSERT_TRUE(Read(doc.Build())) << ::testing::PrintToString(ErrorStack(reading_));
        int32_t read = root_->GetPrinter()->GetSavedPrinterInfo(nullptr);
        docbytes::Bytes applied(static_cast<size_t>(read));
        root_->GetPrinter()->GetSavedPrinterInfo(applied.data());
        EXPECT_EQ(applied, saved);
        // The census blocks live only for the read.
        EXPECT_EQ(root_->macFontCensus, nullptr);
        EXPECT_EQ(root_->winFontCensus, nullptr);
    }
    // An empty directory is stacked and the read goes on without the block.
    docbytes::Document empty = SampleChart();
    empty.windowsBlock = true;
    ASSERT_TRUE(Read(empty.Build()));
    EXPECT_EQ(ErrorStack(reading_), (std::vector<Entry>{{0xC223, 0xC1B0}}));
}

TEST_F(DocumentRead, TheItemCountMovesTheStatusBar) {
    StatusOpening(true);
    ASSERT_NE(gStatusAlert, 0u);
    SetStatusItemTotal(-1);
    ASSERT_TRUE(Read(SampleChart().Build()));
    // Twice the objects (records, then their data), the ends, the
    // connections and the vertices.
    EXPECT_EQ(gStatusProgress.total, 2 * 4 + 2 + 1 + 5);
    EXPECT_EQ(gStatusProgress.count, 1 + 4 + 2 + 1 + 5 + 4);
    // The bar is full: the last column inside the frame is filled.
    EXPECT_EQ(toolkit::testing::pixelAt(gIdOfStatusVoid, 267, 10) | 0xFF000000u, 0xFF808080u);
    EndStatusAlert(true);
    EXPECT_EQ(gStatusAlert, 0u);
}

}  // namespace
