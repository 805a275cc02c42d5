#include "framework/ArrayIterator.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/ListArray.h"

namespace {

std::vector<int16_t> Indexes(VArrayIterator& it) {
    std::vector<int16_t> out;
    for (it.Reset(); it.More(); it.Advance()) out.push_back(it.fCurrent);
    return out;
}

class VArrayIteratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        list = new VListArray;
        list->IListArray(4, 0);
    }
    void TearDown() override { list->Free(); }
    VListArray* list = nullptr;
};

TEST_F(VArrayIteratorTest, WalksTheBoundsInclusivelyInEitherDirection) {
    for (int i = 0; i < 4; ++i) list->InsertItem();
    VArrayIterator forward(list);
    EXPECT_EQ(Indexes(forward), (std::vector<int16_t>{1, 2, 3, 4}));
    VArrayIterator backward(list, false);
    EXPECT_EQ(Indexes(backward), (std::vector<int16_t>{4, 3, 2, 1}));
    VArrayIterator part(list, 2, 3, false);
    EXPECT_EQ(part.fCurrent, 3);
    EXPECT_EQ(Indexes(part), (std::vector<int16_t>{3, 2}));

    // Exhausted stays exhausted.
    part.Advance();
    EXPECT_FALSE(part.More());
    EXPECT_EQ(part.fCurrent, -1);
}

TEST_F(VArrayIteratorTest, EmptyArrayAndNoArray) {
    VArrayIterator empty(list);
    // Construction takes the bounds as they are; Reset sees the array is empty.
    EXPECT_EQ(empty.fCurrent, 1);
    empty.Reset();
    EXPECT_FALSE(empty.More());

    VArrayIterator none(nullptr);
    EXPECT_EQ(none.fCurrent, -1);
    EXPECT_EQ(none.fLow, -1);
    EXPECT_EQ(none.fHigh, -1);
    none.Reset();
    none.Advance();
    EXPECT_FALSE(none.More());

    VIterator base;
    EXPECT_FALSE(base.More());
}

}  // namespace
