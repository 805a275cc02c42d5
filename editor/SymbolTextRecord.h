// The text area a symbol's text is laid out in, kept in the symbol's
// styled-text record (its first text-edit record).
#pragma once

#include "imaging/QDTypes.h"

struct OMObjectRec;

// All zero when the shape can have no text or the object has no text record.
void GetDestRect(const OMObjectRec* obj, QDRect& out);
// Nothing when the shape can have no text or the object has no text record.
void SetDestRect(OMObjectRec* obj, const QDRect& r);
