// The alert shown when printing is asked for and there is no printer.
#pragma once

// Runs the program's "No Printer" dialog (native dialog 11) over the
// application and returns when the user closes it. Answers the dialog's
// result (1 for its OK button), or 0 when the dialog cannot be loaded.
int NoPrinterAlert();
