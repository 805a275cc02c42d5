#include "framework/Array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Status.h"
#include "tests/framework/Raised.h"

namespace {

struct Rec {
    uint8_t inUse;
    uint8_t spare;
    int16_t tag;
    int32_t value;
};

class VArrayTest : public ::testing::Test {
protected:
    void SetUp() override { array = Make(); }
    void TearDown() override {
        if (array) array->Free();
    }
    static VArray* Make(int16_t initialSlots = 0, uint16_t growth = 3) {
        auto* a = new VArray;
        a->IArray(sizeof(Rec), initialSlots, growth);
        return a;
    }
    Rec* At(int16_t index) { return static_cast<Rec*>(array->GetItemPtr(index)); }
    int16_t Insert(int32_t value) {
        int16_t index = array->InsertItem();
        At(index)->value = value;
        return index;
    }
    // The values of the items in use, in slot order.
    std::vector<int32_t> Values() {
        std::vector<int32_t> out;
        array->ForEachElement(
            [](void* item, intptr_t data) {
                reinterpret_cast<std::vector<int32_t>*>(data)->push_back(static_cast<Rec*>(item)->value);
            },
            reinterpret_cast<intptr_t>(&out));
        return out;
    }
    VArray* array = nullptr;
};

TEST_F(VArrayTest, FreshArrayHasNoSlotsAndGrowsInSteps) {
    VArray* fresh = new VArray;
    fresh->IArray(sizeof(Rec));
    EXPECT_EQ(fresh->GetLowBound(), 1);
    EXPECT_EQ(fresh->GetHighBound() - fresh->GetLowBound(), 0);
    EXPECT_EQ(fresh->Size(), 0);
    EXPECT_EQ(fresh->FindFreeSlot(), -1);
    EXPECT_EQ(fresh->InsertItem(), 1);
    EXPECT_EQ(fresh->GetHighBound(), 5);
    EXPECT_EQ(fresh->GetNumSegs(), 1);
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(fresh->InsertItem(), i);
    EXPECT_EQ(fresh->GetHighBound(), 5);
    EXPECT_EQ(fresh->InsertItem(), 5);
    EXPECT_EQ(fresh->GetHighBound(), 9);
    EXPECT_EQ(fresh->Size(), 5);
    fresh->Free();

    VArray* sized = Make(10, 20);
    EXPECT_EQ(sized->GetHighBound(), 11);
    EXPECT_EQ(sized->FindFreeSlot(), 1);
    sized->Free();
}

TEST_F(VArrayTest, IndexesStayPutAndFreedSlotsAreReusedLowestFirst) {
    for (int v = 1; v <= 6; ++v) ASSERT_EQ(Insert(v * 10), v);
    array->DeleteItem(2);
    array->DeleteItem(5);
    array->DeleteItem(4);
    EXPECT_EQ(array->Size(), 3);
    EXPECT_EQ(Values(), (std::vector<int32_t>{10, 30, 60}));
    EXPECT_EQ(At(3)->value, 30);
    EXPECT_EQ(At(6)->value, 60);

    EXPECT_EQ(Insert(200), 2);
    EXPECT_EQ(Insert(400), 4);
    EXPECT_EQ(Insert(500), 5);
    EXPECT_EQ(Values(), (std::vector<int32_t>{10, 200, 30, 400, 500, 60}));
    EXPECT_EQ(array->Size(), 6);
}

// Paste, duplicate and undo of a large selection add their items one by one:
// the work must grow with the items, not with their square.
TEST(VArrayGrowth, FillingItemByItemTakesWorkInProportionToTheItems) {
    class Counting : public VArray {
    public:
        int resizes = 0;
        long looks = 0;
        int16_t Resize(int32_t high) override {
            ++resizes;
            return VArray::Resize(high);
        }
        bool IsItemInUse(void* item) override {
            ++looks;
            return VArray::IsItemInUse(item);
        }
    };
    auto* a = new Counting;
    a->IArray(sizeof(Rec));
    constexpr int kItems = 10000;
    for (int i = 1; i <= kItems; ++i) ASSERT_EQ(a->InsertItem(), i);
    EXPECT_LE(a->resizes, 40);
    EXPECT_LE(a->looks, 4L * kItems);
    // Freed slots are still taken lowest first, then the array grows on.
    a->DeleteItem(9000);
    a->DeleteItem(500);
    EXPECT_EQ(a->InsertItem(), 500);
    EXPECT_EQ(a->InsertItem(), 9000);
    EXPECT_EQ(a->InsertItem(), kItems + 1);
    EXPECT_EQ(a->Size(), kItems + 1);
    a->Free();
}

TEST_F(VArrayTest, ReusedSlotStartsZeroed) {
    int16_t index = Insert(77);
    At(index)->tag = 5;
    array->DeleteItem(index);
    EXPECT_FALSE(array->IsItemInUse(At(index)));
    ASSERT_EQ(array->InsertItem(), index);
    EXPECT_TRUE(array->IsItemInUse(At(index)));
    EXPECT_EQ(At(index)->tag, 0);
    EXPECT_EQ(At(index)->value, 0);
}

TEST_F(VArrayTest, DeletingAFreeSlotChangesNothing) {
    Insert(1);
    Insert(2);
    array->DeleteItem(2);
    for (bool locked : {false, true}) {
        if (locked)
            At(1);
        else
            array->PhysUnlockItems();
        uint32_t before = array->GetLockState();
        array->DeleteItem(2);
        EXPECT_EQ(array->GetLockState(), before);
        EXPECT_EQ(array->Size(), 1);
    }
}

TEST_F(VArrayTest, IndexesOutsideTheSlotsAreRefused) {
    Insert(1);
    for (int16_t bad : {int16_t(0), int16_t(-1), int16_t(array->GetHighBound()), int16_t(32767)}) {
        Raised r = RaisedBy([&] { array->GetItemPtr(bad); });
        EXPECT_TRUE(r.raised) << bad;
        EXPECT_EQ(r.error, kArrayBadIndex) << bad;
        EXPECT_EQ(r.message, 1) << bad;
        r = RaisedBy([&] { array->DeleteItem(bad); });
        EXPECT_EQ(r.error, kArrayBadIndex) << bad;
    }
    EXPECT_EQ(array->Size(), 1);
}

TEST_F(VArrayTest, InUseFlagIsTheFirstByte) {
    int16_t index = Insert(3);
    Rec* rec = At(index);
    EXPECT_EQ(rec->inUse, 1);
    EXPECT_TRUE(array->SetItemInUse(rec, false));
    EXPECT_EQ(rec->inUse, 0);
    EXPECT_FALSE(array->SetItemInUse(rec, true));
    EXPECT_TRUE(array->IsItemInUse(rec));
}

// Keeps its in-use flag in a byte of its own, inverted, as the document
// arrays do, and records the slots it was told about.
class FlaggedArray : public VArray {
public:
    struct Item {
        int32_t value;
        uint8_t free;
        uint8_t spare[3];
    };
    bool IsItemInUse(void* item) override { return static_cast<Item*>(item)->free == 0; }
    bool SetItemInUse(void* item, bool inUse) override {
        auto* it = static_cast<Item*>(item);
        bool was = it->free == 0;
        it->free = inUse ? 0 : 1;
        return was;
    }
    void PostAllocItem(int16_t index, void*) override { allocated.push_back(index); }
    std::vector<int16_t> allocated;
};

TEST(VArraySubclass, InUseFlagMayLiveElsewhere) {
    auto* a = new FlaggedArray;
    a->IArray(sizeof(FlaggedArray::Item));
    // Every new slot, then the item filled.
    EXPECT_EQ(a->InsertItem(), 1);
    EXPECT_EQ(a->allocated, (std::vector<int16_t>{1, 2, 3, 4, 1}));
    EXPECT_EQ(a->InsertItem(), 2);
    static_cast<FlaggedArray::Item*>(a->GetItemPtr(2))->value = 9;
    a->DeleteItem(1);
    EXPECT_EQ(a->Size(), 1);
    EXPECT_EQ(a->FindFreeSlot(), 1);
    int visited = 0;
    a->ForEachElement([](void* item, intptr_t data) {
        EXPECT_EQ(static_cast<FlaggedArray::Item*>(item)->value, 9);
        ++*reinterpret_cast<int*>(data);
    }, reinterpret_cast<intptr_t>(&visited));
    EXPECT_EQ(visited, 1);
    a->Free();
}

bool StopAt(void* item, intptr_t value) { return static_cast<Rec*>(item)->value == value; }
bool GoOnUnless(void* item, intptr_t value) { return static_cast<Rec*>(item)->value != value; }

TEST_F(VArrayTest, VisitsSkipFreeSlotsInEachDirection) {
    for (int v = 1; v <= 5; ++v) Insert(v);
    array->DeleteItem(2);
    std::vector<int32_t> backward;
    array->ForEachElementReversed(
        [](void* item, intptr_t data) {
            reinterpret_cast<std::vector<int32_t>*>(data)->push_back(static_cast<Rec*>(item)->value);
        },
        reinterpret_cast<intptr_t>(&backward));
    EXPECT_EQ(backward, (std::vector<int32_t>{5, 4, 3, 1}));

    EXPECT_TRUE(array->ForEachElementIf(GoOnUnless, 99));
    EXPECT_FALSE(array->ForEachElementIf(GoOnUnless, 4));

    const struct {
        intptr_t value;
        int16_t forward, reversed;
    } cases[] = {{1, 1, 1}, {4, 4, 4}, {2, -1, -1}, {99, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(array->ForEachTil(StopAt, c.value), c.forward) << c.value;
        EXPECT_EQ(array->ForEachReversedTil(StopAt, c.value), c.reversed) << c.value;
        EXPECT_EQ(array->Search(c.value, StopAt), c.forward) << c.value;
    }
    // The first match from each end.
    At(5)->value = 1;
    EXPECT_EQ(array->ForEachTil(StopAt, 1), 1);
    EXPECT_EQ(array->ForEachReversedTil(StopAt, 1), 5);
}

TEST_F(VArrayTest, VisitsRestoreTheLockStateAndPassFailuresOn) {
    Insert(1);
    Insert(2);
    auto raise = [](void*, intptr_t) { Failure(-77, 3); };
    auto raiseTest = [](void*, intptr_t) -> bool { Failure(-77, 3); };
    const struct {
        const char* name;
        void (*visit)(VArray*, VArrayProc, VArrayTestProc);
    } visits[] = {
        {"each", [](VArray* a, VArrayProc p, VArrayTestProc) { a->ForEachElement(p, 0); }},
        {"reversed", [](VArray* a, VArrayProc p, VArrayTestProc) { a->ForEachElementReversed(p, 0); }},
        {"if", [](VArray* a, VArrayProc, VArrayTestProc t) { a->ForEachElementIf(t, 0); }},
        {"til", [](VArray* a, VArrayProc, VArrayTestProc t) { a->ForEachTil(t, 0); }},
        {"reversed til", [](VArray* a, VArrayProc, VArrayTestProc t) { a->ForEachReversedTil(t, 0); }},
    };
    for (const auto& v : visits) {
        for (bool locked : {false, true}) {
            if (locked)
                At(1);
            else
                array->PhysUnlockItems();
            uint32_t before = array->GetLockState();
            Raised r = RaisedBy([&] { v.visit(array, raise, raiseTest); });
            EXPECT_EQ(r.error, -77) << v.name;
            EXPECT_EQ(r.message, 3) << v.name;
            EXPECT_EQ(array->GetLockState(), before) << v.name << locked;
        }
    }
    // Without a failure too.
    array->PhysUnlockItems();
    uint32_t before = array->GetLockState();
    Values();
    array->Search(2, StopAt);
    EXPECT_EQ(array->GetLockState(), before);
    EXPECT_FALSE(array->IsLocked());
}

TEST_F(VArrayTest, LockStateNamesEachBlockAndTheReleasedFlag) {
    Insert(1);
    array->PhysUnlockItems();
    EXPECT_EQ(array->GetLockState(), VArray::kReleased);
    EXPECT_FALSE(array->IsLocked());
    At(1);
    EXPECT_EQ(array->GetLockState(), VArray::kSeg0Locked);
    EXPECT_TRUE(array->IsLocked());
    array->UnlockItems();
    EXPECT_EQ(array->GetLockState(), VArray::kSeg0Locked | VArray::kReleased);
    EXPECT_TRUE(array->IsLocked());
    array->SetLockState(VArray::kReleased);
    EXPECT_FALSE(array->IsLocked());
    EXPECT_EQ(toolkit::memLockCount(array->fSegs[0].block), 0);
    array->SetLockState(VArray::kSeg0Locked);
    EXPECT_EQ(toolkit::memLockCount(array->fSegs[0].block), 1);
    EXPECT_EQ(array->GetLockState(), VArray::kSeg0Locked);
}

TEST_F(VArrayTest, GetAndSetCopyWholeItems) {
    int16_t index = Insert(5);
    Rec out{};
    array->GetItem(&out, index);
    EXPECT_EQ(out.value, 5);
    EXPECT_EQ(out.inUse, 1);
    Rec in{0, 0, 7, 123};
    array->SetItem(&in, index);
    EXPECT_EQ(At(index)->value, 123);
    EXPECT_EQ(At(index)->tag, 7);
    EXPECT_TRUE(array->IsItemInUse(At(index)));
    EXPECT_EQ(array->Size(), 1);

    // Filling a free slot counts it, so deleting it later keeps the count right.
    ASSERT_EQ(array->FindFreeSlot(), 2);
    array->SetItem(&in, 2);
    EXPECT_EQ(array->Size(), 2);
    array->DeleteItem(2);
    array->DeleteItem(index);
    EXPECT_EQ(array->Size(), 0);
    EXPECT_EQ(array->InsertItem(), 1);
}

TEST_F(VArrayTest, DeleteAllEmptiesTheArray) {
    for (int v = 1; v <= 7; ++v) Insert(v);
    array->DeleteItem(3);
    array->DeleteAllItems();
    EXPECT_EQ(array->Size(), 0);
    EXPECT_TRUE(Values().empty());
    EXPECT_EQ(array->InsertItem(), 1);
}

TEST_F(VArrayTest, PreflightMakesRoomInOneStep) {
    Insert(1);
    EXPECT_TRUE(array->PreflightSlots(2));
    EXPECT_EQ(array->GetHighBound(), 5);  // room already there
    EXPECT_TRUE(array->PreflightSlots(100));
    EXPECT_EQ(array->GetHighBound(), 1 + 1 + 100);
    for (int i = 0; i < 100; ++i) Insert(i);
    EXPECT_EQ(array->GetHighBound(), 102);
    // Room past the item limit is never promised.
    EXPECT_FALSE(array->PreflightSlots(32767));
    EXPECT_EQ(array->GetHighBound(), 102);
}

// Filling room made beforehand: the same slots as InsertItem, each zeroed and
// set up as new, the items already handed out left where they are, and an
// array with no room left grown as InsertItem grows it.
TEST_F(VArrayTest, InsertingInPlaceFillsTheRoomAndGrowsOnlyWhenItIsGone) {
    for (int v = 1; v <= 3; ++v) Insert(v);
    At(2)->value = 99;
    array->DeleteItem(2);
    ASSERT_TRUE(array->PreflightSlots(3));
    ASSERT_EQ(array->GetHighBound(), 6);
    Rec* first = At(1);
    EXPECT_EQ(array->InsertItemInPlace(), 2);  // the freed slot first
    EXPECT_EQ(array->InsertItemInPlace(), 4);
    EXPECT_EQ(array->InsertItemInPlace(), 5);
    EXPECT_EQ(array->GetHighBound(), 6);
    EXPECT_EQ(At(1), first);
    EXPECT_EQ(At(2)->value, 0);
    EXPECT_EQ(At(2)->inUse, 1);
    // No room left: grown.
    EXPECT_EQ(array->InsertItemInPlace(), 6);
    EXPECT_GT(array->GetHighBound(), 6);
    EXPECT_EQ(array->Size(), 6);
    EXPECT_EQ(Values(), (std::vector<int32_t>{1, 0, 3, 0, 0, 0}));

    // A full array refuses as InsertItem does, and nothing changes.
    auto* full = new VArray;
    full->IArray(sizeof(Rec), 0, 3);
    ASSERT_TRUE(full->PreflightSlots(VArray::kMaxItems));
    for (int32_t k = 0; k < VArray::kMaxItems; ++k) ASSERT_GE(full->InsertItemInPlace(), 1);
    Raised r = RaisedBy([&] { full->InsertItemInPlace(); });
    EXPECT_EQ(r.error, kArrayFull);
    EXPECT_EQ(full->Size(), VArray::kMaxItems);
    full->Free();
}

TEST(VArrayMemory, OutOfMemoryPassesOnFromInsertionAndFailsPreflight) {
    // 5,002 slots of 60,000 bytes are more than a block may hold.
    auto* a = new VArray;
    a->IArray(60000, 0, 5000);
    Raised r = RaisedBy([&] { a->InsertItem(); });
    EXPECT_TRUE(r.raised);
    EXPECT_EQ(r.error, ustatus::kMemFull);
    EXPECT_EQ(a->Size(), 0);
    EXPECT_FALSE(a->PreflightSlots(5000));
    EXPECT_EQ(a->GetHighBound(), 1);
    EXPECT_TRUE(a->PreflightSlots(3));
    EXPECT_EQ(a->InsertItem(), 1);
    a->Free();
}

TEST(VArrayMemory, FreeReleasesBothBlocksEvenWhenLocked) {
    auto* a = new VArray;
    a->IArray(1, 32767, 3);
    a->GetItemPtr(1);
    a->GetItemPtr(32767);
    ASSERT_EQ(a->GetNumSegs(), 2);
    UId blocks[2] = {a->fSegs[0].block, a->fSegs[1].block};
    a->Free();
    EXPECT_EQ(toolkit::memLockCount(blocks[0]), -1);
    EXPECT_EQ(toolkit::memLockCount(blocks[1]), -1);
}

// Fills every free slot below the high bound, as a reader would.
void FillFreeSlots(VArray* a, int32_t value) {
    for (int32_t i = a->GetLowBound(); i < a->GetHighBound(); ++i) {
        auto index = static_cast<int16_t>(i);
        if (a->IsItemInUse(a->GetItemPtr(index))) continue;
        Rec rec{1, 0, 0, value + i};
        a->SetItem(&rec, index);
    }
}

TEST(VArrayLimit, HoldsExactly32767ItemsAcrossTwoBlocks) {
    auto* a = new VArray;
    a->IArray(sizeof(Rec), 32760, 100);
    FillFreeSlots(a, 0);
    ASSERT_EQ(a->Size(), 32760);
    EXPECT_EQ(a->GetNumSegs(), 1);
    // The last growth step stops at the last 16-bit index.
    EXPECT_EQ(a->InsertItem(), 32761);
    EXPECT_EQ(a->GetHighBound(), VArray::kMaxHighBound);
    EXPECT_EQ(a->GetNumSegs(), 2);
    FillFreeSlots(a, 0);
    ASSERT_EQ(a->Size(), 32767);

    // Slot 32,767 is the first position of the second block.
    auto* last = static_cast<Rec*>(a->GetItemPtr(32767));
    auto* belowLast = static_cast<Rec*>(a->GetItemPtr(32766));
    EXPECT_EQ(last->value, 32767);
    EXPECT_EQ(belowLast->value, 32766);
    EXPECT_EQ(a->GetLockState(), VArray::kSeg0Locked | VArray::kSeg1Locked);
    EXPECT_EQ(static_cast<void*>(last), a->fSegs[1].address);

    // A full array refuses and stays exactly as it was.
    uint32_t lockState = a->GetLockState();
    int32_t high = a->GetHighBound();
    Raised r = RaisedBy([&] { a->InsertItem(); });
    EXPECT_TRUE(r.raised);
    EXPECT_EQ(r.error, kArrayFull);
    EXPECT_EQ(r.message, 0);
    EXPECT_EQ(a->Size(), 32767);
    EXPECT_EQ(a->GetHighBound(), high);
    EXPECT_EQ(a->GetLockState(), lockState);
    EXPECT_EQ(a->GetItemPtr(32767), last);
    EXPECT_EQ(last->value, 32767);

    // Items survive the blocks moving, and a deletion makes room again.
    a->PhysUnlockItems();
    EXPECT_EQ(static_cast<Rec*>(a->GetItemPtr(32767))->value, 32767);
    EXPECT_EQ(static_cast<Rec*>(a->GetItemPtr(1))->value, 1);
    a->DeleteItem(32767);
    EXPECT_EQ(a->InsertItem(), 32767);
    EXPECT_EQ(static_cast<Rec*>(a->GetItemPtr(32767))->value, 0);
    a->Free();
}

TEST(VArrayLimit, LowBoundZeroStillStopsAt32767Items) {
    class ZeroBased : public VArray {
    public:
        void Initialize() override {
            fLowBound = 0;
            VArray::Initialize();
        }
    };
    auto* a = new ZeroBased;
    a->IArray(sizeof(Rec), 32767, 3);
    EXPECT_EQ(a->GetLowBound(), 0);
    EXPECT_EQ(a->InsertItem(), 0);
    FillFreeSlots(a, 0);
    ASSERT_EQ(a->Size(), 32767);
    EXPECT_EQ(a->GetHighBound(), 32767);
    Raised r = RaisedBy([&] { a->InsertItem(); });
    EXPECT_EQ(r.error, kArrayFull);
    EXPECT_EQ(a->GetHighBound(), 32767);
    a->Free();
}

TEST(VArrayHelpers, MaxIndexAndSegmentArithmetic) {
    EXPECT_EQ(MaxIndex(3, 9), 9);
    EXPECT_EQ(MaxIndex(-1, -5), -1);
    auto* a = new VArray;
    a->IArray(4);
    const struct {
        int32_t high;
        uint16_t segs;
    } cases[] = {{0, 0}, {1, 1}, {32767, 1}, {32768, 2}};
    for (const auto& c : cases) EXPECT_EQ(a->CalcNumSegsNeeded(c.high), c.segs) << c.high;
    EXPECT_EQ(a->GetMaxItems(), 2 * 32767 - 1);
    a->Free();
}

}  // namespace
