/*
 * Creates a toolkit instance and ties it to its C++ object. IInstance leads to CreateInstance,
 * which gathers the filter from CreateFilter, the description from FillInstStruct and the parent
 * from GetParentInst, then calls PostCreate once the instance exists. Subclasses change these
 * steps by overriding them.
 */
#include "framework/Instance.h"

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Memory.h"

bool VInstance::IInstance(VEvtHandler* nextHandler) {
    IEvtHandler(nextHandler);
    return CreateInstance();
}

void VInstance::Free() { VEvtHandler::Free(); }

int32_t VInstance::GetClassID() const { return 3; }
const char* VInstance::GetClassName() const { return "VInstance"; }

void VInstance::Destroy() {
    // The destroy message may free this object during the call, so no member may be touched after
    // it.
    if (fInstance) UINSTDESTROY(gClient, fInstance, 1);
}

bool VInstance::DoActionMsg(int32_t, UMsg*) { return true; }
bool VInstance::DoUnspecifiedMsg(UMsg*) { return true; }

bool VInstance::CreateInstance() {
    UFilterRec filter{};
    UInstRec rec{};
    VInstInfo info;
    UINSTFILTERCLEAR(gClient, &filter);
    CreateFilter(&filter);
    // The blocks handed back are freed however the creation ends.
    ProtectAndPass(
        [&] {
            FillInstStruct(&rec, &info);
            // Set after FillInstStruct so that a subclass cannot overwrite it. CBPROC_VINST_ casts
            // the value back to a VInstance pointer, so it must be stored as one.
            rec.userData = reinterpret_cast<intptr_t>(static_cast<VInstance*>(this));
            UId inst = UINSTCREATE(gClient, GetParentInst(), &rec, &filter, 0);
            FailID(inst);
            // Stored only after the check, so a refused creation leaves fInstance as it was, and
            // before PostCreate, which can then use it.
            fInstance = inst;
            PostCreate();
            for (UId& block : info.block) {
                if (block) {
                    UMEMUNLOCK(gClient, block);
                    ForgetHandle(&block);
                }
            }
        },
        [&] {
            for (UId& block : info.block) {
                if (block) {
                    UMEMUNLOCK(gClient, block);
                    ForgetHandle(&block);
                }
            }
        });
    return true;
}

void VInstance::CreateFilter(UFilterRec* filter) {
    UINSTFILTERCLEAR(gClient, filter);
    filter->user = 0;
    filter->word[0] = 0x1080;  // action and destroy
    filter->proc = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, "CBPROC_VINST_"));
}

void VInstance::FillInstStruct(UInstRec*, VInstInfo*) { SubClassResponsibility(); }

void VInstance::PostCreate() {}

UId VInstance::GetInst() { return fInstance; }

UId VInstance::GetParentInst() { return 0; }
