// Linking (mode 7): a line-tool press on a symbol that takes lines, while
// lines are routed by the program, highlights that symbol; the next press on
// another such symbol joins the two with a routed line (801). A press on
// nothing or on a line gives up; one on a symbol that takes no lines, or on
// the first symbol again, is ignored. Menu commands go on meanwhile, so the
// first symbol may be deleted before the second press: nothing is linked
// then.
#pragma once

#include <cstdint>

#include "editor/HitTestStruct.h"
#include "editor/OMModality.h"

class OMLinkingModality : public OMModality {
public:
    static constexpr int32_t kModalState = 7;

    hitTestStruct fHit{};       // the press that began it
    int16_t fFirst = 0;         // the symbol pressed on
    int16_t fSecond = 0;        // the symbol of the second press, 0 until then
    int16_t fSecondDrawing = 0; // the drawing of the second press
    int16_t fAltPicked = 0;     // the line tool was picked with Alt: nothing is linked

    void IOMLinkingModality(TDocRoot* root, int16_t drawing, int16_t object, int32_t modalState,
                            const hitTestStruct& hit, bool altPicked);
    const char* GetClassName() const override;

    bool ShouldCancelOnWindowChange(int16_t kind) override;
    void StartModality() override;
    void EndModality() override;
    void CancelModality(bool redraw) override;
    bool PreMenuCommand(OMWindow* window, int32_t command) override;
    bool DoMouseDown(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    void PostDraw(OMWindow* window, UId graf, UDrawRec* rec, UMsg* msg) override;
};
