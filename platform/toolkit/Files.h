// Folders, files, attributes and locks.
//
// A path id names a folder; 0 means none, and the name is then itself a path,
// absolute or relative to the working directory. Fixed folder ids: 1 boot and
// 2 root ("/"), 3 the Windows directory (profile files), 4 a private per-user
// data folder, 5 the working directory at start. Other path ids come from
// UFILEMAKEPATH (and the file dialog) and are counted references.
//
// With a path id the name must be a bare file name. A name longer than 255
// bytes, or a joined path longer than 4,095, is refused with 1028: names are
// never cut. Opening never creates and never truncates a file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/toolkit/Types.h"

// What UFILEGETATTRS fills and UFILESETATTRS applies.
struct UFileAttrs {
    uint32_t modTime = 0;       // seconds since 1970, low 32 bits
    int64_t modTimeNs = 0;      // nanoseconds since 1970
    uint32_t size = 0;          // valid only with the size-valid flag
    int64_t size64 = 0;
    uint16_t fullPathLength = 0;
    char* fullPath = nullptr;   // the caller's buffer for the full path
    size_t fullPathSize = 0;    // its size in bytes, the terminator included
    uint8_t flags = 0;
    uint64_t device = 0, inode = 0;
};

namespace ufile {
// Open modes.
constexpr uint16_t kRead = 1, kWrite = 2;
// Fixed folder ids.
constexpr UId kFolderBoot = 1, kFolderRoot = 2, kFolderSystem = 3, kFolderLaunch = 4,
              kFolderStartup = 5;
// Attribute request mask. kAttrFlags is ours: the read-only flag for UFILESETATTRS.
constexpr uint32_t kAttrTimes = 0x01, kAttrFlags = 0x02, kAttrSize = 0x40,
                   kAttrFullPathLength = 0x400, kAttrFullPath = 0x800, kAttrAll = 1023;
// Attribute flags. The size is valid only when it fits in 32 bits. A special
// file is neither a regular file nor a folder: a pipe, a socket or a device.
constexpr uint8_t kFlagReadOnly = 0x01, kFlagFolder = 0x10, kFlagSpecial = 0x20, kFlagSizeValid = 0x40;
// Longest name and joined path.
constexpr size_t kMaxName = 255, kMaxPath = 4095;
}  // namespace ufile

// ---- folders ----
UId UFILEMAKEPATH(Client& c, const char* folder);
UId UFILEUSEPATH(Client& c, UId path);
bool UFILERELEASEPATH(Client& c, UId path);
// The folder's absolute path with a trailing '/' (empty for path 0); answers its
// length. A buffer too small fails with 1028; a null buffer only measures.
uint32_t UFILEGETPATHNAME(Client& c, UId path, char* buffer, uint32_t size);

// ---- names ----
// 0 nothing there, 1 a file, 2 a folder. A missing file is not an error.
int UFILEEXISTS(Client& c, UId path, const char* name);
bool UFILEGETATTRS(Client& c, UId path, const char* name, UFileAttrs* attrs, uint32_t mask);
bool UFILESETATTRS(Client& c, UId path, const char* name, const UFileAttrs* attrs,
                   uint32_t mask);
bool UFILECREATE(Client& c, UId path, const char* name, uint32_t type, uint32_t permissions);
bool UFILEDELETE(Client& c, UId path, const char* name);
// Same folder only; an existing destination is replaced atomically.
bool UFILERENAME(Client& c, UId path, const char* oldName, const char* newName);
bool UFILESAMEFILE(Client& c, UId pathA, const char* nameA, UId pathB, const char* nameB);
// A new file named prefix + 6 random characters, open for reading and writing;
// the name (as prefix + 6 characters) comes back in the buffer.
UId UFILECREATEUNIQUE(Client& c, UId path, const char* prefix, char* nameBuffer,
                      uint32_t size);
// A hard link in the same folder, or a synced copy where links are refused.
bool UFILELINK(Client& c, UId path, const char* existingName, const char* newName);

// ---- safe saving ----
// A rename in the same folder that never replaces anything: a file made at
// the new name meanwhile fails with 1042 and is left as it is. Where the file
// system cannot rename so, a hard link and the old name's removal do it;
// where it has no links either, the new name is claimed by creating it empty
// and only that file is then replaced.
bool UFILERENAMENEW(Client& c, UId path, const char* oldName, const char* newName);
// Where a symbolic link leads: the absolute path of the name the last of a
// chain of links points at (which need not exist), and its length; 0 with
// nothing written when the name is no link. A buffer too small fails with
// 1028, a chain that does not end with 1031.
uint32_t UFILELINKTARGET(Client& c, UId path, const char* name, char* buffer, uint32_t size);
// Gives the second file the first one's mode bits, and its owner and group as
// far as the system lets us (a group alone, or neither, is no failure).
bool UFILECOPYACCESS(Client& c, UId path, const char* fromName, const char* toName);

// ---- open files ----
// Takes a whole-file lock: shared when reading only, exclusive with the write
// bit. A conflicting lock of another process fails with 1038.
UId UFILEOPEN(Client& c, UId path, const char* name, uint16_t mode);
bool UFILECLOSE(Client& c, UId file);
// A read that stops at the end of the file answers the bytes read with 1032.
uint32_t UFILEREAD(Client& c, UId file, void* buffer, uint32_t count);
// A short write answers the bytes written with the error's code.
uint32_t UFILEWRITE(Client& c, UId file, const void* buffer, uint32_t count);
int32_t UFILETELL(Client& c, UId file);
bool UFILESEEK(Client& c, UId file, int32_t position);
bool UFILEQUERYEOF(Client& c, UId file);
bool UFILESETLENGTH(Client& c, UId file, int32_t length);
// Suspending lets go of the descriptor (and its lock), keeping name, mode and
// position; reads, writes and seeks resume a suspended file first.
bool UFILESUSPEND(Client& c, UId file);
bool UFILERESUME(Client& c, UId file);

namespace toolkit {
// The toolkit's file code for an errno value.
int16_t fileStatusForErrno(int error);
}  // namespace toolkit
