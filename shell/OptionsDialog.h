// The Options dialog: the program's and the document's settings page by
// page, changed together as one command that Undo reverses.
#pragma once

class VDocument;

// Runs the dialog for the document, or for the program alone when there is
// none (three pages instead of five); answers true.
bool DoOptionsDialog(VDocument* document);
