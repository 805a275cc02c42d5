// Test seams shared by the stand-in's components.

#include "platform/toolkit/TestSeams.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/System.h"

namespace {
std::atomic<bool> gTimeoutIgnored{false};
}  // namespace

namespace toolkit::testing {
namespace {
bool gExitHook = false;
// Deleted by stopQt() at the end of main; left alone on exit() paths, where
// Qt's own statics may already be gone.
QApplication* gQtApp = nullptr;
}  // namespace

void setExitHook(bool on) { gExitHook = on; }

void startQt(int& argc, char** argv) {
    if (QCoreApplication::instance()) return;
    gQtApp = new QApplication(argc, argv);
    // What Qt took for itself (-platform and the like) is gone by now.
    recordArguments(argc, argv);
}

void stopQt() {
    delete gQtApp;
    gQtApp = nullptr;
}

uint32_t moduleId() { return 0x00000800; }

void exitProcess(int code) {
    if (gExitHook) throw TestExit{code};
    std::exit(code);
}

void ignoreTimeout() { gTimeoutIgnored = true; }

}  // namespace toolkit::testing

namespace toolkit {

void watchForTimeout() {
    static bool watching = false;
    const char* setting = std::getenv("VELTRANE_TIMEOUT");
    if (watching || !setting || !*setting) return;
    errno = 0;
    char* end = nullptr;
    const double seconds = std::strtod(setting, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e7) {
        std::fprintf(stderr, "Veltrane: VELTRANE_TIMEOUT=%s is not a number of seconds; no time limit\n", setting);
        return;
    }
    watching = true;
    const char* transcript = std::getenv("VELTRANE_TRANSCRIPT");
    const std::string path = transcript ? transcript : "";
    // A thread of its own: the run may be stuck anywhere, in a filter or in a
    // dialog of the platform's. It ends the process without unwinding or
    // exit handlers, which the stuck thread could not take part in; the
    // transcript line goes straight to the file (every other line has been
    // flushed as it was written).
    std::thread([seconds, path] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        if (gTimeoutIgnored) return;
        if (!path.empty()) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) {
                const char line[] = "timeout\n";
                ssize_t written = ::write(fd, line, sizeof line - 1);
                (void)written;
                ::close(fd);
            }
        }
        const char message[] = "Veltrane: VELTRANE_TIMEOUT reached; the run is ended\n";
        ssize_t written = ::write(2, message, sizeof message - 1);
        (void)written;
        _exit(124);
    }).detach();
}

}  // namespace toolkit
