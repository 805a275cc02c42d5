// The dialog keeps the marked choice's radio button and picture while it
// runs. Marking a choice checks its button and frames its picture with a
// dotted grey square; the picture's own drawing keeps that frame while the
// choice is marked, so that a repaint does not lose it. The program's own
// state changes of the radio buttons pass through the filter untouched:
// only the buttons' clicks by the user select a choice.

#include "shell/AlignDialog.h"

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/User.h"
#include "shell/DialogConventions.h"
#include "shell/WindowPlacement.h"

tyDlgAlignSym gAlignSym{};
UId gAlignWindow = 0;

namespace {

constexpr int32_t kVkTab = 0x09, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;
constexpr int16_t kChoices = 6;
// A failure already reported to the user.
constexpr int16_t kQuietError = 1;
constexpr int32_t kQuietMessage = 1;

// The picture's square and the colours drawn in it.
constexpr int16_t kPictureSize = 35;
constexpr UGrafColor kFrameGrey{128, 128, 128, 0};
constexpr UGrafColor kBlack{0, 0, 0, 0};
constexpr UGrafColor kDialogBackground{240, 240, 240, 0};

UId gAlignBox = 0;
UId gMarkedButton = 0;
UId gMarkedPicture = 0;
int16_t gMarkedChoice = 0;
// Set while the dialog itself sets a radio button's state.
bool gSettingButtons = false;

// The three rectangles of each sample, (left, top, right, bottom) in a
// square of 30.
constexpr URect kSamples[kChoices][3] = {
    {{0, 0, 20, 10}, {0, 10, 10, 20}, {0, 20, 30, 30}},
    {{5, 0, 25, 10}, {10, 10, 20, 20}, {0, 20, 30, 30}},
    {{10, 0, 30, 10}, {20, 10, 30, 20}, {0, 20, 30, 30}},
    {{0, 0, 10, 20}, {10, 0, 20, 10}, {20, 0, 30, 30}},
    {{0, 5, 10, 25}, {10, 10, 20, 20}, {20, 0, 30, 30}},
    {{0, 10, 10, 30}, {10, 20, 20, 30}, {20, 0, 30, 30}},
};

int32_t ItemOf(UId inst) {
    Client quiet;
    return static_cast<int32_t>(UINSTGETUSERDATA(quiet, inst));
}

void Fill(UId graf, const URect& r, UGrafColor colour) {
    Client c;
    UGrafFill fill{};
    fill.style = ugrafstyle::Solid;
    fill.mode = ugrafmode::Copy;
    fill.colour = colour;
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 0x1 | 0x4 | 0x8, &fill);
    UGRAFDRAWRECT(c, graf, &r, uverb::Fill);
}

// The dotted square round a marked choice's sample: every other pixel of
// its four edges, from 1 to 33.
void DrawFrame(UId graf) {
    for (int16_t p = 1; p < kPictureSize - 1; p = static_cast<int16_t>(p + 2)) {
        const int16_t last = kPictureSize - 1;
        for (const URect& dot : {URect{p, 0, static_cast<int16_t>(p + 1), 1},
                                 URect{p, last, static_cast<int16_t>(p + 1), kPictureSize},
                                 URect{0, p, 1, static_cast<int16_t>(p + 1)},
                                 URect{last, p, kPictureSize, static_cast<int16_t>(p + 1)}})
            Fill(graf, dot, kFrameGrey);
    }
}

void DrawSample(UId graf, int16_t choice, bool marked) {
    Client c;
    Fill(graf, URect{0, 0, kPictureSize, kPictureSize}, kDialogBackground);
    UGrafPen pen{};
    pen.style = ugrafstyle::Solid;
    pen.mode = ugrafmode::Copy;
    pen.colour = kBlack;
    pen.width = 1;
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Pen, 0x1 | 0x4 | 0x8 | 0x20, &pen);
    for (const URect& s : kSamples[choice - 1]) {
        const URect r{static_cast<int16_t>(s.left + 2), static_cast<int16_t>(s.top + 2),
                      static_cast<int16_t>(s.right + 3), static_cast<int16_t>(s.bottom + 3)};
        UGRAFDRAWRECT(c, graf, &r, uverb::Frame);
    }
    if (marked) DrawFrame(graf);
}

void SetButton(UId button, bool on) {
    gSettingButtons = true;
    UMSGSEND(gClient, button, umsg::Click, on ? 1 : 0, 0);
    gSettingButtons = false;
}

// Draws the picture again, as its own drawing message would.
void Redraw(UId picture) {
    Client c;
    const UId graf = UWNDOPENDC(c, picture, 1);
    if (!graf) return;
    UMSGSEND(c, picture, umsg::Draw, static_cast<intptr_t>(graf), 0);
    UWNDCLOSEDC(c, picture, graf, 0);
}

bool Mark(UId button, UId picture, int16_t choice) {
    if (!button || !picture) return false;
    gMarkedButton = button;
    gMarkedPicture = picture;
    gMarkedChoice = choice;
    SetButton(button, true);
    Redraw(picture);
    return true;
}

void Unmark() {
    const UId button = gMarkedButton, picture = gMarkedPicture;
    gMarkedButton = gMarkedPicture = 0;
    gMarkedChoice = 0;
    if (button) SetButton(button, false);
    if (picture) Redraw(picture);
}

// Marks choice n and sets the record from it; false when its controls
// cannot be found.
bool SelectChoice(int16_t n) {
    if (n < 1 || n > kChoices || !gAlignBox) return false;
    Unmark();
    const UId button = GetChildByData(gAlignBox, kAlignFirstButton + n);
    const UId picture = button ? GetChildByData(gAlignBox, kAlignFirstPicture + n) : 0;
    if (!Mark(button, picture, n)) return false;
    const int16_t value = static_cast<int16_t>((n - 1) % 3 - 1);
    gAlignSym.selectedChoice = n;
    if (n <= 3) {
        gAlignSym.alignHorizontally = 1;
        gAlignSym.alignVertically = 0;
        gAlignSym.horizontalChoice = value;
    } else {
        gAlignSym.alignHorizontally = 0;
        gAlignSym.alignVertically = 1;
        gAlignSym.verticalChoice = value;
    }
    return true;
}

void SelectOrBeep(int16_t n) {
    if (!SelectChoice(n)) MessageBeep(0);
}

int16_t ChoiceAfterKey(int16_t n, int32_t vk) {
    switch (vk) {
    case kVkLeft: return static_cast<int16_t>(n <= 1 ? kChoices : n - 1);
    case kVkRight: return static_cast<int16_t>(n >= kChoices ? 1 : n + 1);
    default: return static_cast<int16_t>(n > 3 ? n - 3 : n + 3);
    }
}

// Whether the instance is the group of choices or one of its controls.
bool OnTheChoices(UId inst) {
    if (!gAlignBox || !inst) return false;
    Client quiet;
    return inst == gAlignBox || UINSTGETREL(quiet, inst, urel::Parent) == gAlignBox;
}

}  // namespace

int16_t AlignChoiceOf(const tyDlgAlignSym& record) {
    const int16_t value = record.alignHorizontally ? record.horizontalChoice : record.verticalChoice;
    const int16_t column = static_cast<int16_t>(value < 0 ? 1 : value == 0 ? 2 : 3);
    return static_cast<int16_t>(record.alignHorizontally ? column : column + 3);
}

bool DoAlignSymbols(tyDlgAlignSym* record) {
    if (!record) return false;
    RegisterDialogProcs();
    gAlignSym = *record;
    gAlignSym.selectedChoice = AlignChoiceOf(gAlignSym);
    bool confirmed = false;
    DialogSteps steps;
    Protect(
        [&] {
            DialogRun run;
            struct Forget {
                ~Forget() {
                    gAlignWindow = gAlignBox = gMarkedButton = gMarkedPicture = 0;
                    gMarkedChoice = 0;
                }
            } forget;
            gAlignWindow = run.Build(kAlignLayout, "ALIGNDLG", &steps);
            const int16_t n = gAlignSym.selectedChoice;
            gAlignBox = GetChildByData(gAlignWindow, kAlignStylesBox);
            const UId button = gAlignBox ? GetChildByData(gAlignBox, kAlignFirstButton + n) : 0;
            if (!button) Failure(kQuietError, kQuietMessage);
            steps.Passed();
            const UId picture = GetChildByData(gAlignBox, kAlignFirstPicture + n);
            if (!picture) Failure(kQuietError, kQuietMessage);
            steps.Passed();
            CenterWindowInWindow(idApp, gAlignWindow);
            UMSGSEND(gClient, gAlignWindow, umsg::Show, 1, 0);
            UMSGSEND(gClient, gAlignWindow, umsg::Activate, 1, 0);
            if (!Mark(button, picture, n)) Failure(kQuietError, kQuietMessage);
            steps.Passed();
            confirmed = run.RunModal() == 1;
        },
        [&](TryHandler& h) {
            h.propagate = false;
            steps.Report(kAlignErrorTitle);
            confirmed = false;
        });
    if (confirmed) *record = gAlignSym;
    return confirmed;
}

int32_t ALIGNDLG(UMsg* msg, intptr_t) {
    if (!msg || !gAlignWindow) return 1;
    const int32_t item = ItemOf(msg->inst);
    const bool isButton = item > kAlignFirstButton && item <= kAlignFirstButton + kChoices;
    const bool isPicture = item > kAlignFirstPicture && item <= kAlignFirstPicture + kChoices;
    Client quiet;
    switch (msg->type) {
    case umsg::Draw:
        if (!isPicture || !msg->p1) return 1;
        DrawSample(static_cast<UId>(msg->p1), static_cast<int16_t>(item - kAlignFirstPicture),
                   msg->inst == gMarkedPicture);
        return 0;
    case umsg::KeyDown:
    case umsg::KeyUp: {
        const int32_t vk = static_cast<int32_t>(msg->p2);
        if (vk == kVkTab) {
            if (msg->type == umsg::KeyDown)
                if (const UId ok = GetChildByData(gAlignWindow, kDialogOK)) UMSGSEND(quiet, ok, umsg::Focus, 0, 0);
            return 0;
        }
        if ((vk < kVkLeft || vk > kVkDown) || !OnTheChoices(msg->inst)) return 1;
        if (msg->type == umsg::KeyDown) SelectOrBeep(ChoiceAfterKey(gMarkedChoice, vk));
        return 0;
    }
    case umsg::MouseDown:
        if (!isPicture) return 1;
        SelectOrBeep(static_cast<int16_t>(item - kAlignFirstPicture));
        return 0;
    case umsg::Click:
        if (isButton) {
            if (gSettingButtons) return 1;
            SelectOrBeep(static_cast<int16_t>(item - kAlignFirstButton));
            return 0;
        }
        if (item == kDialogOK) {
            UWNDEXECEND(quiet, gAlignWindow, 1);
            return 0;
        }
        if (item == kDialogCancel) {
            UWNDEXECEND(quiet, gAlignWindow, 0);
            return 0;
        }
        return 1;
    default: return 1;
    }
}
