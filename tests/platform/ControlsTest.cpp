// A dialog with one control of every kind, on the offscreen platform: real Qt
// key and mouse events reach the controls, and the messages that reach the
// program's filters are checked in order.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTreeWidget>
#include <QWidget>
#include <Qt>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/platform/InstanceFixture.h"
#include "tests/support/SeamFiles.h"

namespace {

using toolkit::testing::MouseKind;

constexpr int32_t kDialog = 30300;
enum : int32_t { kOk = 1, kCancel = 2, kEdit = 10, kCheck = 11, kGroup = 12, kLeft = 13, kRight = 14,
                 kDisplay = 15, kList = 16, kSlider = 17, kVoid = 18 };

constexpr const char* kEveryControl = R"({
  "id": 30300, "kind": "dialog", "title": "Every Control", "rect": [40, 40, 440, 360],
  "filter": "TESTWINDOWFILTER", "default": 1, "cancel": 2,
  "children": [
    {"id": 1, "kind": "button", "text": "OK", "rect": [300, 10, 380, 34]},
    {"id": 2, "kind": "button", "text": "Cancel", "rect": [300, 40, 380, 64]},
    {"id": 10, "kind": "edit", "rect": [10, 10, 200, 34], "maxLength": 6, "filter": "TESTCONTROLFILTER"},
    {"id": 11, "kind": "checkbox", "text": "&Grid", "rect": [10, 40, 200, 60], "style": "0x50010003"},
    {"id": 12, "kind": "group", "text": "Align", "rect": [10, 66, 200, 150], "children": [
      {"id": 13, "kind": "radiobutton", "text": "Left", "rect": [10, 20, 150, 40]},
      {"id": 14, "kind": "radiobutton", "text": "Right", "rect": [10, 46, 150, 66]}]},
    {"id": 15, "kind": "display", "text": "Fonts && sizes", "rect": [10, 156, 200, 176]},
    {"id": 16, "kind": "list", "rect": [10, 180, 200, 290], "columns": 2, "colWidth": 120,
     "filter": "TESTCONTROLFILTER"},
    {"id": 17, "kind": "slider", "rect": [210, 190, 380, 210]},
    {"id": 18, "kind": "void", "rect": [210, 220, 380, 280], "filter": "TESTCONTROLFILTER"}]})";

// What one message that reached a filter was, as the tests compare it: the
// instance's item id, the type, the instance the filter belongs to (the
// window's filter sees the controls' bubbling messages) and p1.
struct Got {
    int32_t item, type, at;
    intptr_t p1;
    bool operator==(const Got&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Got& g) {
    return os << "{item " << g.item << ", " << g.type << ", at " << g.at << ", p1 " << g.p1 << "}";
}

class Controls : public InstanceTest {
protected:
    // The filters the layout names: they write down what they see, the
    // window's with user 2, the controls' with user 1.
    static int32_t ControlFilter(UMsg* msg, intptr_t) { return Record(msg, 1); }
    static int32_t WindowFilter(UMsg* msg, intptr_t) { return Record(msg, 2); }

    void SetUp() override {
        InstanceTest::SetUp();
        setenv("VELTRANE_CLOCK", "manual", 1);
        UMODREGISTERPROC(c, "TESTCONTROLFILTER", reinterpret_cast<UProc>(&ControlFilter));
        UMODREGISTERPROC(c, "TESTWINDOWFILTER", reinterpret_cast<UProc>(&WindowFilter));
        file = URESOPENMODULE(c, toolkit::testing::moduleId(), 1);
        app = MakeApp(false);
        ASSERT_NE(app, 0u);
        toolkit::testing::setResourceSource("layouts/30300.json", kEveryControl);
        dialog = UINSTLOAD(c, app, URESCREATEPACK(c, file, urestype::Layout, kDialog), nullptr, 0);
        ASSERT_NE(dialog, 0u) << c.code;
        made.push_back(dialog);
        UMSGSEND(c, dialog, umsg::Show, 1, 1);
        Drain();
        seen.clear();
    }
    void TearDown() override {
        InstanceTest::TearDown();
        URESCLOSE(c, file, 0);
        toolkit::testing::clearResourceSources();
        unsetenv("VELTRANE_CLOCK");
    }

    // The instance of the control with that item id, depth first.
    UId Control(int32_t item, UId at = 0) {
        for (UId k = UINSTGETREL(c, at ? at : dialog, urel::FirstChild); k; k = UINSTGETREL(c, k, urel::NextSibling)) {
            int32_t id = 0;
            UINSTGETATTR(c, k, uattr::ItemId, &id, sizeof id);
            if (id == item) return k;
            if (UId inner = Control(item, k)) return inner;
        }
        return 0;
    }

    int32_t Item(UId inst) {
        int32_t id = 0;
        UINSTGETATTR(c, inst, uattr::ItemId, &id, sizeof id);
        return id;
    }

    std::string Text(int32_t item) {
        char buffer[64] = "";
        UMSGSEND(c, Control(item), umsg::GetText, 63, reinterpret_cast<intptr_t>(buffer));
        return buffer;
    }

    intptr_t State(int32_t item) { return UMSGSEND(c, Control(item), umsg::GetState, 0, 0); }

    // What reached the filters since the last call, input and control
    // messages only (no draws, focus or activation).
    std::vector<Got> Taken() {
        std::vector<Got> out;
        for (const Seen& s : seen) {
            if (s.type == umsg::Draw || s.type == umsg::Focus || s.type == umsg::Activate) continue;
            out.push_back({Item(s.inst), s.type, s.user == 2 ? kDialog : Item(s.inst), s.p1});
        }
        seen.clear();
        return out;
    }

    void Key(int32_t item, int qtKey, const char* text, int mods = 0) {
        toolkit::testing::injectKey(Control(item), qtKey, mods, text, true);
        toolkit::testing::injectKey(Control(item), qtKey, mods, text, false);
    }

    void Click(int32_t item, int x, int y) {
        const int L = Qt::LeftButton;
        toolkit::testing::injectMouse(Control(item), MouseKind::Press, x, y, L, L, 0);
        toolkit::testing::injectMouse(Control(item), MouseKind::Release, x, y, L, 0, 0);
    }

    void InsertRow(const char* text, const char* text2, intptr_t at = -1) {
        UListItem row{0, text, text2};
        UMSGSEND(c, Control(kList), umsg::InsertRow, at, reinterpret_cast<intptr_t>(&row));
    }

    UId file = 0, app = 0, dialog = 0;
};

TEST_F(Controls, TheLayoutBuildsEveryKindWithItsCaptionsIdsAndOrder) {
    struct Case {
        int32_t item;
        uint32_t component;
        const char* text;
    } cases[] = {
        {kOk, ucomptype::Button, "OK"},          {kCancel, ucomptype::Button, "Cancel"},
        {kEdit, ucomptype::EditText, ""},        {kCheck, ucomptype::Button, "&Grid"},
        {kGroup, ucomptype::Box, "Align"},       {kDisplay, ucomptype::Display, "Fonts && sizes"},
        {kList, ucomptype::List, nullptr},       {kSlider, ucomptype::Slider, nullptr},
        {kVoid, ucomptype::Void, nullptr},
    };
    // The window's children in layout order; the radio buttons inside their group.
    std::vector<int32_t> order;
    for (UId k = UINSTGETREL(c, dialog, urel::FirstChild); k; k = UINSTGETREL(c, k, urel::NextSibling))
        order.push_back(Item(k));
    EXPECT_EQ(order, (std::vector<int32_t>{kOk, kCancel, kEdit, kCheck, kGroup, kDisplay, kList, kSlider, kVoid}));
    EXPECT_EQ(UINSTGETREL(c, Control(kRight), urel::Parent), Control(kGroup));
    for (const Case& t : cases) {
        UId inst = Control(t.item);
        ASSERT_NE(inst, 0u) << t.item;
        uint32_t component = 0;
        UINSTGETATTR(c, inst, uattr::Component, &component, sizeof component);
        EXPECT_EQ(component, t.component) << t.item;
        EXPECT_EQ(UINSTGETUSERDATA(c, inst), t.item);
        if (t.text) {
            EXPECT_EQ(Text(t.item), t.text);
        }
    }
    uint32_t style = 0;
    EXPECT_TRUE(UINSTGETATTR(c, Control(kCheck), uattr::Style, &style, sizeof style));
    EXPECT_EQ(style, 0x50010003u);  // kept as the layout gives it
    // Dialog faces are in the system face colour, the void's too.
    EXPECT_EQ(toolkit::testing::pixelAt(dialog, 395, 300), 0xFFF0F0F0u);
    EXPECT_EQ(toolkit::testing::pixelAt(Control(kVoid), 1, 1), 0xFFF0F0F0u);
    // The program sets texts, states and rows.
    UMSGSEND(c, Control(kDisplay), umsg::SetText, 0, reinterpret_cast<intptr_t>("Caf\xE9"));
    EXPECT_EQ(Text(kDisplay), "Caf\xE9");
    UMSGSEND(c, Control(kEdit), umsg::SetText, 0, reinterpret_cast<intptr_t>("longer than six"));
    EXPECT_EQ(Text(kEdit), "longer than six");  // the limit is for typing; the program's text is kept whole
    UMSGSEND(c, Control(kEdit), umsg::Click, 3, 255);
    EXPECT_EQ(State(kEdit), 3 + (15 << 16));
    UMSGSEND(c, Control(kSlider), umsg::Click, 40, 0);
    EXPECT_EQ(State(kSlider), 40);
    UMSGSEND(c, Control(kOk), umsg::Enable, 0, 0);
    UMSGSEND(c, Control(kOk), umsg::Enable, 1, 0);
    Drain();
    EXPECT_TRUE(Taken().empty());  // program requests notify no control
}

TEST_F(Controls, TypedKeysPassTheFieldsChainThenTheWindowsThenReachTheField) {
    Key(kEdit, Qt::Key_A, "a");
    Key(kEdit, Qt::Key_B, "B", Qt::ShiftModifier);
    EXPECT_TRUE(seen.empty());  // nothing runs inside Qt's handlers
    EXPECT_EQ(Text(kEdit), "");  // nor does the field take the key there
    Drain();
    EXPECT_EQ(Text(kEdit), "aB");
    EXPECT_EQ(Taken(), (std::vector<Got>{
                           {kEdit, umsg::KeyDown, kEdit, 'a'}, {kEdit, umsg::KeyDown, kDialog, 'a'},
                           {kEdit, umsg::KeyApplied, kEdit, 'a'},
                           {kEdit, umsg::KeyUp, kEdit, 'a'}, {kEdit, umsg::KeyUp, kDialog, 'a'},
                           {kEdit, umsg::KeyDown, kEdit, 'B'}, {kEdit, umsg::KeyDown, kDialog, 'B'},
                           {kEdit, umsg::KeyApplied, kEdit, 'B'},
                           {kEdit, umsg::KeyUp, kEdit, 'B'}, {kEdit, umsg::KeyUp, kDialog, 'B'},
                       }));

    // A filter refusing a key leaves the field as it was, and nothing follows.
    onMessage = [](UMsg* msg) { return msg->type == umsg::KeyDown && msg->p1 == 'x' ? 0 : 1; };
    toolkit::testing::injectKey(Control(kEdit), Qt::Key_X, 0, "x", true);
    Drain();
    EXPECT_EQ(Text(kEdit), "aB");
    EXPECT_EQ(Taken(), (std::vector<Got>{{kEdit, umsg::KeyDown, kEdit, 'x'}}));
    onMessage = nullptr;

    // A rewrite by a filter is what the field applies; Backspace edits.
    onMessage = [](UMsg* msg) {
        if (msg->type == umsg::KeyDown && msg->p1 == 'c') msg->p1 = 'C';
        return 1;
    };
    toolkit::testing::injectKey(Control(kEdit), Qt::Key_C, 0, "c", true);
    toolkit::testing::injectKey(Control(kEdit), Qt::Key_Backspace, 0, "\b", true);
    toolkit::testing::injectKey(Control(kEdit), Qt::Key_D, 0, "d", true);
    Drain();
    onMessage = nullptr;
    EXPECT_EQ(Text(kEdit), "aBd");

    seen.clear();
    // Typing stops at the field's limit of six: the seventh key is refused.
    for (const char* ch : {"e", "f", "g", "h"}) toolkit::testing::injectKey(Control(kEdit), Qt::Key_E, 0, ch, true);
    const int beeps = toolkit::testing::beepCount();
    Drain();
    EXPECT_EQ(Text(kEdit), "aBdefg");
    EXPECT_EQ(toolkit::testing::beepCount(), beeps + 1);
    int applied = 0;
    for (const Got& g : Taken()) applied += g.type == umsg::KeyApplied;
    EXPECT_EQ(applied, 3);
}

TEST_F(Controls, ClicksArriveWithTheNewStateAndRadioButtonsAreExclusiveInTheirGroup) {
    std::vector<intptr_t> stateWhenTold;
    onMessage = [&](UMsg* msg) {
        if (msg->type == umsg::Click) stateWhenTold.push_back(UMSGSEND(c, msg->inst, umsg::GetState, 0, 0));
        return 1;
    };
    Click(kCheck, 8, 8);
    EXPECT_TRUE(seen.empty());
    Drain();
    Click(kRight, 8, 8);
    Drain();
    Click(kLeft, 8, 8);
    Drain();
    // Each click reaches the window's filter (its control has none of its own).
    EXPECT_EQ(Taken(), (std::vector<Got>{{kCheck, umsg::Click, kDialog, 1},
                                         {kRight, umsg::Click, kDialog, 1},
                                         {kLeft, umsg::Click, kDialog, 1}}));
    EXPECT_EQ(stateWhenTold, (std::vector<intptr_t>{1, 1, 1}));
    EXPECT_EQ(State(kRight), 0);
    EXPECT_EQ(State(kLeft), 1);
    Click(kCheck, 8, 8);
    Drain();
    EXPECT_EQ(State(kCheck), 0);
    EXPECT_EQ(Taken(), (std::vector<Got>{{kCheck, umsg::Click, kDialog, 0}}));

    // The program's own setting leaves the other radio button alone and
    // tells no one.
    onMessage = nullptr;
    UMSGSEND(c, Control(kRight), umsg::Click, 1, 0);
    Drain();
    EXPECT_EQ(State(kRight), 1);
    EXPECT_EQ(State(kLeft), 1);
    EXPECT_TRUE(Taken().empty());
}

TEST_F(Controls, ListRowsAreInsertedFoundReadAndChosen) {
    InsertRow("Arial", "TrueType");
    InsertRow("Courier New", nullptr);
    InsertRow("Times New Roman", "TrueType", 1);
    EXPECT_EQ(UMSGSEND(c, Control(kList), umsg::FindRow, 0, reinterpret_cast<intptr_t>("courier NEW")), 2);
    EXPECT_EQ(UMSGSEND(c, Control(kList), umsg::FindRow, 0, reinterpret_cast<intptr_t>("Helvetica")), -1);
    UMSGSEND(c, Control(kList), umsg::SetText, 2, reinterpret_cast<intptr_t>("Missing"));
    char cell[8];
    UListText read{2, 1, cell, sizeof cell};
    EXPECT_EQ(UMSGSEND(c, Control(kList), umsg::GetText, 0, reinterpret_cast<intptr_t>(&read)), 7);
    EXPECT_STREQ(cell, "Missing");
    read = UListText{1, 0, cell, sizeof cell};
    EXPECT_EQ(UMSGSEND(c, Control(kList), umsg::GetText, 0, reinterpret_cast<intptr_t>(&read)), 7);
    EXPECT_STREQ(cell, "Times N");  // cut to the buffer, terminated
    EXPECT_EQ(State(kList), -1);
    read = UListText{3, 0, cell, sizeof cell};
    EXPECT_EQ(UMSGSEND(c, Control(kList), umsg::GetText, 0, reinterpret_cast<intptr_t>(&read)), 0);
    EXPECT_EQ(c.code, ustatus::kInstAttr);

    // A click on a row and a key that moves the selection.
    int x = 0, y = 0;
    ASSERT_TRUE(toolkit::testing::listRowCentre(Control(kList), 1, &x, &y));
    Click(kList, x, y);
    Key(kList, Qt::Key_Down, "");
    EXPECT_TRUE(seen.empty());
    Drain();
    EXPECT_EQ(State(kList), 2);
    // The new selection of the applied key comes after the key's own messages.
    EXPECT_EQ(Taken(), (std::vector<Got>{{kList, umsg::Selected, kList, 1},
                                         {kList, umsg::KeyDown, kList, 0},
                                         {kList, umsg::KeyDown, kDialog, 0},
                                         {kList, umsg::KeyApplied, kList, 0},
                                         {kList, umsg::KeyUp, kList, 0},
                                         {kList, umsg::KeyUp, kDialog, 0},
                                         {kList, umsg::Selected, kList, 2}}));
    // The program's choice tells no one.
    UMSGSEND(c, Control(kList), umsg::Click, 0, 0);
    Drain();
    EXPECT_EQ(State(kList), 0);
    EXPECT_TRUE(Taken().empty());
}

TEST_F(Controls, ReturnPressesTheDefaultButtonEscapeTheCancelButtonAndTabMovesOn) {
    Key(kEdit, Qt::Key_Return, "\r");
    Drain();
    EXPECT_EQ(Taken(), (std::vector<Got>{{kEdit, umsg::KeyDown, kEdit, 13},
                                         {kEdit, umsg::KeyDown, kDialog, 13},
                                         {kEdit, umsg::KeyUp, kEdit, 13},
                                         {kEdit, umsg::KeyUp, kDialog, 13},
                                         {kOk, umsg::Click, kDialog, 0}}));
    Key(kCheck, Qt::Key_Escape, "\x1b");
    Drain();
    std::vector<Got> got = Taken();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), (Got{kCancel, umsg::Click, kDialog, 0}));

    // A window filter that consumes Return keeps the default button unpressed.
    onMessage = [&](UMsg* msg) { return msg->type == umsg::KeyDown && msg->p2 == 0x0D ? 0 : 1; };
    Key(kEdit, Qt::Key_Return, "\r");
    Drain();
    onMessage = nullptr;
    for (const Got& g : Taken()) EXPECT_NE(g.type, umsg::Click);

    // Tab goes through the controls that take the focus in layout order; a
    // group of radio buttons is one stop, at the button that has the focus.
    UMSGSEND(c, Control(kEdit), umsg::Focus, 0, 0);
    std::vector<int32_t> visited;
    for (int i = 0; i < 6; ++i) {
        Key(Item(toolkit::testing::focusedControl(dialog)), Qt::Key_Tab, "\t", i < 4 ? 0 : int{Qt::ShiftModifier});
        Drain();
        visited.push_back(Item(toolkit::testing::focusedControl(dialog)));
    }
    EXPECT_EQ(visited, (std::vector<int32_t>{kCheck, kLeft, kList, kSlider, kList, kLeft}));
}

TEST_F(Controls, AVoidIsDrawnAndGetsTheMouseLikeAWindow) {
    const UId area = Control(kVoid);
    std::vector<URect> draws;
    onMessage = [&](UMsg* msg) {
        if (msg->type == umsg::Draw && msg->inst == area) {
            draws.push_back(reinterpret_cast<const UDrawRec*>(msg->p2)->rect);
            URect box{0, 0, 20, 10};
            EXPECT_TRUE(UGRAFDRAWRECT(c, static_cast<UId>(msg->p1), &box, uverb::Fill));
        }
        return 1;
    };
    URect part{0, 0, 30, 20};
    UWNDINVALIDATERECT(c, area, &part);
    Drain();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].right, 30);
    EXPECT_EQ(toolkit::testing::pixelAt(area, 5, 5), 0xFF000000u);
    EXPECT_EQ(toolkit::testing::pixelAt(area, 25, 5), 0xFFF0F0F0u);
    // Outside draws too, through a context of its own.
    UId graf = UWNDOPENDC(c, area, 0);
    ASSERT_NE(graf, 0u);
    URect box{100, 40, 110, 50};
    EXPECT_TRUE(UGRAFDRAWRECT(c, graf, &box, uverb::Fill));
    EXPECT_TRUE(UWNDCLOSEDC(c, area, graf, 0));
    EXPECT_EQ(toolkit::testing::pixelAt(area, 105, 45), 0xFF000000u);

    onMessage = nullptr;
    seen.clear();
    Click(kVoid, 12, 7);
    Drain();
    std::vector<std::pair<int32_t, intptr_t>> mouse;
    for (const Seen& s : seen)
        if (s.inst == area) mouse.emplace_back(s.type, s.p1);
    EXPECT_EQ(mouse, (std::vector<std::pair<int32_t, intptr_t>>{{umsg::MouseDown, UPackPoint(12, 7)},
                                                                {umsg::MouseUp, UPackPoint(12, 7)}}));
}

TEST_F(Controls, ControlsAreMadeFromLayoutsAndListsAndVoidsFromRecords) {
    UListCreate list{0x2021, URect{10, 10, 110, 90}, 1, 0, 0, false};
    UInstRec rec{ucomptype::List, 77, &list, 0};
    UFilterRec f = Filter(5, 1u << (umsg::Activate - 1224));  // its record selects activations only
    UId fromRecord = UINSTCREATE(c, dialog, &rec, &f, 0);
    ASSERT_NE(fromRecord, 0u) << c.code;
    EXPECT_EQ(UINSTGETUSERDATA(c, fromRecord), 77);
    UMSGSEND(c, fromRecord, umsg::Action, 3, 0);
    EXPECT_EQ(TypesFor(fromRecord), std::vector<int32_t>{umsg::Action});  // a list's filter gets every message
    UListItem row{0, "first", nullptr};
    UMSGSEND(c, fromRecord, umsg::InsertRow, -1, reinterpret_cast<intptr_t>(&row));
    EXPECT_EQ(UMSGSEND(c, fromRecord, umsg::FindRow, 0, reinterpret_cast<intptr_t>("FIRST")), 0);
    UVoidCreate area{URect{0, 0, 40, 40}};
    rec = UInstRec{ucomptype::Void, 0, &area, 0};
    EXPECT_NE(UINSTCREATE(c, dialog, &rec, nullptr, 0), 0u);

    // A button has no record of its own; a list needs a window or group box.
    rec = UInstRec{ucomptype::Button, 0, &list, 0};
    EXPECT_EQ(UINSTCREATE(c, dialog, &rec, nullptr, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kInstWrongComponent);
    rec = UInstRec{ucomptype::List, 0, &list, 0};
    EXPECT_EQ(UINSTCREATE(c, Control(kEdit), &rec, nullptr, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kInstBadId);
    // A stopped component makes nothing.
    ULISTTERM(c);
    EXPECT_EQ(UINSTCREATE(c, dialog, &rec, nullptr, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kClientNotStarted);
    UINSTGETUSERDATA(c, fromRecord);
    EXPECT_EQ(c.code, ustatus::kInstBadId);  // the stop released the lists
    ULISTINIT(c, 90, 0);
}

// A list shows every text whole, however narrow the list or its first
// column: a column grows to its widest text.
TEST_F(Controls, AListShowsEachTextWhole) {
    const struct {
        const char* what;
        UListCreate list;
    } lists[] = {
        {"one column", UListCreate{0x2021, URect{10, 10, 130, 90}, 1, 0, 15, false}},
        {"two columns", UListCreate{0x2021, URect{10, 100, 210, 190}, 2, 60, 15, false}},
    };
    const char* longName = "Bitstream Vera Sans Mono Condensed Oblique";
    for (const auto& t : lists) {
        UInstRec rec{ucomptype::List, 0, &t.list, 0};
        const UId list = UINSTCREATE(c, dialog, &rec, nullptr, 0);
        ASSERT_NE(list, 0u) << t.what;
        UListItem shortRow{0, "Arial", "Arial"};
        UListItem longRow{0, longName, "Courier"};
        UMSGSEND(c, list, umsg::InsertRow, -1, reinterpret_cast<intptr_t>(&shortRow));
        UMSGSEND(c, list, umsg::InsertRow, 0, reinterpret_cast<intptr_t>(&longRow));
        EXPECT_TRUE(toolkit::testing::listTextWhole(list, 0, 0)) << t.what;
        EXPECT_TRUE(toolkit::testing::listTextWhole(list, 1, 0)) << t.what;
        if (t.list.columns > 1) {
            UMSGSEND(c, list, umsg::SetText, 1, reinterpret_cast<intptr_t>(longName));
            EXPECT_TRUE(toolkit::testing::listTextWhole(list, 1, 1)) << t.what;
        }
    }
}

TEST_F(Controls, EnableShowAndMoveChangeTheWidgetsAndAUserSlideIsTold) {
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QLatin1String("Every Control")) top = w;
    ASSERT_NE(top, nullptr);
    auto widget = [&](const char* className, int index = 0) -> QWidget* {
        int n = 0;
        for (QWidget* w : top->findChildren<QWidget*>())
            if (w->inherits(className) && n++ == index) return w;
        return nullptr;
    };
    QWidget* ok = widget("QPushButton");
    QWidget* check = widget("QCheckBox");
    ASSERT_TRUE(ok && check);

    // A disabled default button is not pressed by Return.
    UMSGSEND(c, Control(kOk), umsg::Enable, 0, 0);
    EXPECT_FALSE(ok->isEnabled());
    Key(kEdit, Qt::Key_Return, "\r");
    Drain();
    for (const Got& g : Taken()) EXPECT_NE(g.type, umsg::Click);
    UMSGSEND(c, Control(kOk), umsg::Enable, 1, 0);
    EXPECT_TRUE(ok->isEnabled());

    // A hidden control is passed over by Tab.
    UMSGSEND(c, Control(kCheck), umsg::Show, 0, 0);
    EXPECT_FALSE(check->isVisible());
    UMSGSEND(c, Control(kEdit), umsg::Focus, 0, 0);
    Key(kEdit, Qt::Key_Tab, "\t");
    Drain();
    EXPECT_EQ(Item(toolkit::testing::focusedControl(dialog)), kLeft);
    UMSGSEND(c, Control(kCheck), umsg::Show, 1, 0);
    EXPECT_TRUE(check->isVisible());

    UMSGSEND(c, Control(kOk), umsg::Move, UPackPoint(250, 100), 0);
    EXPECT_EQ(ok->pos(), QPoint(250, 100));

    // Rows carry their icons.
    QImage dot(16, 16, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    dot.save(&buffer, "PNG");
    toolkit::testing::setResourceSource("icons/30301.png", png.toStdString());
    UListItem row{URESCREATEPACK(c, file, urestype::Icon, 30301), "Arial", nullptr};
    UMSGSEND(c, Control(kList), umsg::InsertRow, -1, reinterpret_cast<intptr_t>(&row));
    auto* list = qobject_cast<QTreeWidget*>(widget("QTreeWidget"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());

    // The user moves the slider: told with its new value.
    UMSGSEND(c, Control(kSlider), umsg::Click, 40, 0);
    Key(kSlider, Qt::Key_Right, "");
    Drain();
    EXPECT_EQ(State(kSlider), 41);
    std::vector<Got> got = Taken();
    EXPECT_NE(std::find(got.begin(), got.end(), Got{kSlider, umsg::Click, kDialog, 41}), got.end());
}

// ---------------------------------------------------------------------------
// Modal runs of the dialog

using Lines = std::vector<std::vector<std::string>>;

class ControlRuns : public Controls {
protected:
    void SetUp() override {
        Controls::SetUp();
        // The program's dialog filter: its OK and Cancel buttons end the run.
        onMessage = [this](UMsg* msg) {
            if (msg->type == umsg::Click && Item(msg->inst) == kOk) UWNDEXECEND(c, dialog, 1);
            if (msg->type == umsg::Click && Item(msg->inst) == kCancel) UWNDEXECEND(c, dialog, 2);
            return 1;
        };
        UMSGSEND(c, dialog, umsg::Show, 0, 0);
        Drain();
    }
    void TearDown() override {
        onMessage = nullptr;
        Controls::TearDown();
    }
    SeamFiles seams;
};

TEST_F(ControlRuns, AScriptDrivesTheRunAndTheTranscriptSaysEachActionAndTheEnd) {
    InsertRow("Arial", nullptr);
    InsertRow("Courier New", nullptr);
    seams.script("msgbox ok\n"
                 "dialog 30300 text 10 \"Caf\u00e9 1\"; check 11 1; select 16 1; click 14; key 13\n");
    seen.clear();
    EXPECT_EQ(UWNDEXEC(c, dialog, app, 0, 2), 1);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(Text(kEdit), "Caf\xE9 1");
    EXPECT_EQ(State(kCheck), 1);
    EXPECT_EQ(State(kList), 1);
    EXPECT_EQ(State(kRight), 1);
    EXPECT_EQ(seams.lines(), (Lines{{"dialog-action", "30300", "text", "10", "Caf\u00e9 1"},
                                    {"dialog-action", "30300", "check", "11", "1"},
                                    {"dialog-action", "30300", "select", "16", "1"},
                                    {"dialog-action", "30300", "click", "14"},
                                    {"dialog-action", "30300", "key", "13", ""},
                                    {"dialog", "30300", "1", "script"}}));
    // The actions reached the program as the user's input would: every
    // typed key through the field's chain, the clicks and the selection.
    std::vector<Got> got = Taken();
    auto count = [&](int32_t item, int32_t type) {
        return std::count_if(got.begin(), got.end(), [&](const Got& g) { return g.item == item && g.type == type && g.at == item; });
    };
    EXPECT_EQ(count(kEdit, umsg::KeyApplied), 6);
    EXPECT_EQ(count(kList, umsg::Selected), 1);
    EXPECT_FALSE(toolkit::scriptUsedUp());  // the message-box line waits for its box
}

TEST_F(ControlRuns, AnActionTheDialogCannotTakeIsReportedAndTheRestGoesOn) {
    seams.script("dialog 30300 click 99; select 10 1; check 13 0; click 2; click 1\n");
    EXPECT_EQ(UWNDEXEC(c, dialog, app, 0, 2), 2);
    EXPECT_EQ(seams.lines(), (Lines{{"script-mismatch", "dialog", "30300", "no control 99"},
                                    {"script-mismatch", "dialog", "30300", "control 10 is not a list"},
                                    {"dialog-action", "30300", "check", "13", "0"},
                                    {"dialog-action", "30300", "click", "2"},
                                    {"script-unused", "dialog", "30300", "5"},
                                    {"dialog", "30300", "2", "script"}}));
}

TEST_F(ControlRuns, AHeadlessRunNoOneAnswersEndsAtOnce) {
    // No script: the cancel button is clicked for no one, and the program's
    // filter ends the run with it.
    EXPECT_EQ(UWNDEXEC(c, dialog, app, 0, 2), 2);
    // A script set without a line for the dialog: the same, and said so.
    seams.script("dialog 999 click 1\n");
    EXPECT_EQ(UWNDEXEC(c, dialog, app, 0, 2), 2);
    // A program that takes no notice of the click: the run ends with 0.
    onMessage = nullptr;
    EXPECT_EQ(UWNDEXEC(c, dialog, app, 0, 2), 0);
    // A window with neither a cancel nor a default button ends with 0 at once.
    UId plain = MakeWindow(0, {0, 0, 80, 60}, 0x2004);
    EXPECT_EQ(UWNDEXEC(c, plain, app, 0, 2), 0);
    EXPECT_EQ(seams.lines(), (Lines{{"dialog", "30300", "2", "cancel"},
                                    {"script-exhausted", "dialog"},
                                    {"dialog", "30300", "2", "cancel"},
                                    {"script-exhausted", "dialog"},
                                    {"dialog", "30300", "0", "unanswered"},
                                    {"script-exhausted", "dialog"},
                                    {"dialog", "0", "0", "unanswered"}}));
}

TEST_F(ControlRuns, ANestedRunOfTheSameWindowIsRefused) {
    intptr_t nested = -1;
    Client inner;
    onMessage = [&](UMsg* msg) {
        if (msg->type == umsg::Click && Item(msg->inst) == kCancel) {
            nested = UWNDEXEC(inner, dialog, app, 0, 2);
            UWNDEXECEND(c, dialog, 7);
        }
        return 1;
    };
    EXPECT_EQ(UWNDEXEC(c, dialog, app, 0, 2), 7);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(inner.code, ustatus::kDlgRunActive);
    EXPECT_EQ(inner.component, ucomp::Dialogs);
}

}  // namespace

namespace {

// An edit field starts with its layout's text; a selection's end of 20 or
// 255 reaches the end of the text however long, while its start is always
// a position.
TEST_F(Controls, AnEditFieldStartsWithItsTextAndSelectsToTheEndBy20Or255) {
    toolkit::testing::setResourceSource(
        "layouts/30301.json",
        R"({"id": 30301, "kind": "dialog", "title": "Field", "rect": [40, 40, 340, 140], "children": [
             {"id": 10, "kind": "edit", "text": "Untitled", "rect": [10, 10, 290, 34]}]})");
    const UId window = UINSTLOAD(c, app, URESCREATEPACK(c, file, urestype::Layout, 30301), nullptr, 0);
    ASSERT_NE(window, 0u) << c.code;
    made.push_back(window);
    const UId field = UINSTGETREL(c, window, urel::FirstChild);
    char text[64] = "";
    UMSGSEND(c, field, umsg::GetText, 63, reinterpret_cast<intptr_t>(text));
    EXPECT_STREQ(text, "Untitled");
    const std::string longer(30, 'x');
    UMSGSEND(c, field, umsg::SetText, 0, reinterpret_cast<intptr_t>(longer.c_str()));
    const struct {
        intptr_t start, end, state;
    } kCases[] = {
        {0, 20, 0 + (30 << 16)},
        {0, 255, 0 + (30 << 16)},
        {20, 255, 20 + (30 << 16)},
        {3, 7, 3 + (7 << 16)},
        {25, 40, 25 + (30 << 16)},
    };
    for (const auto& k : kCases) {
        UMSGSEND(c, field, umsg::Click, k.start, k.end);
        EXPECT_EQ(UMSGSEND(c, field, umsg::GetState, 0, 0), k.state) << k.start << ".." << k.end;
    }
}

}  // namespace
