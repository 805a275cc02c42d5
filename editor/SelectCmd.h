// The one command through which every change of selection made by the mouse
// or the Select items runs, so that it takes its turn in the command queue;
// the chart window's port is readied once around the handle inversions it
// causes. It cannot be undone and changes nothing in the document.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class TDocRoot;
class VWindow;

class SelectCmd : public VCommand {
public:
    static constexpr int32_t kNumber = 800;
    static constexpr int16_t kAll = -2;

    uint8_t fSelect = 1;      // 1 selects, 0 deselects
    uint8_t fAdd = 0;         // 1 keeps the present selection
    int16_t fTarget = 0;      // object or connection, kAll every one
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    VWindow* fWindow = nullptr;  // handles are inverted on screen when given
    uint8_t fLines = 0;
    uint8_t fSymbols = 1;
    uint8_t fCaptionTexts = 0;
    uint8_t fRedraw = 0;
    int32_t fMarkBits = 0;
    uint8_t fMarked = 0;
    uint8_t fConnected = 0;

    void ISelectCommand(TDocRoot* root, int16_t drawing, VWindow* window, bool lines, bool select, bool add,
                        int16_t target);
    void ISelectAll(TDocRoot* root, int16_t drawing, VWindow* window);
    void ISelectAllLines(TDocRoot* root, int16_t drawing, VWindow* window);
    void ISelectAllSymbols(TDocRoot* root, int16_t drawing, VWindow* window);
    void ISelectAllMarkedSymbols(TDocRoot* root, int16_t drawing, VWindow* window, bool add, int32_t markBits);
    void ISelectOneLine(TDocRoot* root, int16_t drawing, VWindow* window, bool add, int16_t connection);
    void ISelectOneSymbol(TDocRoot* root, int16_t drawing, VWindow* window, bool add, int16_t object);
    void ISelectConnected(TDocRoot* root, int16_t drawing, VWindow* window);

    int32_t GetClassID() const override;
    const char* GetClassName() const override;
    // A failure is shown ("Cmd failed somewhere") and dropped; the port
    // readied for it is given back first.
    void DoIt() override;
};
