// The screen, the command line, the system colours, the keyboard modifiers
// and the pointer. The modifiers and the pointer follow the platform, unless
// a test has set them.

#include "platform/toolkit/System.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/Cp1252.h"
#include "platform/toolkit/internal/FileNames.h"

namespace {

struct SystemState {
    int32_t modifiers = 0;
    std::optional<int32_t> testModifiers;
    std::optional<UPoint> testPointer;
    std::vector<std::string> arguments;
    std::vector<const char*> argumentPointers;
};

SystemState& sys() {
    static SystemState* s = new SystemState;
    return *s;
}

bool headlessPlatform() {
    if (!QGuiApplication::instance()) return true;
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

// An argument as the program reads text and names files: code page 1252.
// One the code page cannot spell is said so on standard error and reaches
// the program with '?' for each such character, so that the program reports
// it as a file it cannot find rather than opening another.
std::string programText(const char* argument) {
    const std::string raw = argument ? argument : "";
    std::string out;
    if (toolkit::programFileName(raw, out)) return out;
    std::fprintf(stderr,
                 "Veltrane: the argument \"%s\" holds characters that Veltrane's file names cannot hold "
                 "(Windows-1252); it cannot be opened under that name\n",
                 raw.c_str());
    return toolkit::toCp1252(QString::fromUtf8(raw));
}

}  // namespace

namespace toolkit {

void noteModifiers(int32_t mask) { sys().modifiers = mask; }

int32_t liveModifiers() {
    const SystemState& s = sys();
    if (s.testModifiers) return *s.testModifiers;
    if (headlessPlatform()) return s.modifiers;
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    int32_t mask = 0;
    if (held & Qt::AltModifier) mask |= umod::Alt;
    if (held & Qt::ControlModifier) mask |= umod::Ctrl;
    if (held & Qt::ShiftModifier) mask |= umod::Shift;
    return mask;
}

int32_t liveMouseButtons() {
    if (headlessPlatform()) return 0;
    const Qt::MouseButtons held = QGuiApplication::mouseButtons();
    return ((held & Qt::LeftButton) ? 0x01 : 0) | ((held & Qt::RightButton) ? 0x02 : 0) |
           ((held & Qt::MiddleButton) ? 0x04 : 0);
}

void recordArguments(int argc, char** argv) {
    SystemState& s = sys();
    s.arguments.clear();
    for (int i = 0; i < argc && argv; ++i) s.arguments.push_back(programText(argv[i]));
    s.argumentPointers.clear();
    for (const std::string& a : s.arguments) s.argumentPointers.push_back(a.c_str());
    s.argumentPointers.push_back(nullptr);
}

}  // namespace toolkit

namespace toolkit::testing {
void setModifiers(int32_t mask) { sys().testModifiers = mask; }
void clearModifiers() { sys().testModifiers.reset(); }
void setPointer(int16_t x, int16_t y) { sys().testPointer = UPoint{x, y}; }
}  // namespace toolkit::testing

int32_t USYSGETSCREENINFO(Client& c, URect* bounds) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::System) || !bounds) return 0;
    QRect area(0, 0, 1024, 768);
    if (!headlessPlatform()) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    }
    *bounds = URect{static_cast<int16_t>(area.left()), static_cast<int16_t>(area.top()),
                    static_cast<int16_t>(area.left() + area.width()), static_cast<int16_t>(area.top() + area.height())};
    return 1;
}

bool USYSGETARGS(Client& c, int32_t* count, const char* const** arguments) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::System) || !count || !arguments) return false;
    SystemState& s = sys();
    if (s.argumentPointers.empty()) s.argumentPointers.push_back(nullptr);
    *count = static_cast<int32_t>(s.arguments.size());
    *arguments = s.argumentPointers.data();
    return true;
}

UGrafColor USYSGETCOLOR(Client& c, int32_t index) {
    toolkit::clearStatus(c);
    const UGrafColor black{0, 0, 0, 0};
    if (!toolkit::requireStarted(c, ucomp::System)) return black;
    switch (index) {
    case 1: return UGrafColor{0, 128, 128, 0};    // the desktop
    case 5: return UGrafColor{255, 255, 255, 0};  // a window's background
    case 8: return black;                         // a window's text
    case 15: return UGrafColor{240, 240, 240, 0}; // the face of controls
    default:
        if (index < 0 || index > 20) toolkit::setStatus(c, ustatus::kSysColour, ucomp::System);
        return black;
    }
}

int32_t UKEYGETMODIFIERS(Client& c) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Keys)) return 0;
    return toolkit::liveModifiers();
}

int32_t UKEYGETUNIVERSAL(Client& c, const UMsg* msg) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Keys) || !msg) return 0;
    if (msg->type != 1238 && msg->type != 1239) return 0;
    // Key messages carry the true virtual key, which is the universal code;
    // anything outside the virtual keys has none.
    const intptr_t vk = msg->p2;
    return vk > 0 && vk < 256 ? static_cast<int32_t>(vk) : 0;
}

bool UPNTRGETPOS(Client& c, UPoint* position) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Pointers) || !position) return false;
    if (sys().testPointer) {
        *position = *sys().testPointer;
        return true;
    }
    QPoint p = QCursor::pos();
    *position = UPoint{static_cast<int16_t>(p.x()), static_cast<int16_t>(p.y())};
    return true;
}
