// Window instances on Qt Widgets: the frame (a sub-window of the
// application's document area, or a frameless top-level window), the content
// widget with its backing image, the scroll bars of a canvas, input
// translation, invalidation and draws, drawing contexts and conversions.
//
// Contents
//   1. Shared frame behaviour (FramePart): geometry, requests, notifications
//   2. Input translation: keys and mouse
//   3. Widgets: content, container, sub-window
//   4. The window part: backing image, canvas, draws
//   5. The calls
//
// Qt event handlers here only turn input into queued messages, keep the
// backing image the size of the content, and copy the image to the screen.
// No program code ever runs inside them.

#include "platform/toolkit/Windows.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/System.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/ControlParts.h"
#include "platform/toolkit/internal/Cp1252.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/toolkit/internal/Caret.h"
#include "platform/toolkit/internal/InstanceTree.h"
#include "platform/toolkit/internal/MessageQueue.h"
#include "platform/toolkit/internal/ResourceImages.h"
#include "platform/toolkit/internal/Surfaces.h"
#include "platform/toolkit/internal/WindowParts.h"

namespace toolkit {

// ---------------------------------------------------------------------------
// 1. Shared frame behaviour

namespace {
// Gives each window instance its Qt widgets and a backing image, and turns what Qt reports into
// toolkit messages. Widgets know their window by id and look the part up at each event, so an
// event for a dead instance finds nothing. Requests change the widgets first, then notifyChanges
// compares the frame with what was last reported and sends the differences. Drawing goes the other
// way: invalid regions gather per surface, takeDueDraws turns one surface's region into draws, and
// endDraw puts the image on screen. The calls at the end enter through begin, which clears the
// status first.
UId gActive = 0;

// QRect's own right() is the last pixel, so the exclusive edge is worked out as left plus width:
// left 10 and width 100 give right 110. Edges beyond 16 bits stop at -32768 or 32767 instead of
// wrapping.
URect toURect(const QRect& r) {
    auto clamp16 = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
    return URect{clamp16(r.left()), clamp16(r.top()), clamp16(r.left() + r.width()), clamp16(r.top() + r.height())};
}

// A count rather than a flag, so that holds can nest: reports flow again only when the outermost
// HoldPlatformReports has gone.
int gHeld = 0;
}  // namespace

// While one of these lives, the Qt handlers for geometry and activation report nothing. Code that
// changes widgets itself holds the reports, then calls notifyChanges or takeStateAsNotified, so
// the half-way states Qt passes through never become messages.
HoldPlatformReports::HoldPlatformReports() { ++gHeld; }
HoldPlatformReports::~HoldPlatformReports() { --gHeld; }
bool platformReportsHeld() { return gHeld > 0; }

// Accepts null, so a lookup can be passed straight in. A dead instance, one without a part and one
// whose part has no frame all answer null.
FramePart* framePart(Instance* node) {
    if (!node || node->life == Instance::Life::Dead || !node->part) return nullptr;
    return dynamic_cast<FramePart*>(node->part.get());
}

// A top-level window answers its frame with the window manager's decorations. A sub-window's
// position is relative to its parent widget and is mapped to the screen, so that both kinds can be
// compared and translated alike.
QRect FramePart::frameOnScreen() const {
    QWidget* outer = outerWidget();
    if (!outer) return QRect();
    if (outer->isWindow()) return outer->frameGeometry();
    QWidget* parent = outer->parentWidget();
    QPoint topLeft = parent ? parent->mapToGlobal(outer->pos()) : outer->pos();
    return QRect(topLeft, outer->size());
}

QRect FramePart::frameInParent() const { return frameOnScreen().translated(-parentOrigin()); }

QSize FramePart::contentSize() const {
    QWidget* content = contentWidget();
    return content ? content->size() : QSize();
}

int32_t FramePart::sizeKind() const {
    QWidget* outer = outerWidget();
    if (!outer) return 0;
    Qt::WindowStates s = outer->windowState();
    if (s & Qt::WindowMinimized) return 1;
    if (s & Qt::WindowMaximized) return 2;
    return 0;
}

// Keeps the last frame seen while the window was neither minimized nor maximized. It must run
// before such a change, since afterwards sizeKind is no longer 0 and the frame is left as it was.
void FramePart::noteNormalFrame() {
    if (sizeKind() == 0) normalFrame_ = frameInParent();
}

QRect FramePart::normalFrameInParent() const {
    if (sizeKind() == 0 || normalFrame_.isNull()) return frameInParent();
    return normalFrame_;
}

// Makes the present state the baseline without sending anything. makeWindow uses it so that the
// placing and first showing of a new window are not reported as a move, a resize or an activation.
void FramePart::takeStateAsNotified() {
    noteNormalFrame();
    notifiedPos_ = frameInParent().topLeft();
    notifiedSize_ = contentSize();
    notifiedKind_ = sizeKind();
    notifiedActive_ = activeWindow() == id;
}

void FramePart::notifyChanges(Notify how) {
    // Everything is worked out first: a notification delivered now may run
    // program code that destroys this window.
    const UId self = id;
    // The new state is also stored before the first notify. A delivered message that leads back
    // into this method then compares against the new state and does not send the same change
    // twice.
    const QPoint pos = frameInParent().topLeft();
    const QSize size = contentSize();
    const int32_t kind = sizeKind();
    const bool active = activeWindow() == id;
    const bool moved = pos != notifiedPos_;
    // Minimizing or maximizing counts as a size change even if the content happens to keep its
    // size, because message 1229 carries the kind as well.
    const bool sized = size != notifiedSize_ || kind != notifiedKind_;
    const bool activated = active != notifiedActive_;
    noteNormalFrame();
    notifiedPos_ = pos;
    notifiedSize_ = size;
    notifiedKind_ = kind;
    notifiedActive_ = active;
    if (moved) notify(how, self, 1228, 0, UPackPoint(static_cast<int16_t>(pos.x()), static_cast<int16_t>(pos.y())), 0);
    if (sized) {
        notify(how, self, 1229, 0,
               UPackPoint(static_cast<int16_t>(size.width()), static_cast<int16_t>(size.height())), kind);
    }
    if (activated) notify(how, self, 1224, 0, active ? 1 : 0, 0);
}

// Answers true when the message was one of the frame's requests, with its outcome in result, and
// false to leave it to the caller. The widget work stands in an inner block so that the hold on
// platform reports has ended before any notification goes out.
bool FramePart::performFrameRequest(Client& c, Instance& self, UMsg& msg, intptr_t& result, Notify how) {
    QWidget* outer = outerWidget();
    const UId inst = self.id;
    switch (msg.type) {
    case 1224:
    case 1230: {
        const bool show = msg.p1 != 0;
        // Message 1224 activates whenever it shows the window, while 1230 does so only with p2
        // equal to 1. A request to hide never activates.
        const bool activate = show && (msg.type == 1224 || msg.p2 == 1);
        {
            HoldPlatformReports hold;
            if (outer) outer->setVisible(show);
            settleLayouts(outer);
            if (activate) activateOnScreen();
        }
        result = 1;
        // Each branch leads to one notifyChanges for this window. setActiveWindow calls it itself,
        // for the window losing the activation and for the one gaining it, so calling it here as
        // well would be redundant.
        if (activate && takesActivation()) {
            setActiveWindow(inst, how);
        } else if (!show && activeWindow() == inst) {
            setActiveWindow(0, how);
        } else {
            notifyChanges(how);
        }
        return true;
    }
    case 1228: {
        {
            HoldPlatformReports hold;
            QPoint to(UPointX(msg.p1), UPointY(msg.p1));
            // The request is in the parent's coordinates. A sub-window moves in those directly,
            // but a top-level one moves in screen coordinates: with the parent's origin at (200,
            // 100), a request for (10, 20) moves it to (210, 120).
            if (outer) outer->move(outer->isWindow() ? to + parentOrigin() : to);
            settleLayouts(outer);
        }
        result = 1;
        notifyChanges(how);
        return true;
    }
    case 1229: {
        {
            HoldPlatformReports hold;
            if (outer && msg.p2 == 3) {
                // The size counts from the frame's left and top to its last
                // pixel, one less than its width and height, as the program
                // gives it: a frame read back and sized again keeps its size.
                outer->resize(std::max<int>(0, UPointX(msg.p1) + 1), std::max<int>(0, UPointY(msg.p1) + 1));
            } else if (outer) {
                // The normal frame is saved before the state changes, so that normalFrameInParent
                // can still answer it while the window is minimized or maximized.
                noteNormalFrame();
                // Both bits are cleared and at most one is set again, so p1 of 1 minimizes, 2
                // maximizes and any other value restores. Other state bits, such as the active
                // one, are kept.
                Qt::WindowStates s = outer->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
                if (msg.p1 == 1) s |= Qt::WindowMinimized;
                if (msg.p1 == 2) s |= Qt::WindowMaximized;
                outer->setWindowState(s);
            }
            settleLayouts(outer);
        }
        result = 1;
        notifyChanges(how);
        return true;
    }
    case 1246: {
        title = msg.p2 ? reinterpret_cast<const char*>(msg.p2) : "";
        if (outer) outer->setWindowTitle(fromCp1252(title.c_str()));
        result = 1;
        notify(how, inst, 1246, 0, 0, reinterpret_cast<intptr_t>(title.c_str()));
        return true;
    }
    case 1321: {
        char* buffer = reinterpret_cast<char*>(msg.p2);
        int32_t max = static_cast<int32_t>(msg.p1);
        if (!buffer || max < 0) {
            result = 0;
            return true;
        }
        // The count leaves out the terminator, so the buffer needs room for max + 1 bytes. With
        // the title "Report" and max 3, the buffer gets "Rep" and a zero at index 3, and the
        // result is 3.
        size_t n = std::min(title.size(), static_cast<size_t>(max));
        std::memcpy(buffer, title.data(), n);
        buffer[n] = '\0';
        result = static_cast<intptr_t>(n);
        return true;
    }
    default: return false;
    }
}

// The attributes here are 32-bit values; a null buffer or one under 4 bytes is answered as
// unsupported. The window state is worked out from the widget at each call and can be read but not
// set, since setFrameAttr takes only the style and the cursor.
InstancePart::Attr FramePart::getFrameAttr(Client& c, int32_t attr, void* buffer, int32_t size) {
    int32_t value = 0;
    switch (attr) {
    case uattr::Style: value = static_cast<int32_t>(style); break;
    case uattr::WindowState: {
        int32_t kind = sizeKind();
        value = (kind == 1 ? 0x20 : 0) | (kind == 2 ? 0x10 : 0);
        break;
    }
    case uattr::Cursor: value = static_cast<int32_t>(cursor); break;
    default: return Attr::Unsupported;
    }
    if (!buffer || size < 4) return Attr::Unsupported;
    std::memcpy(buffer, &value, 4);
    return Attr::Done;
}

// A new style is only recorded, and the widgets stay as they were built. A new cursor shows at
// once on the content widget.
InstancePart::Attr FramePart::setFrameAttr(Client& c, int32_t attr, const void* buffer, int32_t size) {
    if (attr != uattr::Style && attr != uattr::Cursor) return Attr::Unsupported;
    if (!buffer || size < 4) return Attr::Unsupported;
    int32_t value = 0;
    std::memcpy(&value, buffer, 4);
    if (attr == uattr::Style) {
        style = static_cast<uint32_t>(value);
    } else {
        cursor = static_cast<uint32_t>(value);
        if (QWidget* content = contentWidget()) {
            content->setCursor(qtCursor(cursor));
        }
    }
    return Attr::Done;
}

// Forgets the active window once its instance is dead or has no frame, so callers never get the id
// of a window that is gone. Read gActive through this and not directly.
UId activeWindow() {
    if (gActive && !framePart(findInstance(gActive))) gActive = 0;
    return gActive;
}

// With no window manager, or just after another program had the focus, Qt
// may know no active window: a box without an owner would then stand in the
// middle of the screen rather than over the program.
QWidget* dialogOwner() {
    // Tried in order: the window Qt has as active, the top-level window holding the toolkit's
    // active one, then any visible top-level window. Popups and tool tips are passed over because
    // they vanish by themselves and would make poor owners.
    if (QWidget* w = QApplication::activeWindow()) return w;
    if (FramePart* f = framePart(findInstance(activeWindow())))
        if (QWidget* content = f->contentWidget()) return content->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
            return w;
    return nullptr;
}

// Passing 0 leaves no window active. Asking for the window that is active already still runs
// notifyChanges, so a move or resize made in the same request is reported.
void setActiveWindow(UId inst, Notify how) {
    const UId old = activeWindow();
    if (old == inst) {
        if (FramePart* f = framePart(findInstance(inst))) f->notifyChanges(how);
        return;
    }
    // Must come before the old window's notifyChanges, which asks activeWindow() to learn that it
    // has lost the activation.
    gActive = inst;
    if (FramePart* f = framePart(findInstance(old))) f->notifyChanges(how);
    // The new window is looked up only after the old one was notified, because a notification
    // delivered at once may run program code that destroys it.
    if (Instance* node = findInstance(inst)) {
        bringToFront(*node);
        if (FramePart* f = framePart(node)) f->notifyChanges(how);
    }
}

QPoint contentOriginOnScreen(UId inst) {
    FramePart* f = framePart(findInstance(inst));
    QWidget* content = f ? f->contentWidget() : nullptr;
    return content ? content->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
}

// Works from the outside in, since a child's place depends on its parent's final size. Without it,
// sizes read back from a hidden window would be those from before the last change.
void settleLayouts(QWidget* widget) {
    if (!widget) return;
    // A hidden sub-window places its widget only when it is next shown:
    // place it now, inside the frame's decorations.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(widget)) {
        if (QWidget* inner = sub->widget()) inner->setGeometry(sub->contentsRect());
    }
    if (QLayout* layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
    // A hidden scroll area (the main window's document area) places its
    // viewport only on the resize it is told of when shown: it is told now,
    // so that its content reads back at its true size before then.
    if (qobject_cast<QAbstractScrollArea*>(widget) && widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent resized(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resized);
        // Qt would otherwise send the same resize again at the first show. The flag says one is
        // still owed, and it has just been delivered.
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) settleLayouts(child);
}

// ---------------------------------------------------------------------------
// 2. Input translation

namespace {

int32_t modifierMask(Qt::KeyboardModifiers m) {
    int32_t mask = 0;
    if (m & Qt::AltModifier) mask |= umod::Alt;
    if (m & Qt::ControlModifier) mask |= umod::Ctrl;
    if (m & Qt::ShiftModifier) mask |= umod::Shift;
    return mask;
}

// The Windows virtual key of a Qt key on a US layout: the key itself, never
// the character it typed (Shift+9 is 0x39 whatever it gave).
int32_t virtualKey(int key, bool keypad) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x41 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return (keypad ? 0x60 : 0x30) + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
    // Must come before the general table, which has the same Qt keys with their main keyboard
    // codes: Plus is 0x6B on the keypad but 0xBB elsewhere.
    if (keypad) {
        switch (key) {
        case Qt::Key_Asterisk: return 0x6A;
        case Qt::Key_Plus: return 0x6B;
        case Qt::Key_Minus: return 0x6D;
        case Qt::Key_Period:
        case Qt::Key_Comma: return 0x6E;
        case Qt::Key_Slash: return 0x6F;
        default: break;
        }
    }
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Clear: return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Meta: return 0x5B;
    case Qt::Key_Menu: return 0x5D;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_ParenRight: return 0x30;
    case Qt::Key_Exclam: return 0x31;
    case Qt::Key_At: return 0x32;
    case Qt::Key_NumberSign: return 0x33;
    case Qt::Key_Dollar: return 0x34;
    case Qt::Key_Percent: return 0x35;
    case Qt::Key_AsciiCircum: return 0x36;
    case Qt::Key_Ampersand: return 0x37;
    case Qt::Key_Asterisk: return 0x38;
    case Qt::Key_ParenLeft: return 0x39;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 0xDE;
    default: return 0;
    }
}

// Covers the modifiers and locks, the navigation keys from 0x21 to 0x2E, and F1 to F24 at 0x70 to
// 0x87. Keys whose text Qt may fill in anyway, such as Delete, are caught here and carry no
// character.
bool typesNothing(int32_t vk) {
    return (vk >= 0x10 && vk <= 0x14) || (vk >= 0x21 && vk <= 0x2E) || (vk >= 0x70 && vk <= 0x87) ||
           vk == 0x0C || vk == 0x5B || vk == 0x5D || vk == 0x90 || vk == 0x91;
}

// The character a key message carries: Ctrl + a letter gives 1-26, the
// editing keys their control codes, keys that type nothing 0, and any other
// key the cp1252 byte of its text.
int32_t keyCharacter(const QKeyEvent* e, int32_t vk, int32_t mods) {
    // Ctrl+C has key 0x43 and gives 3. With Alt held too the rule does not apply, because AltGr
    // can arrive as Ctrl+Alt and then types a real character.
    if ((mods & umod::Ctrl) && !(mods & umod::Alt) && vk >= 0x41 && vk <= 0x5A) return vk - 0x40;
    switch (vk) {
    case 0x08:
    case 0x09:
    case 0x0D:
    case 0x1B: return vk;
    default: break;
    }
    if (typesNothing(vk)) return 0;
    const QString text = e->text();
    if (text.isEmpty()) return 0;
    uint8_t byte = 0;
    // A character outside the basic plane comes as two UTF-16 units and is joined first, so it is
    // looked up as one character. Whatever has no cp1252 byte gives 0, and only the first
    // character of the text counts.
    char32_t ch = text[0].isHighSurrogate() && text.size() > 1 ? QChar::surrogateToUcs4(text[0], text[1])
                                                                 : text[0].unicode();
    if (!unicodeToCp1252(ch, byte)) return 0;
    return byte;
}

}  // namespace

// Queues 1238 for a press and 1239 for a release, with the modifiers, the character and the
// virtual key, in that order.
void queueKey(UId inst, const QKeyEvent* e, bool press) {
    if (!press && e->isAutoRepeat()) return;  // a held key repeats its key-down only
    const bool keypad = (e->modifiers() & Qt::KeypadModifier) != 0;
    const int32_t vk = virtualKey(e->key(), keypad);
    int32_t mods = modifierMask(e->modifiers());
    // A modifier key counts in its own message as the state after it.
    int32_t own = vk == 0x10 ? umod::Shift : vk == 0x11 ? umod::Ctrl : vk == 0x12 ? umod::Alt : 0;
    // Pressing Shift while Ctrl is held gives 0x12, and releasing it gives 0x02, whichever state
    // Qt put in the event.
    mods = press ? (mods | own) : (mods & ~own);
    noteModifiers(mods);
    queueMessage(MsgSource::Input, inst, press ? 1238 : 1239, mods, keyCharacter(e, vk, mods), vk);
}

namespace {

int32_t buttonBit(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return ubutton::Left;
    case Qt::RightButton: return ubutton::Right;
    case Qt::MiddleButton: return ubutton::Middle;
    default: return 0;
    }
}

int32_t buttonsMask(Qt::MouseButtons bs) {
    int32_t mask = 0;
    if (bs & Qt::LeftButton) mask |= ubutton::Left;
    if (bs & Qt::RightButton) mask |= ubutton::Right;
    if (bs & Qt::MiddleButton) mask |= ubutton::Middle;
    return mask;
}

// The last press, for telling a double click: a second press of the same
// button in the same window within 500 ms and 4 pixels.
struct LastPress {
    UId inst = 0;
    int32_t button = 0;
    uint32_t time = 0;
    QPoint at;
} gLastPress;

constexpr uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;

}  // namespace

// Queues 1243 for a move with a button held, 1244 for one without, 1245 for a release, 1242 for a
// press and 1241 for the second press of a double click. Positions are in the content's pixels.
void queueMouse(UId inst, const QMouseEvent* e, QEvent::Type kind) {
    const QPoint at = e->position().toPoint();
    const intptr_t point = UPackPoint(static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()));
    const int32_t mods = modifierMask(e->modifiers());
    noteModifiers(mods);
    if (kind == QEvent::MouseMove) {
        const int32_t held = buttonsMask(e->buttons());
        // Moves go through a queue call of their own, apart from the presses and releases.
        queueMouseMove(inst, held ? 1243 : 1244, mods, point, held);
        return;
    }
    const int32_t button = buttonBit(e->button());
    if (kind == QEvent::MouseButtonRelease) {
        queueMessage(MsgSource::Input, inst, 1245, mods, point, button);
        return;
    }
    const uint32_t now = clockNow();
    LastPress& last = gLastPress;
    // The times are unsigned, so the difference stays right when the clock wraps round. A second
    // press exactly 500 ms later and 4 pixels away on both axes still counts.
    const bool isDouble = last.inst == inst && last.button == button && now - last.time <= kDoubleClickMs &&
                          std::abs(at.x() - last.at.x()) <= kDoubleClickDistance &&
                          std::abs(at.y() - last.at.y()) <= kDoubleClickDistance;
    if (isDouble) {
        // Forgetting the press makes a third quick click start anew: presses at 0, 200 and 400 ms
        // give 1242, 1241 and 1242.
        last = LastPress{};
    } else {
        last = LastPress{inst, button, now, at};
    }
    queueMessage(MsgSource::Input, inst, isDouble ? 1241 : 1242, mods, point, button);
}

void forgetLastPress(UId inst) {
    if (gLastPress.inst == inst) gLastPress = LastPress{};
}

namespace {

void onPlatformGeometry(UId inst);
void onPlatformActivation(UId inst, bool active);

}  // namespace

// ---------------------------------------------------------------------------
// 3. Widgets

class WindowPart;
WindowPart* windowPart(UId inst);

namespace {

// The content: shows the backing image and turns input into messages.
class ContentWidget : public QWidget {
public:
    explicit ContentWidget(UId inst) : inst_(inst) {
        setFocusPolicy(Qt::StrongFocus);
        // Without tracking, Qt reports moves only while a button is down, and message 1244 would
        // never be queued.
        setMouseTracking(true);
        // Tells Qt not to clear the widget before a paint, which avoids flicker. In return
        // paintEvent has to cover all of the area it is given.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(0, 0);
    }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent* e) override { queueKey(inst_, e, true); }
    void keyReleaseEvent(QKeyEvent* e) override { queueKey(inst_, e, false); }
    void mousePressEvent(QMouseEvent* e) override { queueMouse(inst_, e, QEvent::MouseButtonPress); }
    // Qt's own idea of a double click is passed on as a plain press. queueMouse decides by its own
    // time and distance, so the result does not depend on the desktop's settings.
    void mouseDoubleClickEvent(QMouseEvent* e) override { queueMouse(inst_, e, QEvent::MouseButtonPress); }
    void mouseReleaseEvent(QMouseEvent* e) override { queueMouse(inst_, e, QEvent::MouseButtonRelease); }
    void mouseMoveEvent(QMouseEvent* e) override { queueMouse(inst_, e, QEvent::MouseMove); }
    void wheelEvent(QWheelEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab is a key like any other

private:
    UId inst_;
};

// Holds the content and the canvas's scroll bars; a frameless top-level
// window itself when the window is not a sub-window.
class WindowContainer : public QWidget {
public:
    explicit WindowContainer(UId inst) : inst_(inst) {}

protected:
    void closeEvent(QCloseEvent* e) override {
        // Refusing the event keeps Qt from hiding the window. The program gets message 1233 and
        // may decide otherwise; the default processing of that message is what destroys the
        // window.
        e->ignore();
        queueMessage(MsgSource::Input, inst_, 1233, 0, 0, 0);
    }
    void moveEvent(QMoveEvent*) override {
        // Inside a sub-window the container only moves with the frame around it, and SubWindow
        // reports that move. Reporting from here is for a container that is a window itself.
        if (isWindow()) onPlatformGeometry(inst_);
    }
    void changeEvent(QEvent* e) override {
        if (isWindow() && e->type() == QEvent::ActivationChange) onPlatformActivation(inst_, isActiveWindow());
        if (isWindow() && e->type() == QEvent::WindowStateChange) onPlatformGeometry(inst_);
        QWidget::changeEvent(e);
    }

private:
    UId inst_;
};

class SubWindow : public QMdiSubWindow {
public:
    explicit SubWindow(UId inst) : inst_(inst) {}

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        queueMessage(MsgSource::Input, inst_, 1233, 0, 0, 0);
    }
    void moveEvent(QMoveEvent* e) override {
        QMdiSubWindow::moveEvent(e);
        onPlatformGeometry(inst_);
    }

private:
    UId inst_;
};

}  // namespace

// ---------------------------------------------------------------------------
// 4. The window part

class WindowPart : public FramePart, public Surface {
public:
    QPointer<QWidget> outer;
    QPointer<QWidget> container;
    QPointer<QWidget> content;
    QPointer<QScrollBar> hBar, vBar;
    bool hasCanvas = false;
    UCanvasRec canvas{};
    bool updatingBars = false;

    QWidget* imageWidget() const override { return content; }

    QWidget* outerWidget() const override { return outer; }
    QWidget* contentWidget() const override { return content; }
    // The screen position that frame coordinates count from. For a sub-window it is the corner of
    // the parent widget; for a top-level window it is the content corner of the parent instance,
    // or (0, 0) without one.
    QPoint parentOrigin() const override {
        if (outer && !outer->isWindow()) {
            QWidget* parent = outer->parentWidget();
            return parent ? parent->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
        }
        return parentId ? contentOriginOnScreen(parentId) : QPoint(0, 0);
    }
    const UCanvasRec* canvasRec() const override { return hasCanvas ? &canvas : nullptr; }
    bool isWindow() const override { return true; }
    bool floating() const override { return floats; }
    uint32_t native(const Instance& self) const override { return self.id; }
    bool floats = false;  // a tool window above the document windows

    void activateOnScreen() override {
        if (!outer) return;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(outer.data())) {
            sub->raise();
            if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        } else {
            outer->activateWindow();
        }
        // A window with controls keeps the control that had the focus, or
        // gives it to its first; one without takes the keys itself.
        if (content && !focusInsideControls(id)) content->setFocus();
    }

    void takeFocus() override {
        if (content) content->setFocus();
    }

    void hide() override {
        HoldPlatformReports hold;
        if (outer) outer->hide();
    }

    // Contexts go first, because they hold a pointer to this part's image. Deleting the outer
    // widget also deletes the container, the content and the bars inside it.
    void release() override {
        closeGrafsOf(id);
        if (activeWindow() == id) gActive = 0;
        forgetLastPress(id);
        delete outer.data();
    }

    void defaultProcessing(Instance& self, UMsg& msg) override {
        if (msg.type == 1233) {
            // A native dialog's close box is its cancel button.
            if (self.component == ucomptype::NativeDialog && closeByCancel(self.id)) return;
            Client c;
            // This can free the very instance being processed, so nothing after it may touch self.
            // Local c takes the status, which is dropped.
            UINSTDESTROY(c, self.id, 1);
        } else if (msg.type == 1238) {
            windowKeyDefault(self.id, static_cast<int32_t>(msg.p2), static_cast<int32_t>(msg.p0));
        }
    }

    bool perform(Client& c, Instance& self, UMsg& msg, intptr_t& result, Notify how) override {
        // 1268 scrolls sideways and 1269 up and down. Without a canvas both fall through to
        // performFrameRequest, which does not know them and answers false.
        if ((msg.type == 1268 || msg.type == 1269) && hasCanvas) {
            scroll(msg.type == 1268, static_cast<int32_t>(msg.p1), static_cast<int32_t>(msg.p2));
            result = 1;
            return true;
        }
        return performFrameRequest(c, self, msg, result, how);
    }

    Attr getAttr(Client& c, Instance& self, int32_t attr, void* buffer, int32_t size) override {
        if (attr != uattr::Canvas) return getFrameAttr(c, attr, buffer, size);
        if (!hasCanvas || !buffer || size < static_cast<int32_t>(sizeof(UCanvasRec))) return Attr::Unsupported;
        std::memcpy(buffer, &canvas, sizeof canvas);
        return Attr::Done;
    }

    Attr setAttr(Client& c, Instance& self, int32_t attr, const void* buffer, int32_t size) override {
        if (attr != uattr::Canvas) return setFrameAttr(c, attr, buffer, size);
        if (!hasCanvas || !buffer || size < static_cast<int32_t>(sizeof(UCanvasRec))) return Attr::Unsupported;
        // The whole record is replaced, origin and flags included, so a caller changing one field
        // should read the record first. applyCanvas then sets the On flag again and brings the
        // origin into range.
        std::memcpy(&canvas, buffer, sizeof canvas);
        applyCanvas();
        return Attr::Done;
    }

    // Brings the image to the content's present size. A change of size also changes how much of
    // the canvas is visible, so the ranges of the bars are worked out again.
    void ensureImage() override {
        if (resizeImage()) updateScrollBars();
    }

    // A margin counts only when its flag is set and its value is positive; otherwise it is 0,
    // whatever the record holds.
    int32_t margin(uint32_t bit, int16_t value) const { return (canvas.flags & bit) && value > 0 ? value : 0; }
    bool hasMargins() const {
        return margin(ucanvas::MarginLeft, canvas.marginLeft) || margin(ucanvas::MarginTop, canvas.marginTop) ||
               margin(ucanvas::MarginRight, canvas.marginRight) ||
               margin(ucanvas::MarginBottom, canvas.marginBottom);
    }
    // Scales are 16.16 fixed point, so 0x10000 is 1. A zero or negative scale reads as 1, which
    // also keeps visibleX from dividing by zero.
    UFixed hScale() const { return canvas.hScale > 0 ? canvas.hScale : 0x10000; }
    UFixed vScale() const { return canvas.vScale > 0 ? canvas.vScale : 0x10000; }

    // The content less the margins, in window coordinates.
    QRect canvasArea() const {
        const int ml = margin(ucanvas::MarginLeft, canvas.marginLeft);
        const int mt = margin(ucanvas::MarginTop, canvas.marginTop);
        const int mr = margin(ucanvas::MarginRight, canvas.marginRight);
        const int mb = margin(ucanvas::MarginBottom, canvas.marginBottom);
        const QSize size = content ? content->size() : QSize();
        // A content of 400 by 300 with a left margin of 30 and a top margin of 20 leaves 370 by
        // 280 at (30, 20). Margins larger than the content give an empty area, never a negative
        // size.
        return QRect(ml, mt, std::max(0, size.width() - ml - mr), std::max(0, size.height() - mt - mb));
    }

    // The visible canvas size in canvas units.
    int32_t visibleX() const { return static_cast<int32_t>((static_cast<int64_t>(canvasArea().width()) << 16) / hScale()); }
    int32_t visibleY() const { return static_cast<int32_t>((static_cast<int64_t>(canvasArea().height()) << 16) / vScale()); }

    // The origin stops where the last part of the canvas fills the view: extent 1000 with 300
    // visible allows 0 to 700. A canvas smaller than the view stays at 0.
    void clampOrigin() {
        canvas.originX = std::clamp(canvas.originX, 0, std::max(0, canvas.extentX - visibleX()));
        canvas.originY = std::clamp(canvas.originY, 0, std::max(0, canvas.extentY - visibleY()));
    }

    void applyCanvas() {
        canvas.flags |= ucanvas::On;
        updateScrollBars();
        clampOrigin();
        // Needed a second time because the clamp may have moved the origin, and the bars must show
        // the clamped value.
        updateScrollBars();
        invalidateAll();
    }

    void invalidateAll() {
        ensureImage();
        invalid |= QRegion(image.rect());
    }

    // Codes 1 and 2 go back and on by a line, 3 and 4 by a jump, and 5 goes to the position given;
    // others leave the origin alone. A jump not set in the canvas is one full view.
    void scroll(bool horizontal, int32_t code, int32_t position) {
        int32_t& origin = horizontal ? canvas.originX : canvas.originY;
        const int32_t line = horizontal ? canvas.incX : canvas.incY;
        const int32_t visible = horizontal ? visibleX() : visibleY();
        const int32_t jump = (horizontal ? canvas.jumpX : canvas.jumpY) > 0 ? (horizontal ? canvas.jumpX : canvas.jumpY)
                                                                           : visible;
        const int32_t before = origin;
        switch (code) {
        case 1: origin -= line; break;
        case 2: origin += line; break;
        case 3: origin -= jump; break;
        case 4: origin += jump; break;
        case 5: origin = position; break;
        default: break;
        }
        clampOrigin();
        updateScrollBars();
        // At either end the clamp undoes the step and nothing is redrawn. With a maximum of 700, a
        // line on from 700 returns to 700.
        if (origin != before) invalidateAll();
    }

    void updateScrollBars() {
        if (!hBar || !vBar) return;
        // setRange and setValue make the bars emit valueChanged. The flag tells barMoved that the
        // program and not the user moved them; otherwise each update would come back as a scroll
        // and redraw everything.
        updatingBars = true;
        const bool h = hasCanvas && (canvas.flags & ucanvas::HScrollBar);
        const bool v = hasCanvas && (canvas.flags & ucanvas::VScrollBar);
        hBar->setVisible(h);
        vBar->setVisible(v);
        if (hasCanvas) {
            hBar->setRange(0, std::max(0, canvas.extentX - visibleX()));
            // The page step follows the same rule as a jump in scroll, so a click in the bar's
            // trough and codes 3 and 4 move equally far. Steps are at least 1, as a step of 0
            // would leave the bar's arrows dead.
            hBar->setPageStep(std::max(1, canvas.jumpX > 0 ? canvas.jumpX : visibleX()));
            hBar->setSingleStep(std::max(1, canvas.incX));
            hBar->setValue(canvas.originX);
            vBar->setRange(0, std::max(0, canvas.extentY - visibleY()));
            vBar->setPageStep(std::max(1, canvas.jumpY > 0 ? canvas.jumpY : visibleY()));
            vBar->setSingleStep(std::max(1, canvas.incY));
            vBar->setValue(canvas.originY);
        }
        updatingBars = false;
    }

    // The wheel scrolls a canvas as its scroll bars do, by lines: three for
    // each step of the wheel (120 of its units; smaller turns add up),
    // vertically, or horizontally for a sideways wheel or with Shift. It
    // answers whether the window has a canvas to scroll.
    bool wheel(QPoint angle, bool shift) {
        if (!hasCanvas) return false;
        if (shift && angle.x() == 0) angle = QPoint(angle.y(), 0);
        wheelRest += angle;
        for (bool horizontal : {true, false}) {
            int& rest = horizontal ? wheelRest.rx() : wheelRest.ry();
            const int steps = rest / kWheelStep;
            // Division drops the fraction towards zero, so the remainder keeps its sign and waits
            // for the next turn. A turn of 200 scrolls 3 lines and leaves 80; another 40 completes
            // the next step.
            rest -= steps * kWheelStep;
            // Turning the wheel away from the user shows what lies above.
            const int32_t code = steps > 0 ? 1 : 2;
            for (int n = 0; n < std::abs(steps) * kLinesPerWheelStep; ++n) scroll(horizontal, code, 0);
        }
        return true;
    }
    static constexpr int kWheelStep = 120, kLinesPerWheelStep = 3;
    QPoint wheelRest;

    // A user scroll: the origin follows the bar and everything is redrawn.
    void barMoved(bool horizontal, int value) {
        if (updatingBars) return;
        (horizontal ? canvas.originX : canvas.originY) = value;
        clampOrigin();
        invalidateAll();
    }

    // With canvasMapped, the context draws in canvas units: the canvas origin lands on the corner
    // of the canvas area, scaled. Otherwise, or without a canvas, it draws in window pixels.
    std::unique_ptr<Graf> newGraf(bool canvasMapped, const QRegion& clip) {
        auto g = plainGraf(clip);
        if (canvasMapped && hasCanvas) {
            const QRect area = canvasArea();
            g->offsetX = area.left();
            g->offsetY = area.top();
            g->originX = canvas.originX;
            g->originY = canvas.originY;
            g->hScale = hScale();
            g->vScale = vScale();
        }
        return g;
    }

    // The draws of the invalid region: the background first, then the
    // content draw and the margin draw.
    void prepareDraws(const QRegion& region, std::vector<DrawSlot>& out) override {
        if (!hasCanvas) {
            Surface::prepareDraws(region, out);
            return;
        }
        {
            QPainter p(&image);
            for (const QRect& r : region) p.fillRect(r, QColor::fromRgb(background));
        }
        const QRect area = canvasArea();
        const QRegion inside = region & QRegion(area);
        // One invalid region can give two draws, flagged 0x1 for the content and 0x2 for the
        // margins. They have contexts of their own because the content is mapped to the canvas and
        // the margins are not.
        if (!inside.isEmpty()) out.push_back(makeDraw(newGraf(true, inside), 0x1, inside));
        if (hasMargins()) {
            const QRegion margins = region - QRegion(area);
            if (!margins.isEmpty()) out.push_back(makeDraw(newGraf(false, margins), 0x2, margins));
        }
        // Nothing to draw but the background: show it all the same.
        if (out.empty()) showDrawing();
    }

    UId openContext(int32_t flag) override {
        ensureImage();
        // Flag 0 on a canvas window gives canvas units clipped to the area inside the margins. Any
        // other flag gives window pixels over the whole image.
        const bool canvasMapped = flag == 0 && hasCanvas;
        const QRegion clip = canvasMapped ? QRegion(canvasArea()) : QRegion(image.rect());
        return openGraf(newGraf(canvasMapped, clip));
    }

    UId parentId = 0;
};

WindowPart* windowPart(UId inst) {
    Instance* node = findInstance(inst);
    if (!node || node->life == Instance::Life::Dead || !node->part) return nullptr;
    return dynamic_cast<WindowPart*>(node->part.get());
}

Surface* surfaceOf(UId inst) {
    Instance* node = findInstance(inst);
    if (!node || node->life == Instance::Life::Dead || !node->part) return nullptr;
    return dynamic_cast<Surface*>(node->part.get());
}

// Answers whether the image changed. The old picture is kept at the top left and only what is new
// becomes invalid: growing from 100 by 50 to 120 by 50 invalidates the 20 columns at the right,
// and shrinking invalidates nothing.
bool Surface::resizeImage() {
    QWidget* widget = imageWidget();
    QSize want = widget ? widget->size() : QSize(0, 0);
    if (want.width() < 0 || want.height() < 0) want = QSize(0, 0);
    if (image.size() == want) return false;
    QImage fresh(want, QImage::Format_RGB32);
    fresh.fill(background);
    if (!image.isNull()) {
        QPainter p(&fresh);
        p.drawImage(0, 0, image);
    }
    invalid |= QRegion(fresh.rect()) - QRegion(image.rect());
    // The new picture moves into the same member, so the pointers that open contexts hold to it
    // stay good across a resize.
    image = std::move(fresh);
    return true;
}

// Covers the surface in its own pixels. The context points at the surface's image without owning
// it, so it must be closed before the surface goes.
std::unique_ptr<Graf> Surface::plainGraf(const QRegion& clip) {
    auto g = std::make_unique<Graf>();
    g->kind = GrafKind::Window;
    g->owner = surfaceId;
    g->image = &image;
    g->baseClip = clip;
    g->clip = clip;
    return g;
}

DrawSlot Surface::makeDraw(std::unique_ptr<Graf> g, int32_t flags, const QRegion& clip) {
    // Marks the context as belonging to a draw. UWNDCLOSEDC refuses such a context, which endDraw
    // closes.
    g->drawMessage = true;
    DrawSlot slot;
    slot.inst = surfaceId;
    slot.graf = openGraf(std::move(g));
    slot.rec.flags = flags;
    slot.rec.rect = toURect(clip.boundingRect());
    // Paired with the decrement in endDraw. While the count is above 0, takeDueDraws and
    // UWNDUPDATE leave the surface alone, so its draws never overlap.
    ++drawsOpen;
    return slot;
}

void Surface::prepareDraws(const QRegion& region, std::vector<DrawSlot>& out) {
    {
        QPainter p(&image);
        for (const QRect& r : region) p.fillRect(r, QColor::fromRgb(background));
    }
    out.push_back(makeDraw(plainGraf(region), 0x1, region));
}

UId Surface::openContext(int32_t flag) {
    (void)flag;
    ensureImage();
    return openGraf(plainGraf(QRegion(image.rect())));
}

// Only asks Qt for a repaint. The image is copied to the screen later, in paintEvent.
void Surface::showDrawing() const {
    if (QWidget* widget = imageWidget()) widget->update();
}

namespace {

void ContentWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    WindowPart* w = windowPart(inst_);
    if (!w) {
        p.fillRect(e->rect(), Qt::white);
        return;
    }
    w->ensureImage();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(e->rect(), QColor::fromRgb(w->background));
    // Copies the same rectangle from the image, whose pixels match the widget's one to one. The
    // fill before it covers any part the image does not reach, and the caret goes on top without
    // entering the image.
    p.drawImage(e->rect().topLeft(), w->image, e->rect());
    paintCaret(p, inst_, false);
}

void ContentWidget::resizeEvent(QResizeEvent*) {
    if (WindowPart* w = windowPart(inst_)) w->ensureImage();
    onPlatformGeometry(inst_);
}

void ContentWidget::wheelEvent(QWheelEvent* e) {
    WindowPart* w = windowPart(inst_);
    if (w && w->wheel(e->angleDelta(), (e->modifiers() & Qt::ShiftModifier) != 0)) {
        e->accept();
    } else {
        e->ignore();
    }
}

// Notifications from Qt handlers are queued and not delivered at once, since delivery would run
// program code inside the handler. Under a hold the event is dropped, as whoever holds the reports
// takes the state in afterwards.
void onPlatformGeometry(UId inst) {
    WindowPart* w = windowPart(inst);
    if (!w || platformReportsHeld()) return;
    w->notifyChanges(Notify::Queued);
}

void onPlatformActivation(UId inst, bool active) {
    WindowPart* w = windowPart(inst);
    if (!w || platformReportsHeld()) return;
    if (active) {
        // When the focus passes between two windows, the old one's loss may arrive after the new
        // one's gain. The loss clears the activation only if that window still has it, so the
        // newcomer is not undone.
        setActiveWindow(inst, Notify::Queued);
    } else if (activeWindow() == inst) {
        setActiveWindow(0, Notify::Queued);
    }
}

constexpr int16_t kComp = ucomp::Windows;

// Default frames of windows made without one: sub-windows cascade.
int gCascade = 0;

// Builds the widgets and the part but sends no message. A null answer means failure, with the
// status set.
std::unique_ptr<InstancePart> makeWindow(Client& c, Instance& self, const UInstRec& rec) {
    const auto* create = static_cast<const UWndCreate*>(rec.create);
    if (!create) {
        setStatus(c, ustatus::kInstWrongComponent, ucomp::Instances);
        return nullptr;
    }
    auto part = std::make_unique<WindowPart>();
    WindowPart& w = *part;
    w.id = self.id;
    w.surfaceId = self.id;
    w.parentId = self.parent;
    w.style = create->style;
    w.cursor = create->cursor;
    w.title = create->title ? create->title : "";
    w.hasCanvas = (create->style & uwndstyle::Canvas) != 0;
    if (w.hasCanvas) {
        w.canvas = create->canvas;
        // A canvas window always carries the On flag, whatever the caller's record says.
        w.canvas.flags |= ucanvas::On;
    }

    const UId inst = self.id;
    auto* container = new WindowContainer(inst);
    auto* grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto* content = new ContentWidget(inst);
    auto* hBar = new QScrollBar(Qt::Horizontal, container);
    auto* vBar = new QScrollBar(Qt::Vertical, container);
    hBar->hide();
    vBar->hide();
    grid->addWidget(content, 0, 0);
    grid->addWidget(vBar, 0, 1);
    grid->addWidget(hBar, 1, 0);
    // The handlers keep the id and not the part, and look it up each time, so a signal that comes
    // after the part is gone does nothing.
    QObject::connect(hBar, &QScrollBar::valueChanged, container, [inst](int v) {
        if (WindowPart* wp = windowPart(inst)) wp->barMoved(true, v);
    });
    QObject::connect(vBar, &QScrollBar::valueChanged, container, [inst](int v) {
        if (WindowPart* wp = windowPart(inst)) wp->barMoved(false, v);
    });
    w.container = container;
    w.content = content;
    w.hBar = hBar;
    w.vBar = vBar;
    content->setCursor(qtCursor(w.cursor));

    const URect& f = create->frame;
    // A frame of four zeros means that the caller gave none. Any other frame is taken as it
    // stands, in the parent's coordinates.
    const bool noFrame = f.left == 0 && f.top == 0 && f.right == 0 && f.bottom == 0;
    QMdiArea* area = applicationArea();
    const bool parentIsApp = self.parent == applicationInstance();
    // Layout dialogs and the floating palette are windows of their own.
    const bool ownWindow = create->flags & (ulayoutwnd::Dialog | ulayoutwnd::Floating);
    w.floats = create->flags & ulayoutwnd::Floating;
    // Dialog faces are in the system face colour.
    if (create->flags & ulayoutwnd::Dialog) w.background = qRgb(240, 240, 240);
    if (w.floats) bringToFront(self);
    // A sub-window needs all four: no dialog or floating flag, a title bar, a document area, and
    // the application as parent. Everything else becomes a top-level window.
    if (!ownWindow && (create->style & uwndstyle::TitleBar) && area && parentIsApp) {
        auto* sub = new SubWindow(inst);
        // The part deletes the sub-window in release. If Qt deleted it on close as well, the
        // window could vanish while its instance lives on.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->setWidget(container);
        area->addSubWindow(sub);
        sub->hide();
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub,
                         [inst](Qt::WindowStates before, Qt::WindowStates now) {
                             // The exclusive or leaves the bits that changed, so a change of
                             // another state does not send the activation or the geometry again.
                             if ((before ^ now) & Qt::WindowActive) {
                                 onPlatformActivation(inst, (now & Qt::WindowActive) != 0);
                             }
                             if ((before ^ now) & (Qt::WindowMinimized | Qt::WindowMaximized)) {
                                 onPlatformGeometry(inst);
                             }
                         });
        // The third window without a frame opens at (48, 48), and the eleventh is back at (0, 0).
        // The corner passed to QRect is the last pixel, hence the minus 1: left 10 and right 110
        // make a width of 100.
        QRect frame = noFrame ? QRect(24 * (gCascade % 10), 24 * (gCascade % 10), 480, 320)
                              : QRect(QPoint(f.left, f.top), QPoint(f.right - 1, f.bottom - 1));
        if (noFrame) ++gCascade;
        sub->setGeometry(frame);
        w.outer = sub;
    } else {
        const Qt::WindowFlags kind = w.floats ? Qt::Tool
                                     : ownWindow ? Qt::Dialog
                                                 : Qt::Window | Qt::FramelessWindowHint;
        // With a document area, a dialog or floating window belongs to the main window and so
        // stays above it.
        if (ownWindow && area) container->setParent(area->window(), kind);
        else container->setWindowFlags(kind);
        QRect frame = noFrame ? QRect(100, 100, 400, 300) : QRect(QPoint(f.left, f.top), QPoint(f.right - 1, f.bottom - 1));
        container->setGeometry(frame.translated(w.parentOrigin()));
        w.outer = container;
    }
    w.outer->setWindowTitle(fromCp1252(w.title.c_str()));
    if (create->iconPack) w.outer->setWindowIcon(qtIcon(create->iconPack));
    w.outer->setMinimumSize(0, 0);
    // The layout has to be settled before ensureImage, which takes its size from the content
    // widget. The whole image then starts out invalid, so the first draw covers everything.
    settleLayouts(w.outer);
    w.ensureImage();
    w.invalid = QRegion(w.image.rect());
    if (w.hasCanvas) {
        w.clampOrigin();
        w.updateScrollBars();
    }
    w.takeStateAsNotified();
    if (create->style & (uwndstyle::Visible | uwndstyle::VisibleToo)) {
        // Showing makes Qt report moves, sizes and activation. They are held back, and the
        // resulting state is taken as known.
        HoldPlatformReports hold;
        w.outer->show();
        settleLayouts(w.outer);
        w.takeStateAsNotified();
    }
    return part;
}

bool stopHookSet = false;

// Every call starts here: the status is cleared, the toolkit must be started, and a failure set
// for testing may be raised. On false the caller returns at once with the status already set.
bool begin(Client& c, const char* call) {
    clearStatus(c);
    if (!requireStarted(c, kComp)) return false;
    return !injectedFailure(c, call, kComp);
}

// The surface of inst; 5121 for no instance, 7169 for one that is not a
// window or void.
Surface* requireSurface(Client& c, UId inst) {
    Instance* node = requireInstance(c, inst, ucomp::Instances);
    if (!node) return nullptr;
    Surface* w = node->part ? dynamic_cast<Surface*>(node->part.get()) : nullptr;
    if (!w) setStatus(c, ustatus::kWndNoContext, kComp);
    return w;
}

// Bit 0x1000 of a code makes no difference to which coordinates are meant, so it is masked off
// before comparing.
int32_t plainCode(int32_t code) { return code & ~0x1000; }
bool validCode(int32_t code) {
    code = plainCode(code);
    return code == ucoord::Content || code == ucoord::Parent || code == ucoord::Screen || code == ucoord::Canvas;
}

struct Point32 {
    int64_t x, y;
};

// A point in the code's coordinates turned into content coordinates, and back.
void toContent(const FramePart& f, const WindowPart* w, int32_t code, Point32& p) {
    const QPoint origin = f.contentWidget() ? f.contentWidget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    switch (plainCode(code)) {
    case ucoord::Parent: {
        const QPoint parent = f.parentOrigin();
        p.x += parent.x() - origin.x();
        p.y += parent.y() - origin.y();
        break;
    }
    case ucoord::Screen:
        p.x -= origin.x();
        p.y -= origin.y();
        break;
    case ucoord::Canvas: {
        const QRect area = w->canvasArea();
        // At scale 1, with the canvas origin at 10 and the area starting at pixel 20, canvas x 15
        // lands on pixel 25. fromContent does the reverse and takes 25 back to 15.
        p.x = area.left() + scaleFloor(p.x - w->canvas.originX, w->hScale());
        p.y = area.top() + scaleFloor(p.y - w->canvas.originY, w->vScale());
        break;
    }
    default: break;
    }
}

void fromContent(const FramePart& f, const WindowPart* w, int32_t code, Point32& p) {
    const QPoint origin = f.contentWidget() ? f.contentWidget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    switch (plainCode(code)) {
    case ucoord::Parent: {
        const QPoint parent = f.parentOrigin();
        p.x -= parent.x() - origin.x();
        p.y -= parent.y() - origin.y();
        break;
    }
    case ucoord::Screen:
        p.x += origin.x();
        p.y += origin.y();
        break;
    case ucoord::Canvas: {
        const QRect area = w->canvasArea();
        p.x = w->canvas.originX + unscaleCeil(p.x - area.left(), w->hScale());
        p.y = w->canvas.originY + unscaleCeil(p.y - area.top(), w->vScale());
        break;
    }
    default: break;
    }
}

// The sums are made in 64 bits and cut to the 16-bit range only at the end, so 40000 becomes 32767
// and does not wrap to a negative number.
int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

void convertRect(const FramePart& f, const WindowPart* w, URect& rect, int32_t from, int32_t to) {
    Point32 a{rect.left, rect.top}, b{rect.right, rect.bottom};
    toContent(f, w, from, a);
    fromContent(f, w, to, a);
    toContent(f, w, from, b);
    fromContent(f, w, to, b);
    // The corners are converted one by one and then put in order, so a rectangle given with its
    // edges swapped comes out with left before right and top before bottom.
    rect.left = clamp16(std::min(a.x, b.x));
    rect.right = clamp16(std::max(a.x, b.x));
    rect.top = clamp16(std::min(a.y, b.y));
    rect.bottom = clamp16(std::max(a.y, b.y));
}

// Checks the codes and finds the frame; 7170, 7171.
FramePart* conversionPart(Client& c, UId inst, int32_t from, int32_t to, const WindowPart** w) {
    Instance* node = requireInstance(c, inst, ucomp::Instances);
    if (!node) return nullptr;
    FramePart* f = framePart(node);
    if (!f) {
        setStatus(c, ustatus::kWndNoContext, kComp);
        return nullptr;
    }
    if (!validCode(from) || !validCode(to)) {
        setStatus(c, ustatus::kWndBadCoord, kComp);
        return nullptr;
    }
    *w = dynamic_cast<const WindowPart*>(f);
    if ((plainCode(from) == ucoord::Canvas || plainCode(to) == ucoord::Canvas) && !(*w && (*w)->hasCanvas)) {
        setStatus(c, ustatus::kWndNoCanvas, kComp);
        return nullptr;
    }
    return f;
}

}  // namespace

void registerWindowComponent() {
    // Native dialogs are windows made from their own resources.
    for (uint32_t component : {ucomptype::Window, ucomptype::NativeDialog}) {
        registerComponent(component, [](Client& c, Instance& self, const UInstRec& rec) {
            if (!requireStarted(c, kComp)) return std::unique_ptr<InstancePart>();
            if (!stopHookSet) {
                // The stop hook is registered with the first window and not at start-up. It clears
                // the flag when it runs, so that windows made after another start register it
                // again.
                stopHookSet = true;
                onStop(kComp, [] {
                    stopHookSet = false;
                    releaseInstancesOf([](uint32_t component) {
                        return component == ucomptype::Window || component == ucomptype::NativeDialog;
                    });
                });
            }
            return makeWindow(c, self, rec);
        });
    }
}

// Takes the draws of one surface per call, the first in instance order with something invalid, or
// only onlyInst when that is not 0. The caller must run each slot and pass it to endDraw, or the
// surface is never drawn again.
bool takeDueDraws(UId onlyInst, std::vector<DrawSlot>& out) {
    for (Instance* node : instancesInOrder()) {
        if (onlyInst && node->id != onlyInst) continue;
        if (node->life != Instance::Life::Alive || !node->part) continue;
        auto* w = dynamic_cast<Surface*>(node->part.get());
        if (!w || w->drawsOpen > 0 || !w->imageWidget()) continue;
        w->ensureImage();
        QRegion region = w->invalid & QRegion(w->image.rect());
        // Cleared before the draws are run, so that whatever a filter invalidates while drawing is
        // kept for the next round.
        w->invalid = QRegion();
        if (region.isEmpty()) continue;
        w->prepareDraws(region, out);
        return true;
    }
    return false;
}

// The window may have been destroyed by its own draw, so the surface is looked up afresh. The
// context is closed in either case.
void endDraw(const DrawSlot& slot) {
    closeGraf(slot.graf);
    if (Surface* w = surfaceOf(slot.inst)) {
        w->drawsOpen = std::max(0, w->drawsOpen - 1);
        w->showDrawing();
    }
}

}  // namespace toolkit

namespace toolkit::testing {
uint32_t lastCursor(UId inst) {
    FramePart* f = framePart(findInstance(inst));
    return f ? f->cursor : 0;
}

uint32_t pixelAt(UId inst, int x, int y) {
    Surface* w = surfaceOf(inst);
    if (!w) return 0;
    w->ensureImage();
    if (!w->image.valid(x, y)) return 0;
    return w->image.pixel(x, y);
}

bool imageSize(UId inst, int* width, int* height) {
    Surface* w = surfaceOf(inst);
    if (!w) return false;
    w->ensureImage();
    *width = w->image.width();
    *height = w->image.height();
    return true;
}

bool imageBytes(UId inst, std::vector<uint32_t>* pixels) {
    Surface* w = surfaceOf(inst);
    if (!w) return false;
    w->ensureImage();
    pixels->clear();
    for (int y = 0; y < w->image.height(); ++y) {
        // Rows are read one at a time through constScanLine, with one 32-bit value for each pixel
        // of the RGB32 image.
        const auto* row = reinterpret_cast<const uint32_t*>(w->image.constScanLine(y));
        pixels->insert(pixels->end(), row, row + w->image.width());
    }
    return true;
}

namespace {
// Where input for the instance goes in: a window's or void's image widget,
// a control's own widget (for the mouse, a list's viewport).
QWidget* inputOf(UId inst, bool mouse) {
    if (Surface* w = surfaceOf(inst)) return w->imageWidget();
    return controlInputWidget(inst, mouse);
}
}  // namespace

bool injectKey(UId inst, int qtKey, int qtModifiers, const char* text, bool press, bool autoRepeat) {
    QWidget* target = inputOf(inst, false);
    if (!target) return false;
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, qtKey,
                Qt::KeyboardModifiers(qtModifiers), QString::fromUtf8(text ? text : ""), autoRepeat);
    // Delivered at once through the widget's own handlers, so by the time this returns, a window's
    // content has queued its key message.
    QCoreApplication::sendEvent(target, &e);
    return true;
}

bool injectMouse(UId inst, MouseKind kind, int x, int y, int qtButton, int qtButtons, int qtModifiers) {
    QWidget* target = inputOf(inst, true);
    if (!target) return false;
    QEvent::Type type = kind == MouseKind::Press     ? QEvent::MouseButtonPress
                        : kind == MouseKind::Release ? QEvent::MouseButtonRelease
                        : kind == MouseKind::Double  ? QEvent::MouseButtonDblClick
                                                     : QEvent::MouseMove;
    const QPointF local(x, y);
    QMouseEvent e(type, local, target->mapToGlobal(local), Qt::MouseButton(qtButton), Qt::MouseButtons(qtButtons),
                  Qt::KeyboardModifiers(qtModifiers));
    QCoreApplication::sendEvent(target, &e);
    return true;
}

bool injectWheel(UId inst, int x, int y, int angleX, int angleY, int qtModifiers) {
    QWidget* target = inputOf(inst, true);
    if (!target) return false;
    const QPointF local(x, y);
    QWheelEvent e(local, target->mapToGlobal(local), QPoint(), QPoint(angleX, angleY), Qt::NoButton,
                  Qt::KeyboardModifiers(qtModifiers), Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &e);
    return true;
}

bool closeBox(UId inst) {
    FramePart* f = framePart(findInstance(inst));
    if (!f || !f->outerWidget()) return false;
    QCloseEvent e;
    // Takes the same path as a real click on the close box: the handler refuses the event and
    // queues message 1233, so the window is still there when this returns.
    QCoreApplication::sendEvent(f->outerWidget(), &e);
    return true;
}
}  // namespace toolkit::testing

// ---------------------------------------------------------------------------
// 5. The calls

using toolkit::WindowPart;

UId UWNDOPENDC(Client& c, UId inst, int32_t flag) {
    if (!toolkit::begin(c, "UWNDOPENDC")) return 0;
    toolkit::Surface* w = toolkit::requireSurface(c, inst);
    if (!w) return 0;
    return w->openContext(flag);
}

bool UWNDCLOSEDC(Client& c, UId inst, UId graf, int32_t reserved) {
    (void)reserved;
    if (!toolkit::begin(c, "UWNDCLOSEDC")) return false;
    toolkit::Graf* g = toolkit::findGraf(graf);
    if (!g) {
        toolkit::setStatus(c, ustatus::kGrafBadId, ucomp::Graphics);
        return false;
    }
    if (g->drawMessage) {
        toolkit::setStatus(c, ustatus::kWndDrawGraf, toolkit::kComp);
        return false;
    }
    const UId owner = g->owner;
    toolkit::closeGraf(graf);
    // The surface that owns the context is refreshed, even if inst names another one. The id
    // passed in serves only when the context has no owner.
    if (toolkit::Surface* w = toolkit::surfaceOf(owner ? owner : inst)) w->showDrawing();
    return true;
}

UId UWNDOPENSCREENDC(Client& c) {
    if (!toolkit::begin(c, "UWNDOPENSCREENDC")) return 0;
    auto g = std::make_unique<toolkit::Graf>();
    // The screen context draws on one white pixel of its own, so nothing drawn through it reaches
    // the screen. The context owns that image, while a window's context borrows one.
    g->ownImage = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    g->ownImage->fill(Qt::white);
    g->image = g->ownImage.get();
    g->kind = toolkit::GrafKind::Screen;
    g->baseClip = g->clip = QRegion(0, 0, 1, 1);
    return toolkit::openGraf(std::move(g));
}

void UWNDCLOSESCREENDC(Client& c, UId graf) {
    if (!toolkit::begin(c, "UWNDCLOSESCREENDC")) return;
    if (!toolkit::findGraf(graf)) {
        toolkit::setStatus(c, ustatus::kGrafBadId, ucomp::Graphics);
        return;
    }
    toolkit::closeGraf(graf);
}

// Only marks the area and draws nothing; the draw comes from a later takeDueDraws or UWNDUPDATE. A
// null rectangle means the whole content, and an empty or reversed one adds nothing.
void UWNDINVALIDATERECT(Client& c, UId inst, const URect* rect) {
    if (!toolkit::begin(c, "UWNDINVALIDATERECT")) return;
    toolkit::Surface* w = toolkit::requireSurface(c, inst);
    if (!w) return;
    w->ensureImage();
    if (!rect) {
        w->invalid |= QRegion(w->image.rect());
    } else if (rect->left < rect->right && rect->top < rect->bottom) {
        w->invalid |= QRegion(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1))) &
                      QRegion(w->image.rect());
    }
}

// Draws the window now instead of waiting for its turn. Called from within one of the window's own
// draws it does nothing, and what is invalid stays so for later.
void UWNDUPDATE(Client& c, UId inst) {
    if (!toolkit::begin(c, "UWNDUPDATE")) return;
    toolkit::Surface* w = toolkit::requireSurface(c, inst);
    if (!w || w->drawsOpen > 0) return;
    std::vector<toolkit::DrawSlot> draws;
    if (!toolkit::takeDueDraws(inst, draws)) return;
    // Every draw is ended, even when a filter raises a failure.
    struct EndRest {
        std::vector<toolkit::DrawSlot>& draws;
        size_t next = 0;
        // next still points at the draw being run if its filter throws, for example when the
        // program exits under a test's hook. That draw and those after it are then ended here, so
        // the surface's count of open draws returns to 0.
        ~EndRest() {
            for (; next < draws.size(); ++next) toolkit::endDraw(draws[next]);
        }
    } rest{draws};
    while (rest.next < draws.size()) {
        toolkit::DrawSlot& d = draws[rest.next];
        UMsg msg;
        toolkit::fillMessage(msg, d.inst, 1237, 0, static_cast<intptr_t>(d.graf), reinterpret_cast<intptr_t>(&d.rec));
        toolkit::runChain(d.inst, msg);
        toolkit::endDraw(d);
        ++rest.next;
    }
}

bool UWNDCONVERTPT(Client& c, UId inst, UPoint* point, int32_t from, int32_t to) {
    if (!toolkit::begin(c, "UWNDCONVERTPT")) return false;
    const WindowPart* w = nullptr;
    toolkit::FramePart* f = toolkit::conversionPart(c, inst, from, to, &w);
    // The codes and the instance are checked before the point, so a null point answers false with
    // the status still at success.
    if (!f || !point) return false;
    toolkit::Point32 p{point->x, point->y};
    toolkit::toContent(*f, w, from, p);
    toolkit::fromContent(*f, w, to, p);
    point->x = toolkit::clamp16(p.x);
    point->y = toolkit::clamp16(p.y);
    return true;
}

bool UWNDCONVERTRECT(Client& c, UId inst, URect* rect, int32_t from, int32_t to) {
    if (!toolkit::begin(c, "UWNDCONVERTRECT")) return false;
    const WindowPart* w = nullptr;
    toolkit::FramePart* f = toolkit::conversionPart(c, inst, from, to, &w);
    if (!f || !rect) return false;
    toolkit::convertRect(*f, w, *rect, from, to);
    return true;
}

bool UWNDGETCONTENT(Client& c, UId inst, URect* rect, int32_t code) {
    if (!toolkit::begin(c, "UWNDGETCONTENT")) return false;
    const WindowPart* w = nullptr;
    toolkit::FramePart* f = toolkit::conversionPart(c, inst, ucoord::Content, code, &w);
    if (!f) return false;
    const QSize size = f->contentSize();
    URect r{0, 0, toolkit::clamp16(size.width()), toolkit::clamp16(size.height())};
    // The canvas's visible area: the content less the margins.
    if ((code & ~0x1000) == ucoord::Canvas) r = toolkit::toURect(w->canvasArea());
    toolkit::convertRect(*f, w, r, ucoord::Content, code);
    if (rect) *rect = r;
    return true;
}

// Works from the frame on the screen and shifts it to the system asked for. Canvas is not accepted
// here and gives the bad coordinate status; a null rect only checks the arguments.
bool UWNDGETFRAME(Client& c, UId inst, URect* rect, int32_t code) {
    if (!toolkit::begin(c, "UWNDGETFRAME")) return false;
    toolkit::Instance* node = toolkit::requireInstance(c, inst, ucomp::Instances);
    if (!node) return false;
    toolkit::FramePart* f = toolkit::framePart(node);
    if (!f) {
        toolkit::setStatus(c, ustatus::kWndNoContext, toolkit::kComp);
        return false;
    }
    QRect frame = f->frameOnScreen();
    switch (code & ~0x1000) {
    case ucoord::Parent: frame.translate(-f->parentOrigin()); break;
    case ucoord::Screen: break;
    case ucoord::Content: {
        QWidget* content = f->contentWidget();
        frame.translate(-(content ? content->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0)));
        break;
    }
    default: toolkit::setStatus(c, ustatus::kWndBadCoord, toolkit::kComp); return false;
    }
    if (rect) *rect = toolkit::toURect(frame);
    return true;
}

bool UWNDISVISIBLE(Client& c, UId inst) {
    if (!toolkit::begin(c, "UWNDISVISIBLE")) return false;
    toolkit::Instance* node = toolkit::requireInstance(c, inst, ucomp::Instances);
    toolkit::FramePart* f = toolkit::framePart(node);
    // Asks whether the window itself was hidden, not whether it can be seen: one inside a hidden
    // main window still counts as visible if it was shown.
    return f && f->outerWidget() && !f->outerWidget()->isHidden();
}

UId UWNDGETACTIVE(Client& c) {
    if (!toolkit::begin(c, "UWNDGETACTIVE")) return 0;
    return toolkit::activeWindow();
}
