/*
 * Brings the toolkit up before the program runs and takes it down afterwards. VInit walks a table
 * of start calls, then opens the resource file and starts the framework's own bookkeeping on top
 * of the running components; VTerm goes back the other way. The toolkit calls share gClient, whose
 * code supplies the exit status when a start fails.
 */
#include "framework/Startup.h"

#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Printer.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Resources.h"

uint32_t gidModule = 0;
uint32_t gidPrevInst = 0;
uint32_t gflOptions = 0;
uint8_t gAppMode = 0;
UId idResFile = 0;

namespace {

using StartCall = int (*)(Client&, int, int);

// A start call with the version and flag handed to it; a result of 0 means the component could not
// start.
struct ComponentStart {
    StartCall start;
    int version;
    int flag;
};

// The order matters: each component relies on the ones before it.
constexpr ComponentStart kStartOrder[] = {
    {UModInitBCCP, 74, 0}, {UMEMINIT, 54, 1},   {UERRINIT, 22, 0},   {UDINIT, 51, 0},
    {UFILEINIT, 54, 0},    {URESINIT, 60, 0},   {UFONTINIT, 54, 0},  {UGRAFINIT, 95, 0},
    {UMSGINIT, 91, 0},     {UINSTINIT, 125, 0}, {UPREFINIT, 20, 0},  {UPRINIT, 56, 0},
    {USYSINIT, 30, 0},     {UHELPINIT, 36, 0},  {UITEMINIT, 68, 0},  {UKEYINIT, 30, 0},
    {UAPPINIT, 92, 0},     {UWNDINIT, 107, 0},  {UBTNINIT, 72, 0},   {UDSPINIT, 61, 0},
    {UMENUINIT, 74, 0},    {UETXTINIT, 79, 0},  {ULISTINIT, 90, 0},  {UVOIDINIT, 76, 0},
    {UBOXINIT, 54, 0},     {USLDRINIT, 54, 0},  {UDLGINIT, 46, 0},   {USTDFSELINIT, 45, 0},
    {URECINIT, 14, 0},     {UPNTRINIT, 25, 0},  {UCHARINIT, 19, 0},  {UCLIPINIT, 28, 0},
};

}  // namespace

// Show commands 0 (hidden) and 2 (minimised) both give 1, 3 (maximised) gives 2, and the rest,
// such as 1, give 0.
uint8_t AppModeForShowCommand(uint32_t showCommand) {
    switch (showCommand) {
    case 0:
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

void InitToolkitModules() {
    for (const ComponentStart& s : kStartOrder) {
        if (s.start(gClient, s.version, s.flag) == 0) UMODEXIT(gClient, gClient.code);
    }
}

// Follows the start order backwards, except that UHELPTERM comes after USYSTERM, UPRTERM and
// UPREFTERM although help started later than those three. A component added to the start table
// needs its call at the matching place here.
void TermToolkitModules() {
    UCLIPTERM(gClient);
    UCHARTERM(gClient);
    UPNTRTERM(gClient);
    URECTERM(gClient);
    USTDFSELTERM(gClient);
    UDLGTERM(gClient);
    USLDRTERM(gClient);
    UBOXTERM(gClient);
    toolkit::clearStatus(gClient);  // voids have no termination of their own
    ULISTTERM(gClient);
    UETXTTERM(gClient);
    UMENUTERM(gClient);
    UDSPTERM(gClient);
    UBTNTERM(gClient);
    UWNDTERM(gClient);
    UAPPTERM(gClient);
    UKEYTERM(gClient);
    UITEMTERM(gClient);
    USYSTERM(gClient);
    UPRTERM(gClient);
    UPREFTERM(gClient);
    UHELPTERM(gClient);
    UINSTTERM(gClient);
    UMSGTERM(gClient);
    UGRAFTERM(gClient);
    UFONTTERM(gClient);
    URESTERM(gClient);
    UFILETERM(gClient);
    UDTERM(gClient);
    UERRTERM(gClient);
    UMEMTERM(gClient);
    UMODTERM(gClient);
}

void VInit(uint32_t module, uint32_t prevInst, uint32_t showCommand) {
    gidModule = module;
    gidPrevInst = prevInst;
    gflOptions = showCommand;
    gAppMode = AppModeForShowCommand(showCommand);
    InitToolkitModules();
    idResFile = URESOPENMODULE(gClient, gClient.module, 1);
    VMemInit();
    VPrInit();
}

void VTerm() {
    VPrTerm();
    VMemTerm();
    // The file is closed while the resource component is still running, and the id is zeroed so
    // that no stale one remains.
    URESCLOSE(gClient, idResFile, 0);
    idResFile = 0;
    TermToolkitModules();
}
