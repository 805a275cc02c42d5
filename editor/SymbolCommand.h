// The base of the commands that create, hide, show and delete symbols. A
// deletion copies nothing: the records it affects carry a mark plane and are
// hidden; undo shows them again, redo hides them, and only the commit frees
// what is hidden at that moment.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class OMDocument;
class TDocRoot;
struct OMObjectRec;

class SymbolCommand : public VCommand {
public:
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;

    void ISymbolCommand(int32_t number, OMDocument* document, int16_t drawing, bool canUndo, bool causesChange);

    virtual OMObjectRec* GetObjectPtr(int16_t object);
    // Every object and connection carrying the plane, shown or hidden.
    virtual void ShowHideMarkedSymsAndCons(uint16_t plane, bool show);
    virtual void ShowHideSymbol(int16_t object, bool show);
    // Frees what carries the plane: off-page connectors, then connections
    // with their routes and ends, then every other object.
    virtual void DeleteMarkedSymsAndCons(uint16_t plane);
    // Retakes the drawing's selection census after a change.
    void Completed() override;
};
