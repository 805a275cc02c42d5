/*
 * Checks a sorted array of fixed-size records: where a key is found, where a new record lands and
 * what stays intact when a call fails. Each test starts with a fresh, empty array ordered by one
 * integer field, and reads records back through 1-based indexes. Insertion by key only picks the
 * place and makes room, so the fixture writes the key into the new record itself before the next
 * search relies on the order. Failures are caught as values, which lets a test go on to inspect
 * the array afterwards.
 */
#include "framework/SortedListArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/framework/Raised.h"

namespace {

struct Rec {
    uint8_t inUse;
    uint8_t spare;
    int16_t tag;
    int32_t key;
};

// The sign places the record relative to the sought key: a record holding 10 gives -1 for key 20.
// Comparing instead of subtracting avoids overflow and fits the narrow result.
int8_t ByKey(void* item, intptr_t key) {
    int32_t k = static_cast<Rec*>(item)->key;
    return k < key ? -1 : k > key ? 1 : 0;
}

class VSortedListArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        sorted = new VSortedListArray;
        sorted->ISortedListArray(ByKey, sizeof(Rec), 0);
    }
    void TearDown() override { sorted->Free(); }
    Rec* At(int16_t index) { return static_cast<Rec*>(sorted->GetItemPtr(index)); }
    int16_t Add(int32_t key, int16_t tag = 0) {
        int16_t index = sorted->SortedInsertItem(key);
        At(index)->key = key;
        At(index)->tag = tag;
        return index;
    }
    std::vector<int32_t> Keys() {
        std::vector<int32_t> out;
        for (int16_t i = 1; i <= sorted->GetHighBound(); ++i) out.push_back(At(i)->key);
        return out;
    }
    VSortedListArray* sorted = nullptr;
};

TEST_F(VSortedListArrayTest, EmptyArrayFindsNothingAndInsertsAtOne) {
    EXPECT_EQ(sorted->FindSortedItem(5), -1);
    EXPECT_EQ(sorted->SortedInsertItem(5), 1);
    EXPECT_EQ(sorted->Size(), 1);
}

// Adding the keys out of order exercises insertion at the front, middle and end. Once sorted, 0 is
// at index 1 and 50 at index 7.
TEST_F(VSortedListArrayTest, InsertionKeepsOrderAndSearchFindsEveryKey) {
    const int32_t keys[] = {50, 10, 90, 30, 70, 20, 80, 60, 40, 100, 0, 55, 95, 5};
    for (int32_t k : keys) Add(k);
    std::vector<int32_t> expected(std::begin(keys), std::end(keys));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Keys(), expected);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sorted->FindSortedItem(expected[i]), static_cast<int16_t>(i + 1)) << expected[i];
    for (int32_t absent : {-10, 1, 52, 99, 101, 1000}) EXPECT_EQ(sorted->FindSortedItem(absent), -1) << absent;
}

TEST_F(VSortedListArrayTest, SearchTableOverSmallSizes) {
    // Every size from 1 to 9, every present key and the gaps around them.
    for (int n = 1; n <= 9; ++n) {
        sorted->DeleteAllItems();
        // Adding downwards puts each new key in front of the earlier ones; size 3 yields 2, 4, 6.
        for (int i = n; i >= 1; --i) Add(i * 2);
        for (int k = 0; k <= 2 * n + 1; ++k) {
            // With n = 3, key 4 is expected at index 2, while 0, 5 and 7 are absent and give -1.
            int16_t expected = k % 2 == 0 && k >= 2 ? static_cast<int16_t>(k / 2) : int16_t{-1};
            EXPECT_EQ(sorted->FindSortedItem(k), expected) << "size " << n << " key " << k;
        }
    }
}

TEST_F(VSortedListArrayTest, EqualKeysKeepTheirOrderOfInsertion) {
    Add(5, 1);
    Add(7, 9);
    Add(3, 9);
    // The array holds 3, 5, 7 here, so index 3 is just past the existing 5.
    EXPECT_EQ(Add(5, 2), 3);
    EXPECT_EQ(Add(5, 3), 4);
    std::vector<int16_t> tags;
    for (int16_t i = 1; i <= sorted->GetHighBound(); ++i)
        if (At(i)->key == 5) tags.push_back(At(i)->tag);
    EXPECT_EQ(tags, (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(Keys(), (std::vector<int32_t>{3, 5, 5, 5, 7}));
}

TEST_F(VSortedListArrayTest, InsertItemInMovesItemsUpAndClearsTheNewOne) {
    for (int32_t k : {10, 20, 30}) Add(k);
    // Position -2 means the front and -1 the end; 9 lies past the end and appends at 4. The 0
    // among the expected keys is the cleared new record.
    const struct {
        int16_t position;
        int16_t answer;
        std::vector<int32_t> keys;
    } cases[] = {
        {-2, 1, {0, 10, 20, 30}},
        {-1, 4, {10, 20, 30, 0}},
        {2, 2, {10, 0, 20, 30}},
        {3, 3, {10, 20, 0, 30}},
        {4, 4, {10, 20, 30, 0}},
        {9, 4, {10, 20, 30, 0}},
    };
    for (const auto& c : cases) {
        At(1)->tag = 7;  // a former occupant's field must not reach the new item
        int16_t index = sorted->InsertItemIn(c.position);
        EXPECT_EQ(index, c.answer) << c.position;
        EXPECT_EQ(Keys(), c.keys) << c.position;
        EXPECT_TRUE(sorted->IsItemInUse(At(index)));
        EXPECT_EQ(At(index)->tag, 0) << c.position;
        sorted->DeleteItem(index);
        At(1)->tag = 0;
        EXPECT_EQ(Keys(), (std::vector<int32_t>{10, 20, 30}));
    }
}

TEST_F(VSortedListArrayTest, PositionBelowTheLowBoundIsRefusedUntouched) {
    Add(1);
    Raised r = RaisedBy([&] { sorted->InsertItemIn(0); });
    EXPECT_EQ(r.error, kArrayBadIndex);
    EXPECT_EQ(sorted->Size(), 1);
}

// Here -1 is the raised error, not the "not found" result, and it comes even though the array is
// empty.
TEST_F(VSortedListArrayTest, MissingCompareFailsAsANullResult) {
    sorted->fCompare = nullptr;
    EXPECT_EQ(RaisedBy([&] { sorted->FindSortedItem(1); }).error, -1);
    EXPECT_EQ(RaisedBy([&] { sorted->SortedInsertItem(1); }).error, -1);
    EXPECT_EQ(sorted->Size(), 0);
}

TEST_F(VSortedListArrayTest, FailingCompareRestoresTheLockState) {
    Add(1);
    Add(2);
    // Set only after both records are in, since adding uses the comparison too.
    sorted->fCompare = [](void*, intptr_t) -> int8_t { Failure(-9, 2); };
    for (bool locked : {false, true}) {
        if (locked)
            At(1);
        else
            sorted->PhysUnlockItems();
        uint32_t before = sorted->GetLockState();
        Raised r = RaisedBy([&] { sorted->FindSortedItem(1); });
        EXPECT_EQ(r.error, -9);
        EXPECT_EQ(r.message, 2);
        EXPECT_EQ(sorted->GetLockState(), before);
        r = RaisedBy([&] { sorted->SortedInsertItem(1); });
        EXPECT_EQ(r.error, -9);
        EXPECT_EQ(sorted->GetLockState(), before);
        EXPECT_EQ(sorted->Size(), 2);
    }
}

}  // namespace
