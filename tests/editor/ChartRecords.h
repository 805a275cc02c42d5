// Records of a chart built in a test: a new document's root and helpers that
// put symbols with styled text, palette lines and connecting lines into its
// chart drawing, as the editor would leave them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "document/ConnectionEnds.h"
#include "document/OMConnectRec.h"
#include "document/OMDwgRec.h"
#include "document/OMLineRec.h"
#include "document/OMObjectRec.h"
#include "document/OMShortRec.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/MemDesc.h"
#include "text/VarText.h"

struct RunSpec {
    int16_t font = 3;
    int16_t size = 12;
    uint8_t face = 0;
    QDRGBColor color{0, 0, 0};
    int16_t justification = 0;
};

namespace chart {

inline constexpr int16_t kChart = TDocRoot::kChartDrawing;

inline OMDwgRec* Dwg(TDocRoot* root) { return root->GetDwgPtr(kChart); }
inline OMObjectRec* Obj(TDocRoot* root, int16_t i) { return Dwg(root)->objects->GetObjectPtr(i); }
inline OMConnectRec* Con(TDocRoot* root, int16_t i) { return Dwg(root)->connections->GetConnPtr(i); }
inline OMShortRec* End(TDocRoot* root, int16_t i) { return Dwg(root)->ends->GetShortPtr(i); }

// A styled-text record holding the text with one style run.
inline VMemDesc* MakeText(const char* text, const RunSpec& run, const QDRect& frame) {
    const int16_t textLength = static_cast<int16_t>(std::strlen(text) + 1);
    const int16_t runsLength = 2 + 20;
    VMemDesc* handle = VMemAllocHandle(VVarText::kHeadSize + textLength + runsLength);
    auto* p = static_cast<uint8_t*>(VMemLock(handle));
    std::memset(p, 0, VVarText::kHeadSize);
    std::memcpy(p, &textLength, 2);
    std::memcpy(p + 2, &runsLength, 2);
    newShortMTERec te{frame, run.justification, 0, 0};
    std::memcpy(p + 20, &te, sizeof te);
    std::memcpy(p + VVarText::kHeadSize, text, textLength);
    uint8_t* runs = p + VVarText::kHeadSize + textLength;
    const int16_t count = 1;
    std::memcpy(runs, &count, 2);
    tyScrpSTElement e{0, 16, 12, run.font, run.face, 0, run.size, run.color};
    std::memcpy(runs + 2, &e, sizeof e);
    VMemUnlock(handle);
    return handle;
}

struct ObjectSpec {
    int16_t shape = 4;
    QDRect bounds{0, 0, 50, 80};
    bool selected = false;
    uint8_t penPattern = 12;
    uint32_t penColor = 1;
    uint8_t fillPattern = 2;
    uint32_t fillColor = 2;
    uint8_t lineAttr = 1;
    const char* text = nullptr;  // a styled text with this text
    RunSpec run{};
    uint8_t textBackground = 2;
    QDRect noteRect{0, 0, 0, 0};
};

inline int16_t AddObject(TDocRoot* root, const ObjectSpec& s) {
    OMDwgRec* d = Dwg(root);
    const int16_t i = d->objects->InsertObject();
    OMObjectRec* o = d->objects->GetObjectPtr(i);
    o->shape = static_cast<uint8_t>(s.shape);
    o->bounds = s.bounds;
    o->visible = 1;
    o->selected = s.selected ? 1 : 0;
    o->penPattern = s.penPattern;
    o->penColor = s.penColor;
    o->fillPattern = s.fillPattern;
    o->fillColor = s.fillColor;
    o->lineAttr = s.lineAttr;
    o->textBackground = s.textBackground;
    o->noteRect = s.noteRect;
    o->drawing = kChart;
    if (s.text) {
        VMemDesc* text = MakeText(s.text, s.run, s.bounds);
        Obj(root, i)->text = text;
    }
    return i;
}

// A palette line from a to b (points v, h), its two vertices chained.
inline int16_t AddPaletteLine(TDocRoot* root, QDPoint a, QDPoint b, bool selected, uint8_t atFirst = 0,
                              uint8_t atLast = 0) {
    ObjectSpec s;
    s.shape = 3;
    s.selected = selected;
    s.bounds = QDRect{std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
    const int16_t i = AddObject(root, s);
    int16_t first = 0, last = 0;
    const QDPoint points[2] = {a, b};
    MakePointChain(root, kChart, points, 2, first, last);
    OMObjectRec* o = Obj(root, i);
    o->firstVertex = first;
    o->arrowAtFirst = atFirst;
    o->arrowAtLast = atLast;
    // Its rectangle the two points' grown by its thickness, as the editor
    // keeps it.
    SetLinePoints(o, root, kChart, a, b);
    return i;
}

// A connection from one symbol to another through the points, with the
// defaults' attributes; answers its spec.
inline tyConnectSpec AddLine(TDocRoot* root, int16_t from, int16_t to, std::initializer_list<QDPoint> points,
                             int16_t pathType = 1) {
    std::vector<QDPoint> p(points);
    tyConnectSpec spec{};
    CreateLineFromPoints(root, kChart, pathType, p.data(), static_cast<int16_t>(p.size()), spec, from, to);
    return spec;
}

}  // namespace chart
