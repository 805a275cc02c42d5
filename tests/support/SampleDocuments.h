// A small chart in the format's terms: two symbols with text joined by a
// routed line, a palette line, and a picture.
#pragma once

#include <string>

#include "tests/support/DocumentBytes.h"

// Texts come in the Macintosh character set; the notecard of the first
// symbol has a title.
inline docbytes::Document SampleChart(const std::string& symbolText = "Hello", const std::string& note = "Note",
                                      const std::string& title = "T") {
    using namespace docbytes;
    Document doc;
    doc.palette = {2, 5, 8};

    StyledText first;
    first.symbol = symbolText;
    first.symbolRuns = {Run{0, 16, 12, 3, 1, 12, 0xFFFF, 0, 0}};
    first.note = note;
    first.noteRuns = {Run{0, 14, 10, 4, 0, 10, 0, 0, 0xFFFF}};
    first.number = "1";
    first.title = title;
    first.symbolRect = Rect{12, 22, 58, 98};
    first.noteRect = Rect{0, 0, 200, 300};

    StyledText second;
    second.symbol = "World";
    second.symbolRuns = {Run{}};
    second.number = "2";
    second.symbolRect = Rect{102, 22, 148, 98};

    Object a;
    a.bounds = Rect{10, 20, 60, 100};
    a.firstEnd = a.lastEnd = 1;
    a.data = first.Build();
    Object b;
    b.bounds = Rect{100, 20, 150, 100};
    b.firstEnd = b.lastEnd = 2;
    b.data = second.Build();
    Object line;
    line.shape = 3;
    line.bounds = Rect{199, 9, 201, 91};
    line.firstVertex = 4;
    line.arrowAtLast = 1;
    Object picture;
    picture.shape = 20;
    picture.textBackground = 2;
    picture.bounds = Rect{300, 10, 340, 50};
    picture.data = {'P', 'I', 'C', 'T', 0x00, 0xFF};
    doc.objects = {a, b, line, picture};

    End fromA;
    fromA.connection = 1;
    fromA.farSymbol = 2;
    fromA.partner = 2;
    fromA.vertex = 1;
    End intoB;
    intoB.connection = 1;
    intoB.farSymbol = 1;
    intoB.partner = 1;
    intoB.vertex = 3;
    intoB.arrow = 1;
    doc.ends = {fromA, intoB};

    Connection route;
    route.firstVertex = 1;
    route.lastVertex = 3;
    route.bounds = Rect{60, 59, 100, 62};
    route.pathType = 13;  // a manual route as stored
    doc.connections = {route};

    doc.vertices = {Vertex{60, 60, 128, 2, 0}, Vertex{80, 60, 0, 3, 1}, Vertex{100, 60, 0, 0, 2},
                    Vertex{200, 10, 0, 5, 0}, Vertex{200, 90, 0, 0, 4}};
    return doc;
}

// A styled text of exactly that many bytes (at most 65,590): a symbol text
// of 32,767 characters with one style run, and a notecard text that makes
// up the rest.
inline docbytes::Bytes StyledTextOfSize(size_t size) {
    docbytes::StyledText t;
    t.symbol.assign(32767, 'a');
    t.symbolRuns = {docbytes::Run{}};
    const size_t head = 56, runs = 2 + 20;
    t.note.assign(size - head - t.symbol.size() - runs, 'b');
    return t.Build();
}
