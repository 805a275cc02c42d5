#include "shell/SaveAsDialog.h"

// The toolkit has no standard file dialog yet: every request is answered as
// the dialog answers when nobody is there to choose, with Cancel.
bool DoSaveAsDlg(int32_t, VFileSpec**) { return false; }
