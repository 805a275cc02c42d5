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

void startAllComponents(Client& c) {
    using Start = int (*)(Client&, int, int);
    static const struct { Start fn; int version; int flag; } kStarts[] = {
        {UModInitBCCP, 74, 0}, {UMEMINIT, 54, 1}, {UERRINIT, 22, 0}, {UDINIT, 51, 0},
        {UFILEINIT, 54, 0},    {URESINIT, 60, 0}, {UFONTINIT, 54, 0}, {UGRAFINIT, 95, 0},
        {UMSGINIT, 91, 0},     {UINSTINIT, 125, 0}, {UPREFINIT, 20, 0}, {UPRINIT, 56, 0},
        {USYSINIT, 30, 0},     {UHELPINIT, 36, 0}, {UITEMINIT, 68, 0}, {UKEYINIT, 30, 0},
        {UAPPINIT, 92, 0},     {UWNDINIT, 107, 0}, {UBTNINIT, 72, 0}, {UDSPINIT, 61, 0},
        {UMENUINIT, 74, 0},    {UETXTINIT, 79, 0}, {ULISTINIT, 90, 0}, {UVOIDINIT, 76, 0},
        {UBOXINIT, 54, 0},     {USLDRINIT, 54, 0}, {UDLGINIT, 46, 0}, {USTDFSELINIT, 45, 0},
        {URECINIT, 14, 0},     {UPNTRINIT, 25, 0}, {UCHARINIT, 19, 0}, {UCLIPINIT, 28, 0},
    };
    for (const auto& s : kStarts) s.fn(c, s.version, s.flag);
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
