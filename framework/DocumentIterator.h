// Walks the application's documents, forwards or backwards.
#pragma once

#include "framework/ListIterator.h"

class VApplication;
class VDocument;

class VDocumentIterator : public VListIterator {
public:
    // An empty walk when there is no application.
    VDocumentIterator(VApplication* application, bool forward);

    VDocument* FirstDocument();
    VDocument* NextDocument();
    // The document at the current position, null once the walk is over.
    VDocument* CurrentDocument();
};
