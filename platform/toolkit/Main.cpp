// The process entry: the start-up glue that Windows programs get from the
// toolkit. It makes sure there is a display to show the program on, builds
// the Qt application, keeps the command line for the program and calls the
// program's UMODMAIN with the module, no previous instance and the show
// command (1 normal; VELTRANE_SHOW=2 or 3 starts iconized or zoomed).

#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/System.h"
#include "platform/toolkit/TestSeams.h"

namespace {

std::string setting(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether the X server named by DISPLAY answers; true when that cannot be
// asked (Qt then finds out for itself).
bool xServerAnswers(const std::string& display) {
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb) return true;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool answers = true;
    if (connect && hasError && disconnect) {
        void* connection = connect(display.c_str(), nullptr);
        answers = connection && hasError(connection) == 0;
        if (connection) disconnect(connection);
    }
    dlclose(xcb);
    return answers;
}

// Why the program cannot be shown, or an empty text when it can.
std::string noDisplay() {
    const std::string platform = setting("QT_QPA_PLATFORM");
    const bool wantsX = platform.empty() || platform.rfind("xcb", 0) == 0;
    const bool wantsWayland = platform.rfind("wayland", 0) == 0;
    if (!wantsX && !wantsWayland) return "";  // offscreen, vnc and the like need no display
    if (wantsWayland) return setting("WAYLAND_DISPLAY").empty() ? "WAYLAND_DISPLAY is not set" : "";
    const std::string display = setting("DISPLAY");
    if (display.empty()) return "DISPLAY is not set";
    if (!xServerAnswers(display)) return "the display " + display + " cannot be opened";
    return "";
}

int showCommand() {
    const std::string show = setting("VELTRANE_SHOW");
    if (show == "2" || show == "3") return show[0] - '0';
    return 1;
}

// Printing from the command line into VELTRANE_PRINT_TO shows nothing and
// asks nothing, so it needs no display: the print switch is "/p" in any case
// that names no existing file.
bool printsUnseen(int argc, char** argv) {
    if (setting("VELTRANE_PRINT_TO").empty()) return false;
    for (int i = 1; i < argc; ++i) {
        struct stat st {};
        if (argv[i] && strcasecmp(argv[i], "/p") == 0 && !(stat(argv[i], &st) == 0 && S_ISREG(st.st_mode)))
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string why = noDisplay();
    if (!why.empty() && printsUnseen(argc, argv)) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        why.clear();
    }
    if (!why.empty()) {
        std::fprintf(stderr,
                     "Veltrane needs a display to show its windows, and there is none: %s.\n"
                     "Start it from a desktop session (or set QT_QPA_PLATFORM=offscreen to run it unseen).\n",
                     why.c_str());
        return 1;
    }
    // The program's arguments are kept as they were typed; Qt is given only
    // the program's name, so that none of its own options (-reverse, -style
    // X, ...) takes an argument, or the document name after it, away.
    toolkit::recordArguments(argc, argv);
    static int qtArgc = 1;
    static char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    auto* qt = new QApplication(qtArgc, qtArgv);
    const int32_t result = UMODMAIN(toolkit::testing::moduleId(), 0, showCommand());
    delete qt;
    return result;
}
