// Clipboard data read into the chart of an open document at an offset: the
// pasted records take free slots, their references follow them, they join
// the z-order after the objects already there, and a paste that fails leaves
// the document as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/MarkPlanes.h"
#include "document/TConnectArray.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "framework/MemDesc.h"
#include "tests/document/ReaderFixture.h"
#include "tests/support/SampleDocuments.h"
#include "text/VarText.h"

namespace {

constexpr uint16_t kPastedPlane = 0x2000;

class ClipboardRead : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        ASSERT_TRUE(root_->IUsingDefaults());
        // Three objects of the document's own, the middle one deleted: a
        // free slot the paste may take.
        TObjArray* objects = Chart()->objects;
        for (int i = 0; i < 3; ++i) {
            int16_t index = objects->InsertObject();
            OMObjectRec* r = objects->GetObjectPtr(index);
            r->shape = 4;
            r->drawing = 2;
            r->visible = 1;
            r->bounds = QDRect{static_cast<int16_t>(500 + i), 0, 550, 50};
        }
        objects->DeleteObject(2);
    }

    OMDwgRec* Chart() { return root_->GetDwgPtr(2); }

    bool Paste(const docbytes::Bytes& bytes, QDPoint offset) {
        ByteStream stream(bytes, true);
        reading_.FreeErrors();
        reading_.InitReadStruct(root_, stream.get(), kIOClipboardMode);
        reading_.AddTargetForDwg(2, 2);
        reading_.SetOffset(&offset);
        reading_.markPlane = kPastedPlane;
        reading_.selectFlag = 1;
        return root_->ReadFullDocument(&reading_);
    }

    // The objects in z-order, back to front, by their rectangles' tops.
    std::vector<int16_t> ZOrderTops() {
        std::vector<int16_t> tops;
        Chart()->objects->ForEachObject(
            [](void* item, intptr_t data) {
                reinterpret_cast<std::vector<int16_t>*>(data)->push_back(static_cast<OMObjectRec*>(item)->bounds.top);
                return true;
            },
            reinterpret_cast<intptr_t>(&tops));
        return tops;
    }

    static docbytes::Bytes Clipboard(docbytes::Document doc = SampleChart()) {
        doc.bigEndian = false;
        return doc.Build();
    }
};

TEST_F(ClipboardRead, PastedRecordsTakeFreeSlotsAndFollowTheirReferences) {
    ASSERT_TRUE(Paste(Clipboard(), QDPoint{5, 7})) << ::testing::PrintToString(ErrorStack(reading_));

    // The temporary drawing records are gone and the chain is as it was.
    TDwgArray* drawings = root_->drawings;
    EXPECT_EQ(drawings->Size(), 3);
    EXPECT_EQ(drawings->head, 2);
    EXPECT_EQ(drawings->tail, 2);
    EXPECT_EQ(Chart()->nextDrawing, 0);

    // After the document's own objects in z-order, in the order stored.
    EXPECT_EQ(ZOrderTops(), (std::vector<int16_t>{500, 502, 15, 105, 204, 305}));
    TObjArray* objects = Chart()->objects;
    EXPECT_EQ(objects->Size(), 6);
    EXPECT_TRUE(objects->IsSlotInUse(2));  // the free slot is taken

    // Find each pasted object by where it now lies.
    auto find = [&](int16_t top) -> int16_t {
        for (int32_t i = objects->GetLowBound(); i < objects->GetHighBound(); ++i)
            if (objects->IsSlotInUse(i) && objects->GetObjectPtr(static_cast<int16_t>(i))->bounds.top == top)
                return static_cast<int16_t>(i);
        return 0;
    };
    int16_t a = find(15), b = find(105), line = find(204), picture = find(305);
    ASSERT_TRUE(a && b && line && picture);
    OMObjectRec* first = objects->GetObjectPtr(a);
    EXPECT_EQ(first->bounds.left, 27);
    EXPECT_EQ(first->bounds.right, 107);
    EXPECT_EQ(first->selected, 1);
    EXPECT_EQ(first->drawing, 2);
    EXPECT_TRUE(first->marks & kPastedPlane);
    EXPECT_EQ(first->next, b);
    EXPECT_EQ(objects->GetObjectPtr(b)->prev, a);
    EXPECT_EQ(objects->tail, picture);
    {
        VVarText t(first->text);
        int32_t n = 0;
        uint8_t* text = t.GetSymbolText(&n);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(text), static_cast<size_t>(n)), "Hello");
        // The text's layout moves with its symbol.
        EXPECT_EQ(t.GetMTERec(1)->destRect.top, 17);
        EXPECT_EQ(t.GetMTERec(1)->destRect.left, 29);
    }
    ASSERT_NE(objects->GetObjectPtr(picture)->picture, nullptr);

    // The ends, the route and the vertices point at each other's new slots.
    TShortArray* ends = Chart()->ends;
    TLineArray* vertices = Chart()->vertices;
    int16_t fromA = first->firstEnd;
    ASSERT_TRUE(ends->IsSlotInUse(fromA));
    OMShortRec* end = ends->GetShortPtr(fromA);
    EXPECT_EQ(end->farSymbol, b);
    int16_t intoB = end->partner;
    EXPECT_EQ(ends->GetShortPtr(intoB)->partner, fromA);
    EXPECT_EQ(ends->GetShortPtr(intoB)->farSymbol, a);
    EXPECT_EQ(objects->GetObjectPtr(b)->firstEnd, intoB);
    OMConnectRec* route = Chart()->connections->GetConnPtr(end->connection);
    EXPECT_EQ(route->firstVertex, end->vertex);
    EXPECT_EQ(route->lastVertex, ends->GetShortPtr(intoB)->vertex);
    EXPECT_EQ(route->selected, 1);
    EXPECT_EQ(route->bounds.top, 65);
    OMLineRec* start = vertices->GetLinePtr(route->firstVertex);
    EXPECT_EQ(start->point.v, 65);
    EXPECT_EQ(start->point.h, 67);
    EXPECT_EQ(vertices->GetLinePtr(start->next)->next, route->lastVertex);
    OMObjectRec* palette = objects->GetObjectPtr(line);
    EXPECT_EQ(vertices->GetLinePtr(palette->firstVertex)->point.h, 17);

    // A second paste adds a second copy, again at the front.
    ASSERT_TRUE(Paste(Clipboard(), QDPoint{0, 0})) << ::testing::PrintToString(ErrorStack(reading_));
    EXPECT_EQ(ZOrderTops(), (std::vector<int16_t>{500, 502, 15, 105, 204, 305, 10, 100, 199, 300}));
    EXPECT_EQ(Chart()->ends->Size(), 4);
    EXPECT_EQ(Chart()->vertices->Size(), 10);
    EXPECT_EQ(root_->drawings->Size(), 3);
}

TEST_F(ClipboardRead, APasteThatFailsLeavesTheDocumentAsItWas) {
    struct Case {
        const char* name;
        void (*damage)(docbytes::Document&);
        Entry where;
    };
    const Case cases[] = {
        // Index fixing has begun when this one is found.
        {"an end naming an object not pasted", [](docbytes::Document& d) { d.ends[0].farSymbol = 9; },
         {0, 0xC1A4}},
        {"a route that runs in a circle", [](docbytes::Document& d) {
             d.vertices[2].next = 1;
             d.connections[0].lastVertex = 0;
         }, {0xC249, 0xC1F2}},
        {"vertices cut short", [](docbytes::Document& d) { d.vertexCount = 40; }, {0xC21F, 0xC1E8}},
        {"a text shorter than its header", [](docbytes::Document& d) { d.objects[1].data.resize(20); },
         {0xC221, 15004}},
        {"data of the Macintosh product", [](docbytes::Document& d) { std::memcpy(d.type, "OMBR", 4); },
         {0xC215, 0xC19E}},
        // The paste fails before its drawing records are relinked, so they
        // still carry the links they were stored with.
        {"a symbol the offset would push past the last coordinate", [](docbytes::Document& d) {
             d.objects[1].bounds.bottom = 32765;
             d.reservedPrev = 512;
         }, {0xC225, 0xC1FE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        docbytes::Document doc = SampleChart();
        c.damage(doc);
        EXPECT_FALSE(Paste(Clipboard(doc), QDPoint{5, 7}));
        std::vector<Entry> stack = ErrorStack(reading_);
        EXPECT_NE(std::find(stack.begin(), stack.end(), c.where), stack.end()) << ::testing::PrintToString(stack);
        EXPECT_EQ(ZOrderTops(), (std::vector<int16_t>{500, 502}));
        EXPECT_EQ(Chart()->objects->Size(), 2);
        EXPECT_EQ(Chart()->objects->tail, 3);
        EXPECT_EQ(Chart()->objects->GetObjectPtr(3)->next, 0);
        EXPECT_EQ(Chart()->ends->Size(), 0);
        EXPECT_EQ(Chart()->connections->Size(), 0);
        EXPECT_EQ(Chart()->vertices->Size(), 0);
        EXPECT_EQ(root_->drawings->Size(), 3);
        EXPECT_EQ(root_->drawings->tail, 2);
        EXPECT_EQ(Chart()->nextDrawing, 0);
    }
    // The document takes a good paste afterwards.
    EXPECT_TRUE(Paste(Clipboard(), QDPoint{0, 0})) << ::testing::PrintToString(ErrorStack(reading_));
    EXPECT_EQ(Chart()->objects->Size(), 6);
}

}  // namespace
