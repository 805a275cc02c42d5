#include "platform/toolkit/Layouts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <string>

#include "InstanceFixture.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"

namespace {

class Layouts : public InstanceTest {
protected:
    // The filter the layouts below name: it writes down what it sees, with user 1.
    static int32_t LayoutFilter(UMsg* msg, intptr_t) { return Record(msg, 1); }

    void SetUp() override {
        InstanceTest::SetUp();
        UMODREGISTERPROC(c, "TESTLAYOUTFILTER", reinterpret_cast<UProc>(&LayoutFilter));
        file = URESOPENMODULE(c, toolkit::testing::moduleId(), 1);
        app = MakeApp(false);
        ASSERT_NE(app, 0u);
    }
    void TearDown() override {
        URESCLOSE(c, file, 0);
        toolkit::testing::clearResourceSources();
        InstanceTest::TearDown();
    }

    UId Pack(int32_t id, const std::string& source) {
        toolkit::testing::setResourceSource("layouts/" + std::to_string(id) + ".json", source);
        return URESCREATEPACK(c, file, urestype::Layout, id);
    }

    UId Load(UId pack, const UFilterRec* filter = nullptr) {
        UId top = UINSTLOAD(c, app, pack, filter, 0);
        if (top) made.push_back(top);
        return top;
    }

    std::string Title(UId inst) {
        char buf[256] = "";
        UMSGSEND(c, inst, umsg::GetText, 255, reinterpret_cast<intptr_t>(buf));
        return buf;
    }

    int Children(UId inst) {
        int n = 0;
        for (UId k = UINSTGETREL(c, inst, urel::FirstChild); k; k = UINSTGETREL(c, k, urel::NextSibling)) ++n;
        return n;
    }

    UId file = 0;
    UId app = 0;
};

TEST_F(Layouts, AWindowIsBuiltFromItsLayoutWithItsFiltersAndTold) {
    UId pack = Pack(30200, R"({"id": 30200, "kind": "window", "title": "Caf\u00e9", "rect": [20, 30, 220, 180],
                              "filter": "TESTLAYOUTFILTER"})");
    UFilterRec given = Filter(2);
    UId w = Load(pack, &given);
    ASSERT_NE(w, 0u) << c.code;
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(UINSTGETREL(c, w, urel::Parent), app);
    EXPECT_EQ(UINSTGETUSERDATA(c, w), 30200);
    int32_t itemId = 0;
    EXPECT_TRUE(UINSTGETATTR(c, w, uattr::ItemId, &itemId, sizeof itemId));
    EXPECT_EQ(itemId, 30200);
    EXPECT_EQ(Title(w), "Caf\xE9");
    EXPECT_FALSE(UWNDISVISIBLE(c, w));
    URect frame{};
    ASSERT_TRUE(UWNDGETFRAME(c, w, &frame, ucoord::Parent));
    EXPECT_EQ(frame.left, 20);
    EXPECT_EQ(frame.top, 30);
    EXPECT_EQ(frame.right, 220);
    EXPECT_EQ(frame.bottom, 180);

    // The created message went through the given filter first, then the
    // layout's own; each receives every message.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, umsg::Created);
    EXPECT_EQ(seen[0].user, 2);
    EXPECT_EQ(seen[1].type, umsg::Created);
    EXPECT_EQ(seen[1].user, 1);
    EXPECT_EQ(seen[1].inst, w);

    // Loading it again gives a second window.
    UId again = Load(pack);
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, w);
}

TEST_F(Layouts, AVisibleLayoutWindowIsShownAtOnce) {
    UId w = Load(Pack(30201, R"({"kind": "window", "visible": true, "rect": [0, 0, 100, 100]})"));
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(UWNDISVISIBLE(c, w));
}

TEST_F(Layouts, DialogsAndFloatingWindowsAreWindowsOfTheirOwn) {
    UId dialog = Load(Pack(30202, R"({"kind": "dialog", "title": "Options", "rect": [10, 10, 200, 100]})"));
    UId palette = Load(Pack(30203, R"({"kind": "window", "title": "Tools", "floating": true, "rect": [0, 0, 60, 200]})"));
    ASSERT_NE(dialog, 0u);
    ASSERT_NE(palette, 0u);
    auto topLevel = [](const char* title) -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QLatin1String(title)) return w;
        return nullptr;
    };
    ASSERT_NE(topLevel("Options"), nullptr);
    EXPECT_EQ(topLevel("Options")->windowType(), Qt::Dialog);
    ASSERT_NE(topLevel("Tools"), nullptr);
    EXPECT_EQ(topLevel("Tools")->windowType(), Qt::Tool);

    // A document window brought to the front stays behind the palette.
    UId chart = MakeWindow(app, URect{0, 0, 300, 200});
    UMSGSEND(c, chart, umsg::Activate, 1, 0);
    EXPECT_EQ(UINSTGETREL(c, app, urel::FirstChild), palette);
    EXPECT_EQ(UINSTGETREL(c, palette, urel::NextSibling), chart);
}

TEST_F(Layouts, RefusedLayoutsLeaveNothingBehind) {
    UId icon = 0;
    toolkit::testing::setResourceSource("icons/30210.png", "x");
    icon = URESCREATEPACK(c, file, urestype::Icon, 30210);
    UId vanished = Pack(30211, R"({"kind": "window"})");
    toolkit::testing::clearResourceSources();
    const struct {
        const char* what;
        UId pack;
        int16_t code;
    } cases[] = {
        {"not a pack", app, ustatus::kResBadId},
        {"not a layout", icon, ustatus::kResNotFound},
        {"source gone", vanished, ustatus::kResNotFound},
        {"malformed", Pack(30212, R"({"kind": "window", "title": 5})"), ustatus::kInstLayout},
        {"filter not registered",
         Pack(30213, R"({"kind": "window", "filter": "TESTLAYOUTFILTER", "children": [
                          {"kind": "button", "rect": [0, 0, 9, 9], "filter": "NOSUCHFILTER"}]})"),
         ustatus::kInstNoFilter},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(UINSTLOAD(c, app, t.pack, nullptr, 0), 0u) << t.what;
        EXPECT_EQ(c.code, t.code) << t.what;
        EXPECT_EQ(c.component, ucomp::Instances) << t.what;
        EXPECT_EQ(Children(app), 0) << t.what;
    }
    EXPECT_TRUE(seen.empty());

    // A tree that cannot be finished is taken down again before any filter
    // of it has run.
    UId menus = Pack(30215, R"({"kind": "menubar", "filter": "TESTLAYOUTFILTER", "items": [
                                  {"kind": "menu", "title": "File", "items": [{"id": 300, "kind": "item", "text": "New"}]},
                                  {"kind": "menu", "title": "Edit"}]})");
    toolkit::testing::setFailureSetting("UINSTCREATE:5125:3");
    toolkit::testing::resetFailureCounts();
    EXPECT_EQ(UINSTLOAD(c, app, menus, nullptr, 0), 0u);
    toolkit::testing::setFailureSetting(nullptr);
    EXPECT_EQ(c.code, ustatus::kInstWrongComponent);
    EXPECT_EQ(Children(app), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_NE(Load(menus), 0u);
    EXPECT_EQ(Children(app), 1);

    UId pack = Pack(30214, R"({"kind": "window"})");
    EXPECT_EQ(UINSTLOAD(c, 0x7FFFFFF0, pack, nullptr, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kInstBadId);
}

// A filter raising on the created message takes the whole new tree down: the
// instances already told they were created are told they are destroyed, the
// others are freed unseen, and the failure passes out of the load.
TEST_F(Layouts, AFailureOnTheCreatedMessageTakesTheNewTreeDown) {
    struct Raised {};
    UFilterRec given = Filter(2);
    onMessage = [](UMsg* msg) -> int32_t {
        if (msg->type == umsg::Created) throw Raised{};
        return 1;
    };
    UId window = Pack(30220, R"({"kind": "window", "title": "Raises", "filter": "TESTLAYOUTFILTER"})");
    EXPECT_THROW(UINSTLOAD(c, app, window, &given, 0), Raised);
    EXPECT_EQ(Children(app), 0);
    std::vector<std::pair<int32_t, intptr_t>> got;
    for (const Seen& s : seen) got.emplace_back(s.type, s.user);
    EXPECT_EQ(got, (std::vector<std::pair<int32_t, intptr_t>>{{umsg::Created, 2}, {umsg::Destroy, 2},
                                                              {umsg::Destroy, 1}}));
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->windowTitle(), QLatin1String("Raises"));

    // In a tree of three, the second raises: the third is never told anything.
    seen.clear();
    std::vector<UId> told;
    onMessage = [&](UMsg* msg) -> int32_t {
        if (msg->type == umsg::Created) {
            told.push_back(msg->inst);
            if (told.size() == 2) throw Raised{};
        }
        return 1;
    };
    UId menus = Pack(30221, R"({"kind": "menubar", "filter": "TESTLAYOUTFILTER", "items": [
                                  {"kind": "menu", "title": "File", "filter": "TESTLAYOUTFILTER"},
                                  {"kind": "menu", "title": "Edit", "filter": "TESTLAYOUTFILTER"}]})");
    EXPECT_THROW(UINSTLOAD(c, app, menus, nullptr, 0), Raised);
    onMessage = nullptr;
    EXPECT_EQ(Children(app), 0);
    ASSERT_EQ(told.size(), 2u);
    std::vector<std::pair<UId, int32_t>> seenBy;
    for (const Seen& s : seen) seenBy.emplace_back(s.inst, s.type);
    EXPECT_EQ(seenBy, (std::vector<std::pair<UId, int32_t>>{{told[0], umsg::Created},
                                                            {told[1], umsg::Created},
                                                            {told[0], umsg::Destroy},
                                                            {told[1], umsg::Destroy}}));
    for (UId inst : told) {
        UINSTGETUSERDATA(c, inst);
        EXPECT_EQ(c.code, ustatus::kInstBadId);
    }
}

}  // namespace
