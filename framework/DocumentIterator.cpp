#include "framework/DocumentIterator.h"

#include "framework/Application.h"
#include "framework/Document.h"
#include "framework/List.h"

VDocumentIterator::VDocumentIterator(VApplication* application, bool forward)
    : VListIterator(application ? application->fDocuments : nullptr, forward) {}

VDocument* VDocumentIterator::FirstDocument() { return static_cast<VDocument*>(FirstObject()); }
VDocument* VDocumentIterator::NextDocument() { return static_cast<VDocument*>(NextObject()); }

VDocument* VDocumentIterator::CurrentDocument() {
    if (fCurrent == -1 || !fArray) return nullptr;
    auto* list = static_cast<VList*>(fArray);
    if (fCurrent < list->GetLowBound() || fCurrent >= list->GetLowBound() + list->Size()) return nullptr;
    return static_cast<VDocument*>(list->At(fCurrent));
}
