// What the Windows stand-in's clipboard calls see of the toolkit clipboard.
// Includes Qt.
#pragma once

#include <QImage>
#include <cstdint>

namespace toolkit {

// The image the system clipboard offers now, in any image format; false when
// it offers none.
bool clipboardImage(QImage* out);
// Grows each time the clipboard's contents change: what was taken from it
// before then belongs to the old contents.
uint64_t clipboardGeneration();

}  // namespace toolkit
