#include "framework/Object.h"

#include "framework/Globals.h"
#include "platform/toolkit/Memory.h"

void VObject::Free() { delete this; }
void VObject::Dispose() { Free(); }
VObject* VObject::Clone() { return ShallowClone(); }
int32_t VObject::GetClassID() const { return 1; }
const char* VObject::GetClassName() const { return "VObject"; }

VObject* VObject::ShallowClone() { return nullptr; }
bool VObject::Lock(bool) { return false; }
void VObject::AddDependent(VObject*) {}
void VObject::RemoveDependent(VObject*) {}
void VObject::RemoveAllDependencies() {}
void VObject::Changed(int32_t, VObject*) {}
void VObject::DoUpdate(int32_t, VObject*) {}
void VObject::EachDependent() {}
void VObject::EachNotifier() {}
bool VObject::RemoveDependenciesOnFree() { return true; }
int32_t VObject::GetSuperClassID() const { return 0; }
bool VObject::IsSameClass(int32_t classID) const { return classID == GetClassID(); }
Client& VObject::GetClient() const { return gClient; }
UId VObject::GetCurrentApp() const { return idApp; }
void VObject::SubClassResponsibility() const {}

void ForgetHandle(UId* handle) {
    if (UId h = *handle) {
        *handle = 0;
        UMEMFREE(gClient, h);
    }
}
