// The checks a document's records pass once they are read, beyond what the
// reading itself holds them to: every reference names a record in use, the
// lists they form end within the array, and the z-order is whole.
#pragma once

class TObjArray;

// Rebuilds the z-order of an object array from what is left of it: the chain
// from the head for as long as it holds (each record in use and met once),
// then every object in use that was not on it, in slot order. Answers whether
// anything had to change.
bool RebuildZOrder(TObjArray* objects);
