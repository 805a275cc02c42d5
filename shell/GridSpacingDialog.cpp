// The dialog keeps both spacings in pixels from the moment it opens, so a
// change of unit converts only what is shown, never the values themselves.
// Each field has its own valid flag, set after every key from what the field
// then holds: a number within the limits is valid, anything else (an empty
// field included) is not, and a text that is not a number leaves the
// field's last good value in place. A unit chosen while a field is invalid
// leaves that field's text as the user typed it. OK is refused while either
// flag is down, with the first invalid field named and the limits given in
// the unit shown.

#include "shell/GridSpacingDialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MsgFields.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/windows/User.h"
#include "shell/DialogConventions.h"
#include "shell/DrawingSizeDialog.h"
#include "shell/WindowPlacement.h"

UId gGridSpcWindow = 0;
int16_t gUnit = gridunit::Inches;
double gGridPixelsH = 0, gGridPixelsV = 0;
bool gGridValidH = true, gGridValidV = true;

namespace {

constexpr int32_t kFieldLength = 5;
constexpr int32_t kReadLength = 10;
constexpr int32_t kExclamation = 0x30;
// A failure already reported to the user.
constexpr int16_t kQuietError = 1;
constexpr int32_t kQuietMessage = 1;

// Any unit but inches and centimetres counts as pixels.
int16_t KnownUnit(int32_t unit) {
    return unit == gridunit::Inches || unit == gridunit::Centimetres ? static_cast<int16_t>(unit) : int16_t{gridunit::Pixels};
}

bool InLimits(double pixels) { return pixels >= kSmallestGridPixels && pixels <= kLargestGridPixels; }

int32_t ItemOf(UId inst) {
    Client quiet;
    return static_cast<int32_t>(UINSTGETUSERDATA(quiet, inst));
}

// Shows a value kept in pixels in the field, in the current unit; a value
// that comes to 0 leaves the field as it is.
void ShowInField(UId field, double pixels) {
    const double shown = ConvertUnits(pixels, gridunit::Pixels, gUnit);
    if (shown == 0 || !field) return;
    char text[kFieldLength + 1];
    FormatSpacing(shown, gUnit, text, sizeof text);
    Client quiet;
    UMSGSEND(quiet, field, umsg::SetText, 0, reinterpret_cast<intptr_t>(text));
}

void ShowValidFields() {
    Client quiet;
    if (gGridValidV) ShowInField(GetChildByData(gGridSpcWindow, kGridVerticalField), gGridPixelsV);
    if (gGridValidH) ShowInField(GetChildByData(gGridSpcWindow, kGridHorizontalField), gGridPixelsH);
}

void ReportInvalidField() {
    const bool vertical = gGridValidH;
    const UId field = GetChildByData(gGridSpcWindow, vertical ? kGridVerticalField : kGridHorizontalField);
    char typed[256] = "";
    Client quiet;
    if (field) UMSGSEND(quiet, field, umsg::GetText, sizeof typed - 1, reinterpret_cast<intptr_t>(typed));
    if (!typed[0]) std::strcpy(typed, " ");
    const double smallest = ConvertUnits(kSmallestGridPixels, gridunit::Pixels, gUnit);
    const double largest = ConvertUnits(kLargestGridPixels, gridunit::Pixels, gUnit);
    const char* format = gUnit == gridunit::Pixels
                             ? "\"%s\" is not a valid number. \rPlease enter a number between \r%.0f and %.0f for %s spacing."
                             : "\"%s\" is not a valid number. \rPlease enter a number between \r%.3f and %.3f for %s spacing.";
    char text[512];
    std::snprintf(text, sizeof text, format, typed, smallest, largest, vertical ? "vertical" : "horizontal");
    UDLGMESSAGE(quiet, idApp, text, "Number Validation Error", kExclamation);
}

// The field's text after a key: a number becomes its value in pixels, and
// the field is valid exactly when that value is within the limits.
void ReadField(UId field, bool vertical) {
    char text[kReadLength + 1] = "";
    Client quiet;
    UMSGSEND(quiet, field, umsg::GetText, kReadLength, reinterpret_cast<intptr_t>(text));
    double value = 0;
    uint16_t position = 0;
    bool& valid = vertical ? gGridValidV : gGridValidH;
    if (!AtoNum(text, &value, &position, gUnit != gridunit::Pixels)) {
        valid = false;
        return;
    }
    double& pixels = vertical ? gGridPixelsV : gGridPixelsH;
    pixels = ConvertUnits(value, gUnit, gridunit::Pixels);
    valid = InLimits(pixels);
}

}  // namespace

double CENTI2INCH(double centimetres) { return centimetres / 2.54 + 0.0; }
double INCH2PIXEL(double inches) { return inches * 72.0 + 0.0; }
double CENTI2PIXEL(double centimetres) { return INCH2PIXEL(CENTI2INCH(centimetres)) + 0.0; }

double ConvertUnits(double value, int16_t from, int16_t to) {
    from = KnownUnit(from);
    to = KnownUnit(to);
    if (from == to) return value;
    switch (from) {
    case gridunit::Inches: return to == gridunit::Centimetres ? INCH2CENTI(value) : INCH2PIXEL(value);
    case gridunit::Centimetres: return to == gridunit::Inches ? CENTI2INCH(value) : CENTI2PIXEL(value);
    default: return to == gridunit::Inches ? PIXEL2INCH(value) : PIXEL2CENTI(value);
    }
}

void FormatSpacing(double value, int16_t unit, char* out, size_t size) {
    if (!out || size == 0) return;
    // Room for the widest number a double prints.
    char text[400];
    std::snprintf(text, sizeof text, KnownUnit(unit) == gridunit::Pixels ? "%.0f" : "%.3f", value);
    text[kFieldLength] = '\0';
    if (text[kFieldLength - 1] == '.') text[kFieldLength - 1] = '\0';
    std::snprintf(out, size, "%s", text);
}

bool DoGridSpacingDlg(tyGridSpcInfo* record) {
    if (!record) return false;
    RegisterDialogProcs();
    gUnit = KnownUnit(record->unit);
    gGridPixelsH = ConvertUnits(record->spacingH, gUnit, gridunit::Pixels);
    gGridPixelsV = ConvertUnits(record->spacingV, gUnit, gridunit::Pixels);
    gGridValidH = gGridValidV = true;
    bool confirmed = false;
    DialogSteps steps;
    Protect(
        [&] {
            DialogRun run;
            struct Forget {
                ~Forget() { gGridSpcWindow = 0; }
            } forget;
            const UId window = run.Build(kGridSpacingLayout, "GRIDSPACINGDLG", &steps);
            gGridSpcWindow = window;
            CenterWindowInWindow(idApp, window);
            const UId vertical = GetChildByData(window, kGridVerticalField);
            if (!vertical) Failure(kQuietError, kQuietMessage);
            steps.Passed();
            const UId horizontal = GetChildByData(window, kGridHorizontalField);
            if (!horizontal) Failure(kQuietError, kQuietMessage);
            steps.Passed();
            const UId box = GetChildByData(window, kGridUnitsBox);
            const UId button = box ? GetChildByData(box, kGridFirstUnitButton + gUnit) : 0;
            if (!button) Failure(kQuietError, kQuietMessage);
            UMSGSEND(gClient, button, umsg::Click, 1, 0);
            steps.Passed();
            ShowInField(horizontal, gGridPixelsH);
            ShowInField(vertical, gGridPixelsV);
            confirmed = run.RunModal() == 1;
        },
        [&](TryHandler& h) {
            h.propagate = false;
            steps.Report(kAlignErrorTitle);
            confirmed = false;
        });
    if (!confirmed) return false;
    record->unit = static_cast<uint8_t>(gUnit);
    record->pixelsH = static_cast<int32_t>(gGridPixelsH);
    record->pixelsV = static_cast<int32_t>(gGridPixelsV);
    record->spacingH = ConvertUnits(gGridPixelsH, gridunit::Pixels, gUnit);
    record->spacingV = ConvertUnits(gGridPixelsV, gridunit::Pixels, gUnit);
    return true;
}

int32_t GRIDSPACINGDLG(UMsg* msg, intptr_t) {
    if (!msg || !gGridSpcWindow || MsgPhase(msg) == 1 || msg->type != umsg::Click) return 1;
    Client quiet;
    const int32_t item = ItemOf(msg->inst);
    switch (item) {
    case kDialogOK:
        if (gGridValidH && gGridValidV)
            UWNDEXECEND(quiet, gGridSpcWindow, 1);
        else
            ReportInvalidField();
        return 0;
    case kDialogCancel: UWNDEXECEND(quiet, gGridSpcWindow, 0); return 0;
    case kGridFirstUnitButton + gridunit::Inches:
    case kGridFirstUnitButton + gridunit::Centimetres:
    case kGridFirstUnitButton + gridunit::Pixels:
        gUnit = static_cast<int16_t>(item - kGridFirstUnitButton);
        ShowValidFields();
        return 0;
    default: return 1;
    }
}

int32_t GRIDSPACINGEDITFILTER(UMsg* msg, intptr_t) {
    if (!msg || !gGridSpcWindow || MsgPhase(msg) == 1) return 1;
    const int32_t item = ItemOf(msg->inst);
    if (item != kGridVerticalField && item != kGridHorizontalField) return 1;
    Client quiet;
    if (msg->type == umsg::KeyDown) {
        const intptr_t ch = msg->p1 & 0xFFFF;
        if (ch < 32 || ch > 255) return 1;
        char text[kReadLength + 1] = "";
        const intptr_t length =
            UMSGSEND(quiet, msg->inst, umsg::GetText, kReadLength, reinterpret_cast<intptr_t>(text));
        const intptr_t selection = UMSGSEND(quiet, msg->inst, umsg::GetState, 0, 0);
        const bool selected = (selection & 0xFFFF) != ((selection >> 16) & 0xFFFF);
        if (length >= kFieldLength && !selected) {
            MessageBeep(0);
            return 0;
        }
        return 1;
    }
    if (msg->type == umsg::KeyApplied) ReadField(msg->inst, item == kGridVerticalField);
    return 1;
}
