/*
 * Keeps a file's location as a path id plus a name in a fixed buffer, and hands the two together
 * to the toolkit's calls. The object owns its path id: the destructor and DestroySpec release it.
 * Names are measured before they are copied, so one that does not fit raises a failure instead of
 * being cut. The attribute calls raise the toolkit's status, while DoesExist just answers.
 */
#include "framework/FileLocation.h"

#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Status.h"

namespace {

void refuseLongName(const char* name) {
    // Counts without the terminating null, so a name of exactly kMaxName characters passes.
    if (name && std::strlen(name) > static_cast<size_t>(VFileSpec::kMaxName))
        Failure(ustatus::kFileNameTooLong, 0);
}

void copyName(const char* from, char* to, int32_t size) {
    size_t length = std::strlen(from);
    // The size includes the terminating null: "a.txt" needs 6, and 5 raises with nothing written.
    if (!to || size <= 0 || length + 1 > static_cast<size_t>(size))
        Failure(ustatus::kFileNameTooLong, 0);
    std::memcpy(to, from, length + 1);
}

}  // namespace

VFileSpec::VFileSpec() = default;

VFileSpec::VFileSpec(UId path, const char* name) {
    // Comes before the id is stored: the destructor does not run for a constructor that raises, so
    // the id is then still the caller's to release.
    refuseLongName(name);
    fPathID = path;
    if (name) std::strcpy(fName, name);
}

VFileSpec::~VFileSpec() {
    if (fPathID) UFILERELEASEPATH(gClient, fPathID);
    fPathID = 0;
    fName[0] = 0;
}

bool VFileSpec::DestroySpec() {
    // When the release is refused, both id and name are kept.
    if (!UFILERELEASEPATH(gClient, fPathID)) return false;
    fPathID = 0;
    fName[0] = 0;
    return true;
}

void VFileSpec::SetPathIDandName(UId path, const char* name) {
    if (path == 0 && !name) return;
    // Done before the old path is released, so a name that is too long leaves the present location
    // untouched.
    refuseLongName(name);
    if (fPathID) DestroySpec();
    fPathID = path;
    if (name)
        std::strcpy(fName, name);
    else
        fName[0] = 0;
}

void VFileSpec::GetPathIDandName(UId* path, char* name, int32_t size) const {
    // Either output may be null. The id is written first, so it is already set if the name then
    // fails to fit.
    if (path) *path = fPathID;
    if (name) copyName(fName, name, size);
}

void VFileSpec::GetFileName(char* name, int32_t size) const { copyName(fName, name, size); }

const char* VFileSpec::GetPathName(char* name, int32_t size) const {
    if (name) copyName(fName, name, size);
    // Points into this object, so the text changes with the next SetPathIDandName and dies with
    // the object.
    return fName;
}

bool VFileSpec::DoesExist() const { return UFILEEXISTS(gClient, fPathID, fName) == 1; }

int16_t VFileSpec::GetFullPathNameLength() const {
    UFileAttrs attrs;
    UFILEGETATTRS(gClient, fPathID, fName, &attrs, ufile::kAttrFullPathLength);
    FailUCS();
    return static_cast<int16_t>(attrs.fullPathLength);
}

void VFileSpec::GetFullPathName(char* buffer, int32_t size) const {
    UFileAttrs attrs;
    attrs.fullPath = buffer;
    // A negative size becomes 0, as the cast alone would turn it into a huge one.
    attrs.fullPathSize = size > 0 ? static_cast<size_t>(size) : 0;
    UFILEGETATTRS(gClient, fPathID, fName, &attrs, ufile::kAttrFullPath);
    FailUCS();
}

void VFileSpec::GetFileAttribStruct(UFileAttrs* attrs) const {
    UFILEGETATTRS(gClient, fPathID, fName, attrs, ufile::kAttrAll);
    FailUCS();
}

void VFileSpec::SetFileAttribStruct(const UFileAttrs* attrs) const {
    UFILESETATTRS(gClient, fPathID, fName, attrs, ufile::kAttrAll);
    FailUCS();
}
