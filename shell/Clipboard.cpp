// The clipboard object: the program's formats registered at start, the
// clipboard opened by one command at a time, data put and taken through the
// toolkit, bitmaps read through the Windows calls.
//
// What comes off the clipboard may have been put there by anyone. The sizes
// the toolkit reports bound every copy, text is never measured past the bytes
// copied, and style runs that do not hang together are dropped rather than
// handed to the text engine. The clipboard file is joined from its folder and
// name with a separator, and a paste reads chart data from that one file
// only, and only when it is a regular file.

#include "shell/Clipboard.h"

#include <cstring>
#include <string>

#include "framework/FileLocation.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "imaging/CDIB.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Clipboard.h"
#include "platform/toolkit/Files.h"
#include "platform/toolkit/Memory.h"
#include "platform/windows/ClipboardFormats.h"
#include "shell/ProgramSettings.h"

Clipboard* gClipboard = nullptr;
UId idStyleType = 0;
UId idFontsType = 0;

namespace {

constexpr int kRegisterRetries = 4;
constexpr const char* kDefaultClipboardFileName = "CLIPBORD.CLP";

// The duplicate file's folder and name: nothing sets them.
tyClipPathNameType gDuplicatePathName{false, 0, VStr255()};
const char gDuplicateFileName[32] = "";

UId Register(uint32_t kind, const char code[4], const char* name) {
    UClipFormatRec record{kind, {code[0], code[1], code[2], code[3]}, name};
    Client quiet;
    return UCLIPREGISTER(quiet, &record);
}

bool Available(UId type) {
    Client quiet;
    return type != 0 && UCLIPISAVAILABLE(quiet, type);
}

}  // namespace

bool Clipboard::IClipboard() {
    gTextClipboard = this;
    fState = kClosed;
    fPrivateType = 0;
    char code[4] = {'V', 'L', 'T', ' '};
    fPrivateType = Register(uclip::kKindMemory, code, "VLT Private");
    for (int retry = 0; fPrivateType == 0 && retry < kRegisterRetries; ++retry) {
        const char last = code[3];
        std::memmove(code + 1, code, 3);
        code[0] = last;
        fPrivateType = Register(uclip::kKindMemory, code, "VLT Private");
    }
    fStylesType = idStyleType = Register(uclip::kKindBytes, "Fnt#", "VLT(Text Styles)");
    fFontsType = idFontsType = Register(uclip::kKindBytes, "Fnt#", "VLT(Text Fonts)");
    return true;
}

void Clipboard::Free() {
    if (gTextClipboard == this) gTextClipboard = nullptr;
    VObject::Free();
}

bool Clipboard::OpenClipForWrite() {
    bool opened = true;
    return OpenClipForWrite(&opened) && opened;
}

bool Clipboard::OpenClipForRead() {
    bool opened = true;
    return OpenClipForRead(&opened) && opened;
}

bool Clipboard::OpenClipForWrite(bool* opened) {
    if (opened && *opened && fState == kOpenForRead) CloseClip();
    if (opened) *opened = fState == kClosed;
    if (fState == kClosed) {
        Client quiet;
        if (UCLIPOPEN(quiet, 0)) fState = kOpenForWrite;
        else if (opened) *opened = false;
    }
    return fState == kOpenForWrite;
}

bool Clipboard::OpenClipForRead(bool* opened) {
    if (opened && *opened && fState == kOpenForWrite) CloseClip();
    if (opened) *opened = fState == kClosed;
    if (fState == kClosed) {
        Client quiet;
        if (UCLIPOPEN(quiet, 1)) fState = kOpenForRead;
        else if (opened) *opened = false;
    }
    return fState == kOpenForRead;
}

void Clipboard::CloseClip() {
    if (fState != kClosed) {
        Client quiet;
        UCLIPCLOSE(quiet);
    }
    fState = kClosed;
}

void Clipboard::PutScript(UId script) {
    if (script == 0) return;
    Client quiet;
    UCLIPSETDATA(quiet, uclip::kMetafile, &script, sizeof script, 1);
}

void Clipboard::PutBitmap(UId image) {
    if (image == 0) return;
    Client quiet;
    UCLIPSETDATA(quiet, uclip::kBitmap, &image, sizeof image, 1);
}

bool Clipboard::PutText(const char* text) {
    if (!text) return false;
    Client quiet;
    return UCLIPSETDATA(quiet, uclip::kText, text, uint32_t(std::strlen(text) + 1), 0);
}

bool Clipboard::PutText(const char* text, int32_t length) {
    if (!text || length < 0) return false;
    const std::string terminated(text, size_t(length));
    Client quiet;
    return UCLIPSETDATA(quiet, uclip::kText, terminated.c_str(), uint32_t(length) + 1, 0);
}

bool Clipboard::PutStyles(const void* data, int32_t length) {
    if (!data || length < 0) return false;
    Client quiet;
    return UCLIPSETDATA(quiet, fStylesType, data, uint32_t(length), 0);
}

bool Clipboard::PutHandle(UId block) {
    Client quiet;
    return UCLIPSETDATA(quiet, fPrivateType, &block, sizeof block, 0);
}

bool Clipboard::IsOurClip() { return fPrivateType != 0 && HasHandle(); }
bool Clipboard::HasHandle() { return Available(fPrivateType); }
bool Clipboard::HasScript() { return Available(uclip::kMetafile) || Available(uclip::kDisplayMetafile); }
bool Clipboard::HasBitmap() { return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP); }
bool Clipboard::HasText() {
    return Available(uclip::kText) || Available(uclip::kOemText) || Available(uclip::kDisplayText);
}
bool Clipboard::HasStyles() { return Available(fStylesType); }

int32_t Clipboard::GetText(char* buffer, int32_t size) {
    Client c;
    const uint32_t available = UCLIPGETDATA(c, uclip::kText, nullptr, 0);
    if (c.code || available == 0) return 0;
    // Longer text is cut where a text world ends, and still terminated.
    const uint32_t whole = available > uint32_t(kClipMaxText) + 1 ? uint32_t(kClipMaxText) + 1 : available;
    if (!buffer) return int32_t(whole);
    if (size <= 0) return 0;
    const uint32_t room = uint32_t(size) < whole ? uint32_t(size) : whole;
    // The whole text is taken, then cut to the room there is.
    std::string text(available, '\0');
    const uint32_t got = UCLIPGETDATA(c, uclip::kText, text.data(), available);
    if (c.code) {
        buffer[0] = '\0';
        return 0;
    }
    const uint32_t n = got < room ? got : room;
    std::memcpy(buffer, text.data(), n);
    // Terminated within the room, cutting the last byte if it must.
    const uint32_t length = uint32_t(strnlen(buffer, n));
    if (length == n) {
        if (n == 0) return 0;
        buffer[n - 1] = '\0';
        return int32_t(n - 1);
    }
    return int32_t(length);
}

int32_t Clipboard::GetStyles(void* buffer, int32_t size) {
    Client c;
    const uint32_t available = fStylesType ? UCLIPGETDATA(c, fStylesType, nullptr, 0) : 0;
    if (c.code || available == 0 || available > uclip::kMaxIncoming) return 0;
    if (!buffer) return int32_t(available);
    if (size <= 0) return 0;
    std::string bytes(available, '\0');
    const uint32_t got = UCLIPGETDATA(c, fStylesType, bytes.data(), available);
    if (c.code || got < uint32_t(kClipStyleCountBytes)) return 0;
    // A count of runs, then the runs, each with its start first, in order.
    int16_t count = 0;
    std::memcpy(&count, bytes.data(), sizeof count);
    const int64_t need = int64_t(kClipStyleCountBytes) + int64_t(kClipStyleRunBytes) * count;
    if (count < 0 || need > int64_t(got) || need > int64_t(size)) return 0;
    int32_t previous = -1;
    for (int16_t i = 0; i < count; ++i) {
        int32_t start = 0;
        std::memcpy(&start, bytes.data() + kClipStyleCountBytes + i * kClipStyleRunBytes, sizeof start);
        if (start < 0 || start < previous) return 0;
        previous = start;
    }
    std::memcpy(buffer, bytes.data(), size_t(need));
    return int32_t(need);
}

void Clipboard::GetScript(UId* script) {
    if (!script) return;
    *script = 0;
    for (UId type : {uclip::kMetafile, uclip::kDisplayMetafile}) {
        Client c;
        UId got = 0;
        if (UCLIPGETDATA(c, type, &got, sizeof got) == sizeof got && !c.code) {
            *script = got;
            return;
        }
    }
}

void Clipboard::GetHandle(UId* block) {
    if (!block) return;
    *block = 0;
    Client c;
    UId got = 0;
    if (fPrivateType && UCLIPGETDATA(c, fPrivateType, &got, sizeof got) == sizeof got && !c.code) *block = got;
}

VMemDesc* Clipboard::GetNativeDIB(QDRect* frame) {
    auto* dib = new CDIB;
    int16_t made = 0;
    if (IsClipboardFormatAvailable(CF_DIB))
        made = dib->CreateFromDIBHandle(HGLOBAL(GetClipboardData(CF_DIB)));
    else if (IsClipboardFormatAvailable(CF_BITMAP))
        made = dib->CreateFromDDBHandle(HBITMAP(GetClipboardData(CF_BITMAP)), 0);
    VMemDesc* picture = nullptr;
    if (made) {
        QDRect f{};
        picture = dib->GetPixMap(&f);
        if (frame) *frame = f;
    }
    dib->Free();
    return picture;
}

VFileSpec* GetFileSpecFromPathType(const tyClipPathNameType& folder, const char* name) {
    char path[ufile::kMaxPath + 1] = {};
    if (folder.predefined) {
        Client quiet;
        if (!UFILEGETPATHNAME(quiet, folder.folder, path, sizeof path)) path[0] = '\0';
    } else {
        const char* stored = folder.path.GetString();
        if (std::strlen(stored) < sizeof path) std::strcpy(path, stored);
    }
    if (!name || !*name) return nullptr;
    std::string full = path;
    if (!full.empty() && full.back() != '/') full += '/';
    full += name;
    if (full.size() > size_t(VFileSpec::kMaxName)) return nullptr;
    return new VFileSpec(0, full.c_str());
}

VFileSpec* CCPD_GetClipBoardFileSpec() {
    // A name that would reach into another folder is not the clipboard file's.
    const char* name = gClipboardFileName;
    if (!*name || std::strchr(name, '/')) name = kDefaultClipboardFileName;
    return GetFileSpecFromPathType(gClipboardPathName, name);
}

VFileSpec* CCPD_GetDuplicateFileSpec() { return GetFileSpecFromPathType(gDuplicatePathName, gDuplicateFileName); }

bool CCPD_IsClipBoardFile(const char* path) {
    if (!path) return false;
    VFileSpec* spec = CCPD_GetClipBoardFileSpec();
    if (!spec) return false;
    const bool same = std::strcmp(spec->GetPathName(), path) == 0;
    spec->Free();
    if (!same) return false;
    Client c;
    if (UFILELINKTARGET(c, 0, path, nullptr, 0) != 0 || c.code) return false;
    UFileAttrs attrs;
    if (!UFILEGETATTRS(c, 0, path, &attrs, ufile::kAttrSize)) return false;
    return (attrs.flags & (ufile::kFlagFolder | ufile::kFlagSpecial)) == 0;
}
