// Windows metafiles: the bytes a script records, turned into a metafile and
// back, and played into a device context.
//
// The player takes its bytes as outside input: every record is at least 3
// words and lies inside the data, counts inside a record are checked against
// its size, the object table is bounded by the header's count (at most
// 1,024), and playing stops at the end record, at the data's end or at a
// record that does not advance. The window (SETWINDOWORG, SETWINDOWEXT) is
// mapped onto the whole surface of the context played into.
#pragma once

#include "platform/windows/Windows.h"

// A global block with the metafile's bytes; the metafile handle is then
// stale. 0 for a stale handle.
HGLOBAL GetMetaFileBits(HMETAFILE metafile);
// A metafile of the block's bytes; the block becomes the metafile's (it is
// freed). 0 when the bytes do not start with a metafile header.
HMETAFILE SetMetaFileBits(HGLOBAL bits);
// Plays the records of the subset the writer emits; FALSE, having drawn what
// it could, for a malformed metafile or a stale handle.
BOOL PlayMetaFile(HDC dc, HMETAFILE metafile);
BOOL DeleteMetaFile(HMETAFILE metafile);
