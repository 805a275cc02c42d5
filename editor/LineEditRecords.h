// The records the line-editing commands and draggers work on, each checked:
// a missing drawing, connection or vertex raises the null-object failure.
#pragma once

#include <cstdint>

#include "document/OMConnectRec.h"
#include "document/OMDwgRec.h"
#include "document/OMLineRec.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TLineArray.h"
#include "framework/Failure.h"

namespace lineedit {

inline OMDwgRec* Drawing(TDocRoot* root, int16_t drawing) {
    FailNIL(root);
    OMDwgRec* d = root->GetDwgPtr(drawing);
    FailNIL(d);
    FailNIL(d->connections);
    FailNIL(d->vertices);
    return d;
}

inline OMConnectRec* Connection(TDocRoot* root, int16_t drawing, int16_t connection) {
    TConnectArray* connections = Drawing(root, drawing)->connections;
    if (connection < connections->GetLowBound() || connection >= connections->GetHighBound()) FailNIL(nullptr);
    OMConnectRec* con = connections->GetConnPtr(connection);
    FailNIL(connections->IsItemInUse(con) ? con : nullptr);
    return con;
}

inline OMLineRec* Vertex(TDocRoot* root, int16_t drawing, int16_t vertex) {
    TLineArray* vertices = Drawing(root, drawing)->vertices;
    if (vertex < vertices->GetLowBound() || vertex >= vertices->GetHighBound()) FailNIL(nullptr);
    OMLineRec* v = vertices->GetLinePtr(vertex);
    FailNIL(v->free ? nullptr : v);
    return v;
}

inline QDRect Grown(QDRect r, int16_t by) {
    return QDRect{static_cast<int16_t>(r.top - by), static_cast<int16_t>(r.left - by),
                  static_cast<int16_t>(r.bottom + by), static_cast<int16_t>(r.right + by)};
}

}  // namespace lineedit
