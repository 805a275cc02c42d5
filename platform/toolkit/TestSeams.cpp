// Test seams shared by the stand-in's components.

#include "platform/toolkit/TestSeams.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "platform/toolkit/Client.h"

namespace toolkit::testing {
namespace {
bool gExitHook = false;
// Deleted by stopQt() at the end of main; left alone on exit() paths, where
// Qt's own statics may already be gone.
QApplication* gQtApp = nullptr;
int gArgc = 0;
}  // namespace

void setExitHook(bool on) { gExitHook = on; }

void startQt(int& argc, char** argv) {
    if (QCoreApplication::instance()) return;
    gArgc = argc;
    gQtApp = new QApplication(argc, argv);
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

}  // namespace toolkit::testing
