// The per-symbol steps of the chart window's Create Notecard and ordering
// commands.
#pragma once

#include <cstdint>

class TDocRoot;

// The step of Create Notecard over the visible selected symbols, from back
// to front (TObjArray::ForEachSelectedObject; data is the root): brings an
// open notecard window forward, opens the window of an existing notecard, or
// gives the symbol a new, titled, empty notecard in the document's default
// text attributes and opens its window at (50, 50) in the smallest notecard
// size. Answers false, ending the walk, once it has opened a window; a
// symbol that cannot have a notecard, or whose notecard is empty, is passed
// over. Failures (a cancelled title dialog among them) pass on.
bool OpenNoteCard(void* object, intptr_t root);

// The step with which the ordering commands find their symbol: writes the
// object's index through data (a 16-bit index) and stops the walk.
bool GetOneSelectedObjectIndex(void* object, intptr_t data);
