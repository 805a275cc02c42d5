// Alert texts composed from templates: a template from a string list (or
// given), in which %1 stands for the reason for an error, %2 for the advice and
// %3 for the name of a command or operation, each found through message maps.
#pragma once

#include <cstdint>

// Fills the template into destination (size bytes, 256 unless given): each
// %1, %2, %3 (not preceded by a backslash) takes the first, second or third
// text, each %s the text after the one the placeholder before it took; at
// most three placeholders are filled and every other '%' stands for itself.
// A null text counts as empty. False, doing nothing, when the destination or
// the template is missing or the template is empty.
bool ParseStr(char* destination, const char* templ, const char* first, const char* second, const char* third,
              int size = 256);

class VError {
public:
    static constexpr int kMaxErrorMaps = 10;

    VError();

    // Alerts for an error number with a template entry of the template list,
    // or a given template. Each answers the button chosen, or 0 when there is
    // no template to show.
    int16_t ShowNoteAlert(int16_t templateEntry, int32_t error, int32_t style = 0);
    int16_t ShowNoteAlert(const char* templ, int32_t error, int32_t style = 0);
    int16_t ShowCautionAlert(int16_t templateEntry, int32_t error, int32_t style = 0);
    int16_t ShowCautionAlert(const char* templ, int32_t error, int32_t style = 0);
    int16_t ShowStopAlert(int16_t templateEntry, int32_t error, int32_t style = 0);
    int16_t ShowStopAlert(const char* templ, int32_t error, int32_t style = 0);

    // The same for a command or an operation, named through the command or
    // operation map, with the template list's command or operation entry.
    int16_t ShowCmdNoteAlert(int32_t command, int32_t error, int32_t style = 0);
    int16_t ShowCmdCautionAlert(int32_t command, int32_t error, int32_t style = 0);
    int16_t ShowCmdStopAlert(int32_t command, int32_t error, int32_t style = 0);
    int16_t ShowOpNoteAlert(int32_t operation, int32_t error, int32_t style = 0);
    int16_t ShowOpCautionAlert(int32_t operation, int32_t error, int32_t style = 0);
    int16_t ShowOpStopAlert(int32_t operation, int32_t error, int32_t style = 0);

    // The template list, and the maps that name commands and operations.
    void SetTemplateList(int16_t list) { fTemplateList = list; }
    void SetCommandList(int16_t mapId) { fCommandMap = mapId; }
    void SetOperationList(int16_t mapId) { fOperationMap = mapId; }
    int16_t GetTemplateList() const { return fTemplateList; }
    int16_t GetCommandList() const { return fCommandMap; }
    int16_t GetOperationList() const { return fOperationMap; }

    // The error maps searched for reasons, the latest pushed first. Push
    // answers false when the stack is full or the id is not above 0; Pop
    // answers the id taken off, or 0 when only the bottom map is left.
    bool PushErrorList(int16_t mapId);
    int16_t PopErrorList();

    // The alerts' window title, at most 63 characters.
    void WindowTitle(const char* title);
    void WindowTitle(int16_t list, int16_t index);

private:
    int16_t ShowEntryAlert(int16_t templateEntry, int32_t error, const char* name, int32_t style, int32_t icon);
    int16_t ShowAlert(const char* templ, int32_t error, const char* name, int32_t style, int32_t icon);
    int16_t ShowCmdAlert(int32_t command, int32_t error, int32_t style, int32_t icon);
    int16_t ShowOpAlert(int32_t operation, int32_t error, int32_t style, int32_t icon);

    char fMessage[256];
    char fTitle[64];
    int16_t fErrorMaps[kMaxErrorMaps];
    int16_t fErrorMapCount = 1;
    int16_t fTemplateList = 256;
    int16_t fCommandTemplate = 4;
    int16_t fOperationTemplate = 5;
    int16_t fCommandMap = 3;
    int16_t fOperationMap = 6;
    int16_t fAdviceMap = 7;
};
