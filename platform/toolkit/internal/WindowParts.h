// What the windows and the application components share: a frame on screen
// with a content area, the requests that move, size, show and retitle it,
// and the notifications of those changes. Includes Qt: never included from a
// header the program sees.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <string>

#include "platform/toolkit/Windows.h"
#include "platform/toolkit/internal/InstanceTree.h"

class QMdiArea;

namespace toolkit {

class FramePart : public InstancePart {
public:
    UId id = 0;
    uint32_t style = 0;
    uint32_t cursor = 0;
    std::string title;  // cp1252

    // The widget whose geometry is the frame, and the one whose top-left is
    // the origin of content coordinates.
    virtual QWidget* outerWidget() const = 0;
    virtual QWidget* contentWidget() const = 0;
    // Screen position of the origin of the parent coordinates.
    virtual QPoint parentOrigin() const = 0;
    // Null when the window has no canvas.
    virtual const UCanvasRec* canvasRec() const { return nullptr; }
    // Activation as this component does it on screen.
    virtual void activateOnScreen() {}
    // False for the application, which is never the active window itself.
    virtual bool takesActivation() const { return true; }

    QRect frameInParent() const;
    QRect frameOnScreen() const;
    QSize contentSize() const;
    // 0 restored, 1 iconized, 2 zoomed.
    int32_t sizeKind() const;
    // The frame in parent coordinates the window has when restored: its
    // frame now while restored, else the last one it had restored.
    QRect normalFrameInParent() const;

    // Takes the current state as already told (a new window says nothing).
    void takeStateAsNotified();
    // Tells the chain about each change of position, size and activation
    // since it was last told.
    void notifyChanges(Notify how);

    // The requests every frame performs: 1224 and 1230 show, activate and
    // hide, 1228 move, 1229 size and state, 1246 set and 1321 get the title.
    bool performFrameRequest(Client& c, Instance& self, UMsg& msg, intptr_t& result, Notify how);
    // Attributes 17 style, 19 state, 20 cursor.
    Attr getFrameAttr(Client& c, int32_t attr, void* buffer, int32_t size);
    Attr setFrameAttr(Client& c, int32_t attr, const void* buffer, int32_t size);

protected:
    bool notifiedActive_ = false;
    QPoint notifiedPos_;
    QSize notifiedSize_;
    int32_t notifiedKind_ = 0;
    QRect normalFrame_;  // the last restored frame, parent coordinates
    void noteNormalFrame();
};

// While the stand-in performs a request, the platform's own reports of the
// changes it causes are not queued: the request tells the chains itself.
struct HoldPlatformReports {
    HoldPlatformReports();
    ~HoldPlatformReports();
    HoldPlatformReports(const HoldPlatformReports&) = delete;
    HoldPlatformReports& operator=(const HoldPlatformReports&) = delete;
};
bool platformReportsHeld();

// The frame part of an instance, or null.
FramePart* framePart(Instance* node);

// The active window (document window, dialog or palette), 0 when none.
UId activeWindow();
// The window a message box or a file dialog stands over: Qt's active
// window, else the toolkit's active window, else the program's first shown
// window; null when nothing is shown.
QWidget* dialogOwner();
// Makes inst (0: none) the active window and tells both chains.
void setActiveWindow(UId inst, Notify how);

// The application's document area, null when there is no application.
QMdiArea* applicationArea();
// Screen position of the content origin of an instance that is a parent of
// windows: the application's document area, or a window's content.
QPoint contentOriginOnScreen(UId inst);

// Recomputes the layouts below a widget now, so that sizes are known at once.
void settleLayouts(QWidget* widget);

}  // namespace toolkit
