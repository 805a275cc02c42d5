// Process boxes (4), terminals (5), connectors (6), magnetic tapes (14) and
// data stores (15): shapes bounded by rectangles and ellipses.
#pragma once

#include "editor/ANSISymbolManager.h"

class RegularSymbolManager : public ANSISymbolManager {
public:
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    // A rectangle one pixel or less high or wide is asked about grown by 2 on
    // every side, so that a flat symbol can still be hit; the record keeps
    // its own rectangle.
    UId GetRgn(const OMObjectRec* obj, UId graf) override;
    int16_t GetDistToCenter(const OMObjectRec* obj, int16_t side) override;
    void GetMinSymbolSize(int16_t shape, QDPoint& out) override;
    // A magnetic tape stays round: its larger side wins.
    bool ConstrainSymbolSize(int16_t shape, QDRect& r, const OMObjectRec* obj) override;
};
