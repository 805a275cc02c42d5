// An object bound to one toolkit instance. The object creates the instance,
// stores itself as the instance's user data and installs the framework's
// filter, which finds the object again and turns each message into a virtual
// call. When the toolkit destroys the instance, the filter frees the object:
// an object that destroys its own instance relies on that and must not be
// freed a second time.
#pragma once

#include <cstdint>

#include "framework/EvtHandler.h"
#include "platform/toolkit/Instances.h"

// Toolkit memory blocks that FillInstStruct hands back for CreateInstance to
// free once the instance exists.
struct VInstInfo {
    UId block[2] = {0, 0};
};

class VInstance : public VEvtHandler {
public:
    UId fInstance = 0;

    // IEvtHandler, then CreateInstance.
    bool IInstance(VEvtHandler* nextHandler);
    void Free() override;
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    // Destroys the instance, if any; its destroy message frees this object.
    virtual void Destroy();
    virtual bool DoActionMsg(int32_t command, UMsg* msg);
    virtual bool DoUnspecifiedMsg(UMsg* msg);
    // Makes the instance from FillInstStruct's records with CreateFilter's
    // filter; raises -3 when the toolkit makes none.
    virtual bool CreateInstance();
    virtual void CreateFilter(UFilterRec* filter);
    // Describes the instance to create; a subclass that uses the default
    // CreateInstance provides it.
    virtual void FillInstStruct(UInstRec* rec, VInstInfo* info);
    virtual void PostCreate();
    virtual UId GetInst();
    virtual UId GetParentInst();
};
