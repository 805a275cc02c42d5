// A top-level window: a view whose instance is a toolkit window, made from a
// layout resource or from a frame, a title and a canvas description. A window
// belongs to a document (the document's window list holds it and the document
// is its next handler) or to no document (the application's list holds it and
// the application is its next handler). It handles closing by the user, which
// may close its whole document, selection, showing and hiding, its title,
// being kept inside the application's area, and the zoom steps.
#pragma once

#include <cstdint>

#include "framework/Points.h"
#include "framework/Strings.h"
#include "framework/View.h"

class VCanvasDescription;
class VDocument;
struct UWndCreate;

class VWindow : public VView {
public:
    bool fSubclassFlag = false;      // not used by the framework
    int32_t fWindowKind = 0;         // set by subclasses: 1 chart window, 2 notecard window
    int32_t fSubclassValue = 2;      // not used by the framework
    tagRECT fFrame{};                // the frame given to IWindow
    VStr255 fTitle;                  // the title given to IWindow
    bool fShowAtStart = true;        // shown and selected when initialised
    bool fFramed = true;             // made with the framed style
    bool fClosesDocument = true;     // closing it by the user closes its whole document

    // Loads the window from the layout, keeps it inside the application's
    // area and puts it in the document (null: the application).
    bool IWindow(VDocument* document, int32_t layout);
    // Makes the window from records. A frame that is not all zero places and
    // sizes it, inside the application's area; with showAtStart it is shown
    // and selected.
    bool IWindow(VDocument* document, const tagRECT& frame, const char* title, bool framed, bool showAtStart,
                 VCanvasDescription* canvas);
    // Leaves the window lists it is still on.
    void Free() override;

    // Hides the window.
    virtual void Close();
    // Close, then Destroy (whose destroy message frees the object).
    virtual void CloseAndFree();
    // The user closed the window: a window of no document is closed, one
    // that closes its document closes the document, any other asks its
    // document to close it. Never lets a failure out (Cancel at the save
    // prompt leaves everything open). Answers false.
    virtual bool CloseByUser();
    virtual void WindowRectChange(const tagRECT& rect, int32_t value, UMsg* msg);
    // Activates the window, and restores it when it is minimised.
    virtual void Select();
    // Shows or hides the window when it is not so already.
    virtual void ShowHide(bool show);
    virtual void SetTitle(const char* title);
    // Lets subclasses adjust the records before the window is made; answers 0.
    virtual int32_t CustomizeInstCreate(UId& parent, UInstRec* rec, UWndCreate* create, UFilterRec* filter);

    // The zoom commands: 483 100 %, 484 75 %, 485 50 %, 487 200 %, anything
    // else 100 %. Answers true.
    bool Scale(int32_t command);

    bool Activate(bool active) override;
    void DoFocus(bool focused) override;
    // Leaves the target, the document's or the application's window list and
    // the document, then destroys the instance.
    void Destroy() override;
    // The close message (1233) closes the window as the user asked.
    bool DoUnspecifiedMsg(UMsg* msg) override;
    bool CreateInstance() override;
    void CreateFilter(UFilterRec* filter) override;
    void FillInstStruct(UInstRec* rec, VInstInfo* info) override;
    void BeInDocument(VDocument* document) override;

private:
    void KeepInApplicationArea();
};
