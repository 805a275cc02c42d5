#include "text/SymbolTextLayout.h"

#include "text/PlainTextLayout.h"

namespace {

SymbolTextLayout* PlainLayout() {
    static SymbolTextLayout* const plain = new PlainTextLayout;
    return plain;
}

SymbolTextLayout* gLayout = nullptr;

}  // namespace

SymbolTextLayout* GetSymbolTextLayout() { return gLayout ? gLayout : PlainLayout(); }

SymbolTextLayout* SetSymbolTextLayout(SymbolTextLayout* layout) {
    SymbolTextLayout* previous = GetSymbolTextLayout();
    gLayout = layout;
    return previous;
}
