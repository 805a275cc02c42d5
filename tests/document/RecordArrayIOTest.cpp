// The record arrays' input and output frame, with a small record type whose
// records go through a real big-endian file stream as the typed arrays' do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "document/MarkPlanes.h"
#include "document/ReadingIndexInfo.h"
#include "document/RecordArray.h"
#include "document/RecordErrors.h"
#include "document/tyReadingStruct.h"
#include "document/tyWritingStruct.h"
#include "framework/Array.h"
#include "framework/FileStream.h"
#include "framework/Stream.h"
#include "shell/StatusBox.h"
#include "tests/framework/Raised.h"

namespace fs = std::filesystem;

namespace {

#pragma pack(push, 2)
struct ProbeRec {
    // ---- file image: 12 bytes ----
    int16_t index;
    uint8_t free;
    uint8_t tag;      // kRefused: the array will not take the record
    int32_t value;
    int16_t link;     // another record of the array; 0 none
    int16_t spare;
    // ---- memory only ----
    int16_t ioIndex;
    uint16_t marks;
    uint16_t rwMarks;
};
#pragma pack(pop)

constexpr uint8_t kProbeConvert[] = {'d', 1, 'b', 2, 'l', 1, 'd', 2, 0, 0};
constexpr int32_t kProbeImageSize = 12;
constexpr uint8_t kRefused = 0xEE;

// A link is written as the linked record's input/output index and read back
// as its new slot, as the typed arrays do with their references.
class ProbeArray : public RecordArray<ProbeRec> {
public:
    explicit ProbeArray(int16_t lowBound) : RecordArray(nullptr), low_(lowBound) {}

    bool emptyOnRead = false;

    void Initialize() override {
        fLowBound = low_;
        VArray::Initialize();
    }

    bool Read1Item(int16_t, void* record, tyReadingStruct* reading) override {
        reading->stream->Get(record, kProbeImageSize, kProbeConvert);
        return static_cast<ProbeRec*>(record)->tag != kRefused;
    }
    bool Write1Item(int16_t, void* record, tyWritingStruct* writing) override {
        writing->stream->Put(record, kProbeImageSize, kProbeConvert);
        return true;
    }
    void* PrepareToWriteItem(int16_t index, void* record, tyWritingStruct* writing) override {
        auto* copy = static_cast<ProbeRec*>(OmbrelArray::PrepareToWriteItem(index, record, writing));
        copy->link = GetIOIndex(copy->link, 0);
        return copy;
    }
    bool FixReadIndex(void* record, OmbrelFixContext*) override {
        auto* r = static_cast<ProbeRec*>(record);
        r->link = GetReadIndex(r->link);
        return true;
    }
    bool ShouldDeleteAllItems(tyReadingStruct*) override { return emptyOnRead; }

private:
    int16_t low_;
};

using Bytes = std::vector<uint8_t>;

// The file image of one record, big-endian, built by hand.
void image(Bytes& out, int16_t index, int32_t value, int16_t link, uint8_t tag = 0) {
    auto be16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    };
    be16(static_cast<uint16_t>(index));
    out.push_back(0);  // in use
    out.push_back(tag);
    be16(static_cast<uint16_t>(static_cast<uint32_t>(value) >> 16));
    be16(static_cast<uint16_t>(value));
    be16(static_cast<uint16_t>(link));
    be16(0);
}

using Entry = std::pair<int32_t, int32_t>;  // (step, error)

std::vector<Entry> Stack(const tyIOStruct& io) {
    std::vector<Entry> entries;
    if (!io.errorStack) return entries;
    for (int32_t i = io.errorStack->GetLowBound(); i < io.errorStack->GetHighBound(); ++i) {
        auto* e = static_cast<IOErrorEntry*>(io.errorStack->GetItemPtr(static_cast<int16_t>(i)));
        if (e->inUse) entries.emplace_back(e->function, e->error);
    }
    return entries;
}

class RecordArrayIO : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-arrayio-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        gStatusProgress = StatusProgress{};
    }
    void TearDown() override {
        for (ProbeArray* a : arrays_) a->Free();
        for (VFileStream* s : streams_) {
            s->KillStream();
            s->Free();
        }
        gStatusProgress = StatusProgress{};
        fs::remove_all(root_);
    }

    ProbeArray* array(int16_t lowBound = 1) {
        auto* a = new ProbeArray(lowBound);
        a->IArray(sizeof(ProbeRec));
        arrays_.push_back(a);
        return a;
    }
    static int16_t add(ProbeArray* a, int32_t value, uint16_t marks = 0, int16_t link = 0) {
        int16_t index = a->InsertItem();
        ProbeRec* r = a->GetRecord(index);
        r->value = value;
        r->marks = marks;
        r->link = link;
        return index;
    }
    // A swapping stream on the file, open in the mode.
    VFileStream* stream(int32_t mode) {
        if (!fs::exists(file())) std::ofstream(file(), std::ios::binary).flush();
        auto* f = new VFile(new VFileSpec(0, file().c_str()));
        f->FreeSpecOnDestroy(true);
        auto* s = new VFileStream;
        s->InitFileStream(true, f);
        s->Open(mode);
        streams_.push_back(s);
        return s;
    }
    void store(const Bytes& bytes) {
        std::ofstream(file(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes stored() {
        std::ifstream in(file(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Reads the stored bytes into the array; the failure, if any, is caught.
    Raised readInto(ProbeArray* a, tyReadingStruct& reading, int32_t count, bool* answer = nullptr) {
        reading.InitReadStruct(nullptr, stream(kStreamRead), 1);
        Raised raised = RaisedBy([&] {
            bool read = a->ReadFrom(&reading, count);
            if (answer) *answer = read;
        });
        reading.stream->Close();
        return raised;
    }
    fs::path file() const { return root_ / "records"; }

    fs::path root_;
    std::vector<ProbeArray*> arrays_;
    std::vector<VFileStream*> streams_;
};

TEST_F(RecordArrayIO, RecordsWrittenAndReadBackTakeNewSlotsAndTheirLinksFollow) {
    constexpr uint16_t kChosen = 2;
    ProbeArray* source = array();
    int16_t a = add(source, 0x0A0B0C0D, kChosen);
    int16_t b = add(source, 20);  // not chosen
    int16_t c = add(source, 30, kChosen, a);
    int16_t gone = add(source, 40, kChosen);
    int16_t e = add(source, -50, kChosen, c);
    int16_t f = add(source, 60, kChosen, b);  // linked to a record not written
    source->DeleteItem(gone);
    source->SetIOIndex(b, 2);  // left from an earlier write

    tyWritingStruct writing;
    writing.InitWriteStruct(nullptr, stream(kStreamWrite), 1);
    writing.includePlane = kChosen;
    ASSERT_TRUE(source->PreFlightAllSlots(&writing));
    int32_t count = source->PrepareAllIOIndexes(&writing);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(source->FindIOIndex(3), e);
    EXPECT_EQ(source->GetIOIndex(b, 0), 0);  // one below the low bound: not written

    SetStatusItemTotal(100);
    uint32_t lockState = source->GetLockState();
    ASSERT_TRUE(source->WriteFrom(&writing, count));
    EXPECT_EQ(source->GetLockState(), lockState);
    EXPECT_EQ(gStatusProgress.count, 1 + 4);
    writing.stream->Close();

    // In input/output order, each carrying its input/output index and its
    // link's; the records in memory keep their slots.
    Bytes expected;
    image(expected, 1, 0x0A0B0C0D, 0);
    image(expected, 2, 30, 1);
    image(expected, 3, -50, 2);
    image(expected, 4, 60, 0);
    EXPECT_EQ(stored(), expected);
    for (int16_t i : {a, c, e, f}) {
        EXPECT_EQ(source->GetRecord(i)->index, i);
        EXPECT_EQ(source->GetRecord(i)->rwMarks, kRWToWrite | kRWWritten) << i;
    }
    EXPECT_EQ(source->GetRecord(b)->rwMarks, 0);
    EXPECT_EQ(source->GetRecord(c)->link, a);

    // Read into an array that already has records and a free slot.
    ProbeArray* target = array();
    add(target, 1);
    int16_t hole = add(target, 2);
    add(target, 3, 0x10, 1);
    target->DeleteItem(hole);
    target->GetRecord(1);  // an item address is in use: the array is locked
    lockState = target->GetLockState();
    tyReadingStruct reading;
    constexpr uint16_t kPasted = 4;
    reading.markPlane = kPasted;
    SetStatusItemTotal(100);
    bool read = false;
    ASSERT_FALSE(readInto(target, reading, count, &read).raised);
    ASSERT_TRUE(read);
    EXPECT_EQ(target->GetLockState(), lockState);
    EXPECT_EQ(gStatusProgress.count, 1 + 4);
    ASSERT_TRUE(target->FixAllReadIndexes(&reading));

    struct Want {
        int16_t slot, stored;
        int32_t value;
        int16_t link;
    };
    for (const Want& w : {Want{2, 1, 0x0A0B0C0D, 0}, Want{4, 2, 30, 2}, Want{5, 3, -50, 4}, Want{6, 4, 60, 0}}) {
        const ProbeRec* r = target->GetRecord(w.slot);
        SCOPED_TRACE(w.slot);
        EXPECT_EQ(r->free, 0);
        EXPECT_EQ(r->index, w.slot);
        EXPECT_EQ(r->ioIndex, w.stored);
        EXPECT_EQ(r->value, w.value);
        EXPECT_EQ(r->link, w.link);
        EXPECT_EQ(r->marks, kPasted);
        EXPECT_EQ(r->rwMarks, kRWRead);
        EXPECT_EQ(target->GetReadIndex(w.stored), w.slot);
    }
    // The records that were there are left alone.
    EXPECT_EQ(target->GetRecord(3)->marks, 0x10);
    EXPECT_EQ(target->GetRecord(3)->rwMarks, 0);
    EXPECT_EQ(target->GetRecord(3)->link, 1);
    EXPECT_EQ(target->Size(), 6);

    ASSERT_TRUE(target->PreFlightAllSlots(&reading));
    EXPECT_EQ(target->readIndexInfo, nullptr);
    EXPECT_EQ(target->GetRecord(5)->rwMarks, 0);
    EXPECT_EQ(Stack(reading), std::vector<Entry>{});
}

TEST_F(RecordArrayIO, AStoredIndexIsMappedOnlyWhenARecordWasReadFromIt) {
    struct Case {
        int16_t stored;
        int16_t slot;   // when mapped
        int16_t error;  // else
    };
    struct Array {
        int16_t lowBound;
        std::vector<Case> cases;
    };
    const Array arrays[] = {
        {1, {{0, 0, 0}, {1, 2, 0}, {3, 4, 0}, {4, 0, RW_Error_LinkAndSave}, {-2, 0, RW_Error_LinkAndSave},
             {500, 0, RW_Error_LinkAndSave}}},
        {0, {{0, 0, 0}, {1, 2, 0}, {2, 3, 0}, {3, 0, RW_Error_LinkAndSave}, {-1, 0, RW_Error_LinkAndSave}}},
    };
    for (const Array& a : arrays) {
        SCOPED_TRACE(testing::Message() << "low bound " << a.lowBound);
        // The indexes the records carry in the file do not count: their
        // places do.
        Bytes file;
        image(file, 41, 10, 0);
        image(file, 7, 20, 0);
        image(file, -3, 30, 0);
        store(file);
        ProbeArray* target = array(a.lowBound);
        add(target, 0);
        tyReadingStruct reading;
        ASSERT_FALSE(readInto(target, reading, 3).raised);
        for (const Case& c : a.cases) {
            SCOPED_TRACE(c.stored);
            int16_t slot = -1;
            Raised r = RaisedBy([&] { slot = target->GetReadIndex(c.stored); });
            EXPECT_EQ(r.error, c.error);
            if (!c.error) {
                EXPECT_EQ(slot, c.slot);
            }
        }
        target->FreeReadingInfo();
        EXPECT_EQ(RaisedBy([&] { target->GetReadIndex(1); }).error, RW_Error_FinishRead1Item);
        EXPECT_EQ(target->GetReadIndex(0), 0);
    }
}

TEST_F(RecordArrayIO, ALinkToARecordNotStoredIsRefused) {
    Bytes file;
    image(file, 1, 10, 2);
    image(file, 2, 20, 3);  // only two records are stored
    store(file);
    ProbeArray* target = array();
    tyReadingStruct reading;
    ASSERT_FALSE(readInto(target, reading, 2).raised);
    EXPECT_EQ(RaisedBy([&] { target->FixAllReadIndexes(&reading); }).error, RW_Error_LinkAndSave);
    EXPECT_EQ(target->GetRecord(1)->link, 2);  // fixed before the bad one was met
}

TEST_F(RecordArrayIO, AFailedReadStacksItsStepsAndLeavesTheArrayAsItsTypeSays) {
    struct Case {
        const char* name;
        int stored;        // records in the file, the second of them refused when asked
        bool refuseSecond;
        int32_t count;
        int16_t error;     // what ended the reading of the items
    };
    const Case cases[] = {
        {"a record the array refuses", 3, true, 3, RW_Error_Read1Item},
        {"a stream that runs out", 2, false, 3, VSTREAM_ERROR_READ_PAST_END},
        {"a negative count", 2, false, -1, RW_Error_BadItemCound},
    };
    for (const Case& c : cases) {
        for (bool empties : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (empties ? ", emptying" : ", adding"));
            Bytes file;
            for (int i = 1; i <= c.stored; ++i)
                image(file, static_cast<int16_t>(i), i, 0, c.refuseSecond && i == 2 ? kRefused : 0);
            store(file);
            ProbeArray* target = array();
            target->emptyOnRead = empties;
            add(target, 99);
            add(target, 98);
            target->GetRecord(2);
            uint32_t lockState = target->GetLockState();
            tyReadingStruct reading;
            bool read = true;
            Raised r = readInto(target, reading, c.count, &read);
            EXPECT_TRUE(r.raised);
            EXPECT_EQ(r.error, RW_Error_ReadItems);
            EXPECT_EQ(Stack(reading), (std::vector<Entry>{{RW_Func_TDReadItems, c.error},
                                                          {RW_Func_TDReadFrom, RW_Error_ReadItems}}));
            EXPECT_EQ(target->GetLockState(), lockState);
            if (empties) {
                EXPECT_EQ(target->Size(), 0);
            } else {
                EXPECT_EQ(target->GetRecord(1)->value, 99);
                EXPECT_EQ(target->GetRecord(2)->value, 98);
            }
        }
    }
}

TEST_F(RecordArrayIO, AReadWithPropagationClearedAnswersFalseAndRaisesNothing) {
    Bytes file;
    image(file, 1, 10, 0, kRefused);
    store(file);
    ProbeArray* target = array();
    tyReadingStruct reading;
    bool saved = gDefaultPropagation;
    gDefaultPropagation = false;
    bool read = true;
    Raised r = readInto(target, reading, 1, &read);
    gDefaultPropagation = saved;
    EXPECT_FALSE(r.raised);
    EXPECT_FALSE(read);
    EXPECT_EQ(Stack(reading).size(), 2u);
}

TEST_F(RecordArrayIO, ReadingAgainBeforeTheReadingInformationIsFreedIsRefused) {
    Bytes file;
    image(file, 1, 10, 0);
    image(file, 2, 20, 0);
    store(file);
    ProbeArray* target = array();
    tyReadingStruct first;
    ASSERT_FALSE(readInto(target, first, 2).raised);
    // Stored index 1 again: its entry already maps the first read's record.
    tyReadingStruct second;
    EXPECT_EQ(readInto(target, second, 2).error, RW_Error_ReadItems);
    EXPECT_EQ(Stack(second).front(), (Entry{RW_Func_TDReadItems, RW_Error_PrepRead1Item}));
    EXPECT_EQ(target->GetReadIndex(1), 1);
    EXPECT_EQ(target->GetReadIndex(2), 2);

    // The record that could not be finished gave its slot back: nothing
    // else would ever find it.
    EXPECT_EQ(target->Size(), 2);
    target->FreeReadingInfo();
    tyReadingStruct third;
    ASSERT_FALSE(readInto(target, third, 2).raised);
    EXPECT_EQ(target->GetReadIndex(1), 3);
    EXPECT_EQ(target->GetReadIndex(2), 4);
    EXPECT_EQ(target->GetRecord(4)->value, 20);
}

TEST_F(RecordArrayIO, AFailedWriteStacksItsStepsAndRestoresTheLockState) {
    struct Case {
        const char* name;
        bool noStream;
        int32_t count;
        bool strayIOIndex;  // the first record's input/output index is no slot
        std::vector<Entry> stack;
    };
    const Case cases[] = {
        {"no stream", true, 2, false, {{RW_Func_TDWriteFrom, RW_Error_InvaldStream}}},
        {"more records asked than chosen", false, 3, false,
         {{RW_Func_TDWriteItems, RW_Error_BadIndex}, {RW_Func_TDWriteFrom, RW_Error_WriteItems}}},
        {"an input/output index outside the array", false, 2, true,
         {{RW_Func_TDWriteItems, RW_Error_IOIndexInvalid}, {RW_Func_TDWriteFrom, RW_Error_WriteItems}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeArray* source = array();
        add(source, 1);
        add(source, 2);
        tyWritingStruct writing;
        writing.InitWriteStruct(nullptr, c.noStream ? nullptr : stream(kStreamWrite), 1);
        source->PreFlightAllSlots(&writing);
        ASSERT_EQ(source->PrepareAllIOIndexes(&writing), 2);
        if (c.strayIOIndex) source->SetIOIndex(1, 500);
        source->PhysUnlockItems();
        uint32_t lockState = source->GetLockState();
        Raised r = RaisedBy([&] { source->WriteFrom(&writing, c.count); });
        if (writing.stream) writing.stream->Close();
        EXPECT_TRUE(r.raised);
        EXPECT_EQ(r.error, c.stack.back().second);
        EXPECT_EQ(Stack(writing), c.stack);
        EXPECT_EQ(source->GetLockState(), lockState);
    }
}

TEST_F(RecordArrayIO, TheWritingsPlanesChooseTheRecordsWritten) {
    struct Case {
        uint32_t include, exclude;
        uint16_t marks;
        bool chosenBefore;  // already to be written
        bool inUse;
        bool written;
    };
    const Case cases[] = {
        {0, 0, 0, false, true, true},     {1, 0, 1, false, true, true},
        {1, 0, 2, false, true, false},    {0, 4, 4, false, true, false},
        {0, 4, 2, false, true, true},     {1, 4, 5, false, true, false},
        {1, 4, 2, true, true, true},      {0, 0, 0, true, false, false},
    };
    ProbeArray* records = array();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.include << "/" << c.exclude << " on " << c.marks);
        int16_t i = add(records, 0, c.marks);
        if (c.chosenBefore) records->rwMarkItem(records->GetRecord(i), kRWToWrite);
        if (!c.inUse) records->DeleteItem(i);
        tyWritingStruct writing;
        writing.includePlane = c.include;
        writing.excludePlane = c.exclude;
        EXPECT_EQ(records->ShouldWriteItem(records->GetRecord(i), &writing), c.written);
    }
}

}  // namespace
