// Click modes that take more than one click (manual lines, bound text,
// manual renumbering, linking): while one is current it sees every event of
// its window first and says whether the window handles the event as well.
// A document holds one handler with at most one current modality.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/Object.h"
#include "framework/Points.h"
#include "platform/toolkit/Types.h"

class OMDocument;
class OMModalityHandler;
class OMWindow;
class TDocRoot;
struct UDrawRec;

class OMModality : public VObject {
public:
    OMWindow* fWindow = nullptr;     // the chart window of the drawing
    OMDocument* fDocument = nullptr;
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    int16_t fObject = 0;             // 0: a chart-window modality
    int32_t fModalState = 0;         // 1 renumbering, 2 manual line, 3 bound text, 7 linking
    bool fCancelOnToolChange = true;
    bool fFreeWhenDone = true;

    // Fails on a null root, and on a drawing (other than 0) without a window.
    void IModality(TDocRoot* root, int16_t drawing, int16_t object, int32_t modalState);
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    // Change kinds 0 to 3 cancel it.
    virtual bool ShouldCancelOnWindowChange(int16_t kind);
    virtual void StartModality();
    virtual void EndModality();
    virtual void CancelModality(bool redraw);
    // The Pre hooks and the event hooks answer whether the window handles
    // the event as well; the defaults let everything through.
    virtual bool PreSetupMenus(OMWindow* window);
    virtual void PostSetupMenus(OMWindow* window);
    virtual bool PreMenuCommand(OMWindow* window, int32_t command);
    virtual void PostMenuCommand(OMWindow* window, int32_t command);
    virtual bool DoUnspecifiedMsg(OMWindow* window, UMsg* msg);
    virtual bool DoKeyDown(OMWindow* window, int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg);
    virtual bool DoKeyUp(OMWindow* window, int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseUp(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseDown(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseDrag(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseMove(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseDouble(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool PreDraw(OMWindow* window, UId graf, UDrawRec* rec, UMsg* msg);
    virtual void PostDraw(OMWindow* window, UId graf, UDrawRec* rec, UMsg* msg);
    // The tool that applies while the modality is current.
    virtual int16_t TweakCurrentTool(int16_t tool);

protected:
    // The document's handler, through which a hook ends or cancels its own
    // modality; null without a document.
    OMModalityHandler* Handler();
};

// A hook often ends or cancels its own modality and then returns through
// the modality's frames. So that nothing runs on a freed modality, one that
// is let go while any call into a modality is under way is only set aside;
// it is freed when the outermost such call has returned.
class OMModalityHandler : public VObject {
public:
    OMDocument* fDocument = nullptr;
    OMModality* fModality = nullptr;  // the current one, or null
    int16_t fCallDepth = 0;           // calls into a modality under way
    std::vector<OMModality*> fSetAside;  // let go during such a call, not yet freed

    void IModalityHandler(OMDocument* document);
    // Frees a current modality that asks to be freed.
    void Free() override;

    virtual bool ShouldCancelOnWindowChange(int16_t kind);
    virtual bool ShouldCancelOnSelectTool();
    virtual void StartModality();
    // The current modality ends or is cancelled, and is let go (a modality
    // its own hook put in its place stays).
    virtual void EndModality();
    virtual void CancelModality(bool redraw);
    virtual bool HasModality();
    // Makes it current and starts it; failure -25 while another is current
    // (the new one then stays with its creator).
    virtual bool EnterNewModality(OMModality* modality);
    virtual void FreeOldModality();
    virtual int32_t GetCurrentModalState();
    virtual OMModality* GetCurrentModality();
    // Each answers the current modality's answer, true without one.
    virtual bool PreSetupMenus(OMWindow* window);
    virtual void PostSetupMenus(OMWindow* window);
    virtual bool PreMenuCommand(OMWindow* window, int32_t command);
    virtual void PostMenuCommand(OMWindow* window, int32_t command);
    virtual bool DoUnspecifiedMsg(OMWindow* window, UMsg* msg);
    virtual bool DoKeyDown(OMWindow* window, int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg);
    virtual bool DoKeyUp(OMWindow* window, int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseUp(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseDown(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseDrag(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseMove(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseDouble(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool PreDraw(OMWindow* window, UId graf, UDrawRec* rec, UMsg* msg);
    virtual void PostDraw(OMWindow* window, UId graf, UDrawRec* rec, UMsg* msg);

private:
    // Runs the call into a modality counted, freeing what was set aside
    // once the outermost call is over, also when it fails.
    template <class Call>
    auto Into(Call&& call) -> decltype(call());
    void Release(OMModality* modality);
    void FreeSetAside();
};

// Raised when a modality is entered while another is current.
inline constexpr int16_t kModalityBusy = -25;

// Enters the modality through the document's handler. One refused because
// another is current was never the handler's: it is freed here before the
// failure goes on.
void EnterModality(OMDocument* document, OMModality* modality);
