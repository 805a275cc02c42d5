// The program's own resources, compiled into the executable and served by
// type and id: string lists, message maps and the typed byte resources.
#pragma once

#include <cstdint>
#include <string>

#include "platform/toolkit/Types.h"

// Resource types.
namespace urestype {
enum : int32_t { Icon = 3, StringList = 263, Layout = 264, PatternList = 987, MessageMap = 1881 };
}

// Opens the running module's resources; every open gives a new id on the one
// compiled-in set. 3075 for another module.
UId URESOPENMODULE(Client& c, uint32_t module, int32_t mode);
// The id becomes stale. 3075 for a bad id.
void URESCLOSE(Client& c, UId file, int32_t flags);

// Copies entry index (from 1) of string list `list` into buffer as cp1252,
// at most max bytes, and terminates it (the buffer holds max + 1). Answers the
// length. 3073 when there is no such list, 3074 no such entry, 3075 a bad
// file; on a miss the buffer is empty.
int URESGETINDSTR(Client& c, UId file, int32_t list, int32_t index, char* buffer, int max);

// A pack standing for the resource (type, id) in creation records and
// UINSTLOAD: layouts (264) and icons (3). The same (type, id) gives the same
// pack for the whole run. 3073 when there is no such resource.
UId URESCREATEPACK(Client& c, UId file, int32_t type, int32_t id);
// Accepted; packs stay interned.
void URESRELEASEPACK(Client& c, UId pack);

// Loads the resource (type, id) as bytes: message maps (1881) in the layout
// u32 row count, then rows of s32 first, s32 second, u32 list, u32 entry, all
// little-endian; the pattern list (987) as stored. 3073 when there is none,
// 3076 when its source is malformed.
UId URESLOAD(Client& c, UId file, int32_t flags, int32_t type, int32_t id, int32_t options);
// The bytes, valid and read-only until URESRELEASE. 3075 for a bad id.
const uint8_t* URESLOCK(Client& c, UId resource);
void URESUNLOCK(Client& c, UId resource);
// Size of the bytes; every read of a resource stays inside it.
uint32_t URESGETSIZE(Client& c, UId resource);
void URESRELEASE(Client& c, UId resource);

// A cursor handle for instance attribute 20 from cursor resource id (a picture
// with its hot spot). The same id gives the same handle for as long as
// resources run. 3073 when there is no such cursor, 3076 when its picture or
// hot spot is malformed.
uint32_t URESLOADCURSOR(Client& c, UId file, int32_t id);

namespace toolkit {
// For the stand-in's other resource calls (layouts, packs, cursors): true
// when file is an open resource file; otherwise sets 3075.
bool checkResourceFile(Client& c, UId file);
// The source text at that path under resources/ (a test's replacement when
// it set one); false when there is none.
bool readResourceSource(const std::string& relative, std::string& out);
// The (type, id) a pack stands for; false for a stale or unknown pack.
bool packContents(UId pack, int32_t& type, int32_t& id);
}  // namespace toolkit
