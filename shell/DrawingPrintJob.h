// Printing a chart: a grid print job over the drawing's pages whose page
// routine draws the symbols and lines that fall on each page through a
// drawing port of its own, and the chart window's Print Drawing command that
// runs it. The first page indexes the drawing, so that each page visits only
// what falls on it.
#pragma once

#include <cstdint>

#include "framework/PrintJob.h"

class DrawingPageIndex;
class TDocRoot;
class imgPortUCS;
class OMChartWindow;

class OMDrawingPrintJob : public VGridPrintJob {
public:
    TDocRoot* fDocRoot = nullptr;
    int16_t fDrawing = 0;
    imgPortUCS* fPort = nullptr;  // owned
    DrawingPageIndex* fIndex = nullptr;  // owned; made by the first page

    // The area to print (the drawing's), the root and the drawing; makes the
    // job's port on the root's fonts.
    void IOMDrawingPrintJob(const tagRECT& area, const tagPOINT* origin, TDocRoot* root, int16_t drawing);
    void Free() override;
    // Draws the part of the drawing that falls on the page; the port current
    // before is current again afterwards, a failure included.
    void PrintPage(int16_t page, const tagRECT& band) override;
};

// Print Drawing in a chart window: the print dialog, the page setup, then the
// whole drawing printed under the document's title.
void PrintChartDrawing(OMChartWindow* window);
