// Settings that let tests and scripts drive the stand-in, and the in-process
// setters that test mains use. The program never calls toolkit::testing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/Types.h"

namespace toolkit::testing {

// Thrown by UMODEXIT instead of ending the process once a test main has set
// the exit hook.
struct TestExit {
    int code;
};

// Makes UMODEXIT throw TestExit (true) or end the process (false, the default).
void setExitHook(bool on);

// Builds the Qt application (offscreen unless QT_QPA_PLATFORM says otherwise)
// and records the arguments. Safe to call more than once.
void startQt(int& argc, char** argv);

// Deletes the Qt application at the end of main.
void stopQt();

// The running module's id (what main passes to UMODMAIN as instance).
uint32_t moduleId();

// Starts the counts of VELTRANE_FAIL afresh, so that a test can make the
// n-th call from now fail.
void resetFailureCounts();

// The program reads VELTRANE_FAIL once, when the toolkit starts: this puts
// another setting (null for none) in its place for the rest of the run, in
// the environment too, and starts the counts afresh.
void setFailureSetting(const char* spec);

// Ends the process with the code, or throws TestExit under the exit hook.
[[noreturn]] void exitProcess(int code);

// For a test that bounds each of its own waits and gives VELTRANE_TIMEOUT to
// the programs it starts: the setting no longer ends this process, which
// would otherwise go without its report and leave those programs running.
void ignoreTimeout();

// The component starts (+n) and stops (-n) made since the last call, n being
// the component's number in the start order.
std::vector<int> takeComponentEvents();

// How many times MessageBeep has sounded in this run.
int beepCount();

// Presses Cancel in every "Printing" box shown; answers how many there were.
int pressPrintCancel();

// Puts text in place of the resource source at that path under resources/
// ("strings/30001.json", "maps/2.json"), or beside the compiled-in ones, for
// the rest of the run or until clearResourceSources.
void setResourceSource(const std::string& relative, const std::string& text);
void clearResourceSources();

// Moves the test clock on (VELTRANE_CLOCK=manual or step:N).
void advanceClock(uint32_t ms);

// The modifier state UKEYGETMODIFIERS answers (0x01 Alt, 0x02 Ctrl, 0x10
// Shift) until clearModifiers; the pointer position UPNTRGETPOS answers.
void setModifiers(int32_t mask);
void clearModifiers();
void setPointer(int16_t x, int16_t y);

// What GetFreeSystemResources answers from now on; -1 goes back to
// VELTRANE_FREE_RESOURCES.
void setFreeResources(int percent);

// What GetVersion answers from now on (the Windows version word); 0 goes
// back to Windows 3.10.
void setWindowsVersion(uint32_t version);

// The cursor last set on a window or the application (attribute 20).
uint32_t lastCursor(uint32_t inst);

// Synthetic input delivered to a window's content widget through Qt's own
// event handling, as a real key or mouse event would be (Qt key, button and
// modifier values).
enum class MouseKind { Press, Release, Double, Move };
bool injectKey(uint32_t inst, int qtKey, int qtModifiers, const char* text, bool press, bool autoRepeat = false);
bool injectMouse(uint32_t inst, MouseKind kind, int x, int y, int qtButton, int qtButtons, int qtModifiers);
// A turn of the mouse wheel over the window's content (Qt angle units, 120 a
// step).
bool injectWheel(uint32_t inst, int x, int y, int angleX, int angleY, int qtModifiers);
// Which menu of the bar is open after the key is pressed on the open menu
// (with its item at that position highlighted, -1 for none): the neighbour
// the key moves to, or the same menu when the key stays in it.
uint32_t menuAfterKey(uint32_t bar, uint32_t menu, int qtKey, int activeItem);
// A click on the window's close box.
bool closeBox(uint32_t inst);
// Where a list's row lies for a click (the middle of the row in the list's
// viewport, the widget injectMouse sends a list's events to); false when
// there is no such row.
bool listRowCentre(uint32_t list, int row, int* x, int* y);
// Whether a list's column is wide enough for the text of that row's cell.
bool listTextWhole(uint32_t list, int row, int column);
// The keyboard focus as the window's own widgets have it: the control whose
// widget the window would give the keys to, 0 for none.
uint32_t focusedControl(uint32_t window);

// A window's backing image: its size, one pixel (0xAARRGGBB, 0 outside) and
// every pixel row by row.
bool imageSize(uint32_t inst, int* width, int* height);
uint32_t pixelAt(uint32_t inst, int x, int y);
bool imageBytes(uint32_t inst, std::vector<uint32_t>* pixels);

// The image a graf draws on (a window's, a bitmap's, an image's): its size and
// every pixel (0xAARRGGBB) row by row; false for a print document or a bad id.
bool grafPixels(uint32_t graf, int* width, int* height, std::vector<uint32_t>* pixels);

// The caret as the Windows caret calls left it: whether there is one, whether
// it is shown (hide count 0), its owner window, place and size in the owner's
// content pixels.
struct CaretInfo {
    bool exists;
    bool visible;
    uint32_t owner;
    int32_t x, y, width, height;
};
CaretInfo caretState();
// A window's backing image as its screen shows it: with the caret drawn over
// it when shown (in its on phase whatever the blink).
bool shownPixels(uint32_t inst, int* width, int* height, std::vector<uint32_t>* pixels);

// The system clipboard as another program sees it (ClipboardSeams.cpp): its
// formats in order and the bytes of one; setClipboard empties it and puts
// the formats with their bytes, in order, as another program would.
std::vector<std::string> clipboardFormats();
std::string clipboardBytes(const std::string& format);
void setClipboard(const std::vector<std::pair<std::string, std::string>>& formats);
// PNG bytes of pixels (0xAARRGGBB, row by row), and the pixels of image bytes
// in any format Qt reads (false when they do not decode).
std::string encodePng(int width, int height, const std::vector<uint32_t>& pixels);
bool decodeImage(const std::string& bytes, int* width, int* height, std::vector<uint32_t>* pixels);
// Metafile bytes played with our player onto white pixels of that size.
bool playMetafile(const std::string& bytes, int width, int height, std::vector<uint32_t>* pixels);

}  // namespace toolkit::testing
