// Scripts in the graphics object table, and the recorder the drawing calls
// report to. Includes Qt.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

#include "platform/toolkit/Graphics.h"

namespace toolkit {

struct Graf;
struct FontKey;

// The metafile bytes and frame of a script; false when the id is no script
// or its metafile was taken out of it.
bool scriptMetafile(UId script, std::vector<uint8_t>* bytes, URect* frame);
// A new script holding metafile bytes from outside, its frame the window the
// metafile sets (origin and extent); 0 when the bytes do not start with a
// metafile header, or set no window of positive extent in 16 bits before
// their end.
UId newScriptFromMetafile(std::vector<uint8_t> bytes);
// The metafile played onto a white RGB32 image of that size; null when it
// cannot be made.
QImage playMetafileImage(const std::vector<uint8_t>& bytes, int width, int height);

// Fills info for a script (its frame, the script kind flag) and answers
// true; false when the id is no script.
bool scriptInfo(UId script, UGrafInfo* info);

// What the drawing calls tell a script graf's recorder, after they have
// drawn, in the graf's device pixels. Each does nothing on any other graf.

// A boxed shape or a polygon drawn with a verb.
struct RecordedShape {
    enum Kind { Rect, RoundRect, Ellipse, Polygon } kind = Rect;
    QRect box;
    int ovalWidth = 0, ovalHeight = 0;
    const std::vector<QPoint>* points = nullptr;
    bool winding = false;
};
void recordShape(Graf& g, const RecordedShape& shape, int32_t verb);
// An open polyline with the pen.
void recordLine(Graf& g, const std::vector<QPoint>& points);
// An arc of the box's inscribed ellipse, parametric degrees.
void recordArc(Graf& g, const QRect& box, double start, double sweep);
// A region (device pixels) drawn with a verb; frame is the part the pen
// paints (empty unless the verb frames).
void recordRegion(Graf& g, const QRegion& device, const QRegion& frame, int32_t verb);
// A run of text in the realised font with its baseline at (x, baseline); cell is the box it
// covers (clipped), filled first with the back colour when opaque.
void recordText(Graf& g, const FontKey& font, const uint8_t* bytes, int32_t count, int32_t x, int32_t baseline,
                const QRect& cell, bool opaque);
// Pixels copied into the box (images, copies): kept as they are now.
void recordPixels(Graf& g, const QRect& box);

}  // namespace toolkit
