// A file's name: the toolkit's folder (path id) and a file name. With path 0
// the name is itself a path. The location owns its path id from the
// moment it is given one until it is destroyed or DestroySpec succeeds.
#pragma once

#include <cstdint>

#include "framework/Object.h"
#include "platform/toolkit/Files.h"

class VFileSpec : public VObject {
public:
    static constexpr int32_t kMaxName = 255;

    VFileSpec();
    // A name longer than 255 bytes is refused with the toolkit's 1028 (name
    // too long); the path then stays with the caller.
    VFileSpec(UId path, const char* name);

    // Releases the path id; when the toolkit refuses, answers false and
    // changes nothing. Otherwise both fields are cleared.
    bool DestroySpec();
    // Nothing when the path is 0 and the name null. A name longer than 255
    // bytes is refused (1028) before anything changes.
    void SetPathIDandName(UId path, const char* name);

    UId GetPathid() const { return fPathID; }
    // The name is copied into a buffer of size bytes; one too small for it is
    // refused (1028), never filled with a cut name.
    void GetPathIDandName(UId* path, char* name, int32_t size) const;
    void GetFileName(char* name, int32_t size) const;
    // Copies the name when a buffer is given; answers the location's own name.
    const char* GetPathName(char* name = nullptr, int32_t size = 0) const;

    // True when a file (not a folder) of that name exists.
    bool DoesExist() const;
    int16_t GetFullPathNameLength() const;
    void GetFullPathName(char* buffer, int32_t size) const;
    void GetFileAttribStruct(UFileAttrs* attrs) const;
    void SetFileAttribStruct(const UFileAttrs* attrs) const;

protected:
    ~VFileSpec() override;

private:
    UId fPathID = 0;
    char fName[kMaxName + 1] = {};
};
