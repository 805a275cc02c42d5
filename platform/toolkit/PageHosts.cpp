// Pages: a layout loaded with UINSTLOAD into a void of a running window
// (the page area of a preference window) builds its controls inside that
// void, as it would inside a group box. The controls belong to the window
// the void lies in: their clicks and keys bubble to it, its Return and
// Escape buttons and its tab order take them in, and a page that is hidden
// leaves the tab order with its controls.

#include <QWidget>

#include "platform/toolkit/Instances.h"
#include "platform/toolkit/internal/ControlParts.h"
#include "platform/toolkit/internal/InstanceTree.h"

namespace toolkit {

QWidget* pageHostOf(UId parent) {
    Instance* node = findInstance(parent);
    if (!node || node->life != Instance::Life::Alive || node->component != ucomptype::Void) return nullptr;
    return controlInputWidget(parent, false);
}

}  // namespace toolkit
