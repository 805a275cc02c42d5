// A canonical text of every record of a chart's four arrays, slot by slot,
// for comparing a chart before and after editing. Marks, read/write marks
// and the drawn toggles are left out: they are working state.
#pragma once

#include <sstream>
#include <string>

#include "tests/editor/ChartRecords.h"

namespace chart {

// Writes the live records of a chart as text in a fixed order: objects, line ends, connections,
// vertices. Each array is walked from its low bound up to but not including its high bound, and
// free records are passed over, so a freed slot shows as a gap in the numbers. As the slot number
// is part of the line, the same record moved to another slot gives a different text.
inline std::string Dump(TDocRoot* root) {
    OMDwgRec* d = Dwg(root);
    std::ostringstream s;
    auto rect = [&](const QDRect& r) { s << r.top << "," << r.left << "," << r.bottom << "," << r.right; };
    s << "objects " << d->objects->head << ".." << d->objects->tail << "\n";
    for (int32_t i = d->objects->GetLowBound(); i < d->objects->GetHighBound(); ++i) {
        const OMObjectRec* o = d->objects->GetObjectPtr(static_cast<int16_t>(i));
        if (o->free) continue;
        // A stream writes a char-sized value as a character, so the int() casts make narrow fields
        // come out as digits.
        s << " o" << i << " shape " << int(o->shape) << " shown " << int(o->visible) << " sel " << int(o->selected)
          << " ends " << o->firstEnd << ".." << o->lastEnd << " z " << o->prev << "," << o->next << " at ";
        rect(o->bounds);
        // The first vertex is written for shape 3 alone; a difference in that field on another
        // shape does not show.
        if (o->shape == 3) s << " v" << o->firstVertex;
        // Notes only that a text exists: two charts whose symbols differ just in wording give the
        // same dump.
        s << (o->text ? " text" : "") << "\n";
    }
    for (int32_t i = d->ends->GetLowBound(); i < d->ends->GetHighBound(); ++i) {
        const OMShortRec* e = d->ends->GetShortPtr(static_cast<int16_t>(i));
        if (e->free) continue;
        s << " e" << i << " c" << e->connection << " far " << e->farSymbol << " partner " << e->partner << " v"
          << e->vertex << " arrow " << int(e->arrow) << " list " << e->prev << "," << e->next << " caption "
          << e->boundText << "\n";
    }
    for (int32_t i = d->connections->GetLowBound(); i < d->connections->GetHighBound(); ++i) {
        const OMConnectRec* c = d->connections->GetConnPtr(static_cast<int16_t>(i));
        if (c->free) continue;
        s << " c" << i << " v" << c->firstVertex << "..v" << c->lastVertex << " shown " << int(c->visible) << " path "
          << int(c->pathType) << " at ";
        rect(c->bounds);
        s << "\n";
    }
    for (int32_t i = d->vertices->GetLowBound(); i < d->vertices->GetHighBound(); ++i) {
        const OMLineRec* v = d->vertices->GetLinePtr(static_cast<int16_t>(i));
        if (v->free) continue;
        s << " v" << i << " " << v->point.v << "," << v->point.h << " chain " << v->prev << "," << v->next
          << " bound " << int(v->boundFlag) << "\n";
    }
    return s.str();
}

}  // namespace chart
