/*
 * Turns JSON layout text into trees of LayoutItem and keeps the results by id. readLayout parses
 * the text and hands the root object to Reader, which walks it recursively, checks each object
 * against one table of kinds, and throws Malformed at the first fault; readLayout turns that into
 * a status and a message. The two resource functions share cachedResource, which reads the source,
 * puts included menus in place through resolveIncludes, and stores failures as well as successes
 * until forgetLayouts. resolveIncludes calls layoutResource again for each included menu, so the
 * shared cache also carries a stack of the ids being read, which stops cycles.
 */
#include "platform/toolkit/LayoutReader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/toolkit/Resources.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/internal/Cp1252.h"

namespace toolkit {
namespace {

// Keys, as bits, so that each kind can name the ones it accepts.
enum Key : uint32_t {
    // One bit each, so a kind's accepted keys and the keys already seen both fit in one 32-bit
    // word and are tested with a mask.
    kId = 1u << 0, kKind = 1u << 1, kText = 1u << 2, kRect = 1u << 3, kUnits = 1u << 4,
    kFilter = 1u << 5, kStyle = 1u << 6, kFlags = 1u << 7, kDefault = 1u << 8, kCancel = 1u << 9,
    kMaxLength = 1u << 10, kColumns = 1u << 11, kColWidth = 1u << 12, kIcons = 1u << 13,
    kShortcut = 1u << 14, kBitmap = 1u << 15, kPattern = 1u << 16, kColour = 1u << 17,
    kFloating = 1u << 18, kVisible = 1u << 19, kChildren = 1u << 20, kUserData = 1u << 21,
    kLayout = 1u << 22, kRgb = 1u << 23, kFace = 1u << 24,
};

struct KeyName {
    const char* name;
    uint32_t key;
};
// Two spellings may share a bit: "title" and "text" are both kText, "children" and "items" both
// kChildren. An object giving both spellings is therefore refused by the repeat check in
// Reader::item.
constexpr KeyName kKeys[] = {
    {"id", kId}, {"kind", kKind}, {"title", kText}, {"text", kText}, {"rect", kRect},
    {"units", kUnits}, {"filter", kFilter}, {"style", kStyle}, {"flags", kFlags},
    {"default", kDefault}, {"cancel", kCancel}, {"maxLength", kMaxLength}, {"columns", kColumns},
    {"colWidth", kColWidth}, {"icons", kIcons}, {"shortcut", kShortcut}, {"bitmap", kBitmap},
    {"pattern", kPattern}, {"colour", kColour}, {"floating", kFloating}, {"visible", kVisible},
    {"children", kChildren}, {"items", kChildren}, {"userData", kUserData},
    {"layout", kLayout}, {"rgb", kRgb}, {"face", kFace},
};

// What each kind may hold: its keys, and the kinds of its children.
enum class Holds { Nothing, Controls, MenuElements, Menus };

// One row of the rules Reader applies. A new kind needs a row in kKinds, and a new menu element
// also needs a place in mayHold.
struct KindInfo {
    LayoutKind kind;
    const char* name;
    // Mask of accepted keys; any other known key makes the item malformed.
    uint32_t keys;
    Holds holds;
    // Also marks the kind as a control: mayHold lets windows, dialogs and groups hold just the
    // kinds with this set.
    bool needsRect;
};

// Shared key sets for the rows below. A separator uses none of them and takes only "id" and
// "kind".
constexpr uint32_t kCommon = kId | kKind | kUserData | kFilter;
constexpr uint32_t kControl = kCommon | kText | kRect | kUnits | kStyle | kFlags | kVisible;
constexpr uint32_t kMenuItem = kCommon | kText;

// The window row must stay first, as info falls back to it.
constexpr KindInfo kKinds[] = {
    {LayoutKind::Window, "window", kControl | kDefault | kCancel | kFloating | kChildren, Holds::Controls, false},
    {LayoutKind::Dialog, "dialog", kControl | kDefault | kCancel | kChildren, Holds::Controls, false},
    {LayoutKind::MenuBar, "menubar", kCommon | kChildren, Holds::Menus, false},
    {LayoutKind::Menu, "menu", kMenuItem | kChildren | kLayout, Holds::MenuElements, false},
    {LayoutKind::Item, "item", kMenuItem | kShortcut | kColour | kRgb | kFace, Holds::Nothing, false},
    {LayoutKind::Check, "check", kMenuItem | kShortcut | kRgb | kFace, Holds::Nothing, false},
    {LayoutKind::Radio, "radio", kMenuItem | kShortcut | kRgb | kFace, Holds::Nothing, false},
    {LayoutKind::Separator, "separator", kId | kKind, Holds::Nothing, false},
    {LayoutKind::Picture, "picture", kMenuItem | kBitmap, Holds::Nothing, false},
    {LayoutKind::Swatch, "swatch", kMenuItem | kPattern | kColour, Holds::Nothing, false},
    {LayoutKind::Button, "button", kControl, Holds::Nothing, true},
    {LayoutKind::CheckBox, "checkbox", kControl, Holds::Nothing, true},
    {LayoutKind::RadioButton, "radiobutton", kControl, Holds::Nothing, true},
    {LayoutKind::Group, "group", kControl | kChildren, Holds::Controls, true},
    {LayoutKind::Edit, "edit", kControl | kMaxLength, Holds::Nothing, true},
    {LayoutKind::Display, "display", kControl, Holds::Nothing, true},
    {LayoutKind::List, "list", kControl | kColumns | kColWidth | kIcons, Holds::Nothing, true},
    {LayoutKind::Void, "void", kControl, Holds::Nothing, true},
    {LayoutKind::Slider, "slider", kControl, Holds::Nothing, true},
};

// The match is exact and case-sensitive, so "Window" is not found. Answers null for an unknown
// name, otherwise a pointer into the static table.
const KindInfo* findKind(const QString& name) {
    for (const KindInfo& k : kKinds)
        if (name == QLatin1String(k.name)) return &k;
    return nullptr;
}

// A kind without a row would silently get the window's name and rules, so the enumeration and the
// table must be extended together.
const KindInfo& info(LayoutKind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

bool mayHold(Holds holds, LayoutKind child) {
    switch (holds) {
    case Holds::Nothing:
        return false;
    case Holds::Menus:
        return child == LayoutKind::Menu;
    case Holds::MenuElements:
        // Menu is in the list, so submenus nest.
        return child == LayoutKind::Menu || child == LayoutKind::Item || child == LayoutKind::Check ||
               child == LayoutKind::Radio || child == LayoutKind::Separator ||
               child == LayoutKind::Picture || child == LayoutKind::Swatch;
    case Holds::Controls:
        // Group needs a rectangle too, so groups nest inside groups, while windows, dialogs and
        // menu elements are refused here.
        return info(child).needsRect;
    }
    return false;
}

// Deep enough for any menu or dialog; a bound keeps hostile input from
// exhausting the stack.
constexpr int kMaxDepth = 32;

// Thrown by Reader::fail and caught in readLayout, so a fault at any depth drops the whole
// half-built tree.
struct Malformed {
    std::string message;
};

// Keeps no state of its own: the place in the layout, the units in force and the depth all travel
// down as arguments.
class Reader {
public:
    // Reads one object and, through recursion, everything below it. `where` grows into the path
    // shown in messages: the second child of window 5, a button with id 7, is named "layout
    // (window 5) > 2 (button 7)". The kind is read first because it decides which keys are
    // allowed.
    LayoutItem item(const QJsonValue& value, const std::string& where, bool inDialogUnits, int depth) {
        // The top item has depth 0, so depth 32 is still read and depth 33 fails, before anything
        // of the item is looked at.
        if (depth > kMaxDepth) fail(where, "nested too deeply");
        if (!value.isObject()) fail(where, "an item must be an object");
        const QJsonObject o = value.toObject();

        // An absent key yields an undefined value, which is not a string, so one test covers both
        // absent and wrongly typed.
        const QJsonValue kindValue = o.value(QLatin1String("kind"));
        if (!kindValue.isString()) fail(where, "\"kind\" is missing or not text");
        const KindInfo* k = findKind(kindValue.toString());
        if (!k) fail(where, "unknown kind \"" + kindValue.toString().toStdString() + "\"");

        LayoutItem out;
        out.kind = k->kind;
        std::string here = where + " (" + k->name + ")";
        uint32_t seen = 0;
        // All keys are checked before any value is read. The code below can then test just for
        // presence: a "shortcut" on a button or "children" on an edit field has already failed
        // here.
        for (auto it = o.begin(); it != o.end(); ++it) {
            uint32_t key = keyOf(it.key());
            if (!key) fail(here, "unknown key \"" + it.key().toStdString() + "\"");
            if (!(k->keys & key)) fail(here, "\"" + it.key().toStdString() + "\" does not belong to this kind");
            // A QJsonObject holds one value per name, so this catches two spellings of the same
            // key, such as "title" beside "text".
            if (seen & key) fail(here, "\"" + it.key().toStdString() + "\" is given twice");
            seen |= key;
        }

        if (o.contains(QLatin1String("layout"))) {
            // Exact equality refuses even an "id" here; the id, text and user data come from the
            // included menu when it replaces this item.
            if (seen != (kKind | kLayout)) fail(here, "a menu given by \"layout\" holds nothing else");
            // The range starts at 1, so a nonzero `layout` marks a reference for holdsIncludes and
            // resolveIncludes.
            out.layout = integer(o, "layout", here, 1, INT32_MAX);
            return out;
        }
        if (o.contains(QLatin1String("id"))) out.id = integer(o, "id", here, INT32_MIN, INT32_MAX);
        // Rebuilt now that the id is known, so later messages can tell apart items of the same
        // kind. An item without an id shows 0.
        here = where + " (" + k->name + " " + std::to_string(out.id) + ")";
        out.userData = o.contains(QLatin1String("userData"))
                           ? static_cast<intptr_t>(integer(o, "userData", here, INT32_MIN, INT32_MAX))
                           : out.id;

        // At most one of the two is present after the key check, so the second pass cannot
        // overwrite the first.
        for (const char* textKey : {"title", "text"})
            if (o.contains(QLatin1String(textKey))) out.text = text(o, textKey, here);

        // Must come before "rect", which is scaled by it. The flag is a by-value parameter, so a
        // change reaches this item and its children but not its siblings.
        if (o.contains(QLatin1String("units"))) {
            const QJsonValue u = o.value(QLatin1String("units"));
            if (u == QJsonValue(QLatin1String("du"))) inDialogUnits = true;
            else if (u == QJsonValue(QLatin1String("px"))) inDialogUnits = false;
            else fail(here, "\"units\" must be \"px\" or \"du\"");
        }
        if (o.contains(QLatin1String("rect"))) {
            out.rect = rect(o.value(QLatin1String("rect")), here, inDialogUnits);
            out.hasRect = true;
        } else if (k->needsRect) {
            fail(here, "\"rect\" is missing");
        }

        if (o.contains(QLatin1String("filter"))) {
            out.filter = text(o, "filter", here);
            // An empty name stands for no filter in LayoutItem, so a written empty one is refused
            // rather than silently ignored.
            if (out.filter.empty()) fail(here, "\"filter\" is empty");
        }
        if (o.contains(QLatin1String("style"))) {
            out.style = word(o, "style", here);
            // Tells a style given as 0 from no style at all. Flags have no such mark, so there 0
            // and absent are the same.
            out.hasStyle = true;
        }
        if (o.contains(QLatin1String("flags"))) out.flags = word(o, "flags", here);
        // Ids below 1 are refused because 0 means that no button is named; the check that the
        // button exists waits until the children are read.
        if (o.contains(QLatin1String("default"))) out.defaultButton = integer(o, "default", here, 1, INT32_MAX);
        if (o.contains(QLatin1String("cancel"))) out.cancelButton = integer(o, "cancel", here, 1, INT32_MAX);
        if (o.contains(QLatin1String("maxLength"))) out.maxLength = integer(o, "maxLength", here, 0, 32767);
        if (o.contains(QLatin1String("columns"))) out.columns = integer(o, "columns", here, 1, 2);
        if (o.contains(QLatin1String("colWidth"))) out.colWidth = integer(o, "colWidth", here, 0, 32767);
        if (o.contains(QLatin1String("icons"))) out.icons = boolean(o, "icons", here);
        if (o.contains(QLatin1String("shortcut"))) out.shortcut = shortcut(o.value(QLatin1String("shortcut")), here);
        if (o.contains(QLatin1String("bitmap"))) out.bitmap = integer(o, "bitmap", here, 1, 32767);
        if (o.contains(QLatin1String("pattern"))) out.pattern = integer(o, "pattern", here, 1, 36);
        if (o.contains(QLatin1String("colour"))) out.colour = integer(o, "colour", here, 1, 8);
        if (o.contains(QLatin1String("rgb"))) out.rgb = rgb(o.value(QLatin1String("rgb")), here);
        if (o.contains(QLatin1String("face"))) out.face = face(o.value(QLatin1String("face")), here);
        if (o.contains(QLatin1String("floating"))) out.floating = boolean(o, "floating", here);
        if (o.contains(QLatin1String("visible"))) out.visible = boolean(o, "visible", here);

        // Works because "bitmap" and "pattern" are accepted from 1 up, so 0 can only mean absent.
        if (k->kind == LayoutKind::Picture && !out.bitmap) fail(here, "a picture item needs \"bitmap\"");
        if (k->kind == LayoutKind::Swatch && !out.pattern) fail(here, "a swatch item needs \"pattern\"");

        for (const char* childKey : {"children", "items"}) {
            if (!o.contains(QLatin1String(childKey))) continue;
            const QJsonValue list = o.value(QLatin1String(childKey));
            if (!list.isArray()) fail(here, std::string("\"") + childKey + "\" must be an array");
            const QJsonArray children = list.toArray();
            for (qsizetype i = 0; i < children.size(); ++i) {
                std::string at = here + " > " + std::to_string(i + 1);
                // The child is read completely before its placement is judged, so a fault inside a
                // misplaced child is reported ahead of the misplacement.
                LayoutItem child = item(children[i], at, inDialogUnits, depth + 1);
                if (!mayHold(k->holds, child.kind))
                    fail(at, std::string("a ") + layoutKindName(child.kind) + " cannot be inside a " + k->name);
                out.children.push_back(std::move(child));
            }
        }

        // Has to follow the loop above, since it searches the children just read. A value of 0 is
        // skipped.
        for (int32_t button : {out.defaultButton, out.cancelButton})
            if (button && !holdsPushButton(out, button))
                fail(here, "\"default\" and \"cancel\" must name a button of this window");
        return out;
    }

    // Public because readLayout reports its own faults with it. Since it does not return, callers
    // may use what they just tested, such as the row found by findKind, without a further check.
    [[noreturn]] static void fail(const std::string& where, const std::string& what) {
        throw Malformed{where + ": " + what};
    }

private:
    // 0 means unknown, which cannot clash with a key because each key has one bit set.
    static uint32_t keyOf(const QString& name) {
        for (const KeyName& k : kKeys)
            if (name == QLatin1String(k.name)) return k.key;
        return 0;
    }

    // JSON numbers arrive as doubles: 3.0 passes as 3, while 3.5 and the text "3" fail. The result
    // stays a double so that callers can check the range before they narrow it.
    static double number(const QJsonValue& v, const std::string& where, const char* key) {
        if (!v.isDouble()) fail(where, std::string("\"") + key + "\" must be a whole number");
        double d = v.toDouble();
        if (std::floor(d) != d) fail(where, std::string("\"") + key + "\" must be a whole number");
        return d;
    }

    // Both bounds are inclusive, and a double holds every 32-bit integer exactly. The range test
    // must precede the cast, because converting an out-of-range double to an integer is undefined
    // behaviour.
    static int32_t integer(const QJsonObject& o, const char* key, const std::string& where, double lo, double hi) {
        double d = number(o.value(QLatin1String(key)), where, key);
        if (d < lo || d > hi)
            fail(where, std::string("\"") + key + "\" is out of range (" + std::to_string(static_cast<long long>(lo)) +
                            " to " + std::to_string(static_cast<long long>(hi)) + ")");
        return static_cast<int32_t>(d);
    }

    // A 32-bit creation value: a number, or a "0x..." string for readability.
    static uint32_t word(const QJsonObject& o, const char* key, const std::string& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isString()) {
            const QString s = v.toString();
            bool ok = false;
            uint32_t value = 0;
            // The length limits allow one to eight digits after the prefix, which is what fits 32
            // bits. "0x4000" gives 16384; "0x" alone or nine digits leave `ok` false, as the
            // conversion is not run.
            if (s.size() > 2 && s.size() <= 10 && (s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X"))))
                value = s.mid(2).toUInt(&ok, 16);
            // toUInt accepts a leading plus sign by itself, so signs are refused separately.
            if (!ok || s.mid(2).contains(QLatin1Char('+')) || s.mid(2).contains(QLatin1Char('-')))
                fail(where, std::string("\"") + key + "\" must be a number or a \"0x...\" hexadecimal text");
            return value;
        }
        double d = number(v, where, key);
        // The numeric form is unsigned: 4294967295 is accepted and -1 is not.
        if (d < 0 || d > 4294967295.0) fail(where, std::string("\"") + key + "\" is out of range");
        return static_cast<uint32_t>(d);
    }

    static bool boolean(const QJsonObject& o, const char* key, const std::string& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isBool()) fail(where, std::string("\"") + key + "\" must be true or false");
        return v.toBool();
    }

    // Produces one byte per character in code page 1252; the euro sign U+20AC, for example,
    // becomes the single byte 0x80.
    static std::string text(const QJsonObject& o, const char* key, const std::string& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isString()) fail(where, std::string("\"") + key + "\" must be text");
        const QString s = v.toString();
        std::string out;
        out.reserve(static_cast<size_t>(s.size()));
        // UTF-32 makes a character outside the basic plane one unit, so it is looked up whole and
        // not as two surrogates.
        const std::u32string wide = s.toStdU32String();
        for (char32_t ch : wide) {
            uint8_t byte = 0;
            // U+0000 is refused although it would fit a byte, so the resulting text has no
            // embedded terminator.
            if (ch == 0 || !unicodeToCp1252(ch, byte))
                fail(where, std::string("\"") + key + "\" holds a character outside code page 1252");
            out.push_back(static_cast<char>(byte));
        }
        return out;
    }

    // Converts to pixels while reading: [10, 20, 60, 34] in dialog units becomes [20, 40, 120,
    // 68].
    static URect rect(const QJsonValue& v, const std::string& where, bool inDialogUnits) {
        if (!v.isArray() || v.toArray().size() != 4) fail(where, "\"rect\" must be [left, top, right, bottom]");
        const QJsonArray a = v.toArray();
        const int scale = inDialogUnits ? 2 : 1;
        int16_t edge[4];
        for (int i = 0; i < 4; ++i) {
            double d = number(a[i], where, "rect");
            // The limit applies after scaling. In dialog units 16383 gives 32766 and passes, while
            // 16384 gives 32768 and fails instead of wrapping in the 16-bit edge.
            if (d * scale < INT16_MIN || d * scale > INT16_MAX) fail(where, "\"rect\" is out of range");
            edge[i] = static_cast<int16_t>(d * scale);
        }
        // Equal edges pass, so a rectangle may have zero width or height.
        if (edge[2] < edge[0] || edge[3] < edge[1]) fail(where, "\"rect\" has its right or bottom before its left or top");
        return URect{edge[0], edge[1], edge[2], edge[3]};
    }

    static LayoutShortcut shortcut(const QJsonValue& v, const std::string& where) {
        if (!v.isObject()) fail(where, "\"shortcut\" must be {\"vk\": n, \"mods\": [...]}");
        const QJsonObject o = v.toObject();
        // The key table covers layout items only, so this nested object checks its own two names.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != QLatin1String("vk") && it.key() != QLatin1String("mods"))
                fail(where, "unknown key \"" + it.key().toStdString() + "\" in \"shortcut\"");
        if (!o.contains(QLatin1String("vk"))) fail(where, "\"shortcut\" needs \"vk\"");
        LayoutShortcut out;
        out.vk = integer(o, "vk", where, 1, 254);
        if (o.contains(QLatin1String("mods"))) {
            const QJsonValue mods = o.value(QLatin1String("mods"));
            if (!mods.isArray()) fail(where, "\"mods\" must be an array");
            for (const QJsonValue& m : mods.toArray()) {
                // Names are case-sensitive. ["Ctrl", "Shift"] gives 1 | 2 = 3; a repeated name
                // changes nothing, and an absent or empty list leaves 0.
                uint32_t bit = m == QJsonValue(QLatin1String("Ctrl"))    ? ulayoutmod::Ctrl
                               : m == QJsonValue(QLatin1String("Shift")) ? ulayoutmod::Shift
                               : m == QJsonValue(QLatin1String("Alt"))   ? ulayoutmod::Alt
                                                                        : uint32_t{0};
                if (!bit) fail(where, "\"mods\" takes \"Ctrl\", \"Shift\" and \"Alt\"");
                out.mods |= bit;
            }
        }
        return out;
    }

    // Needs exactly three whole numbers, kept in the order written: red, green, blue.
    static std::array<uint8_t, 3> rgb(const QJsonValue& v, const std::string& where) {
        if (!v.isArray() || v.toArray().size() != 3) fail(where, "\"rgb\" must be [red, green, blue]");
        const QJsonArray a = v.toArray();
        std::array<uint8_t, 3> out{};
        for (int i = 0; i < 3; ++i) {
            double d = number(a[i], where, "rgb");
            if (d < 0 || d > 255) fail(where, "\"rgb\" takes bytes, 0 to 255");
            out[static_cast<size_t>(i)] = static_cast<uint8_t>(d);
        }
        return out;
    }

    // ["Bold", "Underline"] gives 1 | 4 = 5. An empty array gives 0, which the caller stores as a
    // present value, distinct from no "face" at all.
    static uint32_t face(const QJsonValue& v, const std::string& where) {
        if (!v.isArray()) fail(where, "\"face\" must be an array");
        uint32_t out = 0;
        for (const QJsonValue& f : v.toArray()) {
            uint32_t bit = f == QJsonValue(QLatin1String("Bold"))        ? ulayoutface::Bold
                           : f == QJsonValue(QLatin1String("Italic"))    ? ulayoutface::Italic
                           : f == QJsonValue(QLatin1String("Underline")) ? ulayoutface::Underline
                                                                         : uint32_t{0};
            if (!bit) fail(where, "\"face\" takes \"Bold\", \"Italic\" and \"Underline\"");
            out |= bit;
        }
        return out;
    }

    // Searches depth first, so a button inside a group counts. Only the button kind matches: a
    // check box with the same id does not satisfy "default" or "cancel".
    static bool holdsPushButton(const LayoutItem& item, int32_t id) {
        for (const LayoutItem& child : item.children) {
            if (child.kind == LayoutKind::Button && child.id == id) return true;
            if (holdsPushButton(child, id)) return true;
        }
        return false;
    }
};

// Layouts and native dialogs have separate maps because the same id may name one of each.
struct Cache {
    std::map<int32_t, LayoutReadResult> layouts;
    std::map<int32_t, LayoutReadResult> nativeDialogs;
    std::vector<int32_t> reading;  // the layouts being read, outermost first
};

// Created on first use and not deleted, so it remains usable while other static objects are
// destroyed at exit.
Cache& cache() {
    static Cache* c = new Cache;
    return *c;
}

}  // namespace

const char* layoutKindName(LayoutKind kind) { return info(kind).name; }

// Without a tab, find answers npos and substr returns the whole text. "Open\tCtrl+O" gives "Open"
// here and "Ctrl+O" below. Both functions return views into item.text, valid only while that
// string lives unchanged.
std::string_view layoutCaption(const LayoutItem& item) {
    std::string_view t = item.text;
    return t.substr(0, t.find('\t'));
}

std::string_view layoutShortcutText(const LayoutItem& item) {
    std::string_view t = item.text;
    size_t tab = t.find('\t');
    return tab == std::string_view::npos ? std::string_view() : t.substr(tab + 1);
}

// Reports malformed input through the result, not by exception. Either status is 0 and `top` is
// set, or status is nonzero and `top` is null.
LayoutReadResult readLayout(std::string_view source) {
    LayoutReadResult out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray(source.data(), static_cast<qsizetype>(source.size())), &error);
    if (error.error != QJsonParseError::NoError) {
        out.status = ustatus::kInstLayout;
        out.error = "not JSON at byte " + std::to_string(error.offset) + ": " + error.errorString().toStdString();
        return out;
    }
    if (!doc.isObject()) {
        out.status = ustatus::kInstLayout;
        out.error = "a layout must be one object";
        return out;
    }
    try {
        Reader reader;
        // The root starts the path as "layout", measures in pixels unless it says otherwise, and
        // has depth 0.
        LayoutItem top = reader.item(doc.object(), "layout", false, 0);
        LayoutKind k = top.kind;
        // A group stands alone as a page, loaded into a void of a window.
        if (k != LayoutKind::Window && k != LayoutKind::Dialog && k != LayoutKind::MenuBar && k != LayoutKind::Menu &&
            k != LayoutKind::Group)
            Reader::fail("layout", std::string("a ") + layoutKindName(k) + " cannot stand alone");
        // A reference has the menu kind and so passes the test above; it needs this one because it
        // has no content of its own.
        if (top.layout) Reader::fail("layout", "a menu given by \"layout\" cannot stand alone");
        // Set last, once every check has passed. The tree is const because all holders of the
        // pointer share it.
        out.top = std::make_shared<const LayoutItem>(std::move(top));
    } catch (const Malformed& m) {
        out.status = ustatus::kInstLayout;
        out.error = m.message;
    }
    return out;
}

namespace {

// Lets cachedResource skip copying the tree when there is nothing to replace.
bool holdsIncludes(const LayoutItem& item) {
    if (item.layout) return true;
    return std::any_of(item.children.begin(), item.children.end(), holdsIncludes);
}

// Puts in place of each menu given by another layout that layout's menu;
// false with the reason when one is missing, malformed, no menu, or leads
// back to a layout being read.
bool resolveIncludes(LayoutItem& item, std::string& error) {
    for (LayoutItem& child : item.children) {
        if (child.layout) {
            const int32_t id = child.layout;
            const auto& reading = cache().reading;
            // Must run before layoutResource, because a layout still being read is not in the map
            // yet and asking for it would recurse without end. If 2001 includes 2002 and 2002
            // includes 2001, the stack is [2001, 2002] when 2001 turns up again, and 2002 fails.
            if (std::find(reading.begin(), reading.end(), id) != reading.end()) {
                error = "the menu of layout " + std::to_string(id) + " leads back to itself";
                return false;
            }
            const LayoutReadResult& included = layoutResource(id);
            if (included.status) {
                error = included.error.empty() ? "menu layout " + std::to_string(id) + " not found" : included.error;
                return false;
            }
            // Reader accepted this place for a menu, so only a menu may fill it; another kind
            // would break the nesting rules already checked.
            if (included.top->kind != LayoutKind::Menu) {
                error = "layout " + std::to_string(id) + " is not a menu";
                return false;
            }
            // A full copy, including id, text and user data. layoutResource has already resolved
            // the includes inside it, so there is no need to descend further.
            child = *included.top;
        } else if (!resolveIncludes(child, error)) {
            return false;
        }
    }
    return true;
}

// Returns a reference into the map, valid until forgetLayouts clears it. A failed read is stored
// too, so the same id gives the same error without reading the source again.
LayoutReadResult& cachedResource(std::map<int32_t, LayoutReadResult>& cached, const char* folder,
                                 const char* what, int32_t id) {
    auto it = cached.find(id);
    if (it != cached.end()) return it->second;
    LayoutReadResult result;
    std::string source;
    const std::string name = std::string(what) + " " + std::to_string(id);
    // Folder "layouts" and id 2001 give "layouts/2001.json".
    if (!readResourceSource(std::string(folder) + "/" + std::to_string(id) + ".json", source)) {
        result.status = ustatus::kResNotFound;
        result.error = name + " not found";
    } else {
        result = readLayout(source);
        if (result.status) {
            result.error = name + ": " + result.error;
        } else if (holdsIncludes(*result.top)) {
            // The tree from readLayout is const, so the menus are put into a copy. If resolving
            // stops halfway, the partly changed copy is simply dropped.
            LayoutItem whole = *result.top;
            std::string error;
            // Pushed only around resolving, and popped whether it succeeds or fails, so the stack
            // lists exactly the layouts whose includes are being followed.
            cache().reading.push_back(id);
            const bool resolved = resolveIncludes(whole, error);
            cache().reading.pop_back();
            if (resolved) {
                result.top = std::make_shared<const LayoutItem>(std::move(whole));
            } else {
                result.status = ustatus::kInstLayout;
                result.error = name + ": " + error;
                // Keeps the rule that `top` is set only when status is 0; the tree still holding
                // references must not reach a caller.
                result.top.reset();
            }
        }
    }
    // The map's nodes stay put: a layout read on the way (an included menu)
    // leaves this one's place valid.
    return cached.emplace(id, std::move(result)).first->second;
}

}  // namespace

const LayoutReadResult& layoutResource(int32_t id) { return cachedResource(cache().layouts, "layouts", "layout", id); }

// readLayout also accepts windows, groups, menus and menu bars at the top, so the narrower rule is
// applied here. The reference is to the cached entry itself: the failure is stored there, and
// later calls find a nonzero status and skip the test.
const LayoutReadResult& nativeDialogResource(int32_t id) {
    LayoutReadResult& result = cachedResource(cache().nativeDialogs, "native", "native dialog", id);
    if (result.status == 0 && result.top->kind != LayoutKind::Dialog) {
        result.status = ustatus::kInstLayout;
        result.error = "native dialog " + std::to_string(id) + ": its top item must be a dialog";
        result.top.reset();
    }
    return result;
}

// References returned earlier by the two resource functions become invalid; a caller that copied
// the `top` pointer keeps its tree. The reading stack needs no clearing, as it is empty outside a
// read.
void forgetLayouts() {
    cache().layouts.clear();
    cache().nativeDialogs.clear();
}

}  // namespace toolkit
