#include "shell/MenuModes.h"

#include "shell/MenuBar.h"

ModeTriple gLastMode;
int32_t gLastMenuMode = 0;

namespace {

struct GroupedCommand {
    int32_t command;
    uint16_t group;
};

// Every grouped command in the order it is switched. Some numbers are
// submenus' titles, so a whole submenu goes with its group.
constexpr uint16_t kNewOpen = 0x60, kWindows = 0x30, kSaving = 0x24, kPrinting = 0x28, kExit = 0xE0,
                   kEditing = 0x120, kText = 0x21, kChart = 0x22;
constexpr GroupedCommand kGroups[] = {
    {300, kNewOpen}, {301, kNewOpen}, {302, kWindows}, {304, kSaving}, {305, kSaving},
    {306, kSaving}, {307, kSaving}, {309, kPrinting}, {310, kPrinting}, {311, kPrinting},
    {10, kExit}, {343, kEditing}, {345, kEditing}, {346, kEditing}, {347, kEditing},
    {348, kEditing}, {350, kEditing}, {351, kText}, {352, kChart}, {398, kText},
    {396, kText}, {399, kText}, {400, kText}, {401, kText}, {402, kText},
    {403, kChart}, {460, kChart}, {461, kChart}, {462, kChart}, {463, kChart},
    {464, kChart}, {467, kChart}, {469, kWindows}, {470, kWindows}, {466, kChart},
    {491, kChart}, {494, kChart}, {492, kChart}, {495, kChart}, {621, kChart},
    {616, kChart}, {617, kChart}, {618, kChart}, {619, kChart}, {620, kChart},
    {676, kEditing}, {677, kEditing}, {678, kEditing}, {681, kChart}, {682, kChart},
    {684, kChart}, {685, kChart}, {686, kChart}, {680, kChart}, {688, kChart},
    {716, kChart}, {718, kChart},
};

}  // namespace

void SetupMenuToMode(uint16_t mask, bool enable) {
    for (const GroupedCommand& g : kGroups) {
        if (g.group & mask) MBEnableByCommandNumber(g.command, enable);
    }
}

void SetupMenuToModeTriple(const ModeTriple*, const ModeTriple* next) {
    using namespace menumode;
    if (!next) {
        if (gLastMenuMode == Application) return;
        gLastMenuMode = Application;
        SetupMenuToMode(Document, false);   // every document command, New, Open and Exit with them
        SetupMenuToMode(Application, true);  // New, Open and Exit again
        return;
    }
    gLastMenuMode = 0;
    // Editing and notecards wait for the window's own set-up.
    SetupMenuToMode(Editing, false);
    if (next->object != 0) {
        SetupMenuToMode(Text | Saving | Printing | Windows, true);
        SetupMenuToMode(Chart, false);
    } else {
        SetupMenuToMode(Text | Chart | Saving | Printing | Windows, true);
    }
}
