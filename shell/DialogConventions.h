// What the program's dialogs share: how a dialog is built from its layout,
// run and taken down; how its controls are found and acted on; the number
// reader of the numeric fields; centring on the screen; and bitmaps drawn
// into a dialog's drawing messages.
//
// A dialog is a layout window (type 264) loaded under the application with
// the program's exported filter of that dialog, centred, filled from a
// global copy of the caller's record and run modally; its filter ends the
// run with 1 (OK, 10001) or 0 (Cancel, 10002) and only on 1 is the copy
// written back. Controls are found by their user data, which the program's
// layouts make equal to their ids.
#pragma once

#include <cstdint>

#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Types.h"

// The buttons every dialog of the program ends on.
inline constexpr int32_t kDialogOK = 10001;
inline constexpr int32_t kDialogCancel = 10002;

// The window titles of the step messages.
inline constexpr const char* kAlignErrorTitle = "ERROR:  DALIGN";
inline constexpr const char* kChangeModeErrorTitle = "ERROR:  DCHANGEM";

// Moves the window so that its outer frame is centred on the screen (half
// the differences of the widths and heights, rounded down), keeping its size.
void CenterWindowOnScreen(UId window);

// The first direct child of inst whose user data is data, in child order.
// When there is none, says "GetChildByData ln:196" in a box titled
// "ERROR:  DALIGN" and answers 0. A control inside a group box is found
// through the box: GetChildByData(GetChildByData(window, box), id).
UId GetChildByData(UId inst, intptr_t data);

// Routines on one child of a dialog, found by GetChildByData; each raises a
// failure (after that message) when there is no such child.
//
// Sets entry index (from 1) of the program's string list as the child's text
// (at most 255 characters); false when the string cannot be had.
bool SetTextInDisplay(UId window, int32_t id, int32_t stringList, int32_t index);
// Replaces the child's user data.
void SetUserDataIn(UId window, int32_t id, intptr_t value);
// Shows or hides, checks or clears, enables or disables the child; true.
bool ShowInstance(UId window, int32_t id, bool show);
bool SelectButton(UId window, int32_t id, bool on);
bool EnableInstance(UId window, int32_t id, bool enable);
// The child's check or selection state.
bool IsButtonSelected(UId window, int32_t id);

// Whether the child's text has an acceptable length: 255 characters or more
// beeps and says "String must be less than 255 characters long"; an empty
// text, when not allowed, says "String must be at least 1 character long";
// both titled "String Length Error" and false.
bool StringIsValidLength(UId window, int32_t id, bool allowEmpty);

// Reads a number character by character: digits, and one '.' when decimals
// are allowed. Any other character (a second point included) stops the read:
// false, with position that character's index and value what was read
// before it. An empty text is 0 and true; on success position is the text's
// length.
bool AtoNum(const char* text, double* value, uint16_t* position, bool allowDecimal);

// Copies the program's bitmap resource straight into the graf (a draw
// message's) with its top-left at (x, y), then deletes it. False when the
// bitmap or the graf's drawing context cannot be had.
bool DrawProgramBitmap(UId graf, int32_t bitmap, int16_t x, int16_t y);

// Counts the steps of building a dialog that have succeeded, to name the
// step that failed.
class DialogSteps {
public:
    // How the steps after the window are named: the align, grid-spacing and
    // yes/no dialogs find their controls and set one selection; the
    // change-mode and preferences dialogs do both twice.
    enum class Naming { Single, Twice };

    explicit DialogSteps(Naming naming = Naming::Single) : fNaming(naming) {}

    void Passed() { ++fPassed; }
    int16_t Count() const { return fPassed; }
    // The message of the step reached: "GetFilterProc Error",
    // "OpenResModual Error", "ResMakePack Error", "WinInstLoad Error", then
    // "Getchild Res 1 Error", "Getchild Res 2 Error", "SetSelection Error"
    // (Twice: "Getchild Res 1 Error", "SetSelection Error 1", "Getchild Res 2
    // Error", "SetSelection Error 2"), beyond those "Unknown Error".
    const char* Message() const;
    // Shows that message in a box with the title.
    void Report(const char* title) const;

private:
    Naming fNaming;
    int16_t fPassed = 0;
};

// One dialog's window while it is built and runs, and the resource module
// opened for it. Both are let go when it goes, however the dialog ends.
class DialogRun {
public:
    DialogRun() = default;
    ~DialogRun();
    DialogRun(const DialogRun&) = delete;
    DialogRun& operator=(const DialogRun&) = delete;

    // The building steps one by one; each answers false, with the toolkit's
    // status in gClient, when it fails.
    // The instance record's window filter: the exported procedure of that name.
    bool PrepareFilter(const char* procName);
    bool OpenResources();
    bool MakePack(int32_t layout);
    // Loads the window under the application; the window starts hidden.
    bool LoadWindow();

    // All four steps in order, each counted in steps when given; the first
    // that fails raises the toolkit's failure (or a quiet one when the toolkit
    // left no status). Answers the window.
    UId Build(int32_t layout, const char* procName, DialogSteps* steps = nullptr);

    UId Window() const { return fWindow; }
    // Runs the window modally over the application and answers the value
    // its filter ended the run with.
    intptr_t RunModal();
    // Destroys the window and closes the resource module.
    void Close();

private:
    UFilterRec fFilter{};
    UId fModule = 0;
    UId fPack = 0;
    UId fWindow = 0;
};

// Registers the exported filters of the shell's dialogs.
void RegisterDialogProcs();
