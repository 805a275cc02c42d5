#include "framework/List.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/ListIterator.h"
#include "tests/framework/Raised.h"

namespace {

class Thing : public VObject {
public:
    explicit Thing(int n) : id(n) {}
    int id;
};

class VListTest : public ::testing::Test {
protected:
    void SetUp() override {
        list = NewList();
        for (int i = 0; i < 5; ++i) things.push_back(new Thing(i + 1));
    }
    void TearDown() override {
        list->Free();
        for (Thing* t : things) t->Free();
    }
    void AppendAll() {
        for (Thing* t : things) list->Append(t);
    }
    // The ids the iterator yields, in order.
    std::vector<int> Walk(bool forward) {
        std::vector<int> ids;
        VListIterator it(list, forward);
        for (VObject* o = it.FirstObject(); o; o = it.NextObject()) ids.push_back(static_cast<Thing*>(o)->id);
        EXPECT_FALSE(it.More());
        return ids;
    }
    VList* list = nullptr;
    std::vector<Thing*> things;
};

TEST_F(VListTest, NewListIsEmptyWithRoomForThree) {
    EXPECT_EQ(list->Size(), 0);
    EXPECT_EQ(list->VArray::GetHighBound(), 4);
    EXPECT_EQ(list->FindIndex(things[0]), -1);
}

TEST_F(VListTest, AppendFindAndRemove) {
    AppendAll();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->FindIndex(things[i]), i + 1);
        EXPECT_EQ(list->At(static_cast<int16_t>(i + 1)), things[i]);
    }
    list->Remove(things[1]);
    EXPECT_EQ(list->Size(), 4);
    EXPECT_EQ(list->FindIndex(things[1]), -1);
    EXPECT_EQ(list->FindIndex(things[2]), 2);
    EXPECT_EQ(Walk(true), (std::vector<int>{1, 3, 4, 5}));
    // Removing what is not there changes nothing.
    list->Remove(things[1]);
    EXPECT_EQ(list->Size(), 4);

    list->PutAt(things[1], 4);
    EXPECT_EQ(Walk(true), (std::vector<int>{1, 3, 4, 2}));
    // The slot the last object moved out of holds nothing any more.
    EXPECT_EQ(list->At(5), nullptr);
    EXPECT_EQ(RaisedBy([&] { list->At(list->VArray::GetHighBound()); }).error, kArrayBadIndex);
}

TEST_F(VListTest, IteratorsWalkBothWaysAndOverAnEmptyList) {
    EXPECT_TRUE(Walk(true).empty());
    EXPECT_TRUE(Walk(false).empty());
    AppendAll();
    EXPECT_EQ(Walk(true), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Walk(false), (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST_F(VListTest, RemovingDuringABackwardWalkVisitsEveryObjectOnce) {
    AppendAll();
    std::vector<int> ids;
    VListIterator it(list, false);
    for (VObject* o = it.FirstObject(); o; o = it.NextObject()) {
        ids.push_back(static_cast<Thing*>(o)->id);
        list->Remove(o);
    }
    EXPECT_EQ(ids, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(list->Size(), 0);
}

TEST_F(VListTest, RemovingDuringAForwardWalkNeverYieldsARemovedObject) {
    AppendAll();
    std::vector<VObject*> seen;
    VListIterator it(list, true);
    for (VObject* o = it.FirstObject(); o; o = it.NextObject()) {
        for (VObject* s : seen) ASSERT_NE(s, o);
        seen.push_back(o);
        list->Remove(o);
    }
    EXPECT_FALSE(it.More());
    // Later objects moved down under the walk: every second one was passed over.
    EXPECT_EQ(seen, (std::vector<VObject*>{things[0], things[2], things[4]}));
    EXPECT_EQ(list->Size(), 2);
}

}  // namespace
