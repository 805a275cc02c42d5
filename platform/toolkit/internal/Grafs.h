// Grafs as the stand-in's components make them. Includes Qt: never included
// from a header the program sees.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <memory>

#include "platform/toolkit/Graphics.h"

namespace toolkit {

struct Graf {
    UId id = 0;
    UId owner = 0;                 // the window or void whose image it draws on, 0 none
    QImage* image = nullptr;       // the surface, in device pixels
    std::unique_ptr<QImage> ownImage;  // the surface when the graf owns it
    bool drawMessage = false;      // made for a draw message: only its dispatch ends it

    // Mapping.
    int32_t offsetX = 0, offsetY = 0;
    int32_t originX = 0, originY = 0;
    int32_t coordMode = 0;
    UFixed hScale = 0x10000, vScale = 0x10000;

    QRegion baseClip;              // device; the graf never draws outside it
    QRegion clip;                  // device; within the base clip

    UGrafPen pen{};
    UGrafFill fill{};
    UGrafBack back{};
    QPoint current;                // logical

    QRect touched;                 // device pixels drawn since the graf was opened

    Graf();
    int32_t toDeviceX(int32_t x) const;
    int32_t toDeviceY(int32_t y) const;
    // The device rectangle of a logical one: both corners mapped, normalised.
    QRect toDevice(const URect& r) const;
    UFixed effectiveHScale() const;
    UFixed effectiveVScale() const;
};

// Takes the graf over and gives it its id.
UId openGraf(std::unique_ptr<Graf> graf);
// The open graf of id, or null.
Graf* findGraf(UId id);
// As findGraf; sets 8193 when there is none.
Graf* requireGraf(Client& c, UId id);
// The id becomes stale.
void closeGraf(UId id);
// Closes every graf drawing on the owner's image (the owner is going away).
void closeGrafsOf(UId owner);

// floor(a * s / 65536) and ceil(a * 65536 / s), computed wide.
int32_t scaleFloor(int64_t a, UFixed s);
int32_t unscaleCeil(int64_t a, UFixed s);

// The RGB value of a toolkit colour (palette kind: the 16 VGA colours).
QRgb colourValue(const UGrafColor& colour);

}  // namespace toolkit
