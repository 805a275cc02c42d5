// What windows and voids share: a backing image of their content size that
// grafs draw into, inside or outside draw messages, an invalid region, and
// the draw messages made for it. The widget that shows the image only ever
// copies it. Includes Qt: never included from a header the program sees.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/toolkit/Types.h"
#include "platform/toolkit/internal/MessageQueue.h"

namespace toolkit {

struct Graf;
class Instance;

class Surface {
public:
    virtual ~Surface() = default;

    UId surfaceId = 0;
    QImage image;
    QRegion invalid;       // content coordinates
    int drawsOpen = 0;     // draw messages of this surface not yet ended
    QRgb background = qRgb(255, 255, 255);

    // The widget that shows the image; its size is the content size.
    virtual QWidget* imageWidget() const = 0;
    // Keeps the image the size of the content: the old pixels stay at the
    // top-left and the new area is invalid.
    virtual void ensureImage() { resizeImage(); }
    // The draws of the invalid region: the background is filled in first,
    // then one content draw of the whole region (windows with a canvas make
    // a content and a margin draw).
    virtual void prepareDraws(const QRegion& region, std::vector<DrawSlot>& out);
    // A graf outside draw messages; flag 0 maps through a canvas when there
    // is one, flag 1 is in content coordinates (voids: both the latter).
    virtual UId openContext(int32_t flag);

    // Pushes what was drawn to the screen.
    void showDrawing() const;

protected:
    // True when the image changed its size.
    bool resizeImage();
    // A graf on the image in content coordinates, clipped to clip.
    std::unique_ptr<Graf> plainGraf(const QRegion& clip);
    // The draw of a graf made for a draw message.
    DrawSlot makeDraw(std::unique_ptr<Graf> graf, int32_t flags, const QRegion& clip);
};

// The surface of a live window or void, or null.
Surface* surfaceOf(UId inst);

}  // namespace toolkit
