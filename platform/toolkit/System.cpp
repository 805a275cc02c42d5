// The screen, the keyboard modifiers and the pointer. The modifiers and the
// pointer follow the platform's events, unless a test has set them.

#include "platform/toolkit/System.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <optional>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/TestSeams.h"

namespace {

struct SystemState {
    int32_t modifiers = 0;
    std::optional<int32_t> testModifiers;
    std::optional<UPoint> testPointer;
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

}  // namespace

namespace toolkit {
void noteModifiers(int32_t mask) { sys().modifiers = mask; }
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

int32_t UKEYGETMODIFIERS(Client& c) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Keys)) return 0;
    const SystemState& s = sys();
    return s.testModifiers ? *s.testModifiers : s.modifiers;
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
