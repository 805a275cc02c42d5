// A chart in the format's terms with something of everything the chart window
// draws: every symbol shape, each with its own fill pattern and colour, lines
// straight, with one bend and with two, of every thickness, dashed and
// solid, in several colours and with arrowheads at either end, at both or at
// none, and a palette line with an arrowhead. It fits a chart window of the
// size a new one gets.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/DocumentBytes.h"

inline docbytes::Document RichChart() {
    using namespace docbytes;
    Document doc;
    doc.palette = {2, 5, 8};

    // Twelve symbols, shapes 4 to 15, four to a row.
    auto boundsOf = [](int k) {
        const int16_t top = static_cast<int16_t>(10 + 75 * (k / 4)), left = static_cast<int16_t>(15 + 105 * (k % 4));
        return Rect{top, left, static_cast<int16_t>(top + 40), static_cast<int16_t>(left + 70)};
    };
    for (int k = 0; k < 12; ++k) {
        Object o;
        o.shape = static_cast<uint8_t>(4 + k);
        o.bounds = boundsOf(k);
        o.fillPattern = static_cast<uint8_t>(2 + 3 * k);
        o.fillColor = static_cast<uint32_t>(1 + (k + 2) % 8);
        o.penColor = static_cast<uint32_t>(1 + (k * 3) % 8);
        o.lineAttr = static_cast<uint8_t>(1 + k % 3);
        StyledText text;
        text.symbolRect = Rect{static_cast<int16_t>(o.bounds.top + 2), static_cast<int16_t>(o.bounds.left + 2),
                               static_cast<int16_t>(o.bounds.bottom - 2), static_cast<int16_t>(o.bounds.right - 2)};
        o.data = text.Build();
        doc.objects.push_back(o);
    }

    struct Line {
        int from, to;                              // objects, from 0
        std::vector<std::pair<int16_t, int16_t>> points;  // (v, h)
        uint8_t lineAttr, penPattern, pathType;
        uint32_t penColor;
        uint8_t arrowStart, arrowEnd;
    };
    const std::vector<Line> lines = {
        {0, 1, {{30, 85}, {30, 120}}, 1, 12, 1, 1, 0, 1},
        {1, 2, {{30, 190}, {30, 225}}, 2 | 0x20, 12, 2, 3, 1, 1},
        {2, 3, {{30, 295}, {30, 330}}, 3, 12, 3, 5, 1, 0},
        {0, 4, {{50, 50}, {85, 50}}, 4, 12, 4, 4, 0, 1},
        {5, 10, {{125, 155}, {180, 155}, {180, 225}}, 1, 12, 5, 7, 0, 1},
        {6, 11, {{105, 295}, {105, 312}, {180, 312}, {180, 330}}, 2, 12, 6, 6, 1, 1},
        {7, 3, {{85, 365}, {50, 365}}, 2, 8, 7, 1, 0, 0},
        {8, 9, {{180, 85}, {180, 120}}, 3 | 0x20, 12, 8, 8, 1, 0},
    };
    std::vector<std::vector<int16_t>> endsOf(doc.objects.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& l = lines[k];
        const auto first = static_cast<int16_t>(doc.vertices.size() + 1);
        int16_t top = INT16_MAX, left = INT16_MAX, bottom = INT16_MIN, right = INT16_MIN;
        for (size_t p = 0; p < l.points.size(); ++p) {
            Vertex v;
            v.v = l.points[p].first;
            v.h = l.points[p].second;
            const auto self = static_cast<int16_t>(first + p);
            v.prev = p == 0 ? int16_t{0} : static_cast<int16_t>(self - 1);
            v.next = p + 1 == l.points.size() ? int16_t{0} : static_cast<int16_t>(self + 1);
            doc.vertices.push_back(v);
            top = std::min(top, v.v), left = std::min(left, v.h);
            bottom = std::max(bottom, v.v), right = std::max(right, v.h);
        }
        Connection c;
        c.firstVertex = first;
        c.lastVertex = static_cast<int16_t>(doc.vertices.size());
        c.bounds = Rect{static_cast<int16_t>(top - 3), static_cast<int16_t>(left - 3), static_cast<int16_t>(bottom + 3),
                        static_cast<int16_t>(right + 3)};
        c.lineAttr = l.lineAttr;
        c.penPattern = l.penPattern;
        c.penColor = l.penColor;
        c.pathType = l.pathType;
        doc.connections.push_back(c);

        const auto connection = static_cast<int16_t>(k + 1);
        const auto atFrom = static_cast<int16_t>(2 * k + 1), atTo = static_cast<int16_t>(2 * k + 2);
        End a;
        a.connection = connection;
        a.farSymbol = static_cast<int16_t>(l.to + 1);
        a.partner = atTo;
        a.vertex = c.firstVertex;
        a.arrow = l.arrowStart;
        End b;
        b.connection = connection;
        b.farSymbol = static_cast<int16_t>(l.from + 1);
        b.partner = atFrom;
        b.vertex = c.lastVertex;
        b.arrow = l.arrowEnd;
        doc.ends.push_back(a);
        doc.ends.push_back(b);
        endsOf[static_cast<size_t>(l.from)].push_back(atFrom);
        endsOf[static_cast<size_t>(l.to)].push_back(atTo);
    }
    // Each symbol's ends, linked in order.
    for (size_t s = 0; s < endsOf.size(); ++s) {
        const std::vector<int16_t>& list = endsOf[s];
        if (list.empty()) continue;
        doc.objects[s].firstEnd = list.front();
        doc.objects[s].lastEnd = list.back();
        for (size_t i = 0; i < list.size(); ++i) {
            End& e = doc.ends[static_cast<size_t>(list[i] - 1)];
            e.prev = i == 0 ? int16_t{0} : list[i - 1];
            e.next = i + 1 == list.size() ? int16_t{0} : list[i + 1];
        }
    }

    // A palette line across the bottom, an arrowhead at its end.
    Object palette;
    palette.shape = 3;
    palette.bounds = Rect{223, 15, 227, 400};
    palette.lineAttr = 2;
    palette.penColor = 3;
    palette.firstVertex = static_cast<int16_t>(doc.vertices.size() + 1);
    palette.arrowAtLast = 1;
    const auto p1 = static_cast<int16_t>(doc.vertices.size() + 1);
    doc.vertices.push_back(Vertex{225, 15, 0, static_cast<int16_t>(p1 + 1), 0});
    doc.vertices.push_back(Vertex{225, 400, 0, 0, p1});
    doc.objects.push_back(palette);
    return doc;
}
