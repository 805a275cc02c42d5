/*
 * Checks that readLayout turns JSON text into a tree of LayoutItem, or refuses it with a status, a
 * null top and an error saying why. The first tests pass literal strings and need no set-up. The
 * later ones go through layoutResource and the resource packs, using sources that the
 * LayoutResources fixture clears when each test ends. Reading a text keeps references to other
 * layouts as they are; fetching a layout by id replaces them with the menus they name.
 */
#include "platform/toolkit/LayoutReader.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"

namespace {

using toolkit::LayoutItem;
using toolkit::LayoutKind;
using toolkit::readLayout;

// The dialog is measured in dialog units, one button in pixels, and the group and its controls
// name no units, so that both inheriting and overriding are covered.
const char* kDialog = R"({
  "id": 30100, "kind": "dialog", "title": "Caf\u00e9 \u2026", "units": "du",
  "rect": [10, 20, 110, 80], "filter": "GENERICDLG", "style": "0x2004301E",
  "default": 1, "cancel": 2,
  "children": [
    {"id": 1, "kind": "button", "text": "&OK", "rect": [5, 5, 45, 19]},
    {"id": 2, "kind": "button", "text": "Cancel", "rect": [50, 5, 90, 19], "units": "px"},
    {"id": 7, "kind": "group", "text": "Size", "rect": [0, 30, 100, 60], "children": [
      {"id": 8, "kind": "edit", "rect": [4, 4, 40, 14], "maxLength": 5, "filter": "EDITTEXTFILTER"},
      {"id": 9, "kind": "list", "rect": [4, 16, 40, 28], "columns": 2, "colWidth": 30, "icons": true,
       "userData": -4, "visible": false}
    ]}
  ]
})";

TEST(LayoutReader, ReadsADialogWithItsControls) {
    auto r = readLayout(kDialog);
    ASSERT_EQ(r.status, 0) << r.error;
    const LayoutItem& d = *r.top;
    EXPECT_EQ(d.kind, LayoutKind::Dialog);
    EXPECT_EQ(d.id, 30100);
    // The source gives no userData, so the id stands in for it.
    EXPECT_EQ(d.userData, 30100);
    // Text is converted to code page 1252, where the accented letter and the ellipsis take one
    // byte each, E9 and 85.
    EXPECT_EQ(d.text, "Caf\xE9 \x85");
    EXPECT_TRUE(d.hasRect);
    // A dialog unit reads as two pixels in both directions, so [10, 20, 110, 80] becomes [20, 40,
    // 220, 160].
    EXPECT_EQ(d.rect.left, 20);
    EXPECT_EQ(d.rect.top, 40);
    EXPECT_EQ(d.rect.right, 220);
    EXPECT_EQ(d.rect.bottom, 160);
    EXPECT_EQ(d.filter, "GENERICDLG");
    EXPECT_TRUE(d.hasStyle);
    EXPECT_EQ(d.style, 0x2004301Eu);
    EXPECT_EQ(d.defaultButton, 1);
    EXPECT_EQ(d.cancelButton, 2);
    // Left out is different from false: the value is empty here and holds false for the list
    // below.
    EXPECT_FALSE(d.visible.has_value());
    ASSERT_EQ(d.children.size(), 3u);

    // Dialog units hold for the children unless one names pixels.
    EXPECT_EQ(d.children[0].rect.right, 90);
    EXPECT_EQ(d.children[0].text, "&OK");
    // Both buttons end at 90 by different routes: 45 dialog units doubled for the first, 90 pixels
    // left alone for this one.
    EXPECT_EQ(d.children[1].rect.right, 90);
    const LayoutItem& group = d.children[2];
    EXPECT_EQ(group.kind, LayoutKind::Group);
    ASSERT_EQ(group.children.size(), 2u);
    // The units pass down through the group as well: 40 becomes 80 two levels below the dialog.
    EXPECT_EQ(group.children[0].rect.right, 80);
    EXPECT_EQ(group.children[0].maxLength, 5);
    EXPECT_EQ(group.children[0].filter, "EDITTEXTFILTER");
    const LayoutItem& list = group.children[1];
    EXPECT_EQ(list.columns, 2);
    // This is 30, the same number as in the source, whereas the edges of the rectangles are
    // doubled.
    EXPECT_EQ(list.colWidth, 60 / 2);
    EXPECT_TRUE(list.icons);
    // A userData given in the source, even a negative one, wins over the id.
    EXPECT_EQ(list.userData, -4);
    EXPECT_EQ(list.visible, std::optional<bool>(false));
}

TEST(LayoutReader, ReadsAMenuBarWithShortcutsAndPictureItems) {
    auto r = readLayout(R"({"id": 750, "kind": "menubar", "filter": "MENUFILTER", "items": [
      {"id": 1, "kind": "menu", "title": "&File", "items": [
        {"id": 301, "kind": "item", "text": "&New\tCtrl+N", "shortcut": {"vk": 78, "mods": ["Ctrl"]}},
        {"kind": "separator"},
        {"id": 2, "kind": "menu", "title": "Pattern", "items": [
          {"id": 900, "kind": "swatch", "pattern": 36, "colour": 3},
          {"id": 901, "kind": "picture", "bitmap": 3280},
          {"id": 902, "kind": "radio", "text": "A && B", "shortcut": {"vk": 222, "mods": ["Ctrl", "Shift", "Alt"]}}
        ]}
      ]}
    ]})");
    ASSERT_EQ(r.status, 0) << r.error;
    const LayoutItem& file = r.top->children.at(0);
    const LayoutItem& item = file.children.at(0);
    // The text is split at the tab: the caption is what comes before it, with the ampersand kept,
    // and the shortcut text is what follows.
    EXPECT_EQ(toolkit::layoutCaption(item), "&New");
    EXPECT_EQ(toolkit::layoutShortcutText(item), "Ctrl+N");
    ASSERT_TRUE(item.shortcut.has_value());
    EXPECT_EQ(item.shortcut->vk, 78);
    EXPECT_EQ(item.shortcut->mods, toolkit::ulayoutmod::Ctrl);
    EXPECT_EQ(file.children.at(1).kind, LayoutKind::Separator);
    const LayoutItem& sub = file.children.at(2);
    EXPECT_EQ(sub.children.at(0).pattern, 36);
    EXPECT_EQ(sub.children.at(0).colour, 3);
    EXPECT_EQ(sub.children.at(1).bitmap, 3280);
    EXPECT_EQ(toolkit::layoutCaption(sub.children.at(2)), "A && B");
    // The shortcut text comes only from the item's text. This item has a shortcut but no tab in
    // its text, so there is nothing to show.
    EXPECT_EQ(toolkit::layoutShortcutText(sub.children.at(2)), "");
    EXPECT_EQ(sub.children.at(2).shortcut->mods,
              toolkit::ulayoutmod::Ctrl | toolkit::ulayoutmod::Shift | toolkit::ulayoutmod::Alt);
}

TEST(LayoutReader, ReadsColourAndFaceItemsAndMenusOfOtherLayouts) {
    auto r = readLayout(R"({"id": 750, "kind": "menubar", "items": [
      {"kind": "menu", "layout": 2003},
      {"id": 402, "kind": "menu", "title": "&Color", "items": [
        {"id": 444, "kind": "radio", "text": "&Red", "rgb": [221, 8, 6]},
        {"id": 423, "kind": "check", "text": "Plain Text", "face": []},
        {"id": 424, "kind": "check", "text": "Bold", "face": ["Bold", "Underline"]}
      ]}
    ]})");
    ASSERT_EQ(r.status, 0) << r.error;
    const LayoutItem& reference = r.top->children.at(0);
    // Reading alone only notes the number of the other layout and leaves the menu without
    // children.
    EXPECT_EQ(reference.layout, 2003);
    EXPECT_TRUE(reference.children.empty());
    const LayoutItem& colours = r.top->children.at(1);
    // Zero means that the menu refers to no other layout.
    EXPECT_EQ(colours.layout, 0);
    EXPECT_EQ(colours.children.at(0).rgb, (std::array<uint8_t, 3>{221, 8, 6}));
    EXPECT_EQ(colours.children.at(0).face, std::nullopt);
    // An empty list is a face of its own, plain with no bits set, while an item without the key
    // has no value at all.
    EXPECT_EQ(colours.children.at(1).face, std::optional<uint32_t>(0));
    EXPECT_EQ(colours.children.at(2).face,
              std::optional<uint32_t>(toolkit::ulayoutface::Bold | toolkit::ulayoutface::Underline));
    EXPECT_EQ(colours.children.at(2).rgb, std::nullopt);
}

// Wraps one separator in the given number of menus; nested(1) gives a single menu whose items hold
// just the separator.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"kind": "menu", "items": [)";
    s += R"({"kind": "separator"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

// Each source must be refused with a message containing the given words. Only a fragment is
// compared, so the rest of the wording may change freely.
TEST(LayoutReader, RefusesMalformedLayoutsSayingWhatIsWrong) {
    // A valid button, rectangle included, so that the cases using it fail for where it is put or
    // what names it and not for the button itself.
    const std::string button = R"({"id": 1, "kind": "button", "rect": [0, 0, 10, 10]})";
    // Some cases rest on less obvious rules. Title and text fill the same field, so giving both
    // counts as twice. In "> 1 (button 0)" the 1 is the child's place counted from one and the 0
    // is the id it did not give. The edge of 20000 dialog units would be 40000 pixels, and
    // 4294967296 is one more than 32 bits can hold.
    const struct {
        std::string source;
        const char* says;
    } cases[] = {
        {"", "not JSON"},
        {"{\"kind\": \"window\",", "not JSON"},
        {"[]", "one object"},
        {R"({"id": 5})", "\"kind\" is missing"},
        {R"({"kind": "windw"})", "unknown kind \"windw\""},
        {R"({"kind": "window", "colour": 3})", "\"colour\" does not belong"},
        {R"({"kind": "window", "titel": "x"})", "unknown key \"titel\""},
        {R"({"kind": "window", "title": "a", "text": "b"})", "given twice"},
        {R"({"kind": "window", "children": [{"kind": "button"}]})", "> 1 (button 0): \"rect\" is missing"},
        {R"({"kind": "window", "children": [{"kind": "item", "text": "x"}]})", "cannot be inside a window"},
        {R"({"kind": "menu", "items": [)" + button + "]}", "cannot be inside a menu"},
        {R"({"kind": "menubar", "items": [{"kind": "item"}]})", "cannot be inside a menubar"},
        {button, "cannot stand alone"},
        {R"({"kind": "window", "rect": [10, 0, 5, 10]})", "right or bottom before"},
        {R"({"kind": "window", "rect": [0, 0, 10]})", "[left, top, right, bottom]"},
        {R"({"kind": "window", "units": "du", "rect": [0, 0, 20000, 10]})", "\"rect\" is out of range"},
        {R"({"kind": "window", "rect": [0, 0, 10.5, 10]})", "whole number"},
        {R"({"kind": "window", "units": "mm"})", "\"units\" must be"},
        {R"({"kind": "window", "id": 1.5})", "\"id\" must be a whole number"},
        {R"({"kind": "window", "id": 4294967296})", "\"id\" is out of range"},
        {R"({"kind": "window", "style": "0xZZ"})", "hexadecimal"},
        {R"({"kind": "window", "style": "0x123456789"})", "hexadecimal"},
        {R"({"kind": "window", "style": -1})", "\"style\" is out of range"},
        {R"({"kind": "window", "title": "\u4e2d"})", "outside code page 1252"},
        {R"({"kind": "window", "title": 3})", "\"title\" must be text"},
        {R"({"kind": "window", "filter": ""})", "\"filter\" is empty"},
        {R"({"kind": "window", "visible": 1})", "true or false"},
        {R"({"kind": "dialog", "floating": true})", "\"floating\" does not belong"},
        {R"({"kind": "dialog", "default": 3, "children": [)" + button + "]}", "must name a button"},
        {R"({"kind": "window", "children": {}})", "must be an array"},
        {R"({"kind": "window", "children": [3]})", "an item must be an object"},
        {R"({"kind": "menu", "items": [{"kind": "item", "shortcut": {"vk": 0}}]})", "\"vk\" is out of range"},
        {R"({"kind": "menu", "items": [{"kind": "item", "shortcut": {"mods": ["Ctrl"]}}]})", "needs \"vk\""},
        {R"({"kind": "menu", "items": [{"kind": "item", "shortcut": {"vk": 9, "mods": ["Win"]}}]})", "\"mods\" takes"},
        {R"({"kind": "menu", "items": [{"kind": "swatch", "pattern": 37}]})", "\"pattern\" is out of range"},
        {R"({"kind": "menu", "items": [{"kind": "swatch"}]})", "needs \"pattern\""},
        {R"({"kind": "menu", "items": [{"kind": "picture"}]})", "needs \"bitmap\""},
        {R"({"kind": "window", "children": [{"kind": "list", "rect": [0,0,1,1], "columns": 3}]})", "\"columns\" is out of range"},
        {R"({"kind": "menu", "items": [{"kind": "radio", "rgb": [1, 2]}]})", "[red, green, blue]"},
        {R"({"kind": "menu", "items": [{"kind": "radio", "rgb": [1, 2, 256]}]})", "takes bytes"},
        {R"({"kind": "menu", "items": [{"kind": "swatch", "pattern": 2, "rgb": [1, 2, 3]}]})", "\"rgb\" does not belong"},
        {R"({"kind": "menu", "items": [{"kind": "check", "face": ["Outline"]}]})", "\"face\" takes"},
        {R"({"kind": "menu", "items": [{"kind": "check", "face": "Bold"}]})", "\"face\" must be an array"},
        {R"({"kind": "menubar", "items": [{"kind": "menu", "layout": 2001, "title": "x"}]})", "holds nothing else"},
        {R"({"kind": "menubar", "items": [{"kind": "menu", "layout": 0}]})", "\"layout\" is out of range"},
        {R"({"kind": "menu", "layout": 2001})", "cannot stand alone"},
        {R"({"kind": "window", "layout": 2001})", "\"layout\" does not belong"},
        {nested(40), "nested too deeply"},
    };
    for (const auto& t : cases) {
        auto r = readLayout(t.source);
        EXPECT_EQ(r.status, ustatus::kInstLayout) << t.source;
        // No partly read tree is handed out, so a caller must look at the status before using top.
        EXPECT_EQ(r.top, nullptr) << t.source;
        EXPECT_NE(r.error.find(t.says), std::string::npos) << t.source << "\n  said: " << r.error;
    }
    // Deep but within bounds reads.
    EXPECT_EQ(readLayout(nested(30)).status, 0);
}

// Opens the module as a resource file for each test and closes it afterwards. Sources are set per
// test by path, such as layouts/30110.json.
class LayoutResources : public ::testing::Test {
protected:
    void SetUp() override { file = URESOPENMODULE(c, toolkit::testing::moduleId(), 1); }
    void TearDown() override {
        // Closes whatever file holds at that time, so a test that restarts the resources must
        // store a newly opened id here.
        URESCLOSE(c, file, 0);
        toolkit::testing::clearResourceSources();
    }
    Client c;
    UId file = 0;
};

TEST_F(LayoutResources, LayoutsAreReadFromTheirSourcesAndRereadWhenReplaced) {
    // The miss must not be remembered: the same id is found as soon as its source has been set.
    EXPECT_EQ(toolkit::layoutResource(30110).status, ustatus::kResNotFound);
    toolkit::testing::setResourceSource("layouts/30110.json", R"({"id": 30110, "kind": "window", "title": "One"})");
    const auto& first = toolkit::layoutResource(30110);
    ASSERT_EQ(first.status, 0) << first.error;
    EXPECT_EQ(first.top->text, "One");

    toolkit::testing::setResourceSource("layouts/30110.json", R"({"kind": "window", "title": 1})");
    // The replaced source is read again, and its failure is reported instead of the good layout
    // read before. The earlier reference is not used past this point.
    const auto& second = toolkit::layoutResource(30110);
    EXPECT_EQ(second.status, ustatus::kInstLayout);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // error begins with the layout's number.
    EXPECT_EQ(second.error.rfind("layout 30110: ", 0), 0u) << second.error;
}

TEST_F(LayoutResources, MenusOfOtherLayoutsArePutInPlaceOrRefusedWithTheReason) {
    toolkit::testing::setResourceSource("layouts/30120.json", R"({"id": 750, "kind": "menubar", "items": [
      {"kind": "menu", "layout": 30121}, {"id": 2, "kind": "menu", "title": "Two", "items": [
        {"kind": "menu", "layout": 30122}]}]})");
    toolkit::testing::setResourceSource("layouts/30121.json",
                                        R"({"id": 751, "kind": "menu", "title": "One", "items": [{"id": 5, "kind": "item"}]})");
    toolkit::testing::setResourceSource("layouts/30122.json", R"({"id": 758, "kind": "menu", "title": "Deep"})");
    const auto& bar = toolkit::layoutResource(30120);
    ASSERT_EQ(bar.status, 0) << bar.error;
    // The menu keeps the id written in its own source, 751, and not the number 30121 it was
    // fetched by.
    EXPECT_EQ(bar.top->children.at(0).id, 751);
    // Cleared once the menu is in place, so nothing further treats it as a reference.
    EXPECT_EQ(bar.top->children.at(0).layout, 0);
    EXPECT_EQ(bar.top->children.at(0).children.at(0).id, 5);
    // References are followed at any level tried here: this one sits inside the second menu and
    // not directly on the bar.
    EXPECT_EQ(bar.top->children.at(1).children.at(0).text, "Deep");

    const struct {
        const char* menu;  // the source of layout 30131, which layout 30130 takes a menu from
        // A missing menu is a fault of the layout that asks for it, so it gives kInstLayout, while
        // asking for a missing layout directly gives kResNotFound.
        int16_t status;
        // An error in the inner source carries both numbers, outer first, as in "layout 30130:
        // layout 30131: ". The last two cases are loops, one through 30130 and one from 30131 to
        // itself, and must end in an error and not in endless reading.
        const char* says;
    } cases[] = {
        {nullptr, ustatus::kInstLayout, "layout 30131 not found"},
        {R"({"kind": "window"})", ustatus::kInstLayout, "layout 30131 is not a menu"},
        {R"({"kind": "menu", "title": 3})", ustatus::kInstLayout, "layout 30130: layout 30131: "},
        {R"({"kind": "menu", "items": [{"kind": "menu", "layout": 30130}]})", ustatus::kInstLayout, "leads back"},
        {R"({"kind": "menu", "items": [{"kind": "menu", "layout": 30131}]})", ustatus::kInstLayout, "leads back"},
    };
    for (const auto& t : cases) {
        // Starts each case from nothing, so a menu set by an earlier case cannot answer for this
        // one.
        toolkit::testing::clearResourceSources();
        toolkit::testing::setResourceSource("layouts/30130.json",
                                            R"({"kind": "menubar", "items": [{"kind": "menu", "layout": 30131}]})");
        if (t.menu) toolkit::testing::setResourceSource("layouts/30131.json", t.menu);
        const auto& r = toolkit::layoutResource(30130);
        EXPECT_EQ(r.status, t.status) << t.says;
        EXPECT_EQ(r.top, nullptr) << t.says;
        EXPECT_NE(r.error.find(t.says), std::string::npos) << r.error;
    }
}

TEST_F(LayoutResources, PacksAreInternedByTypeAndId) {
    toolkit::testing::setResourceSource("layouts/30111.json", R"({"kind": "window"})");
    // The content is not a picture; creating a pack needs the source to exist but does not decode
    // it.
    toolkit::testing::setResourceSource("icons/30112.png", "not read here");
    UId pack = URESCREATEPACK(c, file, urestype::Layout, 30111);
    ASSERT_NE(pack, 0u);
    EXPECT_EQ(c.code, 0);
    // Asking again for the same type and id gives the same pack and not a second one.
    EXPECT_EQ(URESCREATEPACK(c, file, urestype::Layout, 30111), pack);
    URESRELEASEPACK(c, pack);
    // After two creations and one release the pack is still there under the same id.
    EXPECT_EQ(URESCREATEPACK(c, file, urestype::Layout, 30111), pack);
    UId icon = URESCREATEPACK(c, file, urestype::Icon, 30112);
    EXPECT_NE(icon, 0u);
    EXPECT_NE(icon, pack);

    int32_t type = 0, id = 0;
    ASSERT_TRUE(toolkit::packContents(pack, type, id));
    EXPECT_EQ(type, urestype::Layout);
    EXPECT_EQ(id, 30111);
    // The id of an open file is valid but is not a pack, so it is refused.
    EXPECT_FALSE(toolkit::packContents(file, type, id));

    // In order: a layout with no source, an icon whose number exists only as a layout, an unknown
    // type, and a pack id given where a file id belongs. Only the last is a bad id; the others are
    // not found.
    const struct { UId file; int32_t type, id; int16_t code; } misses[] = {
        {file, urestype::Layout, 30199, ustatus::kResNotFound},
        {file, urestype::Icon, 30111, ustatus::kResNotFound},
        {file, 4242, 30111, ustatus::kResNotFound},
        {pack, urestype::Layout, 30111, ustatus::kResBadId},
    };
    for (const auto& m : misses) {
        EXPECT_EQ(URESCREATEPACK(c, m.file, m.type, m.id), 0u) << m.type << "/" << m.id;
        EXPECT_EQ(c.code, m.code);
        EXPECT_EQ(c.component, ucomp::Resources);
    }

    // Stopping the resources lets every pack go; a new start gives new ids.
    URESTERM(c);
    URESINIT(c, 60, 0);
    EXPECT_FALSE(toolkit::packContents(pack, type, id));
    // The stop also ended the open file, so it is opened again, both for the next creation and for
    // the close in teardown.
    file = URESOPENMODULE(c, toolkit::testing::moduleId(), 1);
    UId again = URESCREATEPACK(c, file, urestype::Layout, 30111);
    EXPECT_NE(again, 0u);
    // The new pack must not reuse the old number, or an id kept from before the stop would quietly
    // name it.
    EXPECT_NE(again, pack);
}

}  // namespace
