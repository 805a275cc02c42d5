/*
 * Drives the toolkit's instance calls with an application and windows, and checks tree relations,
 * filter selection and order, and destruction. Messages reach the fixture's recording filter,
 * which appends them to seen and then answers with onMessage, or with 1 while none is set. The
 * status in c.code is read right after the call it belongs to, because later calls write to the
 * same client. A test that destroys windows itself also takes their ids out of made, since
 * teardown destroys what is still listed there.
 */
#include <gtest/gtest.h>

#include "tests/platform/InstanceFixture.h"

namespace {

using Instances = InstanceTest;

TEST_F(Instances, TreeRelationsUserDataAndAttributes) {
    UId app = MakeApp();
    ASSERT_NE(app, 0u);
    EXPECT_EQ(UAPPGETSELF(c), app);
    UId a = MakeWindow(0, {10, 10, 210, 160}, 0x301E, nullptr, 111);
    UId b = MakeWindow(app, {30, 30, 230, 180}, 0x301E, nullptr, 222);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);

    EXPECT_EQ(UINSTGETREL(c, a, urel::Parent), app);  // windows default to the application
    EXPECT_EQ(UINSTGETREL(c, app, urel::FirstChild), a);
    EXPECT_EQ(UINSTGETREL(c, a, urel::NextSibling), b);
    EXPECT_EQ(UINSTGETREL(c, b, urel::NextSibling), 0u);
    // Having no next sibling is an ordinary answer of 0 with status 0; a stale id also answers 0
    // but leaves kInstBadId, so the status tells the two apart.
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(UINSTGETREL(c, b, urel::PreviousSibling), a);
    EXPECT_EQ(UINSTGETREL(c, app, urel::LastChild), b);
    EXPECT_EQ(UINSTGETREL(c, app, urel::Parent), 0u);

    EXPECT_EQ(UINSTGETUSERDATA(c, a), 111);
    UINSTSETUSERDATA(c, a, 333);
    EXPECT_EQ(UINSTGETUSERDATA(c, a), 333);

    int32_t value = 0;
    ASSERT_TRUE(UINSTGETATTR(c, b, uattr::Component, &value, 4));
    EXPECT_EQ(static_cast<uint32_t>(value), ucomptype::Window);
    ASSERT_TRUE(UINSTGETATTR(c, b, uattr::Style, &value, 4));
    // MakeWindow adds the 0x4000 bit only when it is given a canvas, so here the style reads back
    // exactly as passed.
    EXPECT_EQ(value, 0x301E);
    // The size must fit the attribute: 2 bytes for a 4-byte style is refused with the same status
    // as an attribute the window does not have.
    EXPECT_FALSE(UINSTGETATTR(c, b, uattr::Style, &value, 2));
    EXPECT_EQ(c.code, ustatus::kInstAttr);
    EXPECT_FALSE(UINSTGETATTR(c, b, uattr::Canvas, &value, 4));  // no canvas
    EXPECT_EQ(c.code, ustatus::kInstAttr);

    // Activation brings a window to the front of the application's children.
    UMSGSEND(c, b, umsg::Show, 1, 1);
    // The children were a then b; showing b with activation has moved it ahead of a.
    EXPECT_EQ(UINSTGETREL(c, app, urel::FirstChild), b);
    EXPECT_EQ(UWNDGETACTIVE(c), b);
}

TEST_F(Instances, CreationIsRefusedCleanly) {
    UId app = MakeApp();
    ASSERT_NE(app, 0u);
    // A second application.
    EXPECT_EQ(MakeApp(), 0u);
    // The refused application returns 0, so MakeApp did not list it in made and the first one
    // stays the only entry.
    EXPECT_EQ(c.code, ustatus::kInstWrongComponent);
    // An unknown component and a missing record.
    UInstRec rec{0x06FF0FFF, 0, nullptr, 0};
    EXPECT_EQ(UINSTCREATE(c, 0, &rec, nullptr, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kInstWrongComponent);
    EXPECT_EQ(UINSTCREATE(c, 0, nullptr, nullptr, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kInstWrongComponent);
    // A stale parent.
    UId w = MakeWindow(app, {0, 0, 100, 100});
    ASSERT_TRUE(UINSTDESTROY(c, w, 1));
    // MakeWindow appends, so the last entry is w; left there, teardown would try to destroy it a
    // second time.
    made.pop_back();
    EXPECT_EQ(MakeWindow(w, {0, 0, 100, 100}), 0u);
    EXPECT_EQ(c.code, ustatus::kInstBadId);
}

TEST_F(Instances, StaleIdsFailEverywhere) {
    UId app = MakeApp();
    UId w = MakeWindow(app, {0, 0, 100, 100});
    ASSERT_TRUE(UINSTDESTROY(c, w, 1));
    made.pop_back();
    // The returned value proves nothing, since w was made with user data 0; only the status shows
    // the failure.
    UINSTGETUSERDATA(c, w);
    EXPECT_EQ(c.code, ustatus::kInstBadId);
    EXPECT_EQ(UINSTGETREL(c, w, urel::Parent), 0u);
    EXPECT_EQ(c.code, ustatus::kInstBadId);
    EXPECT_FALSE(UINSTDESTROY(c, w, 1));
    EXPECT_EQ(c.code, ustatus::kInstBadId);
    EXPECT_FALSE(UMSGPOST(c, w, umsg::Action, 1, 0));
    EXPECT_EQ(c.code, ustatus::kInstBadId);
    UMsg msg{};
    msg.type = umsg::Action;
    msg.inst = w;
    EXPECT_EQ(UMSGDISPATCH(c, &msg), 0);
    EXPECT_EQ(c.code, ustatus::kInstBadId);
    // A memory id is not an instance either.
    EXPECT_EQ(UINSTGETUSERDATA(c, 0x12345), 0);
    EXPECT_EQ(c.code, ustatus::kInstBadId);
}

// Bit n of any of the four words selects type 1224 + n.
struct Selection {
    uint32_t words[4];
    int32_t type;
    // Whether the filter must have recorded anything at all, that is, whether seen is non-empty
    // after the send.
    bool delivered;
};

// Each case puts one filter on the application, sends one message and takes the filter off again.
// For example 0x1080 has bits 7 and 12 set, which select types 1231 and 1236; 0x00004000 in the
// third word is bit 14, type 1238, just as it would be in the first word.
TEST_F(Instances, FilterWordsSelectTheTypes) {
    const Selection cases[] = {
        {{0x1080, 0, 0, 0}, umsg::Action, true},       // bit 7
        {{0x1080, 0, 0, 0}, umsg::Destroy, true},      // bit 12
        {{0x1080, 0, 0, 0}, umsg::KeyDown, false},
        {{0, 0, 0x00004000, 0}, umsg::KeyDown, true},  // any word will do
        {{0, 0, 0, 0}, umsg::MouseMove, true},         // all zero: everything
        {{0x1, 0, 0, 0}, 1257, true},                  // 1256 and above: every filter
        {{0x8, 0, 0, 0}, umsg::Focus, true},
        {{0x10, 0, 0, 0}, umsg::Focus, false},
        {{0x401001, 0, 0, 0}, umsg::Destroy, true},    // a listed window: bits 0, 12 and 22
        {{0x401001, 0, 0, 0}, umsg::SetText, true},
        {{0x401001, 0, 0, 0}, umsg::Close, false},
    };
    // Made without the usual filter, whose all-zero words would record everything and make each
    // case look delivered.
    UId app = MakeApp(false);
    for (const Selection& s : cases) {
        UFilterRec f = Filter(7);
        for (int i = 0; i < 4; ++i) f.word[i] = s.words[i];
        ASSERT_TRUE(UINSTADDFILTER(c, app, &f, 0));
        seen.clear();
        // Sending Destroy as a plain message leaves the application alive, and the later cases go
        // on using it.
        UMSGSEND(c, app, s.type, 0, 0);
        EXPECT_EQ(!seen.empty(), s.delivered) << "type " << s.type << " words " << s.words[0];
        ASSERT_TRUE(UINSTDELETEFILTER(c, app, &Record, 0));
    }
}

TEST_F(Instances, ChainRunsNewestFirstAndStopsWhereConsumed) {
    UId app = MakeApp(false);
    for (intptr_t user : {1, 2, 3}) {
        UFilterRec f = Filter(user);
        // Filter 2 is added with 4 as the last argument and the others with 0; the order below is
        // still purely newest first.
        ASSERT_TRUE(UINSTADDFILTER(c, app, &f, user == 2 ? 4 : 0));
    }
    // With no onMessage set each filter answers 1, which passes the message on, so all three run.
    EXPECT_EQ(UMSGSEND(c, app, umsg::Action, 5, 0), 1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].user, 3);
    EXPECT_EQ(seen[1].user, 2);
    EXPECT_EQ(seen[2].user, 1);

    seen.clear();
    // Record writes the entry down before it calls this, so seen.back() belongs to the filter now
    // running. Filter 3 answers 1, filter 2 answers 0, and filter 1 is never reached.
    onMessage = [&](UMsg*) { return seen.back().user == 2 ? 0 : 1; };
    EXPECT_EQ(UMSGSEND(c, app, umsg::Action, 5, 0), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].user, 2);
}

TEST_F(Instances, DeletingFilters) {
    UId app = MakeApp(false);
    UFilterRec one = Filter(1), two = Filter(2), again = Filter(1);
    UINSTADDFILTER(c, app, &one, 0);
    UINSTADDFILTER(c, app, &two, 0);
    UINSTADDFILTER(c, app, &again, 0);  // an equal record is a second entry

    // By record: the newest entry with that procedure and user field.
    EXPECT_TRUE(UINSTDELETEFILTER(c, app, nullptr, 0, &one));
    UMSGSEND(c, app, umsg::Action, 0, 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].user, 2);
    EXPECT_EQ(seen[1].user, 1);

    // By procedure: the newest entry with it.
    EXPECT_TRUE(UINSTDELETEFILTER(c, app, &Record, 0));
    seen.clear();
    UMSGSEND(c, app, umsg::Action, 0, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].user, 1);

    EXPECT_TRUE(UINSTDELETEFILTER(c, app, &Record, 0));
    // Nothing left: harmless, false with no status.
    EXPECT_FALSE(UINSTDELETEFILTER(c, app, &Record, 0));
    EXPECT_EQ(c.code, 0);
    EXPECT_FALSE(UINSTDELETEFILTER(c, app, nullptr, 0, &two));
    EXPECT_EQ(c.code, 0);
}

TEST_F(Instances, FilterRemovingItselfAndAddingAnotherDuringTheChain) {
    UId app = MakeApp(false);
    UFilterRec older = Filter(1), self = Filter(2);
    UINSTADDFILTER(c, app, &older, 0);
    UINSTADDFILTER(c, app, &self, 0);
    bool done = false;
    onMessage = [&](UMsg*) {
        // The done flag limits the edits to the first message; without it a later run could change
        // the chain again.
        if (!done && seen.back().user == 2) {
            done = true;
            UFilterRec added = Filter(3);
            UINSTADDFILTER(c, app, &added, 0);                  // waits for the next message
            UINSTDELETEFILTER(c, app, nullptr, 0, &older);      // skipped at once
            UINSTDELETEFILTER(c, app, nullptr, 0, &self);       // itself: still safe
        }
        // Answering 1 matters: the message is passed on, so the missing entry for user 1 comes
        // from its deletion and not from a consumed message.
        return 1;
    };
    UMSGSEND(c, app, umsg::Action, 0, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].user, 2);
    seen.clear();
    UMSGSEND(c, app, umsg::Action, 0, 0);
    // Both old filters are gone and the one added during the first send is now the whole chain.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].user, 3);
}

TEST_F(Instances, DestroyDeliversOnceParentFirstDepthFirst) {
    UId app = MakeApp();
    UId top = MakeWindow(app, {0, 0, 200, 200}, 0x301E, nullptr, 10);
    UId child = MakeWindow(top, {0, 0, 50, 50}, 0x1E, nullptr, 11);
    UId grandchild = MakeWindow(child, {0, 0, 20, 20}, 0x1E, nullptr, 12);
    UId second = MakeWindow(top, {0, 0, 50, 50}, 0x1E, nullptr, 13);
    ASSERT_NE(grandchild, 0u);
    ASSERT_NE(second, 0u);
    // Empties the queue first, so that messages left over from creating the windows cannot mix
    // with those of the destruction.
    Drain();
    seen.clear();

    // A destroy filter that tries to destroy again and to reach the others.
    onMessage = [&](UMsg* msg) {
        if (msg->type == umsg::Destroy) {
            // A client of its own keeps these expected failures out of c, which the outer destroy
            // is still using.
            Client inner;
            EXPECT_FALSE(UINSTDESTROY(inner, msg->inst, 1));
            EXPECT_EQ(inner.code, ustatus::kInstBadId);
            UMSGSEND(inner, top, umsg::Action, 0, 0);  // a dying window takes no other message
        }
        return 1;
    };
    ASSERT_TRUE(UINSTDESTROY(c, top, 1));
    // One call destroyed four windows, so all ids but the application's leave the list.
    made.erase(std::remove_if(made.begin(), made.end(), [&](UId id) { return id != app; }), made.end());
    std::vector<std::pair<UId, int32_t>> order;
    for (const Seen& s : seen) order.emplace_back(s.inst, s.type);
    std::vector<std::pair<UId, int32_t>> expected = {
        {top, umsg::Destroy}, {child, umsg::Destroy}, {grandchild, umsg::Destroy}, {second, umsg::Destroy}};
    // Comparing the whole list proves order and number at once: grandchild comes before second
    // because the branch under child is finished first, and no Action from the nested sends
    // appears.
    EXPECT_EQ(order, expected);
    for (UId id : {top, child, grandchild, second}) {
        UINSTGETUSERDATA(c, id);
        EXPECT_EQ(c.code, ustatus::kInstBadId);
    }
    EXPECT_EQ(UINSTGETREL(c, app, urel::FirstChild), 0u);
}

// A type of the test's own, so EXPECT_THROW cannot be satisfied by some other exception; the code
// is not looked at.
struct Thrown {
    int code;
};

TEST_F(Instances, AFailureInADestroyFilterStillFreesEveryNode) {
    UId app = MakeApp();
    UId top = MakeWindow(app, {0, 0, 200, 200});
    UId child = MakeWindow(top, {0, 0, 50, 50}, 0x1E);
    onMessage = [&](UMsg* msg) -> int32_t {
        if (msg->type == umsg::Destroy && msg->inst == top) throw Thrown{5};
        return 1;
    };
    // The exception reaches the caller, yet both top and child must be gone afterwards, although
    // the throw came from the first filter to run.
    EXPECT_THROW(UINSTDESTROY(c, top, 1), Thrown);
    made = {app};
    onMessage = nullptr;
    for (UId id : {top, child}) {
        UINSTGETUSERDATA(c, id);
        EXPECT_EQ(c.code, ustatus::kInstBadId);
    }
}

TEST_F(Instances, ComponentStopReleasesWithoutCallingFilters) {
    UId app = MakeApp();
    UId w = MakeWindow(app, {0, 0, 100, 100});
    seen.clear();
    UWNDTERM(c);
    EXPECT_TRUE(seen.empty());
    UINSTGETUSERDATA(c, w);
    EXPECT_EQ(c.code, ustatus::kInstBadId);
    // Started again so that teardown, which still destroys and drains, finds the component
    // running; a nonzero answer means it started.
    EXPECT_NE(UWNDINIT(c, 107, 0), 0);
    made = {app};
    // The application is not released with the windows: its id is still valid after the stop and
    // restart.
    UINSTGETUSERDATA(c, app);
    EXPECT_EQ(c.code, 0);
}

}  // namespace
