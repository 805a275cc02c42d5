// Message box, beep and window procedures.

#include "platform/windows/User.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unordered_map>

#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/System.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Transcript.h"
#include "platform/toolkit/internal/InstanceTree.h"
#include "platform/toolkit/internal/WindowParts.h"

namespace {
int gBeeps = 0;

LRESULT placeholderProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

std::unordered_map<HWND, WNDPROC>& windowProcs();

// A window going away takes its procedure with it.
void windowFreed(UId inst) { windowProcs().erase(inst); }

// The procedures installed on windows; a window not listed has the placeholder.
std::unordered_map<HWND, WNDPROC>& windowProcs() {
    static auto* procs = [] {
        toolkit::onInstanceFreed(&windowFreed);
        return new std::unordered_map<HWND, WNDPROC>;
    }();
    return *procs;
}

bool isWindow(HWND hwnd) { return toolkit::framePart(toolkit::findInstance(hwnd)) != nullptr; }
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    (void)owner;
    return toolkit::messageBox(text, caption, style);
}

BOOL MessageBeep(UINT type) {
    ++gBeeps;
    if (QApplication::instance()) QApplication::beep();
    char typeText[16];
    std::snprintf(typeText, sizeof typeText, "0x%X", static_cast<unsigned>(type));
    toolkit::transcriptLine({"beep", typeText});
    return TRUE;
}

BOOL GetKeyboardState(BYTE* state) {
    if (!state) return FALSE;
    std::memset(state, 0, 256);
    const int32_t mods = toolkit::liveModifiers();
    auto down = [state](std::initializer_list<int> keys) {
        for (int k : keys) state[k] = 0x80;
    };
    if (mods & umod::Shift) down({0x10, 0xA0, 0xA1});
    if (mods & umod::Ctrl) down({0x11, 0xA2, 0xA3});
    if (mods & umod::Alt) down({0x12, 0xA4, 0xA5});
    const int32_t buttons = toolkit::liveMouseButtons();
    if (buttons & 0x01) down({0x01});
    if (buttons & 0x02) down({0x02});
    if (buttons & 0x04) down({0x04});
    return TRUE;
}

LONG_PTR GetWindowLong(HWND hwnd, int index) {
    if (index != GWL_WNDPROC || !isWindow(hwnd)) return 0;
    auto it = windowProcs().find(hwnd);
    return reinterpret_cast<LONG_PTR>(it == windowProcs().end() ? &placeholderProc : it->second);
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
    if (index != GWL_WNDPROC || !isWindow(hwnd)) return 0;
    LONG_PTR old = GetWindowLong(hwnd, index);
    windowProcs()[hwnd] = reinterpret_cast<WNDPROC>(value);
    return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    toolkit::FramePart* frame = toolkit::framePart(toolkit::findInstance(hwnd));
    if (!frame || !placement) return FALSE;
    auto clamp16 = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
    const QRect normal = frame->normalFrameInParent();
    const int32_t kind = frame->sizeKind();
    *placement = WINDOWPLACEMENT{};
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->showCmd = kind == 1 ? SW_SHOWMINIMIZED : kind == 2 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->rcNormalPosition = RECT{clamp16(normal.left()), clamp16(normal.top()),
                                       clamp16(normal.left() + normal.width()),
                                       clamp16(normal.top() + normal.height())};
    return TRUE;
}

int GetSystemMetrics(int index) {
    if (index == 5 || index == 6) return 1;
    if (index == 0 || index == 1) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return 0;
        const QSize size = screen->size();
        return index == 0 ? size.width() : size.height();
    }
    return 0;
}

namespace toolkit::testing {
int beepCount() { return gBeeps; }
}  // namespace toolkit::testing

std::size_t windows::testing::windowProcedureCount() { return windowProcs().size(); }
