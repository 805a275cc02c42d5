#include "framework/EvtHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Application.h"
#include "framework/Globals.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Status.h"

namespace {

// Records what reaches it and answers false, so that a test can tell the
// answer came back from here.
class Taker : public VEvtHandler {
public:
    std::vector<std::string>* log = nullptr;
    bool DoKeyDown(int16_t ch, int32_t, int32_t, UMsg*) override { return note("keydown " + std::to_string(ch)); }
    bool DoKeyUp(int16_t ch, int32_t, int32_t, UMsg*) override { return note("keyup " + std::to_string(ch)); }
    bool DoMouseUp(tagPOINT pt, int32_t, UMsg*) override { return note("up " + at(pt)); }
    bool DoMouseDown(tagPOINT pt, int32_t, UMsg*) override { return note("down " + at(pt)); }
    bool DoMouseDrag(tagPOINT pt, int32_t, UMsg*) override { return note("drag " + at(pt)); }
    bool DoMouseMove(tagPOINT pt, int32_t, UMsg*) override { return note("move " + at(pt)); }
    bool DoMouseDouble(tagPOINT pt, int32_t, UMsg*) override { return note("double " + at(pt)); }
    void DoSetupMenus() override { note("setup"); }
    void DoMenuCommand(int32_t command) override { note("command " + std::to_string(command)); }
    void PerformCommand(VCommand* command) override { note(command ? "perform" : "perform null"); }

private:
    static std::string at(tagPOINT pt) { return std::to_string(pt.x) + "," + std::to_string(pt.y); }
    bool note(const std::string& what) {
        if (log) log->push_back(what);
        return false;
    }
};

// Counts its Free calls and notes whether the pointer it is forgotten
// through was already clear when Free ran.
class Watched : public VEvtHandler {
public:
    Watched** seenThrough = nullptr;
    bool* pointerWasClear = nullptr;
    int* frees = nullptr;
    void Free() override {
        if (seenThrough && pointerWasClear) *pointerWasClear = *seenThrough == nullptr;
        if (frees) ++*frees;
        VEvtHandler::Free();
    }
};

class EvtHandlerTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (VEvtHandler* h : owned) h->Free();
        gApplication = nullptr;
    }
    template <class T>
    T* make() {
        T* h = new T;
        owned.push_back(h);
        return h;
    }
    std::vector<VEvtHandler*> owned;
};

TEST_F(EvtHandlerTest, EventsTravelTheChainAndTheAnswerComesBack) {
    std::vector<std::string> log;
    Taker* end = make<Taker>();
    end->log = &log;
    VEvtHandler* middle = make<VEvtHandler>();
    VEvtHandler* start = make<VEvtHandler>();
    EXPECT_TRUE(middle->IEvtHandler(end));
    EXPECT_TRUE(start->IEvtHandler(middle));
    EXPECT_EQ(start->GetNextHandler(), middle);

    tagPOINT pt{3, -4};
    EXPECT_FALSE(start->DoKeyDown('a', 0x41, 0, nullptr));
    EXPECT_FALSE(start->DoKeyUp('b', 0x42, 0, nullptr));
    EXPECT_FALSE(start->DoMouseUp(pt, 0, nullptr));
    EXPECT_FALSE(start->DoMouseDown(pt, 0, nullptr));
    EXPECT_FALSE(start->DoMouseDrag(pt, 0, nullptr));
    EXPECT_FALSE(start->DoMouseMove(pt, 0, nullptr));
    EXPECT_FALSE(start->DoMouseDouble(pt, 0, nullptr));
    start->DoSetupMenus();
    start->DoMenuCommand(304);
    start->PerformCommand(nullptr);
    const std::vector<std::string> expected = {"keydown 97", "keyup 98",  "up 3,-4",     "down 3,-4",
                                               "drag 3,-4",  "move 3,-4", "double 3,-4", "setup",
                                               "command 304", "perform null"};
    EXPECT_EQ(log, expected);
}

TEST_F(EvtHandlerTest, EndOfTheChainAnswersTrueAndGoesNowhere) {
    VEvtHandler* alone = make<VEvtHandler>();
    tagPOINT pt{1, 1};
    EXPECT_TRUE(alone->DoKeyDown('a', 0x41, 0, nullptr));
    EXPECT_TRUE(alone->DoKeyUp('a', 0x41, 0, nullptr));
    EXPECT_TRUE(alone->DoMouseUp(pt, 0, nullptr));
    EXPECT_TRUE(alone->DoMouseDown(pt, 0, nullptr));
    EXPECT_TRUE(alone->DoMouseDrag(pt, 0, nullptr));
    EXPECT_TRUE(alone->DoMouseMove(pt, 0, nullptr));
    EXPECT_TRUE(alone->DoMouseDouble(pt, 0, nullptr));
    alone->DoSetupMenus();
    alone->DoMenuCommand(1);
    alone->PerformCommand(nullptr);
    EXPECT_EQ(alone->GetNextHandler(), nullptr);
}

TEST_F(EvtHandlerTest, IgnoreKeyTakesOnlyTheModifierKeysAlone) {
    VEvtHandler* h = make<VEvtHandler>();
    const struct { int32_t vkey; bool ignored; } cases[] = {
        {0x10, true},  {0x11, true},  {0x12, true},  {0x14, true},  {0x13, false},
        {0x15, false}, {0x0D, false}, {0x1B, false}, {0x41, false}, {0, false},
    };
    for (const auto& t : cases) {
        for (int32_t modifiers : {0, 1, 2, 4, 7}) {
            for (int16_t ch : {int16_t(0), int16_t('a'), int16_t(-1)})
                EXPECT_EQ(h->IgnoreKey(ch, t.vkey, modifiers, nullptr), t.ignored) << t.vkey << " " << modifiers;
        }
    }
}

TEST_F(EvtHandlerTest, ActivateAndClassNames) {
    VEvtHandler* h = make<VEvtHandler>();
    EXPECT_TRUE(h->Activate(true));
    EXPECT_TRUE(h->fActive);
    EXPECT_FALSE(h->Activate(false));
    EXPECT_FALSE(h->fActive);
    EXPECT_EQ(h->GetClassID(), 2);
    EXPECT_STREQ(h->GetClassName(), "VEvtHandler");
    EXPECT_TRUE(h->IsSameClass(2));
    EXPECT_FALSE(h->IsSameClass(1));
    EXPECT_EQ(h->Clone(), nullptr);
    EXPECT_EQ(&h->GetClient(), &gClient);
}

TEST(EvtHandlerTarget, FreeingTheTargetHandsTheTargetOn) {
    VApplication app;
    gApplication = &app;
    auto* window = new VEvtHandler;
    window->IEvtHandler(&app);
    auto* view = new VEvtHandler;
    view->IEvtHandler(window);
    auto* other = new VEvtHandler;
    other->IEvtHandler(nullptr);

    app.SetTarget(view);
    other->Free();  // not the target: nothing changes
    EXPECT_EQ(app.GetTarget(), view);
    view->Free();
    EXPECT_EQ(app.GetTarget(), window);
    window->Free();
    EXPECT_EQ(app.GetTarget(), &app);

    // Without an application object a handler is simply freed.
    gApplication = nullptr;
    (new VEvtHandler)->Free();
}

TEST(ObjectHelpers, ForgetObjectClearsThePointerBeforeFree) {
    int frees = 0;
    bool clear = false;
    Watched* pointer = new Watched;
    pointer->seenThrough = &pointer;
    pointer->pointerWasClear = &clear;
    pointer->frees = &frees;
    ForgetObject(&pointer);
    EXPECT_EQ(pointer, nullptr);
    EXPECT_TRUE(clear);
    EXPECT_EQ(frees, 1);

    Watched* none = nullptr;
    ForgetObject(&none);  // nothing to do
    EXPECT_EQ(none, nullptr);

    auto* f = new Watched;
    f->frees = &frees;
    EXPECT_EQ(FreeIfObject(f), nullptr);
    EXPECT_EQ(FreeIfObject<Watched>(nullptr), nullptr);
    EXPECT_EQ(frees, 2);
}

TEST(ObjectHelpers, ForgetHandleClearsAndFreesTheBlock) {
    UId block = UMEMALLOC(gClient, 0x100, 16);
    ASSERT_NE(block, 0u);
    UId handle = block;
    ForgetHandle(&handle);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(UMEMGETSIZE(gClient, block), 0u);
    EXPECT_EQ(gClient.code, ustatus::kMemBadId);
    ForgetHandle(&handle);  // already clear: no toolkit call
    EXPECT_EQ(gClient.code, ustatus::kMemBadId);
}

}  // namespace
