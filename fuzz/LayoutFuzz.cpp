// Feeds arbitrary bytes to the layout reader as a layout source: it must
// either refuse them with its status and a message, or give a tree that keeps
// the promises the layout loader builds on.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/toolkit/LayoutReader.h"
#include "platform/toolkit/Status.h"

namespace {

using toolkit::LayoutItem;
using toolkit::LayoutKind;

bool isControl(LayoutKind k) {
    switch (k) {
    case LayoutKind::Button: case LayoutKind::CheckBox: case LayoutKind::RadioButton:
    case LayoutKind::Group: case LayoutKind::Edit: case LayoutKind::Display:
    case LayoutKind::List: case LayoutKind::Void: case LayoutKind::Slider:
        return true;
    default:
        return false;
    }
}

void check(const LayoutItem& item, int depth) {
    if (depth > 40) std::abort();
    if (item.hasRect && (item.rect.right < item.rect.left || item.rect.bottom < item.rect.top)) std::abort();
    if (isControl(item.kind) && !item.hasRect) std::abort();
    if (item.columns < 1 || item.columns > 2) std::abort();
    if (item.pattern < 0 || item.pattern > 36 || item.colour < 0 || item.colour > 8) std::abort();
    if (item.shortcut && (item.shortcut->vk < 1 || item.shortcut->vk > 254)) std::abort();
    if (item.layout && (item.kind != LayoutKind::Menu || !item.children.empty() || depth == 0)) std::abort();
    if (item.face && (*item.face & ~7u)) std::abort();
    (void)toolkit::layoutCaption(item);
    (void)toolkit::layoutShortcutText(item);
    for (const LayoutItem& child : item.children) {
        if (isControl(child.kind) != (item.kind == LayoutKind::Window || item.kind == LayoutKind::Dialog ||
                                      item.kind == LayoutKind::Group))
            std::abort();
        check(child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto r = toolkit::readLayout(std::string_view(reinterpret_cast<const char*>(data), size));
    if (r.status == 0) {
        if (!r.top || !r.error.empty()) std::abort();
        check(*r.top, 0);
    } else if (r.status != ustatus::kInstLayout || r.top || r.error.empty()) {
        std::abort();
    }
    return 0;
}
