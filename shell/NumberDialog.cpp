// The number dialog checks the field in two places: when OK is clicked and
// when Tab leaves the field. A text that is not a number gets the part from
// its first bad character selected; a number out of range gets the whole
// text selected and the range said in a box. The selections are posted, so
// that they are made after the field's own focus notification (which
// selects all of it) has been delivered. The field's layout limit of five
// characters keeps pasted text within what the key filter lets be typed, so
// a number is never read cut short.

#include "shell/NumberDialog.h"

#include <cstdio>
#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/windows/User.h"
#include "shell/DialogConventions.h"
#include "shell/WindowPlacement.h"

tyDlgGeneric gGenericInfo;
UId gGenericDlgWindow = 0;

namespace {

constexpr int32_t kToTheEnd = 20;
constexpr int32_t kReadLength = 6;
constexpr int32_t kVkTab = 9;
constexpr int32_t kWarning = 0x30;

enum class Reading { Number, NotANumber, OutOfRange };

// Reads the field as the record says; position is the first bad character.
Reading ReadNumber(UId field, double* value, uint16_t* position) {
    char text[kReadLength + 1] = "";
    Client quiet;
    UMSGSEND(quiet, field, umsg::GetText, kReadLength, reinterpret_cast<intptr_t>(text));
    *position = 0;
    if (!AtoNum(text, value, position, gGenericInfo.decimals != 0)) return Reading::NotANumber;
    if (*value > gGenericInfo.maximum || *value < gGenericInfo.minimum) return Reading::OutOfRange;
    return Reading::Number;
}

void ShowRangeMessage() {
    // Room for the widest numbers a double can print.
    char text[768];
    if (gGenericInfo.decimals)
        std::snprintf(text, sizeof text, "Please use numbers between %.3f and %.3f.", gGenericInfo.minimum,
                      gGenericInfo.maximum);
    else
        std::snprintf(text, sizeof text, "Please use only whole numbers between %.0f and %.0f.", gGenericInfo.minimum,
                      gGenericInfo.maximum);
    Client quiet;
    UDLGMESSAGE(quiet, idApp, text, "Value Out Of Range", kWarning);
}

void SelectLater(UId field, int32_t from) {
    Client quiet;
    UMSGPOST(quiet, field, umsg::Click, from, kToTheEnd);
}

// The value as the field first shows it.
void ShownValue(double value, bool decimals, char* out, size_t size) {
    char text[512];
    std::snprintf(text, sizeof text, decimals ? "%.4f" : "%.0f", value);
    text[kNumberFieldLength] = '\0';
    if (decimals && text[kNumberFieldLength - 1] == '.') text[kNumberFieldLength - 1] = '\0';
    std::snprintf(out, size, "%s", text);
}

}  // namespace

bool DoGenericDlg(tyDlgGeneric* record) {
    if (!record) return false;
    RegisterDialogProcs();
    gGenericInfo = *record;
    DialogRun run;
    struct Forget {
        ~Forget() { gGenericDlgWindow = 0; }
    } forget;
    if (!run.PrepareFilter("GENERICDLG")) FailUCS();
    // A dialog that cannot be had asks nothing: the record stays as it was.
    if (!run.OpenResources() || !run.MakePack(gGenericInfo.layout) || !run.LoadWindow()) {
        toolkit::clearStatus(gClient);
        return false;
    }
    gGenericDlgWindow = run.Window();
    CenterWindowInWindow(idApp, gGenericDlgWindow);

    if (gGenericInfo.value != 0 || gGenericInfo.minimum != 0 || gGenericInfo.maximum != 0) {
        const UId field = GetChildByData(gGenericDlgWindow, kNumberField);
        if (!field) Failure(1, 1);
        char shown[kNumberFieldLength + 1];
        ShownValue(gGenericInfo.value, gGenericInfo.decimals != 0, shown, sizeof shown);
        UMSGSEND(gClient, field, umsg::SetText, 0, reinterpret_cast<intptr_t>(shown));
        UMSGSEND(gClient, field, umsg::Click, 0, kToTheEnd);
    }
    if (gGenericInfo.prompt) {
        const UId prompt = GetChildByData(gGenericDlgWindow, kNumberPrompt);
        if (!prompt) Failure(1, 1);
        UMSGSEND(gClient, prompt, umsg::SetText, 0, reinterpret_cast<intptr_t>(gGenericInfo.prompt));
    }
    if (gGenericInfo.title)
        UMSGSEND(gClient, gGenericDlgWindow, umsg::SetText, 0, reinterpret_cast<intptr_t>(gGenericInfo.title));

    if (run.RunModal() != 1) return false;
    *record = gGenericInfo;
    return true;
}

int32_t GENERICDLG(UMsg* msg, intptr_t) {
    if (!msg || msg->type != umsg::Click || !gGenericDlgWindow) return 1;
    Client quiet;
    switch (UINSTGETUSERDATA(quiet, msg->inst)) {
    case kDialogOK: {
        const UId field = GetChildByData(gGenericDlgWindow, kNumberField);
        if (!field) return 0;
        double value = 0;
        uint16_t position = 0;
        switch (ReadNumber(field, &value, &position)) {
        case Reading::NotANumber:
            UMSGSEND(quiet, field, umsg::Focus, 0, 0);
            MessageBeep(0);
            SelectLater(field, position);
            ShowRangeMessage();
            break;
        case Reading::OutOfRange:
            MessageBeep(0);
            ShowRangeMessage();
            UMSGSEND(quiet, field, umsg::Focus, 0, 0);
            SelectLater(field, 0);
            break;
        case Reading::Number:
            gGenericInfo.value = value;
            UWNDEXECEND(quiet, gGenericDlgWindow, 1);
            break;
        }
        return 0;
    }
    case kDialogCancel:
        UWNDEXECEND(quiet, gGenericDlgWindow, 0);
        return 0;
    default: return 1;
    }
}

int32_t EDITTEXTFILTER(UMsg* msg, intptr_t) {
    if (!msg) return 1;
    Client quiet;
    if (msg->type == umsg::Focus) {
        if (msg->p1 == 1) UMSGSEND(quiet, msg->inst, umsg::Click, 0, kToTheEnd);
        return 1;
    }
    if (msg->type != umsg::KeyDown) return 1;
    if (msg->p2 == kVkTab) {
        double value = 0;
        uint16_t position = 0;
        switch (ReadNumber(msg->inst, &value, &position)) {
        case Reading::NotANumber:
            MessageBeep(0);
            SelectLater(msg->inst, position);
            return 0;
        case Reading::OutOfRange:
            MessageBeep(0);
            ShowRangeMessage();
            SelectLater(msg->inst, 0);
            return 0;
        case Reading::Number: gGenericInfo.value = value; return 1;
        }
    }
    const int32_t ch = static_cast<int32_t>(msg->p1 & 0xFF);
    if (ch < 32 || ch > 126) return 1;
    char text[kReadLength + 1] = "";
    const intptr_t length = UMSGSEND(quiet, msg->inst, umsg::GetText, kReadLength, reinterpret_cast<intptr_t>(text));
    const intptr_t selection = UMSGSEND(quiet, msg->inst, umsg::GetState, 0, 0);
    const bool selected = (selection & 0xFFFF) != ((selection >> 16) & 0xFFFF);
    if (length >= kNumberFieldLength && !selected) {
        MessageBeep(0);
        return 0;
    }
    return 1;
}
