// What the windows, controls, dialogs and message components share about
// controls and the input that reaches them. Includes Qt: never included from
// a header the program sees.
#pragma once

#include <QEvent>
#include <cstdint>
#include <string>

#include "platform/toolkit/Types.h"

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace toolkit {

struct LayoutItem;

// Input translation of the windows component: a Qt key or mouse event queued
// as the toolkit's message for inst.
void queueKey(UId inst, const QKeyEvent* e, bool press);
void queueMouse(UId inst, const QMouseEvent* e, QEvent::Type kind);
// Forgets inst as the window of the last press (double clicks).
void forgetLastPress(UId inst);

// Registers the control components with the instance tree.
void registerControlComponents();
// Builds a control of a layout item under parent (a window or group box).
UId buildLayoutControl(Client& c, UId parent, const LayoutItem& item);
// The widget that the controls of a page layout loaded into the void parent
// go in (PageHosts.cpp); null when parent is not a live void.
QWidget* pageHostOf(UId parent);
// The push buttons Return and Escape press in a layout window.
void noteDialogButtons(UId window, int32_t defaultId, int32_t cancelId);

// Gives the keyboard focus to the control of the window that had it last,
// else to its first control that takes the focus; false when it has none.
bool focusInsideControls(UId window);
// The default processing of a key the window itself got: Return presses its
// default button, Escape its cancel button, Tab moves to its first control.
void windowKeyDefault(UId window, int32_t vk, int32_t mods);
// A native dialog's close box: a click on its cancel button (else its
// default button); false when it has neither.
bool closeByCancel(UId window);

// The widget that takes a control's key events, or (mouse) its mouse events
// (a list's viewport); null when inst is no control.
QWidget* controlInputWidget(UId inst, bool mouse);

// The item id of an instance (its layout id for a layout window).
int32_t itemIdOf(UId inst);
// The push buttons a run ends on when no one answers: the layout's cancel and
// default buttons inside window, 0 for none.
UId cancelButtonOf(UId window);
UId defaultButtonOf(UId window);
// True for a push button.
bool isPushButton(UId inst);
// A click on the push button as a user makes it (queued as 1275); false when
// there is none or it is disabled.
bool pressButton(UId button);

// Scripted actions on the controls of a window, as a user would do them:
// each queues the input it makes. False, with what went wrong in why, when
// the window has no such control or the control cannot take the action.
bool scriptClick(UId window, int32_t id, std::string& why);
bool scriptCheck(UId window, int32_t id, bool on, std::string& why);
bool scriptSelect(UId window, int32_t id, int32_t row, std::string& why);
bool scriptText(UId window, int32_t id, const std::string& cp1252, std::string& why);
// A key (Windows virtual key and modifier mask) to the control of the window
// that has the focus, else to the window.
void scriptKey(UId window, int32_t vk, int32_t mods);

}  // namespace toolkit
