/*
 * Keeps the layout in use as a replaceable pointer; while it is null, the widget's layout, created
 * on first request, stands in.
 */
#include "text/SymbolTextLayout.h"

#include "text/WidgetTextLayout.h"

namespace {

SymbolTextLayout* WidgetLayout() {
    static SymbolTextLayout* const widget = new WidgetTextLayout;
    return widget;
}

SymbolTextLayout* gLayout = nullptr;

}  // namespace

SymbolTextLayout* GetSymbolTextLayout() { return gLayout ? gLayout : WidgetLayout(); }

SymbolTextLayout* SetSymbolTextLayout(SymbolTextLayout* layout) {
    SymbolTextLayout* previous = GetSymbolTextLayout();
    gLayout = layout;
    return previous;
}
