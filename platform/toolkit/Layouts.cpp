// The layout loader. A layout is read and checked whole before anything is
// built (LayoutReader.cpp), every filter it names is bound before the first
// instance exists, and the tree is built without filters: a tree that cannot
// be finished is destroyed again without any program code seeing it. Only a
// finished tree gets its filters and the created messages.

#include "platform/toolkit/Layouts.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/LayoutReader.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/Windows.h"
#include "platform/toolkit/internal/ControlParts.h"
#include "platform/toolkit/internal/InstanceTree.h"

namespace toolkit {
namespace {

constexpr int16_t kComp = ucomp::Instances;

// Styles of layout windows that do not give their own.
constexpr uint32_t kWindowStyle = 0x0000301E;
constexpr uint32_t kDialogStyle = 0x00002006;

// Set while a native dialog is built: its window is of that component.
bool gBuildingNative = false;

UId buildWindow(Client& c, UId parent, const LayoutItem& item) {
    UWndCreate create{};
    create.style = item.hasStyle ? item.style : (item.kind == LayoutKind::Dialog ? kDialogStyle : kWindowStyle);
    create.style &= ~(uwndstyle::Visible | uwndstyle::VisibleToo);
    if (item.visible.value_or(false)) create.style |= uwndstyle::Visible;
    create.value = 0x1011;
    if (item.hasRect) create.frame = item.rect;
    create.cursor = kUCursorArrow;
    create.title = item.text.c_str();
    create.flags = item.flags;
    if (item.kind == LayoutKind::Dialog) create.flags |= ulayoutwnd::Dialog;
    if (item.floating) create.flags |= ulayoutwnd::Floating;
    UInstRec rec{gBuildingNative ? ucomptype::NativeDialog : ucomptype::Window, item.userData, &create,
                 static_cast<uint32_t>(item.id)};
    const UId window = UINSTCREATE(c, parent, &rec, nullptr, 0);
    if (window && (item.defaultButton || item.cancelButton))
        noteDialogButtons(window, item.defaultButton, item.cancelButton);
    return window;
}

struct Registry {
    std::map<LayoutKind, LayoutBuilder> builders{
        {LayoutKind::Window, buildWindow},
        {LayoutKind::Dialog, buildWindow},
        {LayoutKind::MenuBar, buildLayoutMenu},
        {LayoutKind::Menu, buildLayoutMenu},
        {LayoutKind::Button, buildLayoutControl},
        {LayoutKind::CheckBox, buildLayoutControl},
        {LayoutKind::RadioButton, buildLayoutControl},
        {LayoutKind::Group, buildLayoutControl},
        {LayoutKind::Edit, buildLayoutControl},
        {LayoutKind::Display, buildLayoutControl},
        {LayoutKind::List, buildLayoutControl},
        {LayoutKind::Void, buildLayoutControl},
        {LayoutKind::Slider, buildLayoutControl},
    };
    std::map<LayoutKind, LayoutElementAdder> adders{
        {LayoutKind::MenuBar, addLayoutMenuElement},
        {LayoutKind::Menu, addLayoutMenuElement},
    };
};

Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

struct Built {
    UId inst;
    const LayoutItem* item;
};

void report(const std::string& what) { std::fprintf(stderr, "veltrane: %s\n", what.c_str()); }

class Loader {
public:
    Loader(Client& c, int32_t layoutId) : c_(c), layoutId_(layoutId) {}

    // Binds every filter the layout names; false with 5123 at the first that
    // is not registered.
    bool bindFilters(const LayoutItem& item) {
        if (!item.filter.empty() && !procs_.count(item.filter)) {
            Client probe;
            UProc proc = UMODGETPROC(probe, c_.module, item.filter.c_str());
            if (!proc) {
                setStatus(c_, ustatus::kInstNoFilter, kComp);
                report("layout " + std::to_string(layoutId_) + ": the filter \"" + item.filter +
                       "\" of item " + std::to_string(item.id) + " is not registered");
                return false;
            }
            procs_[item.filter] = reinterpret_cast<UFilterProc>(proc);
        }
        for (const LayoutItem& child : item.children)
            if (!bindFilters(child)) return false;
        return true;
    }

    // Builds the item and everything below it; false with the status set.
    bool build(UId parent, const LayoutItem& item, UId& made) {
        Registry& r = registry();
        auto builder = r.builders.find(item.kind);
        if (builder == r.builders.end()) return cannotBuild(item);
        made = builder->second(c_, parent, item);
        if (!made) {
            if (c_.code == 0) setStatus(c_, ustatus::kInstWrongComponent, kComp);
            return false;
        }
        built_.push_back({made, &item});
        for (const LayoutItem& child : item.children) {
            UId childInst = 0;
            if (r.builders.count(child.kind) && !build(made, child, childInst)) return false;
            auto adder = r.adders.find(item.kind);
            if (adder != r.adders.end()) {
                if (!adder->second(c_, made, child, childInst)) {
                    if (c_.code == 0) setStatus(c_, ustatus::kInstWrongComponent, kComp);
                    return false;
                }
            } else if (!childInst) {
                return cannotBuild(child);
            }
        }
        return true;
    }

    void installFilters(UId top, const UFilterRec* given) {
        for (const Built& b : built_) {
            if (b.item->filter.empty()) continue;
            UFilterRec rec{};
            rec.proc = procs_[b.item->filter];
            Client quiet;
            UINSTADDFILTER(quiet, b.inst, &rec, 0);
        }
        if (given && given->proc) {
            Client quiet;
            UINSTADDFILTER(quiet, top, given, 0);
        }
    }

    // The created message to every new instance, top down in layout order.
    // When a filter raises there, the new tree is taken down on the way out:
    // the instances already told they were created are told they are
    // destroyed, the others are freed unseen. (A filter raising once more on
    // that destroy message would have no frame left to pass it to.)
    void announce(UId top, Notify how) {
        struct TakeDown {
            UId top;
            const std::vector<Built>& built;
            size_t told = 0;
            bool finished = false;
            ~TakeDown() {
                if (finished || !findInstance(top)) return;
                std::set<UId> toldIds;
                for (size_t i = 0; i < told && i < built.size(); ++i) toldIds.insert(built[i].inst);
                Client quiet;
                destroyInstance(quiet, top, [&](UId id) { return toldIds.count(id) != 0; });
            }
        } takeDown{top, built_};
        for (const Built& b : built_) {
            ++takeDown.told;
            if (findInstance(b.inst)) notify(how, b.inst, umsg::Created, 0, 0, 0);
        }
        takeDown.finished = true;
    }

private:
    bool cannotBuild(const LayoutItem& item) {
        setStatus(c_, ustatus::kInstWrongComponent, kComp);
        report("layout " + std::to_string(layoutId_) + ": items of kind " + layoutKindName(item.kind) +
               " cannot be built");
        return false;
    }

    Client& c_;
    int32_t layoutId_;
    std::map<std::string, UFilterProc> procs_;
    std::vector<Built> built_;
};

}  // namespace

void registerLayoutBuilder(LayoutKind kind, LayoutBuilder build) { registry().builders[kind] = std::move(build); }

void registerLayoutElementAdder(LayoutKind parentKind, LayoutElementAdder add) {
    registry().adders[parentKind] = std::move(add);
}

}  // namespace toolkit

namespace toolkit {

namespace {
UId buildTree(Client& c, UId parent, int32_t id, const LayoutReadResult& layout, const UFilterRec* filter,
              Notify how);
}  // namespace

UId loadLayout(Client& c, UId parent, UId pack, const UFilterRec* filter, Notify how) {
    int32_t type = 0, id = 0;
    if (!toolkit::packContents(pack, type, id)) {
        toolkit::setStatus(c, ustatus::kResBadId, ucomp::Instances);
        return 0;
    }
    if (type != urestype::Layout) {
        toolkit::setStatus(c, ustatus::kResNotFound, ucomp::Instances);
        return 0;
    }
    const toolkit::LayoutReadResult& layout = toolkit::layoutResource(id);
    if (layout.status != 0) {
        toolkit::setStatus(c, layout.status, ucomp::Instances);
        if (layout.status == ustatus::kInstLayout) toolkit::report(layout.error);
        return 0;
    }
    return toolkit::buildTree(c, parent, id, layout, filter, how);
}

UId loadNativeDialog(Client& c, UId parent, int32_t id) {
    const LayoutReadResult& layout = nativeDialogResource(id);
    if (layout.status != 0) {
        setStatus(c, layout.status, ucomp::Dialogs);
        if (layout.status == ustatus::kInstLayout) report(layout.error);
        return 0;
    }
    gBuildingNative = true;
    struct Done {
        ~Done() { gBuildingNative = false; }
    } done;
    return buildTree(c, parent, id, layout, nullptr, Notify::Now);
}

namespace {
UId buildTree(Client& c, UId parent, int32_t id, const LayoutReadResult& layout, const UFilterRec* filter,
              Notify how) {
    if (parent == 0) parent = toolkit::applicationInstance();
    if (parent != 0 && !toolkit::findInstance(parent)) {
        toolkit::setStatus(c, ustatus::kInstBadId, ucomp::Instances);
        return 0;
    }

    // Held here: the items stay valid whatever the filters called below do.
    const std::shared_ptr<const toolkit::LayoutItem> items = layout.top;
    toolkit::Loader loader(c, id);
    if (!loader.bindFilters(*items)) return 0;
    UId top = 0;
    if (!loader.build(parent, *items, top)) {
        if (top) {
            const Client status = c;
            Client quiet;
            UINSTDESTROY(quiet, top, 1);
            c = status;
        }
        return 0;
    }
    loader.installFilters(top, filter);
    loader.announce(top, how);
    toolkit::clearStatus(c);
    if (!toolkit::findInstance(top)) {
        toolkit::setStatus(c, ustatus::kInstBadId, ucomp::Instances);
        return 0;
    }
    return top;
}
}  // namespace

}  // namespace toolkit

UId UINSTLOAD(Client& c, UId parent, UId pack, const UFilterRec* filter, int32_t reserved) {
    (void)reserved;
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Instances)) return 0;
    if (toolkit::injectedFailure(c, "UINSTLOAD", ucomp::Instances)) return 0;
    return toolkit::loadLayout(c, parent, pack, filter, toolkit::Notify::Now);
}
