/*
 * Exercises the record arrays of a document: insertion, deletion, chain walks, marks, free slot
 * search and input/output lookups. Walks report to a callback through an intptr_t that carries the
 * address of a local vector or counter, and the order gathered there is compared with the expected
 * one. Several tests write bad links or free a linked record by hand, then check both the error
 * raised and the chain that remains. Most object tests share a fixture with a new array per test,
 * while the other arrays are created and freed inside their own tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "document/MarkPlanes.h"
#include "document/RecordErrors.h"
#include "document/TConnectArray.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "platform/toolkit/Memory.h"

namespace {

// The error a body raises, 0 when it raises none.
int16_t FailureOf(const std::function<void()>& body) {
    // Stays 0 unless the handler runs, so a failure raised with error 0 would look the same as no
    // failure.
    int16_t error = 0;
    Protect(body, [&](TryHandler& h) {
        error = gLastError;
        // Stops the failure here. Otherwise it would travel on out of the helper and the test
        // could not compare the code.
        h.propagate = false;
    });
    return error;
}

// Walk callback that appends the record's own index to the vector whose address is in data. It
// answers true so that the walk goes on to the end, and the vector has to outlive the walk.
bool Record(void* item, intptr_t data) {
    reinterpret_cast<std::vector<int16_t>*>(data)->push_back(static_cast<OMObjectRec*>(item)->index);
    return true;
}

class ObjectList : public ::testing::Test {
public:
    // Public because the damage lambdas reach it through a plain ObjectList reference, which
    // protected access from a derived test class would not allow. Tests also use it to look into
    // the slot of a freed record.
    OMObjectRec* at(int16_t i) { return objects_->GetObjectPtr(i); }

protected:
    void SetUp() override {
        objects_ = new TObjArray(nullptr);
        objects_->IObjArray();
    }
    void TearDown() override { objects_->Free(); }

    // Walks from head to tail, that is from the back of the z-order to the front. A broken chain
    // makes it raise, so tests that expect this wrap the call in FailureOf.
    std::vector<int16_t> forward() {
        std::vector<int16_t> seen;
        objects_->ForEachObject(Record, reinterpret_cast<intptr_t>(&seen));
        return seen;
    }
    std::vector<int16_t> backward() {
        std::vector<int16_t> seen;
        objects_->ForEachObjectReversed(Record, reinterpret_cast<intptr_t>(&seen));
        return seen;
    }
    void insert(int n) {
        for (int i = 0; i < n; ++i) objects_->InsertObject();
    }
    TObjArray* objects_ = nullptr;
};

using Order = std::vector<int16_t>;

// head is the back of the z-order and tail the front. LinkObject's second argument names the
// object to go in front of, and -1 means the very back. Traced: 1 2 3 4, then 4 moved to the back
// gives 4 1 2 3, then 2 moved in front of 3 gives 4 1 3 2.
TEST_F(ObjectList, NewObjectsJoinAtTheFrontAndLinkAsAsked) {
    objects_->InsertItem();  // not linked yet
    // Linking into an empty list has to set both ends to the same object.
    objects_->LinkObject(1, -1);
    EXPECT_EQ(objects_->head, 1);
    EXPECT_EQ(objects_->tail, 1);
    insert(3);
    EXPECT_EQ(forward(), (Order{1, 2, 3, 4}));
    EXPECT_EQ(backward(), (Order{4, 3, 2, 1}));
    objects_->UnlinkObject(4);
    objects_->LinkObject(4, -1);  // to the back
    objects_->UnlinkObject(2);
    objects_->LinkObject(2, 3);   // in front of 3
    EXPECT_EQ(forward(), (Order{4, 1, 3, 2}));
    EXPECT_EQ(backward(), (Order{2, 3, 1, 4}));
    EXPECT_EQ(objects_->head, 4);
    EXPECT_EQ(objects_->tail, 2);
    // DeleteObject unlinks the record as well as freeing it, unlike DeleteItem, which leaves the
    // neighbours' links as they were.
    objects_->DeleteObject(1);
    EXPECT_EQ(forward(), (Order{4, 3, 2}));
    // Taking out an object that is not in the list leaves the list alone.
    int16_t loose = objects_->InsertItem();
    objects_->UnlinkObject(loose);
    EXPECT_EQ(forward(), (Order{4, 3, 2}));
}

TEST_F(ObjectList, VisibleAndSelectedWalksSkipTheOthers) {
    insert(4);
    at(1)->visible = 1;
    at(2)->visible = 1;
    at(2)->selected = 1;
    at(3)->selected = 1;  // selected but hidden
    std::vector<int16_t> seen;
    objects_->ForEachVisibleObject(Record, reinterpret_cast<intptr_t>(&seen));
    EXPECT_EQ(seen, (Order{1, 2}));
    seen.clear();
    // The selected walk wants visible as well as selected, so 3 is passed over and 2 alone is
    // left.
    objects_->ForEachSelectedObjectReversed(Record, reinterpret_cast<intptr_t>(&seen));
    EXPECT_EQ(seen, (Order{2}));
}

TEST_F(ObjectList, AWalkStopsWhenTheProcedureSaysSo) {
    insert(3);
    int calls = 0;
    // The callback answers true at count 1 and false at count 2, so the third object is not
    // reached. The walk hands that false back to its caller, while a walk that runs to the end
    // answers true.
    EXPECT_FALSE(objects_->ForEachObject(
        [](void*, intptr_t d) { return ++*reinterpret_cast<int*>(d) < 2; },
        reinterpret_cast<intptr_t>(&calls)));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(objects_->ForEachObject([](void*, intptr_t) { return true; }, 0));
}

// A walk in either direction repairs the chain when it meets a freed record whose own links still
// agree with its neighbours. It joins the neighbours to each other, or moves the end of the list
// when the freed record was the last one.
TEST_F(ObjectList, AFreedObjectStillLinkedIsDroppedOnTheWay) {
    insert(4);
    objects_->DeleteItem(2);  // freed but left in the list
    EXPECT_EQ(forward(), (Order{1, 3, 4}));
    EXPECT_EQ(at(1)->next, 3);
    EXPECT_EQ(at(3)->prev, 1);
    objects_->DeleteItem(4);  // the front
    // The reversed walk starts at tail, which still names the freed 4. It has to step to 3, make
    // that the new tail and clear its next link, since 0 ends an object chain.
    EXPECT_EQ(backward(), (Order{3, 1}));
    EXPECT_EQ(objects_->tail, 3);
    EXPECT_EQ(at(3)->next, 0);
}

TEST_F(ObjectList, ABrokenListIsCutAfterTheLastGoodObject) {
    insert(5);
    objects_->DeleteItem(3);
    // The chain reaches 3 from 2, but 3 now claims to follow 1. The links of a freed record that
    // disagrees like this cannot be used to join its neighbours, so the list is cut after 2, and 4
    // and 5 drop out of it although their records still exist.
    at(3)->prev = 1;  // does not match the record before it
    uint32_t lockState = objects_->GetLockState();
    std::vector<int16_t> seen;
    EXPECT_EQ(FailureOf([&] { objects_->ForEachObject(Record, reinterpret_cast<intptr_t>(&seen)); }),
              kBrokenChainError);
    EXPECT_EQ(gLastMessage, 0);
    EXPECT_EQ(seen, (Order{1, 2}));
    // The failure leaves in the middle of a walk, so any lock taken for the walk has to be given
    // back on that path too.
    EXPECT_EQ(objects_->GetLockState(), lockState);
    EXPECT_EQ(objects_->tail, 2);
    EXPECT_EQ(at(2)->next, 0);
    // What is left walks cleanly both ways.
    EXPECT_EQ(forward(), (Order{1, 2}));
    EXPECT_EQ(backward(), (Order{2, 1}));
}

// Each case overwrites one next link in the chain 1 2 3 4. The walk must raise instead of running
// on or reading outside the array, and must cut the list behind the last record reached properly.
// In the circle case 4 points to 2, whose prev is 1, so all four objects stay and only the closing
// link goes.
TEST_F(ObjectList, DamagedLinksAreRefusedWithinTheStepLimit) {
    const struct {
        const char* what;
        std::function<void(ObjectList&)> damage;
        Order left;
    } cases[] = {
        {"a circle", [](ObjectList& t) { t.at(4)->next = 2; }, {1, 2, 3, 4}},
        {"a record linked to itself", [](ObjectList& t) { t.at(2)->next = 2; }, {1, 2}},
        {"a link past the array", [](ObjectList& t) { t.at(3)->next = 30000; }, {1, 2, 3}},
        {"a negative link", [](ObjectList& t) { t.at(1)->next = -7; }, {1}},
    };
    for (const auto& k : cases) {
        // Every case needs an undamaged array, so the previous one is freed before SetUp replaces
        // the pointer. TearDown frees the last.
        objects_->Free();
        SetUp();
        insert(4);
        k.damage(*this);
        int calls = 0;
        int16_t error = FailureOf([&] {
            objects_->ForEachObject([](void*, intptr_t d) { return ++*reinterpret_cast<int*>(d) > 0; },
                                    reinterpret_cast<intptr_t>(&calls));
        });
        EXPECT_EQ(error, kBrokenChainError) << k.what;
        // The number of calls is bounded, not fixed: a damaged chain may not cost more steps than
        // the array has room for.
        EXPECT_LE(calls, objects_->GetHighBound()) << k.what;
        EXPECT_EQ(forward(), k.left) << k.what;
    }
}

TEST_F(ObjectList, ABrokenHeadEmptiesTheList) {
    insert(2);
    objects_->DeleteItem(1);
    // The freed record is the head, which should have nothing before it. With no good object to
    // cut after, both ends become 0 and object 2 is no longer reachable by a walk.
    at(1)->prev = 2;
    EXPECT_EQ(FailureOf([&] { forward(); }), kBrokenChainError);
    EXPECT_EQ(objects_->head, 0);
    EXPECT_EQ(objects_->tail, 0);
    EXPECT_EQ(forward(), Order{});
}

TEST_F(ObjectList, MarkPlanesAreSetAndClearedByPlane) {
    insert(4);
    // All four start with both planes. Object 2 then loses the command plane and everyone loses
    // the selected plane, which leaves 1 with kMarkCommand and 2 with nothing.
    objects_->MarkAll(kMarkSelected | kMarkCommand);
    objects_->UnmarkItem(at(2), kMarkCommand);
    objects_->UnmarkAll(kMarkSelected);
    EXPECT_EQ(at(1)->marks, kMarkCommand);
    EXPECT_EQ(at(2)->marks, 0);
    EXPECT_TRUE(objects_->IsItemMarked(at(1), kMarkCommand | kMarkTemporary));  // any plane
    EXPECT_FALSE(objects_->IsItemMarked(at(1), kMarkSelected));
    // A freed record is not touched by the walks.
    objects_->DeleteObject(3);
    // Cleared by hand so that the check after MarkAll can show that the freed slot was skipped.
    at(3)->marks = 0;
    objects_->MarkAll(kMarkNewObject);
    EXPECT_EQ(at(3)->marks, 0);
    std::vector<int16_t> seen;
    objects_->ForEachMarkedObject(
        [](void* item, intptr_t d) { Record(item, d); }, kMarkCommand, reinterpret_cast<intptr_t>(&seen));
    EXPECT_EQ(seen, (Order{1, 4}));
    // Read/write marks test for all the bits asked.
    objects_->rwMarkItem(at(1), kRWRead | kRWToWrite);
    EXPECT_TRUE(objects_->rwIsItemMarked(at(1), kRWRead | kRWToWrite));
    EXPECT_FALSE(objects_->rwIsItemMarked(at(1), kRWRead | kRWWritten));
    // Clears every read/write bit at once. These bits live in rwMarks, apart from the planes in
    // marks, which keep their value.
    objects_->rwUnmarkItem(at(1), 0xFFFF);
    EXPECT_EQ(at(1)->rwMarks, 0);
    EXPECT_EQ(at(1)->marks, kMarkCommand | kMarkNewObject);
}

TEST_F(ObjectList, FreeSlotsAreFoundFromTheHintThenFromTheLowBound) {
    insert(6);
    objects_->DeleteObject(2);
    objects_->freeHint = static_cast<int16_t>(objects_->GetHighBound() - 1);
    // Slot 7 (the last) is free; the next search starts there.
    EXPECT_EQ(objects_->FindFreeSlot(), objects_->GetHighBound() - 1);
    // Occupies every slot from 7 up, leaving 2 as the only free one. The search starts at the last
    // slot, finds it taken, wraps round to the low bound and stops at 2, where it also leaves the
    // hint.
    for (int32_t i = 7; i < objects_->GetHighBound(); ++i) objects_->SetItem(nullptr, static_cast<int16_t>(i));
    objects_->freeHint = static_cast<int16_t>(objects_->GetHighBound() - 1);
    EXPECT_EQ(objects_->FindFreeSlot(), 2);
    EXPECT_EQ(objects_->freeHint, 2);
    EXPECT_EQ(objects_->InsertObject(), 2);
    // A hint below the only free slot finds it, and so does none.
    objects_->DeleteObject(5);
    // From hint 3 the search passes 3 and 4 before it reaches 5. A hint of 0 names no object slot
    // and still leads to 5.
    for (int16_t hint : {int16_t{3}, int16_t{0}}) {
        objects_->freeHint = hint;
        EXPECT_EQ(objects_->FindFreeSlot(), 5) << hint;
        EXPECT_EQ(objects_->freeHint, 5) << hint;
    }
}

TEST_F(ObjectList, RecordsCarryTheirOwnIndexAndIOLookups) {
    insert(4);
    for (int16_t i = 1; i <= 4; ++i) EXPECT_EQ(at(i)->index, i);
    for (int16_t i = 1; i <= 4; ++i) objects_->SetIOIndex(i, static_cast<int16_t>(10 + i));
    // An input/output index is looked up by value: 13 was given to record 3. A value nobody has
    // gives 0, which is no valid object index.
    EXPECT_EQ(objects_->FindIOIndex(13), 3);
    EXPECT_EQ(objects_->FindIOIndex(99), 0);
    // Kind 1 and -1 look along the z-order for the next record to be written.
    objects_->rwMarkItem(at(3), kRWToWrite);
    // From 1 the search passes 2, which is not marked for writing, and answers 13 for record 3.
    // From 4 backwards it meets 3 at once, and forwards it runs off the end and answers 0.
    EXPECT_EQ(objects_->GetIOIndex(1, 1), 13);
    EXPECT_EQ(objects_->GetIOIndex(4, -1), 13);
    EXPECT_EQ(objects_->GetIOIndex(4, 1), 0);
    // Kind 0 answers the record's own number without looking at marks or neighbours. Kind 2 raises
    // for the number 12 and answers once the record is numbered 1.
    EXPECT_EQ(objects_->GetIOIndex(2, 0), 12);
    EXPECT_EQ(FailureOf([&] { objects_->GetIOIndex(2, 2); }), RW_Error_IOIndexNotWritten);
    objects_->SetIOIndex(2, 1);
    EXPECT_EQ(objects_->GetIOIndex(2, 2), 1);
    at(4)->next = 1;  // a circle with nothing to write
    // Without this, the search would stop at record 3 and not notice the circle. The lookup has
    // its own error for an endless chain, distinct from the one the walks raise.
    objects_->rwUnmarkItem(at(3), kRWToWrite);
    EXPECT_EQ(FailureOf([&] { objects_->GetIOIndex(1, 1); }), RW_Error_IOChainEndless);
}

// The shape decides which handle of a record is its own to free, so shape is set together with the
// matching handle. TearDown frees the same array again afterwards, hence the check that the
// handles are null and ownsData is 0.
TEST_F(ObjectList, FreeingTheArrayFreesTheObjectsData) {
    insert(3);
    at(1)->shape = 4;
    at(1)->text = VMemAllocHandle(64);
    at(2)->shape = 20;
    at(2)->picture = VMemAllocHandle(64);
    at(3)->shape = 3;  // palette lines own nothing
    objects_->FreeData();
    EXPECT_EQ(at(1)->text, nullptr);
    EXPECT_EQ(at(2)->picture, nullptr);
    EXPECT_EQ(objects_->ownsData, 0);
    // Leaks would show under the leak checker.
}

// Indexes are int16_t and start at 1, so 32767 is the last one possible. The insert that fails
// must leave the size, the tail and the last record's link as they were.
TEST(RecordArrays, AnArrayHoldsAtMost32767Records) {
    auto* objects = new TObjArray(nullptr);
    objects->IObjArray();
    ASSERT_TRUE(objects->PreflightSlots(32767));
    for (int i = 0; i < 32767; ++i) ASSERT_EQ(objects->InsertObject(), i + 1);
    EXPECT_EQ(objects->tail, 32767);
    EXPECT_EQ(FailureOf([&] { objects->InsertObject(); }), kArrayFull);
    EXPECT_EQ(objects->Size(), 32767);
    EXPECT_EQ(objects->tail, 32767);
    EXPECT_EQ(objects->GetObjectPtr(32767)->next, 0);
    int count = 0;
    // A list of the greatest length must still be walked to its end: the guard against circles may
    // not trip on it.
    EXPECT_TRUE(objects->ForEachObject(
        [](void*, intptr_t d) { return ++*reinterpret_cast<int*>(d) > 0; }, reinterpret_cast<intptr_t>(&count)));
    EXPECT_EQ(count, 32767);
    objects->Free();
}

TEST(RecordArrays, EndListsAndSelectedConnections) {
    auto* ends = new TShortArray(nullptr);
    ends->IShortArray();
    auto* connections = new TConnectArray(nullptr);
    connections->IConnectArray();
    for (int i = 0; i < 4; ++i) ends->InsertShort();
    connections->InsertConnect();
    connections->InsertConnect();
    // Connection 1 (selected) joins ends 1 and 2, connection 2 ends 3 and 4.
    const int16_t pairs[4][2] = {{2, 1}, {1, 1}, {4, 2}, {3, 2}};
    for (int16_t i = 1; i <= 4; ++i) {
        ends->GetShortPtr(i)->partner = pairs[i - 1][0];
        ends->GetShortPtr(i)->connection = pairs[i - 1][1];
    }
    connections->GetConnPtr(1)->selected = 1;
    // The ends know their connection only by index, so the walk needs a drawing record to find the
    // connection array. Nothing else in it is filled in.
    OMDwgRec drawing{};
    drawing.connections = connections;
    std::vector<int16_t> seen;
    // Each end of a selected connection is reported with its partner, so connection 1 gives two
    // calls, for 1 and for 2.
    EXPECT_TRUE(ends->ForEachSelectedShort(
        &drawing,
        [](OMShortRec* end, OMShortRec* partner, OMConnectRec* c, intptr_t d) {
            EXPECT_EQ(end->partner, partner->index);
            EXPECT_EQ(c->index, 1);
            reinterpret_cast<std::vector<int16_t>*>(d)->push_back(end->index);
            return true;
        },
        reinterpret_cast<intptr_t>(&seen)));
    EXPECT_EQ(seen, (Order{1, 2}));
    EXPECT_EQ(FailureOf([&] { ends->ForEachSelectedShort(nullptr, nullptr, 0); }), 2);
    EXPECT_EQ(gLastMessage, 1);

    // A symbol's list 1 -> 3 -> 4, walked up to its last end.
    ends->GetShortPtr(1)->next = 3;
    ends->GetShortPtr(3)->next = 4;
    seen.clear();
    auto recordEnd = [](void* item, intptr_t d) {
        reinterpret_cast<std::vector<int16_t>*>(d)->push_back(static_cast<OMShortRec*>(item)->index);
        return true;
    };
    // The last end is included and stops the walk, so 4 is not reached although 3 links to it.
    // Starting from 0 is an empty list: nothing is called and the answer is true.
    EXPECT_TRUE(ends->ForEachShort(recordEnd, reinterpret_cast<intptr_t>(&seen), 1, 3));
    EXPECT_EQ(seen, (Order{1, 3}));
    EXPECT_TRUE(ends->ForEachShort(recordEnd, reinterpret_cast<intptr_t>(&seen), 0, 0));
    EXPECT_EQ(seen, (Order{1, 3}));
    ends->GetShortPtr(4)->next = 1;  // a circle that never meets its last end
    // The walk goes 1, 3, 4 and back to 1 while waiting for end 2, so a limit has to stop it.
    EXPECT_EQ(FailureOf([&] { ends->ForEachShort([](void*, intptr_t) { return true; }, 0, 1, 2); }),
              kBrokenChainError);

    // Connections and vertices have no chain for input/output lookups.
    EXPECT_EQ(FailureOf([&] { connections->GetIOIndex(1, 1); }), RW_Error_IONoForwardChain);
    EXPECT_EQ(FailureOf([&] { connections->GetIOIndex(1, -1); }), RW_Error_IONoBackwardChain);
    ends->Free();
    connections->Free();
}

// Connections have no z-order, so walks follow slot numbers and skip deleted slots. As with
// objects, the selected walk leaves out hidden records, which is why 4 is missing.
TEST(RecordArrays, ConnectionWalksInSlotOrder) {
    auto* connections = new TConnectArray(nullptr);
    connections->IConnectArray();
    for (int i = 0; i < 4; ++i) connections->InsertConnect();
    connections->GetConnPtr(2)->visible = 1;
    connections->GetConnPtr(3)->visible = 1;
    connections->GetConnPtr(3)->selected = 1;
    connections->GetConnPtr(4)->selected = 1;  // hidden
    connections->DeleteConnect(1);
    auto record = [](void* item, intptr_t d) {
        reinterpret_cast<std::vector<int16_t>*>(d)->push_back(static_cast<OMConnectRec*>(item)->index);
        return true;
    };
    std::vector<int16_t> seen;
    connections->ForEachConReversed(record, reinterpret_cast<intptr_t>(&seen));
    EXPECT_EQ(seen, (Order{4, 3, 2}));
    seen.clear();
    connections->ForEachVisibleCon(record, reinterpret_cast<intptr_t>(&seen));
    EXPECT_EQ(seen, (Order{2, 3}));
    seen.clear();
    connections->ForEachSelectedCon(record, reinterpret_cast<intptr_t>(&seen));
    EXPECT_EQ(seen, (Order{3}));
    connections->Free();
}

TEST(RecordArrays, VertexListsRefuseACircle) {
    auto* vertices = new TLineArray(nullptr);
    vertices->ILineArray();
    for (int i = 0; i < 3; ++i) vertices->InsertLine();
    // The chain is built by hand through head and next. The prev links are left alone and the
    // first walk still succeeds, so a forward walk here does not depend on them.
    vertices->head = 1;
    vertices->GetLinePtr(1)->next = 2;
    vertices->GetLinePtr(2)->next = 3;
    int calls = 0;
    auto count = [](void*, intptr_t d) { return ++*reinterpret_cast<int*>(d) > 0; };
    EXPECT_TRUE(vertices->ForEachLine(count, reinterpret_cast<intptr_t>(&calls)));
    EXPECT_EQ(calls, 3);
    vertices->GetLinePtr(3)->next = 1;
    EXPECT_EQ(FailureOf([&] { vertices->ForEachLine(count, reinterpret_cast<intptr_t>(&calls)); }),
              kBrokenChainError);
    vertices->Free();
}

// Drawings count from 0, so -1 stands for none, both in an empty head and in a failed lookup.
// Drawings 0 and 1 point on to 2, but head and tail name only 2: the chain proper begins there and
// later drawings join behind it.
TEST(RecordArrays, TheDrawingChainKeepsReservedDrawingsOut) {
    auto* drawings = new TDwgArray(nullptr);
    drawings->IDwgArray();
    EXPECT_EQ(drawings->GetLowBound(), 0);
    EXPECT_EQ(drawings->head, -1);
    for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(drawings->InsertDwg(0, 0, 0, 0), i);
    EXPECT_EQ(drawings->head, 2);
    EXPECT_EQ(drawings->tail, 2);
    EXPECT_EQ(drawings->GetDwgPtr(0)->nextDrawing, 2);
    EXPECT_EQ(drawings->GetDwgPtr(1)->nextDrawing, 2);
    EXPECT_EQ(drawings->GetDwgPtr(2)->prevDrawing, 0);
    EXPECT_EQ(drawings->InsertDwg(0, 0, 0, 0), 3);
    EXPECT_EQ(drawings->GetDwgPtr(2)->nextDrawing, 3);
    EXPECT_EQ(drawings->GetDwgPtr(3)->prevDrawing, 2);
    EXPECT_EQ(drawings->tail, 3);
    int16_t custom = drawings->InsertCustomDwg(0, 0, 0);
    // Puts the custom drawing behind 2, giving 2, custom, 3, with the links of both neighbours
    // changed.
    drawings->LinkDrawing(custom, 2);
    EXPECT_EQ(drawings->GetDwgPtr(2)->nextDrawing, custom);
    EXPECT_EQ(drawings->GetDwgPtr(custom)->nextDrawing, 3);
    EXPECT_EQ(drawings->GetDwgPtr(3)->prevDrawing, custom);
    // A position of -1, which means the back in an object list, is refused here. Naming drawing 1
    // is refused as well, with a different error.
    EXPECT_EQ(FailureOf([&] { drawings->LinkDrawing(3, -1); }), kDrawingLinkError);
    EXPECT_EQ(FailureOf([&] { drawings->LinkDrawing(3, 1); }), kArrayBadIndex);
    // Deleting a drawing also takes it out of the chain: 2 links to 3 again, and once 3 is gone
    // too the tail falls back to 2.
    drawings->DeleteDwg(custom);
    EXPECT_EQ(drawings->GetDwgPtr(2)->nextDrawing, 3);
    drawings->DeleteDwg(3);
    EXPECT_EQ(drawings->tail, 2);
    EXPECT_EQ(drawings->FindIOIndex(42), -1);
    drawings->Free();
}

}  // namespace
