#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Instance.h"
#include "framework/InstanceCallbacks.h"
#include "framework/MsgFields.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Resources.h"
#include "framework/Startup.h"
#include "tests/framework/AppFixture.h"

namespace {

constexpr int32_t kAlt = 0x12, kCtrl = 0x11;

UMsg KeyMsg(int32_t type, int32_t vk, int32_t modifiers, UId inst = 0) {
    UMsg msg;
    msg.type = type;
    msg.inst = inst;
    msg.flags = umsgflag::All;
    msg.phase = 2;
    msg.p0 = modifiers;
    msg.p1 = 0;
    msg.p2 = vk;
    return msg;
}

// Alt held, the digits typed on the keypad, then Alt released: what the
// release becomes.
struct AltCase {
    const char* name;
    std::vector<int32_t> keys;  // keypad digits as 0-9, other virtual keys as themselves + 100
    bool delivered;
    int32_t number;
    uint32_t before;  // the sequence's state just before Alt is released
};

TEST(HandleASCIIKeyStrokes, AltAndKeypadDigitsMakeOneCharacter) {
    const AltCase cases[] = {
        {"065", {0, 6, 5}, true, 65, 0x80000041},
        {"31 is below a character", {3, 1}, false, 0, 0x8000001F},
        {"32", {3, 2}, true, 32, 0x80000020},
        {"257 is past the range", {2, 5, 7}, false, 0, 0x80000101},
        {"256", {2, 5, 6}, true, 256, 0x80000100},
        {"1005 grows past the range", {1, 0, 0, 5}, false, 0, 0x800003ED},
        {"101 then a digit is invalid", {1, 0, 1, 5}, false, 0, 0xC0000065},
        {"a letter invalidates", {6, 0x41 + 100, 5}, false, 0, 0xC0000041},
        {"no digits", {}, false, 0, 0x80000000},
    };
    for (const AltCase& k : cases) {
        gAltKeyDown = 0;
        UMsg down = KeyMsg(umsg::KeyDown, kAlt, umod::Alt);
        HandleASCIIKeyStrokes(&down);
        for (int32_t key : k.keys) {
            int32_t vk = key >= 100 ? key - 100 : 0x60 + key;
            UMsg press = KeyMsg(umsg::KeyDown, vk, umod::Alt);
            UMsg repeat = KeyMsg(umsg::KeyDown, kAlt, umod::Alt);  // Alt repeating while held
            UMsg release = KeyMsg(umsg::KeyUp, vk, umod::Alt);
            HandleASCIIKeyStrokes(&press);
            HandleASCIIKeyStrokes(&repeat);
            HandleASCIIKeyStrokes(&release);
            EXPECT_EQ(press.type, umsg::KeyDown) << k.name;
            EXPECT_EQ(release.type, umsg::KeyUp) << k.name;
        }
        EXPECT_EQ(gAltKeyDown, k.before) << k.name;
        UMsg up = KeyMsg(umsg::KeyUp, kAlt, 0);
        HandleASCIIKeyStrokes(&up);
        if (k.delivered) {
            EXPECT_EQ(up.type, umsg::KeyDown) << k.name;
            EXPECT_EQ(up.p1, k.number) << k.name;
            EXPECT_EQ(up.p2, k.number) << k.name;
            EXPECT_EQ(up.p0, 0) << k.name;
        } else {
            EXPECT_EQ(up.type, umsg::KeyUp) << k.name;
            EXPECT_EQ(up.p2, kAlt) << k.name;
        }
        EXPECT_EQ(gAltKeyDown, 0u) << k.name;
    }
}

TEST(HandleASCIIKeyStrokes, ReleasingAltOnTheWayDropsTheSequence) {
    gAltKeyDown = 0;
    for (UMsg m : {KeyMsg(umsg::KeyDown, kAlt, umod::Alt), KeyMsg(umsg::KeyDown, 0x66, umod::Alt)}) {
        HandleASCIIKeyStrokes(&m);
    }
    EXPECT_NE(gAltKeyDown, 0u);
    UMsg plain = KeyMsg(umsg::KeyDown, 0x65, 0);  // a digit with no modifier held
    HandleASCIIKeyStrokes(&plain);
    EXPECT_EQ(gAltKeyDown, 0u);
    EXPECT_EQ(plain.p2, 0x65);
    // Only key messages in phase 2 take part.
    UMsg early = KeyMsg(umsg::KeyDown, kAlt, umod::Alt);
    early.phase = 1;
    HandleASCIIKeyStrokes(&early);
    EXPECT_EQ(gAltKeyDown, 0u);
}

class Callbacks : public AppTest {};

// Counts menu set-ups, fails on request, and tells when it is freed.
class Probe : public TestView {
public:
    bool* freed = nullptr;
    bool failNext = false;
    bool DoUnspecifiedMsg(UMsg* msg) override {
        if (failNext && MsgType(msg) == umsg::Action + 60) Failure(-108, 0);
        return TestView::DoUnspecifiedMsg(msg);
    }
    void Free() override {
        if (freed) *freed = true;
        TestView::Free();
    }
};

TEST_F(Callbacks, AFailureInsideAHandlerIsAnsweredFalseAndShownNowhere) {
    auto* view = new Probe;
    ASSERT_TRUE(view->Make(app));
    view->failNext = true;
    EXPECT_EQ(UMSGSEND(gClient, view->GetInst(), umsg::Action + 60, 0, 0), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(gTopHandler, nullptr);  // nothing left linked
    view->failNext = false;
    EXPECT_EQ(UMSGSEND(gClient, view->GetInst(), umsg::Action + 60, 0, 0), 1);
    view->Destroy();
}

TEST_F(Callbacks, TheDestroyMessageFreesTheObjectButNotTheApplication) {
    bool freed = false;
    auto* view = new Probe;
    view->freed = &freed;
    ASSERT_TRUE(view->Make(app));
    const UId inst = view->GetInst();
    EXPECT_EQ(UINSTGETUSERDATA(gClient, inst), reinterpret_cast<intptr_t>(static_cast<VInstance*>(view)));
    view->Destroy();
    EXPECT_TRUE(freed);

    const UId appInst = app->fInstance;
    ASSERT_TRUE(UINSTDESTROY(gClient, appInst, 1));
    EXPECT_EQ(gApplication, app);  // still there
    EXPECT_EQ(app->GetTarget(), app);
}

TEST_F(Callbacks, ActionsWhileMenusAreSetUpAreIgnored) {
    gAffectingMenus = true;
    EXPECT_EQ(UMSGSEND(gClient, app->fInstance, umsg::Action, 500, 0), 1);
    gAffectingMenus = false;
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(UMSGSEND(gClient, app->fInstance, umsg::Action, 500, 0), 1);
    EXPECT_EQ(log, std::vector<std::string>{"app 500"});
}

TEST_F(Callbacks, KeypadCharacterReachesTheViewThroughItsChain) {
    auto* view = new Probe;
    view->log = &log;
    ASSERT_TRUE(view->Make(app));
    const UId inst = view->GetInst();
    gAltKeyDown = 0;
    UMsg keys[] = {
        KeyMsg(umsg::KeyDown, kAlt, umod::Alt, inst), KeyMsg(umsg::KeyDown, 0x66, umod::Alt, inst),
        KeyMsg(umsg::KeyUp, 0x66, umod::Alt, inst),   KeyMsg(umsg::KeyDown, 0x65, umod::Alt, inst),
        KeyMsg(umsg::KeyUp, 0x65, umod::Alt, inst),   KeyMsg(umsg::KeyUp, kAlt, 0, inst),
    };
    for (UMsg& m : keys) UMSGDISPATCH(gClient, &m);
    // The view sees every key-down as it came, and the release of Alt as the character.
    EXPECT_EQ(log, (std::vector<std::string>{"key 0 18 1", "key 0 102 1", "key 0 101 1", "key 65 65 0"}));
    view->Destroy();
}

// An application made with its menu bar, as the program's own is.
class MenuApplication : public TestApplication {
public:
    int setups = 0;
    bool CreateInstance() override {
        UFilterRec filter{};
        CreateFilter(&filter);
        UAppCreate create{};
        create.flags = 0x301E;
        create.title = gAppTitle;
        LoadMenus(&create);
        UInstRec rec{ucomptype::Application, reinterpret_cast<intptr_t>(static_cast<VInstance*>(this)), &create, 0};
        fInstance = idApp = UINSTCREATE(gClient, 0, &rec, &filter, 0);
        return fInstance != 0;
    }
    void SetupTheMenus(int32_t unused) override {
        ++setups;
        TestApplication::SetupTheMenus(unused);
    }
};

TEST_F(Callbacks, ControlAloneSetsTheMenusUpOnBothKeysWhenThereIsAMenuBar) {
    gAltKeyDown = 0;
    UMsg down = KeyMsg(umsg::KeyDown, kCtrl, umod::Ctrl, app->fInstance);
    UMsg up = KeyMsg(umsg::KeyUp, kCtrl, 0, app->fInstance);
    HandleASCIIKeyStrokes(&down);  // the fixture's application has no menu bar: nothing to set up

    UId inst = app->fInstance;
    app->Free();
    UINSTDESTROY(gClient, inst, 1);
    auto* withMenus = new MenuApplication;
    app = withMenus;
    gApplication = app;
    idResFile = URESOPENMODULE(gClient, gClient.module, 1);
    toolkit::testing::setResourceSource(
        "layouts/2000.json",
        R"({"id": 750, "kind": "menubar", "items": [{"id": 751, "kind": "menu", "title": "&File", "items": [
            {"id": 300, "kind": "item", "text": "&New"}]}]})");
    ASSERT_TRUE(app->IApplication(nullptr, 2000));
    ASSERT_NE(UMENUGETMENUBAR(gClient, app->fInstance), 0u);
    HandleASCIIKeyStrokes(&down);
    EXPECT_EQ(withMenus->setups, 1);
    HandleASCIIKeyStrokes(&up);
    EXPECT_EQ(withMenus->setups, 2);
    // Not while a keypad character is being typed.
    UMsg alt = KeyMsg(umsg::KeyDown, kAlt, umod::Alt, app->fInstance);
    HandleASCIIKeyStrokes(&alt);
    UMsg ctrl = KeyMsg(umsg::KeyDown, kCtrl, umod::Alt | umod::Ctrl, app->fInstance);
    HandleASCIIKeyStrokes(&ctrl);
    EXPECT_EQ(withMenus->setups, 2);
    toolkit::testing::clearResourceSources();
    URESCLOSE(gClient, idResFile, 0);
    idResFile = 0;
}

TEST_F(Callbacks, ThePreferenceFilterLeavesControlsToTheToolkit) {
    // A window of the application, and a panel inside it, both bound with the
    // preference window's filter.
    struct Intercepted : Probe {
        UId parent = 0;
        UId GetParentInst() override { return parent; }
        void CreateFilter(UFilterRec* filter) override {
            Probe::CreateFilter(filter);
            filter->proc = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, "CBPROC_INTERCEPT_VINST_"));
        }
    };
    auto* window = new Intercepted;
    window->log = &log;
    ASSERT_TRUE(window->Make(app));
    auto* panel = new Intercepted;
    panel->log = &log;
    panel->parent = window->GetInst();
    panel->style = 0x1E;
    ASSERT_TRUE(panel->Make(window));
    UMSGSEND(gClient, window->GetInst(), umsg::KeyDown, 'w', 0x57);
    UMSGSEND(gClient, panel->GetInst(), umsg::KeyDown, 'p', 0x50);
    EXPECT_EQ(log, std::vector<std::string>{"key 119 87 0"});
    window->Destroy();  // the panel's instance goes with it; its object is its owner's to free
    panel->Free();
}

}  // namespace
