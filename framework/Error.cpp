#include "framework/Error.h"

#include <cstring>
#include <string>

#include "framework/Globals.h"
#include "framework/StrListEntry.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Dialogs.h"

namespace {
constexpr int32_t kNoteIcon = 0x40, kCautionIcon = 0x30, kStopIcon = 0x10;
constexpr int16_t kReasonMap = 2;
constexpr int kMaxTitle = 63;

// Which placeholder a "%" at text[i] starts: 1 to 3, 0 for %s, -1 for none.
int placeholderAt(const char* text, size_t i) {
    char next = text[i + 1];
    if (next >= '1' && next <= '3') return next - '0';
    return next == 's' ? 0 : -1;
}
}  // namespace

bool ParseStr(char* destination, const char* templ, const char* first, const char* second, const char* third,
              int size) {
    if (!destination || !templ || !*templ || size <= 0) return false;
    const char* texts[3] = {first ? first : "", second ? second : "", third ? third : ""};
    const size_t length = strnlen(templ, 255);
    // The format handed to the formatter holds no directive but our %s, so no
    // template can make it read an argument that is not there.
    std::string format;
    const char* args[3] = {"", "", ""};
    int filled = 0, lastTaken = -1;
    for (size_t i = 0; i < length; ++i) {
        char ch = templ[i];
        if (ch != '%') {
            format += ch;
            continue;
        }
        int which = i + 1 < length ? placeholderAt(templ, i) : -1;
        bool escaped = i > 0 && templ[i - 1] == '\\';
        if (which < 0 || escaped || filled == 3) {
            format += "%%";
            continue;
        }
        int taken = which > 0 ? which - 1 : lastTaken + 1;
        args[filled++] = taken < 3 ? texts[taken] : "";
        lastTaken = taken;
        format += "%s";
        ++i;  // the digit or the s
    }
    _UDSSPRINTF(gClient, destination, size, format.c_str(), args[0], args[1], args[2]);
    return true;
}

VError::VError() {
    fMessage[0] = '\0';
    fTitle[0] = '\0';
    fErrorMaps[0] = kReasonMap;
}

bool VError::PushErrorList(int16_t mapId) {
    if (mapId <= 0 || fErrorMapCount >= kMaxErrorMaps) return false;
    fErrorMaps[fErrorMapCount++] = mapId;
    return true;
}

int16_t VError::PopErrorList() { return fErrorMapCount > 1 ? fErrorMaps[--fErrorMapCount] : 0; }

void VError::WindowTitle(const char* title) {
    size_t n = title ? strnlen(title, kMaxTitle) : 0;
    if (n) std::memmove(fTitle, title, n);
    fTitle[n] = '\0';
}

void VError::WindowTitle(int16_t list, int16_t index) {
    VStrListSpec spec(list, index);
    WindowTitle(spec.GetMsgString());
}

int16_t VError::ShowAlert(const char* templ, int32_t error, const char* name, int32_t style, int32_t icon) {
    // Reasons come from the error maps, the latest pushed first.
    int16_t maps[kMaxErrorMaps];
    for (int16_t i = 0; i < fErrorMapCount; ++i) maps[i] = fErrorMaps[fErrorMapCount - 1 - i];
    VStrListSpec reason, advice;
    const char* reasonText = reason.LookupError(error, fErrorMapCount, maps, false);
    const char* adviceText = advice.LookupError(error, fAdviceMap, false);
    if (!ParseStr(fMessage, templ, reasonText, adviceText, name, sizeof fMessage)) return 0;
    // The alert's own icon takes the place of any icon in the caller's style.
    return static_cast<int16_t>(UDLGMESSAGE(gClient, idApp, fMessage, fTitle, (style & ~0xF0) | icon));
}

int16_t VError::ShowEntryAlert(int16_t templateEntry, int32_t error, const char* name, int32_t style,
                               int32_t icon) {
    VStrListSpec templ(fTemplateList, templateEntry);
    return ShowAlert(templ.GetMsgString(), error, name, style, icon);
}

int16_t VError::ShowCmdAlert(int32_t command, int32_t error, int32_t style, int32_t icon) {
    VStrListSpec name;
    const char* text = name.LookupCommand(command, fCommandMap);
    return ShowEntryAlert(fCommandTemplate, error, text, style, icon);
}

int16_t VError::ShowOpAlert(int32_t operation, int32_t error, int32_t style, int32_t icon) {
    VStrListSpec name;
    const char* text = name.LookupOperation(operation, fOperationMap);
    return ShowEntryAlert(fOperationTemplate, error, text, style, icon);
}

int16_t VError::ShowNoteAlert(int16_t templateEntry, int32_t error, int32_t style) {
    return ShowEntryAlert(templateEntry, error, nullptr, style, kNoteIcon);
}
int16_t VError::ShowNoteAlert(const char* templ, int32_t error, int32_t style) {
    return ShowAlert(templ, error, nullptr, style, kNoteIcon);
}
int16_t VError::ShowCautionAlert(int16_t templateEntry, int32_t error, int32_t style) {
    return ShowEntryAlert(templateEntry, error, nullptr, style, kCautionIcon);
}
int16_t VError::ShowCautionAlert(const char* templ, int32_t error, int32_t style) {
    return ShowAlert(templ, error, nullptr, style, kCautionIcon);
}
int16_t VError::ShowStopAlert(int16_t templateEntry, int32_t error, int32_t style) {
    return ShowEntryAlert(templateEntry, error, nullptr, style, kStopIcon);
}
int16_t VError::ShowStopAlert(const char* templ, int32_t error, int32_t style) {
    return ShowAlert(templ, error, nullptr, style, kStopIcon);
}
int16_t VError::ShowCmdNoteAlert(int32_t command, int32_t error, int32_t style) {
    return ShowCmdAlert(command, error, style, kNoteIcon);
}
int16_t VError::ShowCmdCautionAlert(int32_t command, int32_t error, int32_t style) {
    return ShowCmdAlert(command, error, style, kCautionIcon);
}
int16_t VError::ShowCmdStopAlert(int32_t command, int32_t error, int32_t style) {
    return ShowCmdAlert(command, error, style, kStopIcon);
}
int16_t VError::ShowOpNoteAlert(int32_t operation, int32_t error, int32_t style) {
    return ShowOpAlert(operation, error, style, kNoteIcon);
}
int16_t VError::ShowOpCautionAlert(int32_t operation, int32_t error, int32_t style) {
    return ShowOpAlert(operation, error, style, kCautionIcon);
}
int16_t VError::ShowOpStopAlert(int32_t operation, int32_t error, int32_t style) {
    return ShowOpAlert(operation, error, style, kStopIcon);
}
