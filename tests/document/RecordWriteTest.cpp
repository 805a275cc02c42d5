// The typed arrays' and the drawing array's side of writing: input/output
// indexes, references turned into them, the records chosen, and the bytes
// each record puts in a big-endian file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "document/MarkPlanes.h"
#include "document/RecordErrors.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "document/tyReadingStruct.h"
#include "document/tyWritingStruct.h"
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "tests/framework/Raised.h"
#include "tests/support/FileText.h"
#include "tests/support/ProgramHome.h"

namespace {

uint16_t BE16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]));
}

class RecordWrite : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = new TDocRoot;
        root_->IDocRoot(nullptr);
        ASSERT_TRUE(root_->IUsingDefaults());
        char pattern[] = "/tmp/veltrane-write-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    void TearDown() override {
        root_->Free();
        std::filesystem::remove_all(folder_);
    }

    OMDwgRec* Chart() { return root_->GetDwgPtr(2); }

    int16_t AddObject(int16_t top, uint16_t marks = 0) {
        int16_t index = Chart()->objects->InsertObject();
        OMObjectRec* r = Chart()->objects->GetObjectPtr(index);
        r->shape = 4;
        r->drawing = 2;
        r->visible = 1;
        r->bounds = QDRect{top, 10, static_cast<int16_t>(top + 40), 90};
        r->marks = marks;
        return index;
    }

    // Prepares a write of the whole document (or of the planes' records)
    // and writes the array's chosen records; answers the bytes.
    std::string Write(OmbrelArray* array, int32_t count, uint32_t include = 0, int16_t drawing = 2) {
        std::string path = folder_ + "/records";
        writeAll(path, "");
        auto* f = new VFile(new VFileSpec(0, path.c_str()));
        f->FreeSpecOnDestroy(true);
        VFileStream* stream = NewFileStream(f, kStreamWrite);
        writing_.FreeErrors();
        writing_.InitWriteStruct(root_, stream, kIODocumentMode);
        writing_.includePlane = include;
        writing_.currentDrawing = drawing;
        written_ = array->WriteFrom(&writing_, count);
        stream->Close();
        stream->KillStream();
        stream->Free();
        return readAll(path);
    }

    // Numbers everything to be written, as a write does first.
    int32_t Prepare(uint32_t include = 0, int16_t chart = 2) {
        writing_.FreeErrors();
        writing_.InitWriteStruct(root_, nullptr, kIODocumentMode);
        writing_.includePlane = include;
        writing_.chartDrawing = chart;
        root_->PreFlightAllSlots(&writing_);
        return root_->drawings->PrepareAllIOIndexes(&writing_);
    }

    TDocRoot* root_ = nullptr;
    ProgramHome home_;
    std::string folder_;
    tyWritingStruct writing_;
    bool written_ = false;
};

TEST_F(RecordWrite, ANewDocumentIsWrittenAsThreeDrawingsWithTheChartThird) {
    EXPECT_EQ(Prepare(), 3);
    for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(root_->GetDwgPtr(i)->ioIndex, i);
    EXPECT_EQ(writing_.drawingCount, 3);
    EXPECT_EQ(root_->LockHeader()->drawingCount, 1);
    root_->UnlockHeader();
    std::string bytes = Write(root_->drawings, 3);
    ASSERT_TRUE(written_);
    ASSERT_EQ(bytes.size(), 3u * 118);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const size_t at = i * 118;
        EXPECT_EQ(BE16(bytes, at), i);                   // own index
        EXPECT_EQ(bytes[at + 7], i == 2 ? 1 : 0);        // title length
        EXPECT_EQ(BE16(bytes, at + 16), 0);              // no objects
        EXPECT_EQ(BE16(bytes, at + 18), 0);              // nor their slots
        EXPECT_EQ(BE16(bytes, at + 110), 0);             // parent object
        EXPECT_EQ(BE16(bytes, at + 112), 0);             // parent drawing
        EXPECT_EQ(BE16(bytes, at + 116), i < 2 ? 2 : 0);  // next drawing
    }
    EXPECT_EQ(BE16(bytes, 2 * 118 + 96), 100);  // zoom
}

TEST_F(RecordWrite, CountsGoOutWithTheirSlotsRoundedUp) {
    for (int i = 0; i < 7; ++i) AddObject(static_cast<int16_t>(i * 50));
    for (int i = 0; i < 12; ++i) Chart()->ends->InsertShort();
    for (int i = 0; i < 6; ++i) Chart()->connections->InsertConnect();
    for (int i = 0; i < 20; ++i) Chart()->vertices->InsertLine();
    Prepare();
    OMDwgRec* chart = Chart();
    EXPECT_EQ(chart->objectCount, 7);
    EXPECT_EQ(chart->objectSlots, 10);
    EXPECT_EQ(chart->endCount, 12);
    EXPECT_EQ(chart->endSlots, 40);
    EXPECT_EQ(chart->connectionCount, 6);
    EXPECT_EQ(chart->connectionSlots, 20);
    EXPECT_EQ(chart->vertexCount, 20);
    EXPECT_EQ(chart->vertexSlots, 60);
    EXPECT_EQ(FindNumSlots(0, 10), 0);
    EXPECT_EQ(FindNumSlots(10, 10), 10);
    EXPECT_EQ(FindNumSlots(11, 10), 20);
}

TEST_F(RecordWrite, TheDrawingWantedAsTheChartIsStoredThird) {
    int16_t other = root_->drawings->InsertDwg(0, 0, 0, 0);
    root_->BuildEmptyDrawing(other);
    root_->GetDwgPtr(other)->zoom = 75;
    EXPECT_EQ(Prepare(0, other), 4);
    EXPECT_EQ(root_->GetDwgPtr(other)->ioIndex, 2);
    EXPECT_EQ(Chart()->ioIndex, 3);
    std::string bytes = Write(root_->drawings, 4);
    ASSERT_TRUE(written_);
    ASSERT_EQ(bytes.size(), 4u * 118);
    EXPECT_EQ(BE16(bytes, 2 * 118 + 96), 75);
    EXPECT_EQ(BE16(bytes, 3 * 118 + 96), 100);
}

// Every record of a drawing asks the write for its drawing by input/output
// index: the answer follows the numbering and the drawings as they are now.
TEST_F(RecordWrite, TheDrawingOfAnIndexFollowsTheNumberingAndTheDrawings) {
    int16_t other = root_->drawings->InsertDwg(0, 0, 0, 0);
    root_->BuildEmptyDrawing(other);
    ASSERT_EQ(Prepare(), 4);
    EXPECT_EQ(writing_.GetDrawingPtr(2), Chart());
    EXPECT_EQ(writing_.GetDrawingPtr(3), root_->GetDwgPtr(other));
    // Numbered again with the other drawing as the chart.
    ASSERT_EQ(Prepare(0, other), 4);
    EXPECT_EQ(writing_.GetDrawingPtr(2), root_->GetDwgPtr(other));
    EXPECT_EQ(writing_.GetDrawingPtr(3), Chart());
    // A drawing gone is nobody's any more.
    OMDwgRec* gone = root_->GetDwgPtr(other);
    ForgetObject(&gone->objects);
    ForgetObject(&gone->ends);
    ForgetObject(&gone->connections);
    ForgetObject(&gone->vertices);
    root_->drawings->DeleteDwg(other);
    EXPECT_EQ(RaisedBy([&] { writing_.GetDrawingPtr(2); }).error, RW_Error_DwgNotFound);
    EXPECT_EQ(writing_.GetDrawingPtr(3), Chart());
}

TEST_F(RecordWrite, ReferencesGoOutAsInputOutputIndexes) {
    // Objects 1 and 3 chosen, with 2 between them in z-order; a route of three
    // vertices whose path type is the manual one.
    constexpr uint16_t kChosen = 0x2000;
    int16_t a = AddObject(0, kChosen);
    AddObject(50);
    int16_t c = AddObject(100, kChosen);
    TShortArray* ends = Chart()->ends;
    TConnectArray* connections = Chart()->connections;
    TLineArray* vertices = Chart()->vertices;
    int16_t route = connections->InsertConnect();
    int16_t v[3];
    for (int16_t& i : v) {
        i = vertices->InsertLine();
        vertices->GetLinePtr(i)->marks = kChosen;
    }
    vertices->GetLinePtr(v[0])->next = v[1];
    vertices->GetLinePtr(v[1])->next = v[2];
    vertices->GetLinePtr(v[1])->prev = v[0];
    vertices->GetLinePtr(v[2])->prev = v[1];
    OMConnectRec* line = connections->GetConnPtr(route);
    line->firstVertex = v[0];
    line->lastVertex = v[2];
    line->pathType = 0;
    line->marks = kChosen;
    // Three ends on object a, of which only the middle one is chosen.
    int16_t e[3];
    for (int16_t& i : e) i = ends->InsertShort();
    for (int k = 0; k < 3; ++k) {
        OMShortRec* end = ends->GetShortPtr(e[k]);
        end->prev = k > 0 ? e[k - 1] : int16_t{0};
        end->next = k < 2 ? e[k + 1] : int16_t{0};
        end->farSymbol = c;
    }
    OMShortRec* middle = ends->GetShortPtr(e[1]);
    middle->marks = kChosen;
    middle->connection = route;
    middle->vertex = v[0];
    OMObjectRec* first = Chart()->objects->GetObjectPtr(a);
    first->firstEnd = e[0];
    first->lastEnd = e[2];

    Chart()->marks = kChosen;  // the drawing itself is chosen too
    Prepare(kChosen);
    EXPECT_EQ(Chart()->objectCount, 2);
    EXPECT_EQ(Chart()->endCount, 1);

    std::string objects = Write(Chart()->objects, 2, kChosen);
    ASSERT_TRUE(written_);
    ASSERT_EQ(objects.size(), 2u * 74);
    // The first chosen object: index 1, its one written end both first and
    // last, no neighbour before it and the other chosen one after it.
    EXPECT_EQ(BE16(objects, 8), 1);
    EXPECT_EQ(BE16(objects, 52), 1);
    EXPECT_EQ(BE16(objects, 54), 1);
    EXPECT_EQ(BE16(objects, 58), 2);  // drawing
    EXPECT_EQ(BE16(objects, 60), 0);
    EXPECT_EQ(BE16(objects, 62), 2);
    EXPECT_EQ(BE16(objects, 74 + 60), 1);
    EXPECT_EQ(BE16(objects, 74 + 62), 0);
    EXPECT_EQ(objects[13], 0);  // written unselected

    std::string endBytes = Write(ends, 1, kChosen);
    ASSERT_TRUE(written_);
    EXPECT_EQ(BE16(endBytes, 0), 1);  // its connection
    EXPECT_EQ(BE16(endBytes, 4), 2);  // far symbol: the second object written
    EXPECT_EQ(BE16(endBytes, 8), 1);  // vertex
    EXPECT_EQ(BE16(endBytes, 12), 0);
    EXPECT_EQ(BE16(endBytes, 14), 0);

    std::string routeBytes = Write(connections, 1, kChosen);
    ASSERT_TRUE(written_);
    EXPECT_EQ(BE16(routeBytes, 0), 1);
    EXPECT_EQ(BE16(routeBytes, 2), 3);
    EXPECT_EQ(static_cast<uint8_t>(routeBytes[20]), 13);  // a manual route as stored
    std::string vertexBytes = Write(vertices, 3, kChosen);
    EXPECT_EQ(BE16(vertexBytes, 12 + 8), 3);  // the middle vertex's next
    EXPECT_EQ(BE16(vertexBytes, 12 + 10), 1);
}

TEST_F(RecordWrite, ObjectsNextToOneGoneAreLeftOut) {
    int16_t a = AddObject(0);
    int16_t b = AddObject(50);
    int16_t c = AddObject(100);
    int16_t d = AddObject(150);
    // Deleted without being taken out of the z-order: both its neighbours
    // still name it.
    Chart()->objects->DeleteItem(b);
    EXPECT_EQ(Prepare(), 3);
    EXPECT_EQ(Chart()->objectCount, 1);
    for (int16_t left : {a, c}) EXPECT_EQ(Chart()->objects->GetObjectPtr(left)->rwMarks, 0) << left;
    EXPECT_TRUE(Chart()->objects->GetObjectPtr(d)->rwMarks & kRWToWrite);
}

TEST_F(RecordWrite, OffsetsApplyToTheChartAlone) {
    tyReadingStruct io;
    io.pasteOffset = QDPoint{3, -4};
    QDRect r{10, 20, 30, 40};
    io.currentDrawing = 3;
    EXPECT_FALSE(io.OffsetRect(&r));
    EXPECT_EQ(r.top, 10);
    io.currentDrawing = 2;
    EXPECT_TRUE(io.OffsetRect(&r));
    EXPECT_EQ(r.top, 13);
    EXPECT_EQ(r.left, 16);
    EXPECT_EQ(r.bottom, 33);
    EXPECT_EQ(r.right, 36);
    QDPoint p{1, 1};
    EXPECT_TRUE(io.OffsetPt(&p));
    EXPECT_EQ(p.v, 4);
    EXPECT_EQ(p.h, -3);
    EXPECT_TRUE(io.OffsetRect(nullptr));
    // A coordinate that would wrap around is refused, the rectangle untouched.
    QDRect edge{32760, 0, 32766, 10};
    EXPECT_EQ(RaisedBy([&] { io.OffsetRect(&edge); }).error, RW_Error_InvalidFile);
    EXPECT_EQ(edge.top, 32760);
    QDPoint none{7, 7};
    io.SetOffset(nullptr);
    EXPECT_TRUE(io.OffsetPt(&none));
    EXPECT_EQ(none.v, 10);

    EXPECT_TRUE(CheckOSType("VLTD", "VLTD"));
    EXPECT_FALSE(CheckOSType("VLTD", "VLTd"));
    EXPECT_FALSE(CheckOSType(nullptr, "VLTD"));
    EXPECT_EQ(RaisedBy([] { FailNull(0, 11, 3); }).message, 3);
    EXPECT_FALSE(RaisedBy([] { FailNullPtr("x", 11, 3); }).raised);
}

}  // namespace
