// The root of every class of the program.
//
// Objects are made in two phases: a constructor that only sets defaults and
// cannot fail, then an initialiser named I plus the class name that does the
// real set-up and may raise a failure. They are destroyed with Free, never
// with delete: each class's Free releases what the object owns and then calls
// its base class's Free; VObject::Free releases the storage.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

class VObject {
public:
    VObject() = default;
    VObject(const VObject&) = delete;
    VObject& operator=(const VObject&) = delete;

    virtual void Free();
    virtual void Dispose();
    virtual VObject* Clone();
    virtual int32_t GetClassID() const;
    virtual const char* GetClassName() const;

    VObject* ShallowClone();
    bool Lock(bool on);
    void AddDependent(VObject* dependent);
    void RemoveDependent(VObject* dependent);
    void RemoveAllDependencies();
    void Changed(int32_t change, VObject* changedBy);
    void DoUpdate(int32_t change, VObject* changedBy);
    void EachDependent();
    void EachNotifier();
    bool RemoveDependenciesOnFree();
    int32_t GetSuperClassID() const;
    bool IsSameClass(int32_t classID) const;
    Client& GetClient() const;
    UId GetCurrentApp() const;
    void SubClassResponsibility() const;

protected:
    // Only Free destroys an object.
    virtual ~VObject() = default;
};

// If *object is set: clears it first, then frees the object, so the object's
// clean-up cannot reach itself through the pointer.
template <class T>
void ForgetObject(T** object) {
    if (T* o = *object) {
        *object = nullptr;
        o->Free();
    }
}

// If *handle is set: clears it first, then releases the toolkit memory block.
void ForgetHandle(UId* handle);

// Frees the object if there is one; answers null for writing back.
template <class T>
T* FreeIfObject(T* object) {
    if (object) object->Free();
    return nullptr;
}
