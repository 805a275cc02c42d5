// The handler between a document's windows and the application. What is
// here is what the application needs of every document: it joins the
// application's list when initialised, leaves it when freed, and closes.
#pragma once

#include "framework/EvtHandler.h"

class VFileSpec;

class VDocument : public VEvtHandler {
public:
    // The next handler becomes the application; the document joins its list.
    // The file specification is the document class's business.
    bool IDocument(VFileSpec* spec);
    // Leaves the application's list, then VEvtHandler::Free.
    void Free() override;

    // Closes the document without freeing it. A failure with error 2 and
    // message 1 is the user's cancel at the save prompt.
    virtual void Close();
    // Close, then Free.
    virtual void CloseAndFree();
};
