// Where the objects and lines of one drawing lie, made once for a print job
// so that each page visits only what can show on it, in the order a full
// drawing pass visits it, and the job costs in proportion to the chart rather
// than to the chart times its pages.
//
// A full pass walks every shown object in drawing order and, at each, the
// ends of its lines; a line is painted by the first walk of one of its ends
// that finds its draw toggle clear, and every walk flips the toggle on both
// ends (paper and barrel shapes on the page walk their ends twice when the
// port has no regions). A page's plan therefore visits the objects that fall
// on it and the objects at both ends of every line that falls on it or
// belongs to such a paper or barrel shape: those lines are played out as the
// full pass plays them. Every other line only has its toggles flipped, once
// for each walk of its ends a pass makes, which the index counts.
//
// The index is made only of a drawing whose lines are sound (each end in use,
// its partner naming it back, its connection in use and naming both, both
// toggles alike); for any other the caller draws every page by the full pass.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/QDTypes.h"

class TDocRoot;

class DrawingPageIndex {
public:
    // Walks the drawing as a drawing pass does; false (an empty index) when
    // the drawing cannot be indexed, a failure of the walk included.
    bool Build(TDocRoot* root, int16_t drawing);
    bool IsBuilt() const { return fBuilt; }

    // The objects a pass over the area visits, by index in drawing order,
    // and from now until the next plan, the lines it plays out.
    const std::vector<int16_t>& PlanArea(const QDRect& area);
    bool Plays(int16_t connection) const;
    // Flips the toggles of the lines the last plan did not play out whose
    // ends a pass walks an odd number of times.
    void FinishPass(TDocRoot* root) const;
    // How many objects a full pass reaches.
    int32_t ObjectCount() const { return static_cast<int32_t>(fObjects.size()); }

private:
    struct Object {
        int16_t index;
        bool walksTwice;  // a paper or barrel shape: its ends are walked again on its page
        QDRect bounds;
        int32_t firstLine, lineCount;  // its lines in fObjectLines
    };
    struct Line {
        int16_t connection;
        int16_t ends[2];
        int32_t walks;                     // walks of its ends in a full pass
        int32_t firstWalker, walkerCount;  // the objects walking them, in fWalkers
        QDRect bounds;
    };
    // Items in cells of a grid over the drawing; an item over many cells is
    // kept aside and looked at on every plan.
    struct Grid {
        int32_t top = 0, left = 0, cell = 1, rows = 0, columns = 0;
        std::vector<std::vector<int32_t>> cells;
        std::vector<int32_t> large;
        void Make(const std::vector<QDRect>& bounds);
        template <class Fn>
        void Visit(const QDRect& area, Fn&& visit) const;
    };

    void Reset();
    void AddObject(int32_t position);
    void AddLine(int32_t line);

    bool fBuilt = false;
    int16_t fDrawing = 0;
    std::vector<Object> fObjects;       // in drawing order
    std::vector<Line> fLines;
    std::vector<int32_t> fObjectLines;  // line numbers
    std::vector<int32_t> fWalkers;      // object positions
    std::vector<int32_t> fLineOfConnection;
    std::vector<int32_t> fOddLines;
    Grid fObjectGrid, fLineGrid;

    // The plan being made: stamps mark what it holds.
    uint32_t fStamp = 0;
    std::vector<uint32_t> fObjectStamp, fLineStamp;
    std::vector<int32_t> fPlanPositions;
    std::vector<int16_t> fPlan;
};
