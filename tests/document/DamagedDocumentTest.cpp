// Damaged documents: each is refused with its step and error on the stack,
// and nothing read is left behind (the leak checker sees to the rest).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "document/RecordErrors.h"
#include "document/TDwgArray.h"
#include "framework/Failure.h"
#include "tests/document/ReaderFixture.h"
#include "tests/support/SampleDocuments.h"

namespace {

struct Damage {
    const char* name;
    // Changes the sample before it is built, or the bytes after.
    std::function<void(docbytes::Document&)> document;
    std::function<void(docbytes::Document&, docbytes::Bytes&)> bytes;
    Entry where;      // the step and error the damage is found by
    Entry whole;      // what the whole read stacks last
    bool notADocument = false;
};

void Cut(docbytes::Bytes& b, size_t at) { b.resize(std::min(at, b.size())); }

const Damage kDamages[] = {
    {"header cut short", nullptr, [](docbytes::Document&, docbytes::Bytes& b) { Cut(b, 100); },
     {0xC215, 0xC182}, {0xC214, 0xC196}, true},
    {"defaults cut short", nullptr, [](docbytes::Document&, docbytes::Bytes& b) { Cut(b, 300); },
     {0xC216, 0xC182}, {0xC214, 0xC197}},
    {"icon block cut short", nullptr, [](docbytes::Document&, docbytes::Bytes& b) { Cut(b, 1000); },
     {0xC217, 0xC182}, {0xC214, 0xC198}},
    {"drawing records cut short", nullptr, [](docbytes::Document&, docbytes::Bytes& b) { Cut(b, 3600); },
     {0xC219, 0xC1E8}, {0xC214, 0xC199}},
    {"custom symbols cut short", nullptr, [](docbytes::Document&, docbytes::Bytes& b) { Cut(b, 4500); },
     {0xC21A, 0xC182}, {0xC214, 0xC199}},
    {"objects cut short", nullptr,
     [](docbytes::Document& d, docbytes::Bytes& b) { Cut(b, d.objectsAt + 100); }, {0xC21C, 0xC1E8},
     {0xC214, 0xC199}},
    {"ends cut short", nullptr, [](docbytes::Document& d, docbytes::Bytes& b) { Cut(b, d.endsAt + 25); },
     {0xC21D, 0xC1E8}, {0xC214, 0xC199}},
    {"connections cut short", nullptr,
     [](docbytes::Document& d, docbytes::Bytes& b) { Cut(b, d.connectionsAt + 3); }, {0xC21E, 0xC1E8},
     {0xC214, 0xC199}},
    {"vertices cut short", nullptr,
     [](docbytes::Document& d, docbytes::Bytes& b) { Cut(b, d.verticesAt + 50); }, {0xC21F, 0xC1E8},
     {0xC214, 0xC199}},
    {"title cut short", nullptr, [](docbytes::Document& d, docbytes::Bytes& b) { Cut(b, d.titleAt); },
     {0xC220, 0xC182}, {0xC214, 0xC199}},
    {"texts cut short", nullptr, [](docbytes::Document& d, docbytes::Bytes& b) { Cut(b, d.textsAt + 30); },
     {0xC221, 0xC182}, {0xC214, 0xC199}},
    {"font table cut short", [](docbytes::Document& d) { d.macFontTable.assign(64, 'V'); },
     [](docbytes::Document& d, docbytes::Bytes& b) { Cut(b, d.trailerAt + 10); }, {0xC222, 0xC182},
     {0xC214, 0xC19B}},
    {"more objects counted than the data hold", [](docbytes::Document& d) { d.objectCount = 5000; }, nullptr,
     {0xC21C, 0xC1E8}, {0xC214, 0xC199}},
    {"a negative count", [](docbytes::Document& d) { d.endCount = -3; }, nullptr, {0xC21D, 0xC1E8},
     {0xC214, 0xC199}},
    {"a picture longer than the data", [](docbytes::Document& d) { d.objects[3].dataSize = 1000000; }, nullptr,
     {0xC221, 0xC182}, {0xC214, 0xC199}},
    {"contents for a reserved drawing", [](docbytes::Document& d) { d.reservedObjectCount = 1; }, nullptr,
     {0xC21B, 0xC1E8}, {0xC214, 0xC199}},
    {"a title for a reserved drawing", [](docbytes::Document& d) { d.reservedTitleLength = 1; }, nullptr,
     {0xC21B, 0xC1E8}, {0xC214, 0xC199}},
    {"more than three drawing records", [](docbytes::Document& d) { d.drawingCount = 2; }, nullptr,
     {0xC215, 0xC19F}, {0xC214, 0xC196}, true},
    {"a chart that is not the third drawing", [](docbytes::Document& d) {
         d.drawingCount = 2;
         d.currentDrawing = 1;
     }, nullptr, {0xC215, 0xC19F}, {0xC214, 0xC196}, true},
    {"a preference file of the Macintosh product", [](docbytes::Document& d) { std::memcpy(d.type, "OPRF", 4); },
     nullptr, {0xC215, 0xC19E}, {0xC214, 0xC196}, true},
    {"a grid spacing of nothing", [](docbytes::Document& d) { d.gridSpacingH = 0; }, nullptr, {0xC216, 0xC19E},
     {0xC214, 0xC197}},
    {"a grid spacing that is not a number", [](docbytes::Document& d) { d.gridSpacingV = std::nan(""); }, nullptr,
     {0xC216, 0xC19E}, {0xC214, 0xC197}},
    {"a grid step of no pixels", [](docbytes::Document& d) { d.gridV = 0; }, nullptr, {0xC216, 0xC19E},
     {0xC214, 0xC197}},
    {"an end naming an object out of range", [](docbytes::Document& d) { d.ends[0].farSymbol = 9; }, nullptr,
     {0xC248, 0xC1EF}, {0xC214, 0xC199}},
    {"an object whose ends lie out of range", [](docbytes::Document& d) { d.objects[0].firstEnd = 7; }, nullptr,
     {0xC247, 0xC1F0}, {0xC214, 0xC199}},
    {"an end list that runs on past its last end", [](docbytes::Document& d) { d.ends[0].next = 1; }, nullptr,
     {0xC247, 0xC1F0}, {0xC214, 0xC199}},
    {"ends that do not name each other", [](docbytes::Document& d) { d.ends[1].partner = 2; }, nullptr,
     {0xC248, 0xC1F0}, {0xC214, 0xC199}},
    {"a route ending out of range", [](docbytes::Document& d) { d.connections[0].lastVertex = 30; }, nullptr,
     {0xC249, 0xC1F2}, {0xC214, 0xC199}},
    {"a route that runs in a circle", [](docbytes::Document& d) {
         d.vertices[2].next = 1;
         d.connections[0].lastVertex = 0;
     }, nullptr, {0xC249, 0xC1F2}, {0xC214, 0xC199}},
    {"a palette line whose vertices run in a circle", [](docbytes::Document& d) { d.vertices[4].next = 4; },
     nullptr, {0xC247, 0xC1F2}, {0xC214, 0xC199}},
    {"a vertex linked out of range", [](docbytes::Document& d) { d.vertices[1].prev = -4; }, nullptr,
     {0xC24A, 0xC1F2}, {0xC214, 0xC199}},
    {"an end in two symbols' lists", [](docbytes::Document& d) { d.objects[1].firstEnd = d.objects[1].lastEnd = 1; },
     nullptr, {0xC247, 0xC1F0}, {0xC214, 0xC199}},
    {"an end list whose links back disagree", [](docbytes::Document& d) {
         d.objects[0].lastEnd = 2;
         d.objects[1].firstEnd = d.objects[1].lastEnd = 0;
         d.ends[0].next = 2;  // and the second end still says it comes first
     }, nullptr, {0xC247, 0xC1F0}, {0xC214, 0xC199}},
    {"a vertex in two routes", [](docbytes::Document& d) { d.connections.push_back(d.connections[0]); }, nullptr,
     {0xC249, 0xC1F2}, {0xC214, 0xC199}},
    {"a palette line drawn through a route", [](docbytes::Document& d) { d.objects[2].firstVertex = 1; }, nullptr,
     {0xC249, 0xC1F2}, {0xC214, 0xC199}},
    {"a route that runs on past its last vertex", [](docbytes::Document& d) { d.connections[0].lastVertex = 2; },
     nullptr, {0xC249, 0xC1F2}, {0xC214, 0xC199}},
    {"a route whose links back disagree", [](docbytes::Document& d) { d.vertices[1].prev = 3; }, nullptr,
     {0xC249, 0xC1F2}, {0xC214, 0xC199}},
    {"an end whose vertex is not on its connection's route", [](docbytes::Document& d) { d.ends[0].vertex = 4; },
     nullptr, {0xC248, 0xC1F2}, {0xC214, 0xC199}},
    {"ends that do not both name their connection", [](docbytes::Document& d) {
         docbytes::Connection other;
         d.connections.push_back(other);
         d.ends[1].connection = 2;
     }, nullptr, {0xC248, 0xC1F1}, {0xC214, 0xC199}},
    {"a connection named by two pairs of ends", [](docbytes::Document& d) {
         docbytes::End out = d.ends[0], in = d.ends[1];
         out.partner = 4, in.partner = 3;
         out.prev = 1, in.prev = 2;
         d.ends[0].next = 3, d.ends[1].next = 4;
         d.objects[0].lastEnd = 3, d.objects[1].lastEnd = 4;
         d.ends.push_back(out);
         d.ends.push_back(in);
     }, nullptr, {0xC248, 0xC1F1}, {0xC214, 0xC199}},
    {"an end that is its own partner", [](docbytes::Document& d) {
         d.ends[0].partner = 1;
         d.ends[1].partner = 2;
     }, nullptr, {0xC248, 0xC1F0}, {0xC214, 0xC199}},
    {"an end of a connection in no symbol's list", [](docbytes::Document& d) {
         d.objects[1].firstEnd = d.objects[1].lastEnd = 0;
     }, nullptr, {0xC248, 0xC1F0}, {0xC214, 0xC199}},
    {"an end naming the wrong symbol at the other side", [](docbytes::Document& d) { d.ends[0].farSymbol = 3; },
     nullptr, {0xC248, 0xC1EF}, {0xC214, 0xC199}},
    {"a shape nobody draws", [](docbytes::Document& d) { d.objects[1].shape = 99; }, nullptr, {0xC247, 0xC1F8},
     {0xC214, 0xC199}},
    {"an off-page connector to a drawing not there", [](docbytes::Document& d) {
         d.objects[1].shape = 19;
         d.objects[1].targetDrawing = 6;
     }, nullptr, {0xC247, 0xC1EE}, {0xC214, 0xC199}},
    {"an off-page connector to an object not there", [](docbytes::Document& d) {
         d.objects[1].shape = 19;
         d.objects[1].targetDrawing = 2;
         d.objects[1].targetObject = 40;
     }, nullptr, {0xC247, 0xC1EF}, {0xC214, 0xC199}},
    {"a chart chained to a reserved drawing", [](docbytes::Document& d) { d.chartNext = 1; }, nullptr,
     {0xC218, 0xC1EE}, {0xC214, 0xC199}},
    {"a chart chained to a drawing not there", [](docbytes::Document& d) { d.chartNext = 7; }, nullptr,
     {0xC218, 0xC207}, {0xC214, 0xC199}},
    {"a text block of 64 KB", [](docbytes::Document& d) { d.objects[1].data = StyledTextOfSize(65536); },
     nullptr, {0xC221, 15004}, {0xC214, 0xC199}},
    {"a text block shorter than its header", [](docbytes::Document& d) { d.objects[0].data.resize(40); },
     nullptr, {0xC221, 15004}, {0xC214, 0xC199}},
    {"a text section longer than its block", [](docbytes::Document& d) {
         docbytes::StyledText t;
         t.symbol = "abc";
         t.lengthOverride[0] = 500;
         d.objects[1].data = t.Build();
     }, nullptr, {0xC221, 15004}, {0xC214, 0xC199}},
    {"a style run section shorter than its count", [](docbytes::Document& d) {
         docbytes::StyledText t;
         t.symbol = "abc";
         t.symbolRuns = {docbytes::Run{}};
         t.symbolRunCountOverride = 2;
         d.objects[1].data = t.Build();
     }, nullptr, {0xC221, 15001}, {0xC214, 0xC199}},
    {"a symbol number longer than its section", [](docbytes::Document& d) {
         docbytes::StyledText t;
         t.number = "12";
         t.lengthOverride[6] = 2;  // the length byte says 2 digits, the section holds one
         d.objects[1].data = t.Build();
         d.objects[1].data.pop_back();
     }, nullptr, {0xC221, 15004}, {0xC214, 0xC199}},
};

class DamagedDocument : public ReaderTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedDocument, IsRefusedWithItsStepAndError) {
    const Damage& damage = GetParam();
    docbytes::Document doc = SampleChart();
    if (damage.document) damage.document(doc);
    docbytes::Bytes bytes = doc.Build();
    if (damage.bytes) damage.bytes(doc, bytes);

    EXPECT_FALSE(Read(bytes));
    std::vector<Entry> stack = ErrorStack(reading_);
    ASSERT_FALSE(stack.empty());
    EXPECT_NE(std::find(stack.begin(), stack.end(), damage.where), stack.end()) << ::testing::PrintToString(stack);
    EXPECT_EQ(stack.back(), damage.whole) << ::testing::PrintToString(stack);
    EXPECT_EQ((reading_.flags & tyReadingStruct::kNotADocument) != 0, damage.notADocument);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedDocument, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// The report after a failed open, the one the user pages through.
class ReadReport : public ReaderTest {
protected:
    // The message boxes shown so far.
    std::vector<std::vector<std::string>> Boxes() {
        std::vector<std::vector<std::string>> boxes;
        for (auto& line : seams_.lines())
            if (!line.empty() && line[0] == "msgbox") boxes.push_back(line);
        return boxes;
    }
};

TEST_F(ReadReport, BadDrawingCountShowsTheHeaderStepThenTheWholeDocument) {
    docbytes::Document doc = SampleChart();
    doc.drawingCount = 2;
    seams_.script("msgbox yes\nmsgbox yes\nmsgbox yes\n");
    ByteStream stream(doc.Build(), false);
    EXPECT_FALSE(root_->ReadDocument(stream.get()));
    EXPECT_EQ(gLastError, 0);
    using Lines = std::vector<std::vector<std::string>>;
    const std::string next = ".\\r\\rWould you like to see the next error?";
    EXPECT_EQ(Boxes(),
              (Lines{{"msgbox", "0x134", "File Error",
                      "This does not appear to be a Veltrane or Ombrel document.  Do you wish to view errors?", "6"},
                     {"msgbox", "0x34", "File I/O Error",
                      "Function \"RW_Func_ReadHeader\" failed attempting RW_Error_BadNumDrawings" + next, "6"},
                     {"msgbox", "0x34", "File I/O Error",
                      "Function \"RW_Func_ReadFullDoc\" failed attempting RW_Error_ReadHeader" + next, "6"}}));
}

TEST_F(ReadReport, NoEndsItAndAnUnknownNumberIsShownAsSuch) {
    docbytes::Document doc = SampleChart();
    doc.ends[0].farSymbol = 9;
    seams_.script("msgbox yes\nmsgbox yes\nmsgbox no\n");
    {
        ByteStream stream(doc.Build(), false);
        EXPECT_FALSE(root_->ReadDocument(stream.get()));
    }
    std::vector<std::vector<std::string>> lines = Boxes();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0][3], "An error occurred reading this document.  Do you wish to view errors?");
    EXPECT_EQ(lines[1][3], "Function \"RW_Func_ValidateShortIndexes\" failed attempting RW_Error_BadObjIndex"
                           ".\\r\\rWould you like to see the next error?");
    EXPECT_EQ(lines[2][4], "7");

    // Without an answer the question's default, No, ends the report at once.
    {
        TDocRoot* again = NewRoot();
        ByteStream second(doc.Build(), false);
        EXPECT_FALSE(again->ReadDocument(second.get()));
        again->Free();
    }
    EXPECT_EQ(Boxes().size(), 4u);

    // An entry whose error number no list covers, even after a known one.
    tyReadingStruct state;
    state.PushError(0xC299, 0xC1F9);
    state.PushError(0xC214, 1);
    seams_.script("msgbox yes\nmsgbox yes\nmsgbox yes\n");
    state.HandleErrors();
    lines = Boxes();
    ASSERT_EQ(lines.size(), 7u);
    const std::string next = ".\\r\\rWould you like to see the next error?";
    EXPECT_EQ(lines[5][3], "Function \"Unknown\" failed attempting RW_Error_ReadingFailed" + next);
    EXPECT_EQ(lines[6][3], "Function \"RW_Func_ReadFullDoc\" failed attempting Unknown" + next);
}

TEST_F(ReadReport, WithoutErrorsTheReportFails) {
    tyReadingStruct state;
    int16_t error = -1;
    Protect([&] { state.HandleErrors(); }, [&](TryHandler& h) {
        error = gLastError;
        h.propagate = false;
    });
    EXPECT_EQ(error, 0);
}

}  // namespace
