#include "framework/ListArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/framework/Raised.h"

namespace {

struct Rec {
    uint8_t inUse;
    uint8_t spare[3];
    int32_t value;
};

class VListArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        list = new VListArray;
        list->IListArray(sizeof(Rec), 0);
    }
    void TearDown() override { list->Free(); }
    Rec* At(int16_t index) { return static_cast<Rec*>(list->GetItemPtr(index)); }
    void Fill(int n) {
        for (int v = 1; v <= n; ++v) At(list->InsertItem())->value = v * 10;
    }
    std::vector<int32_t> Values() {
        std::vector<int32_t> out;
        for (int16_t i = 1; i <= list->GetHighBound(); ++i) out.push_back(At(i)->value);
        return out;
    }
    VListArray* list = nullptr;
};

TEST_F(VListArrayTest, DeletionMovesLaterItemsDown) {
    Fill(3);
    list->DeleteItem(2);
    EXPECT_EQ(list->Size(), 2);
    EXPECT_EQ(list->GetHighBound(), 2);
    EXPECT_EQ(Values(), (std::vector<int32_t>{10, 30}));
    EXPECT_FALSE(list->IsItemInUse(At(3)));
    EXPECT_EQ(list->InsertItem(), 3);
}

TEST_F(VListArrayTest, ItemsKeepTheirOrderThroughManyDeletions) {
    Fill(12);
    for (int16_t index : {int16_t(1), int16_t(5), int16_t(10), int16_t(5)}) list->DeleteItem(index);
    EXPECT_EQ(Values(), (std::vector<int32_t>{20, 30, 40, 50, 80, 90, 100, 110}));
    // The last item goes without moving anything.
    list->DeleteItem(8);
    EXPECT_EQ(Values(), (std::vector<int32_t>{20, 30, 40, 50, 80, 90, 100}));
}

TEST_F(VListArrayTest, DeletingAFreeSlotAboveTheCountChangesNothing) {
    Fill(2);
    ASSERT_GT(list->VArray::GetHighBound(), 3);
    list->PhysUnlockItems();
    uint32_t before = list->GetLockState();
    list->DeleteItem(3);
    EXPECT_EQ(list->GetLockState(), before);
    EXPECT_EQ(Values(), (std::vector<int32_t>{10, 20}));
}

TEST_F(VListArrayTest, CompactionKeepsTheLockState) {
    Fill(4);
    for (bool locked : {false, true}) {
        if (locked)
            At(1);
        else
            list->PhysUnlockItems();
        uint32_t before = list->GetLockState();
        list->DeleteItem(1);
        EXPECT_EQ(list->GetLockState(), before) << locked;
    }
    EXPECT_EQ(Values(), (std::vector<int32_t>{30, 40}));
}

// Counts its deletions, to show that emptying a list deletes every item once.
class CountingList : public VListArray {
public:
    void DeleteItem(int16_t index) override {
        ++deletions;
        VListArray::DeleteItem(index);
    }
    int deletions = 0;
};

TEST(VListArrayDeleteAll, EmptiesADenseList) {
    auto* list = new CountingList;
    list->IListArray(sizeof(Rec), 0);
    for (int i = 0; i < 9; ++i) list->InsertItem();
    list->DeleteAllItems();
    EXPECT_EQ(list->Size(), 0);
    EXPECT_EQ(list->deletions, 9);
    EXPECT_EQ(list->InsertItem(), 1);
    list->Free();
}

}  // namespace
