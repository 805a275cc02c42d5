#include "document/tyIOStruct.h"

#include "framework/Array.h"
#include "framework/Failure.h"

tyIOStruct::~tyIOStruct() { FreeErrors(); }

void tyIOStruct::PushError(int32_t function, int32_t error) {
    if (!errorStack) {
        auto* stack = new VArray;
        ProtectAndPass([&] { stack->IArray(sizeof(IOErrorEntry)); }, [&] { stack->Free(); });
        errorStack = stack;
    }
    int16_t index = errorStack->InsertItem();
    auto* entry = static_cast<IOErrorEntry*>(errorStack->GetItemPtr(index));
    entry->function = function;
    entry->error = error;
}

void tyIOStruct::FreeErrors() { ForgetObject(&errorStack); }
