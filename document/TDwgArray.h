// The drawings of a document, from index 0. Drawings 0 and 1 are reserved
// slots that every document has and never uses; drawing 2 is the chart. The
// drawing chain runs from head along nextDrawing; an empty chain has head and
// tail one below the low bound, and a link of 0 points nowhere.
#pragma once

#include <cstdint>

#include "document/OMDwgRec.h"
#include "document/RecordArray.h"

class TDwgArray : public RecordArray<OMDwgRec> {
public:
    // The drawing after which drawings read from clipboard data are linked.
    int16_t linkPoint = 0;

    explicit TDwgArray(TDocRoot* root) : RecordArray(root) {}
    void IDwgArray();

    OMDwgRec* GetDwgPtr(int16_t index) { return GetRecord(index); }

    // Low bound 0 and an empty chain.
    void Initialize() override;
    int16_t InsertItem() override;
    void DeleteItem(int16_t index) override;
    // Frees every drawing's object, end, connection and vertex arrays and its
    // title.
    void FreeData() override;

    // A new drawing linked at the end of the chain; answers its index.
    int16_t InsertDwg(int16_t, int16_t, int16_t, int16_t);
    // A new drawing, not linked.
    int16_t InsertCustomDwg(int16_t, int16_t, int16_t);
    void DeleteDwg(int16_t index);
    // Links the drawing after another: -2 or the current tail at the end, any
    // other drawing from 2 up after that one. The reserved drawings never
    // join the chain; they and a chain's last drawing point to the chart.
    void LinkDrawing(int16_t index, int16_t after);
    void UnlinkDrawing(int16_t index);

private:
    bool InRange(int16_t index) { return index >= GetLowBound() && index < GetHighBound(); }
    int16_t Empty() { return static_cast<int16_t>(GetLowBound() - 1); }
};
