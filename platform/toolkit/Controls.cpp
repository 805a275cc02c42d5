// Controls on Qt widgets: push buttons, check boxes, radio buttons, group
// boxes, text displays, edit fields, lists, sliders and voids.
//
// Contents
//   1. Keys: virtual keys to Qt keys and back to characters
//   2. Widgets that hold their input back
//   3. The control part: requests, the key path, clicks
//   4. Voids: a backing image and the mouse messages of windows
//   5. Making controls from layouts and records
//   6. What windows, dialogs and scripts ask of controls
//
// A key for a control never reaches the Qt widget from Qt's own event
// handling: it is queued as 1238 for the control, and only the control's
// default processing, after its chain and its window's chain let it go on,
// applies it to the widget from the stand-in's own frame (then 1279 follows
// for edit fields and lists). Clicks and selections Qt makes itself are
// queued as 1275 and 1270. No program code runs inside a Qt handler.

#include "platform/toolkit/Controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/LayoutReader.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/ControlParts.h"
#include "platform/toolkit/internal/Cp1252.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/toolkit/internal/InstanceTree.h"
#include "platform/toolkit/internal/MessageQueue.h"
#include "platform/toolkit/internal/ResourceImages.h"
#include "platform/toolkit/internal/Surfaces.h"
#include "platform/toolkit/internal/WindowParts.h"
#include "platform/windows/User.h"

namespace toolkit {
namespace {

// ---------------------------------------------------------------------------
// 1. Keys

constexpr int32_t kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B, kVkDelete = 0x2E;

// The Qt key of a Windows virtual key (US layout), Key_unknown for none.
int qtKeyOf(int32_t vk) {
    // Letters, digits and function keys run without gaps in both numberings, so an offset is
    // enough: 0x43 is 2 past 0x41 and gives Key_A + 2, which is Key_C.
    if (vk >= 0x41 && vk <= 0x5A) return Qt::Key_A + (vk - 0x41);
    if (vk >= 0x30 && vk <= 0x39) return Qt::Key_0 + (vk - 0x30);
    // Keypad digits share the Qt keys of the top row; qtModifiersOf adds the keypad modifier that
    // tells them apart.
    if (vk >= 0x60 && vk <= 0x69) return Qt::Key_0 + (vk - 0x60);
    if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + (vk - 0x70);
    switch (vk) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0C: return Qt::Key_Clear;
    case 0x0D: return Qt::Key_Return;
    case 0x10: return Qt::Key_Shift;
    case 0x11: return Qt::Key_Control;
    case 0x12: return Qt::Key_Alt;
    case 0x14: return Qt::Key_CapsLock;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    case 0x6A: return Qt::Key_Asterisk;
    case 0x6B: return Qt::Key_Plus;
    case 0x6D: return Qt::Key_Minus;
    case 0x6E: return Qt::Key_Period;
    case 0x6F: return Qt::Key_Slash;
    case 0xBA: return Qt::Key_Semicolon;
    case 0xBB: return Qt::Key_Equal;
    case 0xBC: return Qt::Key_Comma;
    case 0xBD: return Qt::Key_Minus;
    case 0xBE: return Qt::Key_Period;
    case 0xBF: return Qt::Key_Slash;
    case 0xC0: return Qt::Key_QuoteLeft;
    case 0xDB: return Qt::Key_BracketLeft;
    case 0xDC: return Qt::Key_Backslash;
    case 0xDD: return Qt::Key_BracketRight;
    case 0xDE: return Qt::Key_Apostrophe;
    default: return Qt::Key_unknown;
    }
}

// Punctuation keys with their unshifted and shifted characters.
struct PunctuationKey {
    int32_t vk;
    char plain, shifted;
};
constexpr PunctuationKey kPunctuation[] = {
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'}, {0xBE, '.', '>'}, {0xBF, '/', '?'},
    {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
};
// The index is the digit itself, so '!' stands at 1 and ')' at 0. characterOf indexes it by key
// and keyOfCharacter searches it the other way, so the order must not change.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The character a key gives, as the platform's input would carry it.
int32_t characterOf(int32_t vk, int32_t mods) {
    const bool shift = (mods & umod::Shift) != 0;
    // Ctrl with a letter gives its control character: Ctrl+C is 0x43 - 0x40 = 3. Other keys give
    // none with Ctrl. Ctrl together with Alt passes this line and gives the key's ordinary
    // character.
    if ((mods & umod::Ctrl) && !(mods & umod::Alt)) return vk >= 0x41 && vk <= 0x5A ? vk - 0x40 : 0;
    if (vk == kVkBack || vk == kVkTab || vk == kVkReturn || vk == kVkEscape) return vk;
    if (vk == 0x20) return ' ';
    // A letter's virtual key equals its upper-case character, so only the unshifted case needs the
    // 0x20 added: 0x41 becomes 0x61, 'a'.
    if (vk >= 0x41 && vk <= 0x5A) return shift ? vk : vk + 0x20;
    if (vk >= 0x30 && vk <= 0x39) return shift ? kShiftedDigits[vk - 0x30] : vk;
    if (vk >= 0x60 && vk <= 0x69) return '0' + (vk - 0x60);
    for (const PunctuationKey& p : kPunctuation)
        if (p.vk == vk) return static_cast<uint8_t>(shift ? p.shifted : p.plain);
    return 0;
}

// The key that types a character (0 for a character no key types alone,
// which then goes as its character only).
void keyOfCharacter(uint8_t ch, int32_t& vk, int32_t& mods) {
    // Both results are cleared first, so a character no branch knows, such as an accented letter,
    // leaves vk 0. scriptText still queues it with its character, and keyEventOf then builds an
    // event with Key_unknown and that text.
    vk = 0;
    mods = 0;
    if (ch >= 'a' && ch <= 'z') {
        vk = ch - 0x20;
    } else if (ch >= 'A' && ch <= 'Z') {
        vk = ch;
        mods = umod::Shift;
    } else if (ch >= '0' && ch <= '9') {
        vk = ch;
    } else if (ch == ' ') {
        vk = 0x20;
    } else {
        // A shifted digit ends the search at once: '!' is found at d = 1 and gives 0x31 with
        // Shift. What is left is looked up as punctuation, where ':' gives 0xBA with Shift and ';'
        // gives 0xBA alone.
        for (int d = 0; d < 10; ++d)
            if (kShiftedDigits[d] == static_cast<char>(ch)) {
                vk = 0x30 + d;
                mods = umod::Shift;
                return;
            }
        for (const PunctuationKey& p : kPunctuation) {
            if (p.plain == static_cast<char>(ch)) vk = p.vk;
            if (p.shifted == static_cast<char>(ch)) {
                vk = p.vk;
                mods = umod::Shift;
            }
        }
    }
}

Qt::KeyboardModifiers qtModifiersOf(int32_t mods, int32_t vk) {
    Qt::KeyboardModifiers m;
    if (mods & umod::Shift) m |= Qt::ShiftModifier;
    if (mods & umod::Ctrl) m |= Qt::ControlModifier;
    if (mods & umod::Alt) m |= Qt::AltModifier;
    if (vk >= 0x60 && vk <= 0x6F) m |= Qt::KeypadModifier;
    return m;
}

// The Qt event of a key message, as the control's widget is to see it.
QKeyEvent keyEventOf(const UMsg& msg) {
    // Key messages carry the modifiers in p0, the character in p1 and the virtual key in p2, the
    // order in which queueKeyStroke fills them.
    const int32_t vk = static_cast<int32_t>(msg.p2);
    const int32_t mods = static_cast<int32_t>(msg.p0);
    const uint8_t ch = static_cast<uint8_t>(msg.p1 & 0xFF);
    int key = qtKeyOf(vk);
    // Qt names Shift+Tab with a key of its own, so the plain mapping from the virtual key would
    // not match what a widget expects.
    if (key == Qt::Key_Tab && (mods & umod::Shift)) key = Qt::Key_Backtab;
    QString text;
    // Control characters below 0x20 pass unchanged, while the rest go from cp1252 to Unicode,
    // where for instance 0x80 is the euro sign, U+20AC. A zero character leaves the text empty, as
    // for arrow keys.
    if (ch != 0) text = QString(QChar(ch >= 0x20 ? cp1252ToUnicode(ch) : static_cast<char16_t>(ch)));
    return QKeyEvent(msg.type == umsg::KeyDown ? QEvent::KeyPress : QEvent::KeyRelease, key,
                     qtModifiersOf(mods, vk), text);
}

void queueKeyStroke(UId inst, int32_t vk, int32_t mods, int32_t ch) {
    queueMessage(MsgSource::Input, inst, umsg::KeyDown, mods, ch, vk);
    queueMessage(MsgSource::Input, inst, umsg::KeyUp, mods, ch, vk);
}

// '&' marks a mnemonic in captions, "&&" a literal '&': as a label shows it.
QString withoutMnemonics(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // The marker is skipped and the character after it copied without being looked at, which
        // is what keeps the second '&' of a pair. "A&&B" gives "A&B" and "&File" gives "File"; a
        // lone '&' at the very end is dropped.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        else if (caption[i] == '&') continue;
        out += caption[i];
    }
    return fromCp1252(out);
}

// ---------------------------------------------------------------------------
// 2. Widgets

// What every control widget knows: its instance, and whether the key it is
// given now is one the stand-in applies (from its own frame).
struct HeldInput {
    UId inst = 0;
    // True only while ControlPart::apply sends its event. It decides whether Held passes a key to
    // the Qt base class or queues it, so leaving it set would let later keys change the widget
    // without passing the chains.
    bool applying = false;
};

// A Qt control whose keys are held back and queued, whose clicks are refused
// (with a beep) while a modal run of another window is active, and which
// tells the queue when it gets the focus.
template <class Base>
class Held : public Base, public HeldInput {
public:
    template <class... Args>
    explicit Held(UId id, Args&&... args) : Base(std::forward<Args>(args)...) {
        inst = id;
        // Composed text, dropped text and the context menu's paste would each change a field
        // without a key message, so these ways in are closed here.
        this->setAttribute(Qt::WA_InputMethodEnabled, false);
        this->setAcceptDrops(false);
        this->setContextMenuPolicy(Qt::NoContextMenu);
    }

protected:
    // A key applied by the stand-in goes no further than the control, taken
    // or not: it never reaches the window's own key handling a second time.
    void keyPressEvent(QKeyEvent* e) override {
        if (applying) Base::keyPressEvent(e);
        else queueKey(inst, e, true);
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (applying) Base::keyReleaseEvent(e);
        else queueKey(inst, e, false);
        e->accept();
    }
    void focusInEvent(QFocusEvent* e) override {
        Base::focusInEvent(e);
        moveFocus(inst);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (refused(e)) return;
        Base::mousePressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (refused(e)) return;
        Base::mouseDoubleClickEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // No middle-button paste: every change of a field passes the key path.
        if (e->button() == Qt::MiddleButton) return;
        Base::mouseReleaseEvent(e);
    }
    // Tab is a key like any other: the control's default processing moves on.
    bool focusNextPrevChild(bool) override { return false; }

private:
    bool refused(QMouseEvent* e) {
        // The middle button is refused without a beep, and before the modal test, so it stays
        // silent whichever window is running.
        if (e->button() == Qt::MiddleButton) return true;
        if (inputAllowed(inst)) return false;
        MessageBeep(0);
        return true;
    }
};

// ---------------------------------------------------------------------------
// 3. The control part

enum class ControlKind { PushButton, CheckBox, RadioButton, Group, Display, Edit, List, Slider, Void };

// The program's view of a list row. getText and findRow answer from these rows and not from the Qt
// items, so both must be changed together and stay at the same index. An iconPack of 0 means no
// icon.
struct Row {
    std::string text, text2;  // cp1252
    UId iconPack = 0;
};

// ControlPart's members call these functions, which in turn need the finished class, so they are
// declared ahead of it.
class ControlPart;
ControlPart* controlPart(UId inst);
UId windowOf(UId inst);
std::vector<ControlPart*> controlsOf(UId window);
bool press(UId button);
void moveTabFocus(UId window, UId from, int step);

// Push buttons, check boxes and radio buttons share one component, so the component alone does not
// tell the kind. makeControl compares this answer with the record's component before it accepts a
// control.
uint32_t componentOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: return ucomptype::Button;
    case ControlKind::Group: return ucomptype::Box;
    case ControlKind::Display: return ucomptype::Display;
    case ControlKind::Edit: return ucomptype::EditText;
    case ControlKind::List: return ucomptype::List;
    case ControlKind::Slider: return ucomptype::Slider;
    case ControlKind::Void: return ucomptype::Void;
    }
    return 0;
}

int16_t componentNumberOf(uint32_t component) {
    switch (component) {
    case ucomptype::Button: return ucomp::Buttons;
    case ucomptype::Box: return ucomp::Boxes;
    case ucomptype::Display: return ucomp::Displays;
    case ucomptype::EditText: return ucomp::EditTexts;
    case ucomptype::List: return ucomp::Lists;
    case ucomptype::Slider: return ucomp::Sliders;
    default: return ucomp::Voids;
    }
}

// Copies text into the request's buffer (max bytes and a terminator) and
// answers the length copied.
intptr_t copyOut(const std::string& text, intptr_t max, intptr_t buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    // The buffer must have room for max + 1 bytes, because the terminator is not counted: "hello"
    // with max 3 writes "hel" and a zero and answers 3. A max of 0 writes just the terminator.
    if (!out || max < 0) return 0;
    const size_t n = std::min(text.size(), static_cast<size_t>(max));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<intptr_t>(n);
}

// A list shows each text whole: a column is as wide as its widest text (the
// first of two at least as wide as it was made), the last one also fills what
// is left of the list, and texts wider than the list bring a horizontal
// scroll bar rather than being cut. Kept as the list's child; it follows the
// list's viewport as a scroll bar comes and goes.
class ListColumns : public QObject {
public:
    // Being the list's QObject child, this is deleted with the list, and ControlPart::fitRow finds
    // it again among the list's children.
    ListColumns(QTreeWidget* list, int firstWidth) : QObject(list), list_(list), firstWidth_(firstWidth) {
        list->header()->setStretchLastSection(false);
        list->setTextElideMode(Qt::ElideNone);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->viewport()->installEventFilter(this);
        lay();
    }

    // Takes a row's texts into the widths.
    void note(int row) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        if (!item) return;
        widest_.resize(static_cast<size_t>(list_->columnCount()), 0);
        for (int column = 0; column < list_->columnCount(); ++column) {
            // Widths only grow: a cell that later gets a shorter text leaves its column as wide as
            // before. The item must already be in the list, since its index and size hint come
            // from there.
            const int width = list_->sizeHintForIndex(list_->indexFromItem(item, column)).width();
            widest_[static_cast<size_t>(column)] = std::max(widest_[static_cast<size_t>(column)], width);
        }
        lay();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) lay();
        return QObject::eventFilter(watched, event);
    }

private:
    void lay() {
        const int count = list_->columnCount();
        widest_.resize(static_cast<size_t>(count), 0);
        int used = 0;
        for (int column = 0; column < count; ++column) {
            int width = widest_[static_cast<size_t>(column)];
            // Two columns with widest texts 80 and 60, a first width of 100 and a viewport of 300
            // come out as 100 and 200. Were the second text 250 wide, the columns would total 350
            // and the list would scroll. With a single column firstWidth_ plays no part.
            if (column == 0 && count > 1) width = std::max(width, firstWidth_);
            if (column == count - 1) width = std::max(width, list_->viewport()->width() - used);
            // Setting only widths that differ keeps a viewport resize that changes nothing from
            // starting another round of layout.
            if (width != list_->columnWidth(column)) list_->setColumnWidth(column, width);
            used += width;
        }
    }

    QTreeWidget* list_;
    int firstWidth_;
    std::vector<int> widest_;
};

class ControlPart : public InstancePart {
public:
    UId id = 0;
    ControlKind kind = ControlKind::Display;
    // Qt may delete the widget together with its host. The QPointer then turns null, and button(),
    // edit(), list() and slider() answer null as well, so each use has to test for that.
    QPointer<QWidget> widget;
    uint32_t style = 0;        // the creation value of the layout or record
    std::string caption;       // cp1252: buttons, group boxes, displays
    int32_t maxLength = 0;     // edit fields; 0 no limit
    // Kept and reported only: setting it does not change how the button looks.
    int32_t pushState = 0;     // push buttons: the state the program set
    int32_t columns = 1;       // lists
    std::vector<Row> rows;
    // Row last reported, or -1 for none. selectionMoved compares against it so that one selection
    // is told once; it must be brought up to date when rows shift or the program selects.
    int32_t notifiedRow = -1;  // lists: the selected row last told
    // Set while the program itself changes the widget, so that selectionMoved and valueMoved do
    // not report the change as the user's. clicked() needs no such test, because Qt's clicked
    // signal does not follow from setChecked.
    bool programChange = false;

    QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(widget.data()); }
    QLineEdit* edit() const { return qobject_cast<QLineEdit*>(widget.data()); }
    QTreeWidget* list() const { return qobject_cast<QTreeWidget*>(widget.data()); }
    QSlider* slider() const { return qobject_cast<QSlider*>(widget.data()); }
    bool isButton() const {
        return kind == ControlKind::PushButton || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
    }

    // The widget the control's input goes to (a list's mouse: its viewport).
    QWidget* inputWidget(bool mouse) const {
        // In a Qt scroll area the viewport is the widget that receives mouse events, while keys go
        // to the list itself.
        if (mouse && list()) return list()->viewport();
        return widget;
    }

    bool takesTabFocus() const {
        // Visibility is asked relative to the window, so a control counts as a stop even while its
        // window has not been shown yet; one inside a hidden group box does not count.
        return widget && widget->isEnabled() && widget->isVisibleTo(widget->window()) &&
               (widget->focusPolicy() & Qt::TabFocus);
    }

    void takeFocus() override {
        if (widget) widget->setFocus(Qt::OtherFocusReason);
    }

    void hide() override {
        if (widget) widget->hide();
    }

    // Deleting is harmless when Qt has already deleted the widget, as the pointer is null by then.
    void release() override { delete widget.data(); }

    Attr getAttr(Client& c, Instance& self, int32_t attr, void* buffer, int32_t size) override {
        if (attr != uattr::Style || !buffer || size < 4) return Attr::Unsupported;
        std::memcpy(buffer, &style, 4);
        return Attr::Done;
    }

    Attr setAttr(Client& c, Instance& self, int32_t attr, const void* buffer, int32_t size) override {
        if (attr != uattr::Style || !buffer || size < 4) return Attr::Unsupported;
        // Only the stored value changes; the widget is not restyled. The buffer must hold at least
        // 4 bytes, as in getAttr.
        std::memcpy(&style, buffer, 4);
        return Attr::Done;
    }

    UId bubblesTo(const Instance& self, const UMsg& msg) const override {
        // Keys and clicks go on to the window's chain, which is how a window sees what happens in
        // its controls. Other messages end at the control.
        if (msg.type == umsg::KeyDown || msg.type == umsg::KeyUp || msg.type == umsg::Click) return windowOf(self.id);
        return 0;
    }

    bool perform(Client& c, Instance& self, UMsg& msg, intptr_t& result, Notify how) override {
        // The return value says whether the control knows the message, and result is its answer, 1
        // unless a case sets another. A refused row therefore still returns true, with a result of
        // 0.
        result = 1;
        QWidget* w = widget;
        switch (msg.type) {
        case umsg::Enable:
            if (w) w->setEnabled(msg.p1 != 0);
            return true;
        case umsg::Focus:
            moveFocus(self.id);
            takeFocus();
            return true;
        case umsg::Move:
            if (w) w->move(UPointX(msg.p1), UPointY(msg.p1));
            return true;
        case umsg::Show:
            if (w) w->setVisible(msg.p1 != 0);
            return true;
        case umsg::Size:
            // Only a new size (p2 3) means anything to a control: p1 packs
            // its width and height. A void's backing image follows it.
            if (msg.p2 != 3) return false;
            if (w) w->resize(std::max<int>(0, UPointX(msg.p1)), std::max<int>(0, UPointY(msg.p1)));
            // The cast succeeds for a VoidPart, which is also a Surface, and gives null for the
            // other controls.
            if (Surface* s = dynamic_cast<Surface*>(this)) s->ensureImage();
            return true;
        case umsg::SetText: return setText(c, msg, result);
        case umsg::InsertRow: return kind == ControlKind::List && insertRow(c, msg, result);
        // Click sets the state when it is performed on a control, although clicked() and
        // valueMoved() queue the same message type to report what the user did.
        case umsg::Click: return setState(c, msg, result);
        case umsg::GetText: return getText(c, msg, result);
        case umsg::FindRow:
            if (kind != ControlKind::List) return false;
            result = findRow(reinterpret_cast<const char*>(msg.p2));
            return true;
        case umsg::GetState: return getState(result);
        default: return false;
        }
    }

    void defaultProcessing(Instance& self, UMsg& msg) override {
        if (msg.type == umsg::KeyDown || msg.type == umsg::KeyUp) {
            keyDefault(self, msg);
        } else if (msg.type == umsg::Click && kind == ControlKind::PushButton) {
            endNativeRun(self.id);
        }
    }

    // Qt made a change: told to the queue (clicks, selections, values).
    void clicked(bool checked) { queueMessage(MsgSource::Input, id, umsg::Click, 0, checked ? 1 : 0, 0); }

    void selectionMoved() {
        if (programChange || !list()) return;
        // A cleared selection stores -1 without a message, so choosing the same row again
        // afterwards is reported as new.
        const int32_t row = selectedRow();
        if (row == notifiedRow) return;
        notifiedRow = row;
        if (row >= 0) queueMessage(MsgSource::Input, id, umsg::Selected, 0, row, 0);
    }

    void valueMoved(int value) {
        if (!programChange) queueMessage(MsgSource::Input, id, umsg::Click, 0, value, 0);
    }

    int32_t selectedRow() const {
        QTreeWidget* l = list();
        if (!l) return -1;
        const QList<QTreeWidgetItem*> selected = l->selectedItems();
        return selected.isEmpty() ? -1 : static_cast<int32_t>(l->indexOfTopLevelItem(selected.front()));
    }

    void showCaption() {
        // Buttons and group boxes read the '&' marker themselves. A plain label would show it, so
        // its text is stripped first. Edit fields, lists, sliders and voids match no branch and
        // are left alone.
        if (QAbstractButton* b = button()) b->setText(fromCp1252(caption));
        else if (auto* g = qobject_cast<QGroupBox*>(widget.data())) g->setTitle(fromCp1252(caption));
        else if (auto* l = qobject_cast<QLabel*>(widget.data())) l->setText(withoutMnemonics(caption));
    }

private:
    // The message counts as handled: true with a result of 0, and the status tells the caller why.
    bool badRow(Client& c, intptr_t& result) {
        setStatus(c, ustatus::kInstAttr, ucomp::Lists);
        result = 0;
        return true;
    }

    bool setText(Client& c, UMsg& msg, intptr_t& result) {
        const char* text = msg.p2 ? reinterpret_cast<const char*>(msg.p2) : "";
        if (kind == ControlKind::List) {
            if (msg.p1 < 0 || msg.p1 >= static_cast<intptr_t>(rows.size())) return badRow(c, result);
            // A list's SetText changes the second text of row p1; the first is fixed when the row
            // is inserted. The stored row comes first, then the item, then the column width, which
            // is measured from the item.
            rows[msg.p1].text2 = text;
            if (QTreeWidgetItem* item = list() ? list()->topLevelItem(static_cast<int>(msg.p1)) : nullptr) {
                item->setText(1, fromCp1252(text));
                fitRow(static_cast<int>(msg.p1));
            }
            return true;
        }
        if (QLineEdit* e = edit()) {
            // The program's own text is kept whole, even beyond the limit
            // that typing honours.
            e->setText(fromCp1252(text));
            return true;
        }
        if (kind == ControlKind::Void || kind == ControlKind::Slider) return false;
        caption = text;
        showCaption();
        return true;
    }

    bool getText(Client& c, UMsg& msg, intptr_t& result) {
        if (kind == ControlKind::List) {
            auto* cell = reinterpret_cast<UListText*>(msg.p2);
            if (!cell || !cell->buffer || cell->size <= 0) {
                result = 0;
                return true;
            }
            // Emptied before the row and column are checked, so the caller reads an empty string
            // even when the cell is refused.
            cell->buffer[0] = '\0';
            if (cell->row < 0 || cell->row >= static_cast<int32_t>(rows.size()) || cell->column < 0 ||
                cell->column > 1)
                return badRow(c, result);
            const Row& r = rows[static_cast<size_t>(cell->row)];
            // cell->size counts the terminator while copyOut's max does not, hence the 1 taken
            // off. The edit field and caption cases below pass p1 on unchanged, so there the
            // caller's limit already leaves the terminator out.
            result = copyOut(cell->column == 0 ? r.text : r.text2, cell->size - 1,
                             reinterpret_cast<intptr_t>(cell->buffer));
            return true;
        }
        if (QLineEdit* e = edit()) {
            result = copyOut(toCp1252(e->text()), msg.p1, msg.p2);
            return true;
        }
        if (kind == ControlKind::Void || kind == ControlKind::Slider) return false;
        result = copyOut(caption, msg.p1, msg.p2);
        return true;
    }

    void fitRow(int row) {
        if (QTreeWidget* l = list())
            for (QObject* child : l->children())
                if (auto* fit = dynamic_cast<ListColumns*>(child)) fit->note(row);
    }

    bool insertRow(Client& c, UMsg& msg, intptr_t& result) {
        const auto* in = reinterpret_cast<const UListItem*>(msg.p2);
        // -1 appends, and an index equal to the row count does the same: with 3 rows both give 3,
        // while 4 is refused. The index used is the message's result.
        intptr_t at = msg.p1 == -1 ? static_cast<intptr_t>(rows.size()) : msg.p1;
        if (!in || at < 0 || at > static_cast<intptr_t>(rows.size())) return badRow(c, result);
        Row r{in->text ? in->text : "", in->text2 ? in->text2 : "", in->iconPack};
        rows.insert(rows.begin() + at, r);
        if (QTreeWidget* l = list()) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, fromCp1252(r.text));
            if (columns > 1) item->setText(1, fromCp1252(r.text2));
            if (r.iconPack) item->setIcon(0, qtIcon(r.iconPack));
            // Inserting above the selected row moves it without the user's doing: with row 2
            // selected, an insert at 0 makes it row 3. The flag silences signals meanwhile, and
            // notifiedRow takes the new index so that a later signal does not report the same
            // selection again.
            programChange = true;
            l->insertTopLevelItem(static_cast<int>(at), item);
            notifiedRow = selectedRow();
            programChange = false;
            fitRow(static_cast<int>(at));
        }
        result = static_cast<intptr_t>(at);
        return true;
    }

    int32_t findRow(const char* text) const {
        if (!text) return -1;
        // Only the first text is compared, and the lowest row wins among duplicates. -1 means that
        // none matches or that no text was given.
        for (size_t i = 0; i < rows.size(); ++i)
            if (cp1252CompareFolded(rows[i].text.c_str(), text) == 0) return static_cast<int32_t>(i);
        return -1;
    }

    // Program-set state: no click notification, and radio buttons are not
    // unchecked by the stand-in when another one is set.
    bool setState(Client& c, UMsg& msg, intptr_t& result) {
        programChange = true;
        // Clears the flag on every way out, including a refused row. If it stayed set, the user's
        // later selections and slider moves would no longer be reported.
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{programChange};
        switch (kind) {
        case ControlKind::PushButton: pushState = msg.p1 != 0; return true;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            if (QAbstractButton* b = button()) {
                // In an auto-exclusive group Qt unchecks the other buttons when one is checked,
                // and will not uncheck the one that is checked. Switching this off for the moment
                // of the change lets the program set each button freely; the user's clicks keep
                // the exclusive rule.
                const bool exclusive = b->autoExclusive();
                b->setAutoExclusive(false);
                b->setChecked(msg.p1 != 0);
                b->setAutoExclusive(exclusive);
            }
            return true;
        case ControlKind::Edit:
            if (QLineEdit* e = edit()) {
                // An end of 20 or 255 stands for the end of the text, however
                // long; a start is a position.
                const intptr_t length = e->text().size();
                const intptr_t start = std::clamp<intptr_t>(msg.p1, 0, length);
                const intptr_t end = msg.p2 == 20 || msg.p2 == 255 ? length : std::clamp<intptr_t>(msg.p2, 0, length);
                // Qt wants a start and a length, and the two positions may come in either order: 2
                // and 5 or 5 and 2 both select 3 characters from position 2. In a text of 10, a
                // start of 0 with an end of 20 selects all 10.
                e->setSelection(static_cast<int>(std::min(start, end)), static_cast<int>(std::abs(end - start)));
            }
            return true;
        case ControlKind::List: {
            if (msg.p1 < 0 || msg.p1 >= static_cast<intptr_t>(rows.size())) return badRow(c, result);
            if (QTreeWidget* l = list()) l->setCurrentItem(l->topLevelItem(static_cast<int>(msg.p1)));
            // selectionMoved returns early while programChange is set, so the row has to be
            // recorded here; otherwise the next signal would report the program's choice as the
            // user's.
            notifiedRow = static_cast<int32_t>(msg.p1);
            return true;
        }
        case ControlKind::Slider:
            if (QSlider* s = slider()) s->setValue(static_cast<int>(std::clamp<intptr_t>(msg.p1, 0, kUSliderMax)));
            return true;
        default: return false;
        }
    }

    bool getState(intptr_t& result) {
        switch (kind) {
        case ControlKind::PushButton: result = pushState; return true;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton: result = button() && button()->isChecked() ? 1 : 0; return true;
        case ControlKind::Edit: {
            QLineEdit* e = edit();
            intptr_t start = 0, end = 0;
            if (e && e->hasSelectedText()) {
                start = e->selectionStart();
                end = start + e->selectedText().size();
            } else if (e) {
                start = end = e->cursorPosition();
            }
            // The start goes in the low 16 bits and the end above them: a selection from 2 to 5
            // answers 0x50002. Without a selection both are the cursor position, so a cursor at 4
            // answers 0x40004.
            result = start + (end << 16);
            return true;
        }
        case ControlKind::List: result = selectedRow(); return true;
        case ControlKind::Slider: result = slider() ? slider()->value() : 0; return true;
        default: return false;
        }
    }

    // After the chains let the key go on: Return presses the focused push
    // button or the window's default button, Escape its cancel button, Tab
    // moves to the next control; any other key goes to the widget.
    void keyDefault(Instance& self, UMsg& msg) {
        const int32_t vk = static_cast<int32_t>(msg.p2);
        // Other bits are masked off so that they cannot spoil the test for no modifiers that
        // Escape uses below.
        const int32_t mods = static_cast<int32_t>(msg.p0) & (umod::Alt | umod::Ctrl | umod::Shift);
        const bool down = msg.type == umsg::KeyDown;
        const UId window = windowOf(self.id);
        if (vk == kVkReturn && !(mods & (umod::Alt | umod::Ctrl))) {
            if (down && kind == ControlKind::PushButton && button()) {
                button()->click();
                return;
            }
            // Only the key down presses. The matching key up is dropped when the window has a
            // default button, so the widget does not get the release of a Return it never saw.
            // When the press fails, for want of a button or because it is disabled, the key down
            // goes on to the widget. Escape works alike with the cancel button.
            if (down ? press(defaultButtonOf(window)) : defaultButtonOf(window) != 0) return;
        }
        if (vk == kVkEscape && mods == 0 && (down ? press(cancelButtonOf(window)) : cancelButtonOf(window) != 0)) return;
        // Both halves of the Tab stroke end here, and the key down moves the focus. Tab with Ctrl
        // or Alt is not taken and goes to the widget.
        if (vk == kVkTab && !(mods & (umod::Alt | umod::Ctrl))) {
            if (down) moveTabFocus(window, self.id, (mods & umod::Shift) ? -1 : 1);
            return;
        }
        if (!apply(msg)) {
            MessageBeep(0);
            return;
        }
        // Told after the widget has taken the key, so a handler that asks for the text or the
        // selected row gets the new one. A refused key beeps above and is not told.
        if (down && (kind == ControlKind::Edit || kind == ControlKind::List)) {
            const UId inst = self.id;
            notify(Notify::Now, inst, umsg::KeyApplied, msg.p0, msg.p1, msg.p2);
        }
    }

    // Applies the key to the widget. An edit field refuses a key that would
    // take its text beyond the limit (typed or pasted): false.
    bool apply(const UMsg& msg) {
        QWidget* w = widget;
        auto* held = dynamic_cast<HeldInput*>(w);
        // Displays, group boxes and voids are not Held widgets: the key is dropped, but answered
        // as applied so that there is no beep.
        if (!w || !held) return true;
        QLineEdit* e = edit();
        const QString before = e ? e->text() : QString();
        const int cursor = e ? e->cursorPosition() : 0;
        QKeyEvent event = keyEventOf(msg);
        // With the flag on, Held's key handlers hand the event to the Qt base class. With it off,
        // they would queue the same key again and the widget would never change.
        held->applying = true;
        QCoreApplication::sendEvent(w, &event);
        // Qt may delete the widget while it handles the event, so the QPointer is read again
        // instead of using w or held.
        if (QWidget* still = widget) dynamic_cast<HeldInput*>(still)->applying = false;
        // The second comparison lets a text that the program set beyond the limit be shortened.
        // With a limit of 5 and a text of 8, Backspace leaves 7, which is kept, while typing makes
        // 9, which is undone.
        if (e && widget && maxLength > 0 && e->text().size() > maxLength && e->text().size() > before.size()) {
            e->setText(before);
            // setText puts the cursor at the end, so its old position is restored afterwards, not
            // before.
            e->setCursorPosition(cursor);
            return false;
        }
        return true;
    }
};

ControlPart* controlPart(UId inst) {
    Instance* node = findInstance(inst);
    // An instance that is dead or has no part yet answers null, as does one whose part is not a
    // control. Qt signal handlers rely on this, since they keep only the id.
    if (!node || node->life == Instance::Life::Dead || !node->part) return nullptr;
    return dynamic_cast<ControlPart*>(node->part.get());
}

// The window a control lies in: the nearest ancestor that is a window.
UId windowOf(UId inst) {
    for (Instance* node = findInstance(inst); node; node = findInstance(node->parent)) {
        // The search starts above the instance itself, so asking for a window gives an enclosing
        // window and not the window asked about. Group boxes and voids on the way up are passed
        // over; 0 means no window was found.
        if (node->id != inst && framePart(node) && surfaceOf(node->id)) return node->id;
    }
    return 0;
}

void collectControls(UId at, std::vector<ControlPart*>& out) {
    Instance* node = findInstance(at);
    if (!node || node->life != Instance::Life::Alive) return;
    for (UId kid : node->children) {
        // The parent goes into the list before its children. focusedControl depends on this order
        // to find the innermost control, and moveTabFocus walks it as the Tab order.
        if (ControlPart* p = controlPart(kid)) out.push_back(p);
        collectControls(kid, out);
    }
}

// The window's controls in layout order (group boxes before their contents).
std::vector<ControlPart*> controlsOf(UId window) {
    std::vector<ControlPart*> out;
    collectControls(window, out);
    return out;
}

ControlPart* findControl(UId window, int32_t itemId) {
    for (ControlPart* p : controlsOf(window)) {
        Instance* node = findInstance(p->id);
        // When several controls share an item id, the first in layout order is found.
        if (node && node->itemId == itemId) return p;
    }
    return nullptr;
}

// A click on a push button, as the user would make it; false when there is
// no such button or it cannot be pressed now.
bool press(UId button) {
    ControlPart* p = controlPart(button);
    QAbstractButton* b = p ? p->button() : nullptr;
    if (!b || !b->isEnabled()) return false;
    // click() makes Qt emit its clicked signal, whose handler queues the message. True therefore
    // means that the click was queued, not that the program has dealt with it.
    b->click();
    return true;
}

// The control of the window that has the focus (the window's own focus
// widget, active or not), or null.
ControlPart* focusedControl(UId window) {
    FramePart* f = framePart(findInstance(window));
    QWidget* outer = f ? f->outerWidget() : nullptr;
    QWidget* focus = outer ? outer->focusWidget() : nullptr;
    if (!focus) return nullptr;
    // The innermost control holding the focus widget (a radio button, not
    // its group box).
    ControlPart* found = nullptr;
    // The search does not stop at the first match: contents come after their group box in the
    // list, so the last match is the innermost. The ancestor test covers a focus widget that lies
    // inside a control.
    for (ControlPart* p : controlsOf(window))
        if (p->widget && (p->widget == focus || p->widget->isAncestorOf(focus))) found = p;
    return found;
}

void giveFocus(ControlPart* p) {
    // Qt sends a focus event only when the window is active, so the toolkit's focus is moved here
    // as well instead of leaving it to Held::focusInEvent.
    moveFocus(p->id);
    p->widget->setFocus(Qt::TabFocusReason);
}

void moveTabFocus(UId window, UId from, int step) {
    std::vector<ControlPart*> stops;
    for (ControlPart* p : controlsOf(window))
        if (p->takesTabFocus()) stops.push_back(p);
    if (stops.empty()) return;
    auto at = std::find_if(stops.begin(), stops.end(), [&](ControlPart* p) { return p->id == from; });
    const long n = static_cast<long>(stops.size());
    // Adding n keeps the remainder from going negative. With 4 stops, a step of 1 from index 3
    // gives 8 % 4 = 0, and a step of -1 from index 0 gives 3 % 4 = 3. If from is not a stop,
    // forward begins at the first and backward at the last.
    long index = at == stops.end() ? (step > 0 ? 0 : n - 1) : ((at - stops.begin()) + step + n) % n;
    giveFocus(stops[static_cast<size_t>(index)]);
}

// The default and cancel buttons of each layout window that names them.
std::map<UId, std::pair<int32_t, int32_t>>& dialogButtons() {
    static auto* m = new std::map<UId, std::pair<int32_t, int32_t>>;
    return *m;
}

// ---------------------------------------------------------------------------
// 4. Voids

class VoidPart;
VoidPart* voidPart(UId inst);

class VoidWidget : public QWidget {
public:
    explicit VoidWidget(UId inst) : inst_(inst) {
        setMouseTracking(true);
        // Qt does not erase the background for such a widget, so paintEvent has to cover the whole
        // area it is asked to paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override { queueMouse(inst_, e, QEvent::MouseButtonPress); }
    // Qt sends a double click in place of the second press, so it is queued as a press; otherwise
    // the second release would come without one.
    void mouseDoubleClickEvent(QMouseEvent* e) override { queueMouse(inst_, e, QEvent::MouseButtonPress); }
    void mouseReleaseEvent(QMouseEvent* e) override { queueMouse(inst_, e, QEvent::MouseButtonRelease); }
    void mouseMoveEvent(QMouseEvent* e) override { queueMouse(inst_, e, QEvent::MouseMove); }

private:
    UId inst_;
};

// A control that can also be drawn on: the widget shows the Surface's image, and drawing goes to
// that image. Code that needs the drawing side finds it by a cast from ControlPart.
class VoidPart : public ControlPart, public Surface {
public:
    QWidget* imageWidget() const override { return widget; }
    bool isWindow() const override { return true; }

    void release() override {
        // Grafs on the void are closed while its widget still exists; the base class deletes the
        // widget last.
        closeGrafsOf(id);
        forgetLastPress(id);
        ControlPart::release();
    }
};

VoidPart* voidPart(UId inst) {
    Instance* node = findInstance(inst);
    if (!node || node->life == Instance::Life::Dead || !node->part) return nullptr;
    return dynamic_cast<VoidPart*>(node->part.get());
}

void VoidWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    VoidPart* v = voidPart(inst_);
    if (!v) return;
    // A paint can come before the image has followed a new size, so the size is checked first.
    // Source mode replaces pixels instead of blending them, and the fill gives the background
    // colour to any part the image does not cover.
    v->ensureImage();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(e->rect(), QColor::fromRgb(v->background));
    p.drawImage(e->rect().topLeft(), v->image, e->rect());
}

void VoidWidget::resizeEvent(QResizeEvent*) {
    if (VoidPart* v = voidPart(inst_)) v->ensureImage();
}

// ---------------------------------------------------------------------------
// 5. Making controls

// The layout item being built: the creation record of the controls a layout
// makes (the program makes only lists and voids from records of its own).
const LayoutItem* gBuilding = nullptr;

// The widget a control of parent goes in: a window's content, a group box,
// or a void that a page layout is loaded into.
QWidget* hostOf(UId parent) {
    Instance* node = findInstance(parent);
    if (!node || node->life != Instance::Life::Alive) return nullptr;
    // A window is tried first, then a page host, then a group box. Other controls cannot hold
    // controls and answer null, which makeControl reports as a bad id.
    if (framePart(node) && surfaceOf(parent)) return framePart(node)->contentWidget();
    if (QWidget* page = pageHostOf(parent)) return page;
    ControlPart* p = controlPart(parent);
    return p && p->kind == ControlKind::Group ? p->widget.data() : nullptr;
}

ControlKind kindOfItem(LayoutKind kind) {
    switch (kind) {
    case LayoutKind::Button: return ControlKind::PushButton;
    case LayoutKind::CheckBox: return ControlKind::CheckBox;
    case LayoutKind::RadioButton: return ControlKind::RadioButton;
    case LayoutKind::Group: return ControlKind::Group;
    case LayoutKind::Edit: return ControlKind::Edit;
    case LayoutKind::List: return ControlKind::List;
    case LayoutKind::Void: return ControlKind::Void;
    case LayoutKind::Slider: return ControlKind::Slider;
    default: return ControlKind::Display;
    }
}

// What a control is made from, whichever way it comes.
struct ControlDesc {
    ControlKind kind = ControlKind::Display;
    uint32_t style = 0;
    std::string caption;
    URect rect{};
    bool visible = true;
    int32_t maxLength = 0;
    int32_t columns = 1;
    int32_t colWidth = 0;
    bool icons = false;
    bool isDefault = false;
};

std::unique_ptr<ControlPart> makeWidget(const ControlDesc& desc, UId inst, QWidget* host) {
    std::unique_ptr<ControlPart> part =
        desc.kind == ControlKind::Void ? std::make_unique<VoidPart>() : std::make_unique<ControlPart>();
    ControlPart& p = *part;
    p.id = inst;
    p.kind = desc.kind;
    p.style = desc.style;
    p.caption = desc.caption;
    p.maxLength = desc.maxLength;
    p.columns = desc.columns;
    QWidget* w = nullptr;
    switch (desc.kind) {
    case ControlKind::PushButton: {
        auto* b = new Held<QPushButton>(inst, host);
        // Qt would otherwise treat buttons in a dialog as candidates for the default button. Here
        // the layout alone names it, and the Return key is handled by keyDefault.
        b->setAutoDefault(false);
        b->setDefault(desc.isDefault);
        w = b;
        break;
    }
    case ControlKind::CheckBox: w = new Held<QCheckBox>(inst, host); break;
    case ControlKind::RadioButton: w = new Held<QRadioButton>(inst, host); break;
    case ControlKind::Group: w = new QGroupBox(host); break;
    case ControlKind::Display: {
        auto* label = new QLabel(host);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = label;
        break;
    }
    case ControlKind::Edit: {
        // The layout's text is the field's text to start with.
        auto* e = new Held<QLineEdit>(inst, host);
        e->setText(fromCp1252(desc.caption));
        w = e;
        break;
    }
    case ControlKind::List: {
        auto* l = new Held<QTreeWidget>(inst, host);
        l->setColumnCount(desc.columns);
        l->setHeaderHidden(true);
        l->setRootIsDecorated(false);
        l->setUniformRowHeights(true);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setDragEnabled(false);
        l->viewport()->setAcceptDrops(false);
        if (desc.icons) l->setIconSize(QSize(16, 16));
        const int width = desc.rect.right - desc.rect.left;
        // The list owns this object. For two columns without a given width the first gets half the
        // list: a rectangle from 10 to 210 is 200 wide and gives 100. A single column needs no
        // first width.
        new ListColumns(l, desc.columns > 1 ? (desc.colWidth > 0 ? desc.colWidth : width / 2) : 0);
        // The handler keeps the id and looks the part up at each signal, so a signal that comes
        // after the instance has died finds null instead of a dangling pointer. The slider and
        // button handlers below do the same.
        QObject::connect(l, &QTreeWidget::itemSelectionChanged, l, [inst] {
            if (ControlPart* cp = controlPart(inst)) cp->selectionMoved();
        });
        w = l;
        break;
    }
    case ControlKind::Slider: {
        auto* s = new Held<QSlider>(inst, Qt::Horizontal, host);
        s->setRange(0, kUSliderMax);
        QObject::connect(s, &QSlider::valueChanged, s, [inst](int value) {
            if (ControlPart* cp = controlPart(inst)) cp->valueMoved(value);
        });
        w = s;
        break;
    }
    case ControlKind::Void: w = new VoidWidget(inst); w->setParent(host); break;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // Qt emits clicked for the user's clicks and for click(), not for setChecked, so states
        // set by the program through setState are not queued as clicks.
        QObject::connect(b, &QAbstractButton::clicked, b, [inst](bool checked) {
            if (ControlPart* cp = controlPart(inst)) cp->clicked(checked);
        });
    }
    // Displays and group boxes are never Tab stops, and a void sets its own policy in its
    // constructor. The others take the focus both by Tab and by a click.
    if (desc.kind == ControlKind::Group || desc.kind == ControlKind::Display) w->setFocusPolicy(Qt::NoFocus);
    else if (desc.kind != ControlKind::Void) w->setFocusPolicy(Qt::StrongFocus);
    // A rectangle whose right lies left of its left, or whose bottom lies above its top, gives a
    // size of 0 and not a negative one.
    w->setGeometry(desc.rect.left, desc.rect.top, std::max(0, desc.rect.right - desc.rect.left),
                   std::max(0, desc.rect.bottom - desc.rect.top));
    w->setVisible(desc.visible);
    // showCaption finds its target through p.widget, so the widget has to be stored first.
    p.widget = w;
    p.showCaption();
    return part;
}

bool stopHookSet[ucomp::Count] = {};

std::unique_ptr<InstancePart> makeControl(Client& c, Instance& self, const UInstRec& rec) {
    const int16_t number = componentNumberOf(rec.component);
    if (!requireStarted(c, number)) return nullptr;
    // One stop hook serves all controls of a component. It clears the flag when it runs, so that
    // the first control made after a restart hooks up again, and it releases every instance of
    // that component, which for Button means all three button kinds.
    if (!stopHookSet[number]) {
        stopHookSet[number] = true;
        const uint32_t component = rec.component;
        onStop(number, [number, component] {
            stopHookSet[number] = false;
            releaseInstancesOf([component](uint32_t k) { return k == component; });
        });
    }
    ControlDesc desc;
    if (gBuilding && rec.create == gBuilding) {
        const LayoutItem& item = *gBuilding;
        desc.kind = kindOfItem(item.kind);
        desc.style = item.style;
        desc.caption = item.text;
        desc.rect = item.rect;
        desc.visible = item.visible.value_or(true);
        desc.maxLength = item.maxLength;
        desc.columns = item.columns;
        desc.colWidth = item.colWidth;
        desc.icons = item.icons;
        const UId window = windowOf(self.id);
        auto buttons = dialogButtons().find(window);
        // The window's entry must have been made by noteDialogButtons before its controls are
        // built; otherwise the button is not drawn as the default, although Return would still
        // find it later through defaultButtonOf.
        desc.isDefault = item.kind == LayoutKind::Button && buttons != dialogButtons().end() &&
                         buttons->second.first == item.id;
    } else if (rec.component == ucomptype::List && rec.create) {
        const auto* create = static_cast<const UListCreate*>(rec.create);
        // A row holds two texts, so a list has one or two columns.
        if (create->columns < 1 || create->columns > 2) {
            setStatus(c, ustatus::kInstWrongComponent, ucomp::Instances);
            return nullptr;
        }
        desc.kind = ControlKind::List;
        desc.style = create->style;
        desc.rect = create->rect;
        desc.columns = create->columns;
        desc.colWidth = create->colWidth;
        desc.icons = create->icons;
    } else if (rec.component == ucomptype::Void && rec.create) {
        desc.kind = ControlKind::Void;
        desc.rect = static_cast<const UVoidCreate*>(rec.create)->rect;
    } else {
        // Buttons, displays, edit fields, boxes and sliders come from layouts.
        setStatus(c, ustatus::kInstWrongComponent, ucomp::Instances);
        return nullptr;
    }
    QWidget* host = hostOf(self.parent);
    // Two failures share this test: a parent that cannot hold controls is reported as a bad id,
    // and a layout item whose kind does not belong to the record's component as a wrong component.
    if (!host || componentOf(desc.kind) != rec.component) {
        setStatus(c, host ? ustatus::kInstWrongComponent : ustatus::kInstBadId, ucomp::Instances);
        return nullptr;
    }
    std::unique_ptr<ControlPart> part = makeWidget(desc, self.id, host);
    if (auto* v = dynamic_cast<VoidPart*>(part.get())) {
        // A void starts with its window's background colour, which must be set before the image is
        // made. The whole image is then marked invalid, so that the program is asked to draw all
        // of it.
        v->surfaceId = self.id;
        if (Surface* window = surfaceOf(windowOf(self.id))) v->background = window->background;
        v->ensureImage();
        v->invalid = QRegion(v->image.rect());
    }
    return part;
}

}  // namespace

// ---------------------------------------------------------------------------
// 6. What windows, dialogs and scripts ask of controls

void registerControlComponents() {
    for (uint32_t component : {ucomptype::Button, ucomptype::Display, ucomptype::EditText, ucomptype::List,
                               ucomptype::Void, ucomptype::Box, ucomptype::Slider})
        registerComponent(component, makeControl);
}

UId buildLayoutControl(Client& c, UId parent, const LayoutItem& item) {
    // The item being built is put back by the destructor on every way out, so a layout built while
    // another is still under way leaves the outer one's item in place.
    const LayoutItem* outer = gBuilding;
    gBuilding = &item;
    struct Restore {
        const LayoutItem* outer;
        ~Restore() { gBuilding = outer; }
    } restore{outer};
    UInstRec rec{componentOf(kindOfItem(item.kind)), item.userData, &item, static_cast<uint32_t>(item.id)};
    return UINSTCREATE(c, parent, &rec, nullptr, 0);
}

void noteDialogButtons(UId window, int32_t defaultId, int32_t cancelId) {
    auto& buttons = dialogButtons();
    for (auto it = buttons.begin(); it != buttons.end();) {
        // Entries of windows that no longer exist are swept out whenever a new window is noted, so
        // the map does not keep growing. erase answers the next entry, which is why the loop
        // advances only in the other branch.
        if (!findInstance(it->first)) it = buttons.erase(it);
        else ++it;
    }
    buttons[window] = {defaultId, cancelId};
}

bool focusInsideControls(UId window) {
    // The control that last held the focus in this window gets it back; only without one does the
    // first Tab stop take it. False means that the window has no control for the focus.
    if (ControlPart* p = focusedControl(window)) {
        p->widget->setFocus(Qt::ActiveWindowFocusReason);
        moveFocus(p->id);
        return true;
    }
    for (ControlPart* p : controlsOf(window)) {
        if (!p->takesTabFocus()) continue;
        giveFocus(p);
        return true;
    }
    return false;
}

void windowKeyDefault(UId window, int32_t vk, int32_t mods) {
    mods &= umod::Alt | umod::Ctrl | umod::Shift;
    if (vk == kVkReturn && !(mods & (umod::Alt | umod::Ctrl))) press(defaultButtonOf(window));
    else if (vk == kVkEscape && mods == 0) press(cancelButtonOf(window));
    else if (vk == kVkTab && !(mods & (umod::Alt | umod::Ctrl))) moveTabFocus(window, 0, (mods & umod::Shift) ? -1 : 1);
}

// The default button is tried only when the cancel button is missing or disabled, so at most one
// is pressed. False means that neither could be.
bool closeByCancel(UId window) { return press(cancelButtonOf(window)) || press(defaultButtonOf(window)); }

bool pressButton(UId button) { return press(button); }

QWidget* controlInputWidget(UId inst, bool mouse) {
    ControlPart* p = controlPart(inst);
    return p ? p->inputWidget(mouse) : nullptr;
}

int32_t itemIdOf(UId inst) {
    Instance* node = findInstance(inst);
    return node ? node->itemId : 0;
}

namespace {
UId dialogButton(UId window, bool cancel) {
    auto it = dialogButtons().find(window);
    if (it == dialogButtons().end()) return 0;
    const int32_t id = cancel ? it->second.second : it->second.first;
    ControlPart* p = id ? findControl(window, id) : nullptr;
    // An item id that belongs to another kind of control does not count as a button: the answer is
    // 0, as for a window without an entry.
    return p && p->kind == ControlKind::PushButton ? p->id : 0;
}

// The control a scripted action names, with why it cannot take the action.
ControlPart* scriptTarget(UId window, int32_t id, std::string& why) {
    ControlPart* p = findControl(window, id);
    if (!p || !p->widget) {
        why = "no control " + std::to_string(id);
        return nullptr;
    }
    if (!p->widget->isEnabled() || !p->widget->isVisibleTo(p->widget->window())) {
        why = "control " + std::to_string(id) + " is disabled or hidden";
        return nullptr;
    }
    return p;
}
}  // namespace

UId cancelButtonOf(UId window) { return dialogButton(window, true); }
UId defaultButtonOf(UId window) { return dialogButton(window, false); }

bool isPushButton(UId inst) {
    ControlPart* p = controlPart(inst);
    return p && p->kind == ControlKind::PushButton;
}

bool scriptClick(UId window, int32_t id, std::string& why) {
    ControlPart* p = scriptTarget(window, id, why);
    if (!p) return false;
    if (!p->button()) {
        why = "control " + std::to_string(id) + " is not a button";
        return false;
    }
    p->button()->click();
    return true;
}

bool scriptCheck(UId window, int32_t id, bool on, std::string& why) {
    ControlPart* p = scriptTarget(window, id, why);
    if (!p) return false;
    if (p->kind != ControlKind::CheckBox && p->kind != ControlKind::RadioButton) {
        why = "control " + std::to_string(id) + " is not a check box or radio button";
        return false;
    }
    QAbstractButton* b = p->button();
    // A control already in the wanted state is left alone, since a click would turn a check box
    // over. This still counts as success, but queues no message.
    if (b->isChecked() == on) return true;
    // A click on the checked radio button of a group leaves it checked, so the request could not
    // be met and is refused with a reason.
    if (p->kind == ControlKind::RadioButton && !on) {
        why = "radio button " + std::to_string(id) + " is cleared only by choosing another";
        return false;
    }
    b->click();
    return true;
}

bool scriptSelect(UId window, int32_t id, int32_t row, std::string& why) {
    ControlPart* p = scriptTarget(window, id, why);
    if (!p) return false;
    QTreeWidget* l = p->list();
    if (!l) {
        why = "control " + std::to_string(id) + " is not a list";
        return false;
    }
    if (row < 0 || row >= l->topLevelItemCount()) {
        why = "list " + std::to_string(id) + " has no row " + std::to_string(row);
        return false;
    }
    giveFocus(p);
    // programChange is not set here, so the selection is queued as if the user had made it. A row
    // that was already the last one told brings no new message.
    l->setCurrentItem(l->topLevelItem(row));
    return true;
}

bool scriptText(UId window, int32_t id, const std::string& cp1252, std::string& why) {
    ControlPart* p = scriptTarget(window, id, why);
    if (!p) return false;
    QLineEdit* e = p->edit();
    if (!e) {
        why = "control " + std::to_string(id) + " is not an edit field";
        return false;
    }
    // The field's text is chosen, then typed over key by key.
    giveFocus(p);
    // The first key replaces the selected text and the rest follow it; "Ab" queues 0x41 with Shift
    // and then 0x42. An empty text needs the Delete key to clear the field. The keys are only
    // queued, so the field still shows its old text when this returns.
    e->selectAll();
    if (cp1252.empty()) queueKeyStroke(p->id, kVkDelete, 0, 0);
    for (char byte : cp1252) {
        const auto ch = static_cast<uint8_t>(byte);
        int32_t vk = 0, mods = 0;
        keyOfCharacter(ch, vk, mods);
        queueKeyStroke(p->id, vk, mods, ch);
    }
    return true;
}

void scriptKey(UId window, int32_t vk, int32_t mods) {
    ControlPart* p = focusedControl(window);
    // Without a focused control the window gets the stroke itself, and windowKeyDefault can act on
    // Return, Escape and Tab.
    queueKeyStroke(p ? p->id : window, vk, mods, characterOf(vk, mods));
}

}  // namespace toolkit

namespace toolkit::testing {

bool listRowCentre(uint32_t list, int row, int* x, int* y) {
    ControlPart* p = controlPart(list);
    QTreeWidget* l = p ? p->list() : nullptr;
    QTreeWidgetItem* item = l ? l->topLevelItem(row) : nullptr;
    if (!item) return false;
    // The rectangle is in the viewport's coordinates, which fits the widget that
    // controlInputWidget gives for the mouse.
    const QRect r = l->visualItemRect(item);
    *x = r.center().x();
    *y = r.center().y();
    return true;
}

bool listTextWhole(uint32_t list, int row, int column) {
    ControlPart* p = controlPart(list);
    QTreeWidget* l = p ? p->list() : nullptr;
    QTreeWidgetItem* item = l ? l->topLevelItem(row) : nullptr;
    if (!item || column < 0 || column >= l->columnCount()) return false;
    const int text = QFontMetrics(l->font()).horizontalAdvance(item->text(column));
    return l->columnWidth(column) >= text;
}

uint32_t focusedControl(uint32_t window) {
    // The qualified name is needed, because the plain one would find this function, which answers
    // an id and not a part.
    ControlPart* p = toolkit::focusedControl(window);
    return p ? p->id : 0;
}

}  // namespace toolkit::testing
