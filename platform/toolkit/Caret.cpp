// The caret: one per application, owned by a window, drawn as an inverted box
// over the owner's backing image by the owner's paint event (never into the
// image, so it can never disturb the picture or exclusive-or feedback drawn
// there). It blinks every 530 ms while shown and its owner is the active
// window; blinking sends no messages.

#include "platform/toolkit/internal/Caret.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/InstanceTree.h"
#include "platform/toolkit/internal/WindowParts.h"

namespace toolkit {
namespace {

constexpr uint32_t kBlinkMs = 530;

struct CaretState {
    bool exists = false;
    UId owner = 0;
    int32_t width = 0, height = 0, x = 0, y = 0;
    int32_t hideCount = 0;
    bool on = true;  // the blink phase
};

CaretState gCaret;

QWidget* contentOf(UId inst) {
    FramePart* part = framePart(findInstance(inst));
    return part ? part->contentWidget() : nullptr;
}

QRect boxOf(const CaretState& s) { return QRect(s.x, s.y, std::max(1, s.width), std::max(1, s.height)); }

// Repaints the caret's box on its owner's screen.
void refresh(const CaretState& s) {
    if (!s.exists) return;
    if (QWidget* w = contentOf(s.owner)) w->update(boxOf(s));
}

bool visible(const CaretState& s) { return s.exists && s.hideCount <= 0; }

void blink() {
    if (!visible(gCaret)) return;
    if (activeWindow() != gCaret.owner) {
        if (!gCaret.on) {
            gCaret.on = true;
            refresh(gCaret);
        }
        return;
    }
    gCaret.on = !gCaret.on;
    refresh(gCaret);
}

void ensureTimer() {
    static QPointer<QTimer> timer;
    if (timer || !QCoreApplication::instance()) return;
    timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] { blink(); });
    timer->start(static_cast<int>(kBlinkMs));
}

}  // namespace

void caretCreate(UId owner, int32_t width, int32_t height) {
    refresh(gCaret);
    gCaret = CaretState{true, owner, std::max(0, width), std::max(0, height), 0, 0, 1, true};
    ensureTimer();
}

bool caretDestroy() {
    if (!gCaret.exists) return false;
    refresh(gCaret);
    gCaret = CaretState{};
    return true;
}

bool caretSetPos(int32_t x, int32_t y) {
    if (!gCaret.exists) return false;
    refresh(gCaret);
    gCaret.x = x;
    gCaret.y = y;
    gCaret.on = true;
    refresh(gCaret);
    return true;
}

bool caretShow(UId owner) {
    if (!gCaret.exists || gCaret.owner != owner) return false;
    if (gCaret.hideCount > 0) --gCaret.hideCount;
    gCaret.on = true;
    refresh(gCaret);
    return true;
}

bool caretHide(UId owner) {
    if (!gCaret.exists || gCaret.owner != owner) return false;
    ++gCaret.hideCount;
    refresh(gCaret);
    return true;
}

uint32_t caretBlinkTime() { return kBlinkMs; }

void paintCaret(QPainter& painter, UId inst, bool steady) {
    if (!visible(gCaret) || gCaret.owner != inst || (!steady && !gCaret.on)) return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(boxOf(gCaret), Qt::white);
    painter.restore();
}

}  // namespace toolkit

namespace toolkit::testing {

CaretInfo caretState() {
    const auto& s = toolkit::gCaret;
    return CaretInfo{s.exists, s.exists && s.hideCount <= 0, s.owner, s.x, s.y, s.width, s.height};
}

bool shownPixels(uint32_t inst, int* width, int* height, std::vector<uint32_t>* pixels) {
    int w = 0, h = 0;
    if (!imageSize(inst, &w, &h) || !imageBytes(inst, pixels)) return false;
    QImage image(reinterpret_cast<const uchar*>(pixels->data()), w, h, w * 4, QImage::Format_RGB32);
    QImage copy = image.copy();
    {
        QPainter p(&copy);
        paintCaret(p, inst, true);
    }
    pixels->clear();
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(copy.constScanLine(y));
        pixels->insert(pixels->end(), row, row + w);
    }
    *width = w;
    *height = h;
    return true;
}

}  // namespace toolkit::testing
