#include "editor/DrawingPageIndex.h"

#include <algorithm>
#include <climits>

#include "document/OMConnectRec.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/OMShortRec.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"

namespace {

constexpr uint8_t kShapePaper = 9, kShapeBarrel = 11;
// Cells per side at most, and the most cells an item is entered in.
constexpr int32_t kGridSide = 64;
constexpr int32_t kMostCells = 64;

int32_t Low(int16_t a, int16_t b) { return a < b ? a : b; }
int32_t High(int16_t a, int16_t b) { return a < b ? b : a; }

}  // namespace

// ---- Grid -----------------------------------------------------------------

void DrawingPageIndex::Grid::Make(const std::vector<QDRect>& bounds) {
    cells.clear();
    large.clear();
    rows = columns = 0;
    if (bounds.empty()) return;
    int32_t bottom = INT32_MIN, right = INT32_MIN;
    top = left = INT32_MAX;
    for (const QDRect& r : bounds) {
        top = std::min(top, Low(r.top, r.bottom));
        left = std::min(left, Low(r.left, r.right));
        bottom = std::max(bottom, High(r.top, r.bottom));
        right = std::max(right, High(r.left, r.right));
    }
    const int32_t extent = std::max(bottom - top, right - left) + 1;
    cell = std::max<int32_t>(16, (extent + kGridSide - 1) / kGridSide);
    rows = (bottom - top) / cell + 1;
    columns = (right - left) / cell + 1;
    cells.assign(static_cast<size_t>(rows) * columns, {});
    for (size_t i = 0; i < bounds.size(); ++i) {
        const QDRect& r = bounds[i];
        // Edges count as inside, so that the cells hold every item an area
        // can meet.
        const int32_t r0 = (Low(r.top, r.bottom) - top) / cell, r1 = (High(r.top, r.bottom) - top) / cell;
        const int32_t c0 = (Low(r.left, r.right) - left) / cell, c1 = (High(r.left, r.right) - left) / cell;
        if ((r1 - r0 + 1) * (c1 - c0 + 1) > kMostCells) {
            large.push_back(static_cast<int32_t>(i));
            continue;
        }
        for (int32_t row = r0; row <= r1; ++row)
            for (int32_t column = c0; column <= c1; ++column)
                cells[static_cast<size_t>(row) * columns + column].push_back(static_cast<int32_t>(i));
    }
}

template <class Fn>
void DrawingPageIndex::Grid::Visit(const QDRect& area, Fn&& visit) const {
    for (int32_t i : large) visit(i);
    if (rows == 0) return;
    const int32_t lowTop = Low(area.top, area.bottom) - top, lowLeft = Low(area.left, area.right) - left;
    const int32_t highTop = High(area.top, area.bottom) - top, highLeft = High(area.left, area.right) - left;
    if (highTop < 0 || highLeft < 0) return;
    const int32_t r0 = std::max<int32_t>(0, lowTop) / cell, c0 = std::max<int32_t>(0, lowLeft) / cell;
    const int32_t r1 = std::min(rows - 1, highTop / cell), c1 = std::min(columns - 1, highLeft / cell);
    for (int32_t row = r0; row <= r1; ++row)
        for (int32_t column = c0; column <= c1; ++column)
            for (int32_t i : cells[static_cast<size_t>(row) * columns + column]) visit(i);
}

// ---- Building -------------------------------------------------------------

void DrawingPageIndex::Reset() {
    fBuilt = false;
    fObjects.clear();
    fLines.clear();
    fObjectLines.clear();
    fWalkers.clear();
    fLineOfConnection.clear();
    fOddLines.clear();
    fObjectGrid = Grid{};
    fLineGrid = Grid{};
    fObjectStamp.clear();
    fLineStamp.clear();
    fPlan.clear();
}

bool DrawingPageIndex::Build(TDocRoot* root, int16_t drawing) {
    Reset();
    fDrawing = drawing;
    OMDwgRec* dwg = root ? root->GetDwgPtr(drawing) : nullptr;
    if (!dwg || !dwg->objects || !dwg->ends || !dwg->connections) return false;
    bool sound = true;
    // Each object's line numbers while it is walked; the walkers of each line.
    std::vector<std::vector<int32_t>> walkers;
    Protect(
        [&] {
            dwg->objects->ForEachVisibleObject(
                [](void* item, intptr_t data) {
                    auto* index = reinterpret_cast<DrawingPageIndex*>(data);
                    auto* obj = static_cast<OMObjectRec*>(item);
                    // The pass asks every object for its manager, which fails
                    // when there is none.
                    SymbolManager* manager = LookupSymManager(obj);
                    index->fObjects.push_back(Object{obj->index,
                                                     obj->shape == kShapePaper || obj->shape == kShapeBarrel,
                                                     manager->GetInvalBounds(obj), 0, 0});
                    return true;
                },
                reinterpret_cast<intptr_t>(this));

            TShortArray* ends = dwg->ends;
            TConnectArray* connections = dwg->connections;
            const int32_t endsLow = ends->GetLowBound(), endsHigh = ends->GetHighBound();
            const int32_t consLow = connections->GetLowBound(), consHigh = connections->GetHighBound();
            fLineOfConnection.assign(static_cast<size_t>(std::max<int32_t>(consHigh, 0)), -1);
            for (size_t position = 0; position < fObjects.size() && sound; ++position) {
                Object& o = fObjects[position];
                o.firstLine = static_cast<int32_t>(fObjectLines.size());
                OMObjectRec* obj = dwg->objects->GetObjectPtr(o.index);
                if (obj->firstEnd == 0) continue;
                struct Ends {
                    DrawingPageIndex* index;
                    std::vector<std::vector<int32_t>>* walkers;
                    TShortArray* ends;
                    TConnectArray* connections;
                    int32_t endsLow, endsHigh, consLow, consHigh;
                    int32_t position;
                    bool* sound;
                } e{this, &walkers, ends, connections, endsLow, endsHigh, consLow, consHigh,
                    static_cast<int32_t>(position), &sound};
                ends->ForEachShort(
                    [](void* item, intptr_t data) {
                        auto* e = reinterpret_cast<Ends*>(data);
                        auto* end = static_cast<OMShortRec*>(item);
                        const int16_t self = end->index, p = end->partner, c = end->connection;
                        auto refuse = [&] {
                            *e->sound = false;
                            return false;
                        };
                        if (end->free != 0 || p < e->endsLow || p >= e->endsHigh) return refuse();
                        const OMShortRec* partner = e->ends->GetShortPtr(p);
                        if (partner->free != 0 || partner->partner != self) return refuse();
                        if (c < e->consLow || c >= e->consHigh || partner->connection != c) return refuse();
                        if ((partner->drawToggle != 0) != (e->ends->GetShortPtr(self)->drawToggle != 0))
                            return refuse();
                        const OMConnectRec* con = e->connections->GetConnPtr(c);
                        if (con->free != 0) return refuse();
                        DrawingPageIndex* index = e->index;
                        int32_t& number = index->fLineOfConnection[static_cast<size_t>(c)];
                        if (number < 0) {
                            number = static_cast<int32_t>(index->fLines.size());
                            index->fLines.push_back(Line{c, {self, p}, 0, 0, 0, con->bounds});
                            e->walkers->emplace_back();
                        }
                        Line& line = index->fLines[static_cast<size_t>(number)];
                        const bool same = (line.ends[0] == self && line.ends[1] == p) ||
                                          (line.ends[0] == p && line.ends[1] == self);
                        if (!same) return refuse();
                        ++line.walks;
                        (*e->walkers)[static_cast<size_t>(number)].push_back(e->position);
                        index->fObjectLines.push_back(number);
                        return true;
                    },
                    reinterpret_cast<intptr_t>(&e), obj->firstEnd, obj->lastEnd);
                o.lineCount = static_cast<int32_t>(fObjectLines.size()) - o.firstLine;
            }
        },
        [&](TryHandler& h) {
            sound = false;
            h.propagate = false;
        });
    if (!sound) {
        Reset();
        return false;
    }
    for (size_t i = 0; i < fLines.size(); ++i) {
        Line& line = fLines[i];
        std::vector<int32_t>& w = walkers[i];
        // An object walking both ends of a line is visited once.
        std::sort(w.begin(), w.end());
        w.erase(std::unique(w.begin(), w.end()), w.end());
        line.firstWalker = static_cast<int32_t>(fWalkers.size());
        line.walkerCount = static_cast<int32_t>(w.size());
        fWalkers.insert(fWalkers.end(), w.begin(), w.end());
        if (line.walks % 2 != 0) fOddLines.push_back(static_cast<int32_t>(i));
    }
    std::vector<QDRect> bounds;
    bounds.reserve(fObjects.size());
    for (const Object& o : fObjects) bounds.push_back(o.bounds);
    fObjectGrid.Make(bounds);
    bounds.clear();
    for (const Line& line : fLines) bounds.push_back(line.bounds);
    fLineGrid.Make(bounds);
    fObjectStamp.assign(fObjects.size(), 0);
    fLineStamp.assign(fLines.size(), 0);
    fStamp = 0;
    fBuilt = true;
    return true;
}

// ---- Plans ----------------------------------------------------------------

void DrawingPageIndex::AddObject(int32_t position) {
    if (fObjectStamp[static_cast<size_t>(position)] == fStamp) return;
    fObjectStamp[static_cast<size_t>(position)] = fStamp;
    fPlanPositions.push_back(position);
}

void DrawingPageIndex::AddLine(int32_t number) {
    if (fLineStamp[static_cast<size_t>(number)] == fStamp) return;
    fLineStamp[static_cast<size_t>(number)] = fStamp;
    const Line& line = fLines[static_cast<size_t>(number)];
    for (int32_t k = 0; k < line.walkerCount; ++k) AddObject(fWalkers[static_cast<size_t>(line.firstWalker + k)]);
}

const std::vector<int16_t>& DrawingPageIndex::PlanArea(const QDRect& area) {
    fPlan.clear();
    fPlanPositions.clear();
    if (!fBuilt) return fPlan;
    if (++fStamp == 0) {
        // After four thousand million plans the stamps start again.
        std::fill(fObjectStamp.begin(), fObjectStamp.end(), 0);
        std::fill(fLineStamp.begin(), fLineStamp.end(), 0);
        fStamp = 1;
    }
    fObjectGrid.Visit(area, [&](int32_t position) { AddObject(position); });
    // The objects found so far are the only ones that can fall on the area:
    // the paper and barrel shapes among them walk their ends twice.
    const size_t found = fPlanPositions.size();
    for (size_t k = 0; k < found; ++k) {
        const Object& o = fObjects[static_cast<size_t>(fPlanPositions[k])];
        if (!o.walksTwice) continue;
        for (int32_t n = 0; n < o.lineCount; ++n) AddLine(fObjectLines[static_cast<size_t>(o.firstLine + n)]);
    }
    fLineGrid.Visit(area, [&](int32_t number) { AddLine(number); });
    std::sort(fPlanPositions.begin(), fPlanPositions.end());
    fPlan.reserve(fPlanPositions.size());
    for (int32_t position : fPlanPositions) fPlan.push_back(fObjects[static_cast<size_t>(position)].index);
    return fPlan;
}

bool DrawingPageIndex::Plays(int16_t connection) const {
    if (connection < 0 || static_cast<size_t>(connection) >= fLineOfConnection.size()) return false;
    const int32_t number = fLineOfConnection[static_cast<size_t>(connection)];
    return number >= 0 && fLineStamp[static_cast<size_t>(number)] == fStamp;
}

void DrawingPageIndex::FinishPass(TDocRoot* root) const {
    if (!fBuilt || fOddLines.empty()) return;
    TShortArray* ends = root->GetDwgPtr(fDrawing)->ends;
    for (int32_t number : fOddLines) {
        if (fLineStamp[static_cast<size_t>(number)] == fStamp) continue;
        const Line& line = fLines[static_cast<size_t>(number)];
        // As a walk does it: both ends take the opposite of the first one.
        const uint8_t toggled = ends->GetShortPtr(line.ends[0])->drawToggle ? 0 : 1;
        ends->GetShortPtr(line.ends[0])->drawToggle = toggled;
        ends->GetShortPtr(line.ends[1])->drawToggle = toggled;
    }
}
