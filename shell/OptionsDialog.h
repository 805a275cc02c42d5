// The Options dialog: the program's and the document's settings page by
// page.
//
// The dialog comes with the preference panels; until then Options does
// nothing.
#pragma once

class VDocument;

// Runs the dialog for the document, or for the program alone when there is
// none; answers true.
bool DoOptionsDialog(VDocument* document);
