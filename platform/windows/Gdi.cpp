// Device contexts are the native side of the toolkit's grafs: each graf that
// is asked for one gets a handle of its own, which names that graf until it
// is closed.

#include "platform/windows/Gdi.h"

#include <unordered_map>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/internal/Grafs.h"

namespace {

struct DeviceContexts {
    std::unordered_map<HDC, UId> grafOf;
    std::unordered_map<UId, HDC> dcOf;
};

DeviceContexts& dcs() {
    static auto* d = new DeviceContexts;
    return *d;
}

void forget(HDC dc, UId graf) {
    dcs().grafOf.erase(dc);
    dcs().dcOf.erase(graf);
    toolkit::releaseId(dc);
}

}  // namespace

HDC windows::dcOfGraf(UId graf) {
    DeviceContexts& d = dcs();
    if (auto it = d.dcOf.find(graf); it != d.dcOf.end()) return it->second;
    HDC dc = toolkit::allocateId(toolkit::IdKind::Other);
    d.dcOf.emplace(graf, dc);
    d.grafOf.emplace(dc, graf);
    return dc;
}

BOOL DeleteDC(HDC dc) {
    auto it = dcs().grafOf.find(dc);
    if (it == dcs().grafOf.end()) return FALSE;
    UId graf = it->second;
    toolkit::Graf* g = toolkit::findGraf(graf);
    if (!g) {
        forget(dc, graf);  // the graf was closed some other way
        return FALSE;
    }
    if (g->drawMessage || g->owner != 0) return FALSE;
    forget(dc, graf);
    toolkit::closeGraf(graf);
    return TRUE;
}
