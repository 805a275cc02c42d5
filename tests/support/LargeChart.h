// A large chart in the format's terms, for the benchmarks of reading and
// writing documents.
#pragma once

#include <string>
#include <utility>

#include "tests/support/DocumentBytes.h"

// Symbols in rows of 100, each with a short styled text and a number, and a
// line from every second symbol to the one below it, routed around a corner.
inline docbytes::Document LargeChart(int symbols) {
    using namespace docbytes;
    Document doc;
    // Integer division pairs the symbols off: 5 symbols give 2 lines, and the fifth stays
    // unconnected.
    const int lines = symbols / 2;
    doc.objects.reserve(static_cast<size_t>(symbols));
    for (int i = 0; i < symbols; ++i) {
        Object o;
        // The row offset wraps at 30000 so that top + 50 still fits in int16_t: row 374 lies at
        // 29920, row 375 at 0 again, over the first row.
        auto top = static_cast<int16_t>((i / 100) * 80 % 30000);
        auto left = static_cast<int16_t>((i % 100) * 120);
        o.bounds = Rect{top, left, static_cast<int16_t>(top + 50), static_cast<int16_t>(left + 80)};
        StyledText t;
        t.symbol = "Step " + std::to_string(i) + ": check the order";
        t.symbolRuns = {Run{}};
        t.number = std::to_string(i + 1);
        t.symbolRect = Rect{top, left, static_cast<int16_t>(top + 50), static_cast<int16_t>(left + 80)};
        o.data = t.Build();
        doc.objects.push_back(std::move(o));
    }
    doc.ends.resize(static_cast<size_t>(2 * lines));
    doc.connections.resize(static_cast<size_t>(lines));
    doc.vertices.resize(static_cast<size_t>(6 * lines));
    for (int k = 0; k < lines; ++k) {
        // Numbers stored in the document count from 1, so 0 can mean none, and each index into a
        // vector subtracts 1. For k = 1, symbols 3 and 4 are joined by ends 3 and 4 and vertices 7
        // to 12. The vertex numbers run out first: they fit int16_t up to 10923 symbols.
        const int16_t from = static_cast<int16_t>(2 * k + 1), to = static_cast<int16_t>(2 * k + 2);
        const int16_t out = static_cast<int16_t>(2 * k + 1), in = static_cast<int16_t>(2 * k + 2);
        const int16_t first = static_cast<int16_t>(6 * k + 1), last = static_cast<int16_t>(6 * k + 6);
        for (int16_t v = first; v <= last; ++v) {
            Vertex& vertex = doc.vertices[static_cast<size_t>(v - 1)];
            vertex.v = static_cast<int16_t>(10 * (v - first));
            vertex.h = static_cast<int16_t>(k % 1000);
            // The six vertices form a doubly linked chain, closed by 0 on both sides.
            vertex.prev = v == first ? int16_t{0} : static_cast<int16_t>(v - 1);
            vertex.next = v == last ? int16_t{0} : static_cast<int16_t>(v + 1);
        }
        Connection& c = doc.connections[static_cast<size_t>(k)];
        c.firstVertex = first;
        c.lastVertex = last;
        End& a = doc.ends[static_cast<size_t>(out - 1)];
        // Each end names its line, the symbol and end opposite, and its own outermost vertex, so a
        // and b must mirror each other.
        a = End{static_cast<int16_t>(k + 1), to, in, first};
        End& b = doc.ends[static_cast<size_t>(in - 1)];
        b = End{static_cast<int16_t>(k + 1), from, out, last};
        b.arrow = 1;
        // A symbol has at most one end here, so its list starts and stops at the same number.
        doc.objects[static_cast<size_t>(from - 1)].firstEnd = doc.objects[static_cast<size_t>(from - 1)].lastEnd = out;
        doc.objects[static_cast<size_t>(to - 1)].firstEnd = doc.objects[static_cast<size_t>(to - 1)].lastEnd = in;
    }
    return doc;
}

