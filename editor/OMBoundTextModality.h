// Bound text (mode 3): a Ctrl-press on an end of a selected line. An end that
// carries a caption loses it at once (811). Otherwise the end is marked with
// a round handle until the next press: on a free text that can be bound, the
// text becomes the end's caption (810); on a symbol that cannot, nothing
// happens; on nothing or a line, the binding is given up. A menu command
// gives it up too.
#pragma once

#include <cstdint>

#include "editor/HitTestStruct.h"
#include "editor/OMModality.h"

class OMBoundTextModality : public OMModality {
public:
    static constexpr int32_t kModalState = 3;

    hitTestStruct fHit{};     // the press on the line's end
    int16_t fConnection = 0;  // the line
    int16_t fVertex = 0;      // the end's vertex number: 1 the first end, else the last
    int16_t fText = 0;        // the text to bind, 0 until chosen
    bool fMarked = false;     // the end shows the round handle of a binding under way

    void IOMBoundTextModality(TDocRoot* root, int16_t drawing, int16_t object, int32_t modalState,
                              const hitTestStruct& hit);
    const char* GetClassName() const override;

    void StartModality() override;
    void EndModality() override;
    void CancelModality(bool redraw) override;
    bool PreMenuCommand(OMWindow* window, int32_t command) override;
    bool DoMouseDown(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg) override;

private:
    void Post(int16_t text, bool bind);
};
