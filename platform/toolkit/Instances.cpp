// The instance tree, user data, relations, attributes and filter chains.
// Plain C++: the components that show instances on screen hang their parts
// on the nodes made here.

#include "platform/toolkit/Instances.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/internal/ControlParts.h"
#include "platform/toolkit/internal/InstanceTree.h"
#include "platform/toolkit/internal/MessageQueue.h"

namespace toolkit {
namespace {

// The shared state behind the calls here. nodes owns the instances, and byCreation indexes the
// same ids by serial, so walks follow creation order. UINSTCREATE fills both and freeNode empties
// both, so they must change together.
struct Tree {
    std::unordered_map<UId, std::unique_ptr<Instance>> nodes;
    std::map<uint64_t, UId> byCreation;
    std::unordered_map<uint32_t, PartMaker> makers;
    uint64_t nextSerial = 1;
    // 0 while there is no application instance. UINSTCREATE uses it as the parent when the caller
    // gives none, and freeNode resets it when that instance goes.
    UId application = 0;
    std::vector<void (*)(UId)> freeHooks;
    bool stopHookSet = false;
    bool componentsRegistered = false;
};

Tree& tree() {
    static Tree* t = new Tree;  // instances may be released from exit paths
    return *t;
}

// Types from 1256 up always pass, and so does every type when the four words are all 0. Otherwise
// the words are merged and bit type - 1224 decides: 1236 needs bit 12, mask 0x1000, in whichever
// word. A type below 1224 has no bit and is refused.
bool selects(const UFilterRec& r, int32_t type) {
    if (type >= 1256) return true;
    uint32_t words = r.word[0] | r.word[1] | r.word[2] | r.word[3];
    if (words == 0) return true;
    int n = type - 1224;
    return n >= 0 && n < 32 && (words & (1u << n)) != 0;
}

// Does nothing when the parent is already gone or the node is a root. node.parent itself stays as
// it was.
void unlinkFromParent(Instance& node) {
    if (Instance* parent = findInstance(node.parent)) {
        auto& kids = parent->children;
        kids.erase(std::remove(kids.begin(), kids.end(), node.id), kids.end());
    }
}

// Frees a node that is done with: its part first, then the node and its id.
void freeNode(UId id) {
    Tree& t = tree();
    auto it = t.nodes.find(id);
    if (it == t.nodes.end()) return;
    // Taken out of the map before the part is released, so findInstance no longer returns this
    // node to code the release calls. The local pointer keeps the node alive until the function
    // ends.
    std::unique_ptr<Instance> node = std::move(it->second);
    t.nodes.erase(it);
    t.byCreation.erase(node->serial);
    forgetInstance(id);
    if (node->part) node->part->release();
    unlinkFromParent(*node);
    if (t.application == id) t.application = 0;
    // Hooks get an id that findInstance no longer resolves, so they can use it only as a key to
    // their own records.
    for (auto hook : t.freeHooks) hook(id);
    // The id is given back last, after the part and the hooks are done with it.
    releaseId(id);
}

// The instance and its descendants: parent first, then children depth first.
void collectSubtree(UId id, std::vector<UId>& out) {
    Instance* node = findInstance(id);
    if (!node) return;
    // Parents come before their descendants in the list. The callers rely on this: they walk it
    // backwards to free children first.
    out.push_back(id);
    std::vector<UId> kids = node->children;
    for (UId kid : kids) collectSubtree(kid, out);
}

// Releases instances without calling any filter: what a component stop does
// with the instances still left.
void releaseWhere(const std::function<bool(const Instance&)>& which) {
    // The ids are gathered first because freeNode erases from byCreation, which this loop is
    // walking.
    std::vector<UId> roots;
    for (auto& [serial, id] : tree().byCreation) {
        Instance* node = findInstance(id);
        if (node && which(*node)) roots.push_back(id);
    }
    // A match takes its whole subtree with it, whatever the descendants are. If both A and its
    // child B match, A's pass frees both; B's pass then collects nothing and does no harm.
    for (UId root : roots) {
        std::vector<UId> ids;
        collectSubtree(root, ids);
        // All are marked dead before the first is freed, so runChain and requireInstance refuse
        // the whole subtree while its parts are being released.
        for (UId id : ids) {
            if (Instance* n = findInstance(id)) n->life = Instance::Life::Dead;
        }
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) freeNode(*it);
    }
}

void ensureStopHook() {
    Tree& t = tree();
    if (t.stopHookSet) return;
    t.stopHookSet = true;
    // Registered once per run. The hook clears the flag, so the first UINSTCREATE after a stop
    // registers it anew.
    onStop(ucomp::Instances, [] {
        tree().stopHookSet = false;
        releaseWhere([](const Instance&) { return true; });
    });
}

}  // namespace

// A hook registered twice still runs once per freed instance; hooks run in the order they were
// added.
void onInstanceFreed(void (*hook)(UId inst)) {
    auto& hooks = tree().freeHooks;
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

// A second registration for the same component replaces the first maker.
void registerComponent(uint32_t component, PartMaker make) { tree().makers[component] = std::move(make); }

// Returns nodes in any life state, dying and dead ones too, so callers that care must test life.
// The pointer holds only until freeNode takes the node, so look the id up again after running
// foreign code.
Instance* findInstance(UId id) {
    if (id == 0 || idKind(id) != IdKind::Instance) return nullptr;
    auto& nodes = tree().nodes;
    auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : it->second.get();
}

// Dying instances pass, which lets a destroy filter still read user data and attributes of its own
// instance. Dead ones fail with the same status as unknown ids.
Instance* requireInstance(Client& c, UId id, int16_t component) {
    Instance* node = findInstance(id);
    if (!node || node->life == Instance::Life::Dead) {
        setStatus(c, ustatus::kInstBadId, component);
        return nullptr;
    }
    return node;
}

UId applicationInstance() { return tree().application; }
void setApplicationInstance(UId id) { tree().application = id; }

std::vector<Instance*> instancesInOrder() {
    std::vector<Instance*> out;
    for (auto& [serial, id] : tree().byCreation) {
        if (Instance* node = findInstance(id)) out.push_back(node);
    }
    return out;
}

// Moves the child to the start of its parent's list, but a child that does not float stays behind
// the leading run of floating ones. With F1, F2, A, B, where the F's float, raising B gives F1,
// F2, B, A; raising F2 gives F2, F1, A, B.
void bringToFront(Instance& child) {
    Instance* parent = findInstance(child.parent);
    if (!parent) return;
    auto& kids = parent->children;
    kids.erase(std::remove(kids.begin(), kids.end(), child.id), kids.end());
    auto pos = kids.begin();
    if (!(child.part && child.part->floating())) {
        while (pos != kids.end()) {
            Instance* k = findInstance(*pos);
            if (!(k && k->part && k->part->floating())) break;
            ++pos;
        }
    }
    kids.insert(pos, child.id);
}

// Returns 1 when the message passed every filter, and 0 when a filter stopped it or the instance
// is dead, gone or not open to this message.
int32_t runChain(UId inst, UMsg& msg) {
    Instance* node = findInstance(inst);
    if (!node || node->life == Instance::Life::Dead) return 0;
    // A dying instance takes only 1236, the message destroyInstance sends it.
    if (node->life == Instance::Life::Dying && msg.type != 1236) return 0;
    // The chain as it stands now: filters added while it runs wait for the
    // next message, and the entries stay alive even when a filter removes them.
    const std::vector<std::shared_ptr<FilterEntry>> chain = node->filters;
    NestedLevel level;
    for (const auto& entry : chain) {
        // Chosen by the message as the filters before left it: one may have
        // rewritten its type.
        if (entry->removed || !entry->rec.proc || !selects(entry->rec, msg.type)) continue;
        if (entry->rec.proc(&msg, entry->rec.user) == 0) return 0;
        // The filter may have destroyed the instance, so the old pointer cannot be used; the id is
        // looked up again before the next filter runs.
        node = findInstance(inst);
        if (!node || node->life == Instance::Life::Dead) return 0;
    }
    return 1;
}

void fillMessage(UMsg& msg, UId inst, int32_t type, intptr_t p0, intptr_t p1, intptr_t p2) {
    msg = UMsg{};
    msg.type = type;
    msg.inst = inst;
    msg.flags = 0x3F;
    msg.phase = 2;
    msg.p0 = p0;
    msg.p1 = p1;
    msg.p2 = p2;
}

}  // namespace toolkit

using toolkit::Instance;
using toolkit::InstancePart;

namespace {
constexpr int16_t kComp = ucomp::Instances;

// The order matters: the old status is cleared before the checks can set a new one. Calls that do
// the first two steps themselves, such as UINSTGETUSERDATA, are not subject to injected failures.
bool begin(Client& c, const char* call) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, kComp)) return false;
    return !toolkit::injectedFailure(c, call, kComp);
}
}  // namespace

void UINSTFILTERCLEAR(Client& c, UFilterRec* rec) {
    toolkit::clearStatus(c);
    if (rec) *rec = UFilterRec{};
}

UId UINSTCREATE(Client& c, UId parent, const UInstRec* rec, const UFilterRec* filter, int32_t reserved) {
    (void)reserved;
    if (!begin(c, "UINSTCREATE")) return 0;
    toolkit::Tree& t = toolkit::tree();
    if (!t.componentsRegistered) {
        t.componentsRegistered = true;
        toolkit::registerApplicationComponent();
        toolkit::registerWindowComponent();
        toolkit::registerMenuComponents();
        toolkit::registerControlComponents();
    }
    // A null record is treated like an unknown component, so past this test rec is not null.
    auto maker = rec ? t.makers.find(rec->component) : t.makers.end();
    if (maker == t.makers.end()) {
        toolkit::setStatus(c, ustatus::kInstWrongComponent, kComp);
        return 0;
    }
    // An application must be created without a parent. Any other instance given parent 0 goes
    // under the application, or becomes a root when there is none.
    if (rec->component == ucomptype::Application) {
        if (parent != 0) {
            toolkit::setStatus(c, ustatus::kInstBadId, kComp);
            return 0;
        }
    } else if (parent == 0) {
        parent = t.application;
    }
    Instance* parentNode = nullptr;
    if (parent != 0) {
        parentNode = toolkit::findInstance(parent);
        // A dying parent is refused as well: destroyInstance has already listed its subtree, and a
        // child added now would be missing from that list.
        if (!parentNode || parentNode->life != Instance::Life::Alive) {
            toolkit::setStatus(c, ustatus::kInstBadId, kComp);
            return 0;
        }
    }
    toolkit::ensureStopHook();

    auto node = std::make_unique<Instance>();
    Instance& self = *node;
    self.id = toolkit::allocateId(toolkit::IdKind::Instance);
    self.component = rec->component;
    self.parent = parent;
    self.userData = rec->userData;
    self.itemId = static_cast<int32_t>(rec->id);
    self.serial = t.nextSerial++;
    // A filter record without a procedure is ignored. The record is copied, so the caller may
    // reuse its own.
    if (filter && filter->proc) {
        auto entry = std::make_shared<toolkit::FilterEntry>();
        entry->rec = *filter;
        // The filter of a list or void made from records receives every
        // message, whatever its record selects.
        if (rec->component == ucomptype::List || rec->component == ucomptype::Void)
            std::fill(std::begin(entry->rec.word), std::end(entry->rec.word), 0u);
        self.filters.push_back(std::move(entry));
    }
    // The node is entered and linked before its maker runs, so the maker can find it by id and
    // through its parent. self stays valid, since only the owning pointer moves.
    t.nodes.emplace(self.id, std::move(node));
    t.byCreation.emplace(self.serial, self.id);
    if (parentNode) parentNode->children.push_back(self.id);

    std::unique_ptr<InstancePart> part = maker->second(c, self, *rec);
    if (!part) {
        // A status the maker set is kept; this one only fills in when the maker gave no reason.
        if (c.code == 0) toolkit::setStatus(c, ustatus::kInstWrongComponent, kComp);
        self.life = Instance::Life::Dead;
        // Undoes the linking above. The free hooks run for this instance too, although it never
        // had a part.
        toolkit::freeNode(self.id);
        return 0;
    }
    self.part = std::move(part);
    if (rec->component == ucomptype::Application)
        toolkit::loadApplicationMenuBar(self.id, static_cast<const UAppCreate*>(rec->create)->menuBarPack);
    return self.id;
}

bool UINSTDESTROY(Client& c, UId inst, int32_t flags) {
    (void)flags;
    if (!begin(c, "UINSTDESTROY")) return false;
    return toolkit::destroyInstance(c, inst, nullptr);
}

namespace toolkit {
// Marks the whole subtree dying, hides the top part, sends 1236 parent first, then frees children
// first. When tell is given and returns false for an id, that node's filters are skipped.
// Destroying an instance that is already dying fails with kInstBadId.
bool destroyInstance(Client& c, UId inst, const std::function<bool(UId)>& tell) {
    Instance* node = toolkit::findInstance(inst);
    if (!node || node->life != Instance::Life::Alive) {
        toolkit::setStatus(c, ustatus::kInstBadId, kComp);
        return false;
    }
    std::vector<UId> ids;
    toolkit::collectSubtree(inst, ids);
    // Done for the whole subtree before any filter runs. From here on a filter cannot create
    // children below these nodes or destroy one of them again.
    for (UId id : ids) toolkit::findInstance(id)->life = Instance::Life::Dying;
    if (node->part) node->part->hide();

    // Whatever a destroy filter raises, every node of the subtree is still
    // freed before the failure goes on.
    struct FreeSubtree {
        std::vector<UId>& ids;
        ~FreeSubtree() {
            for (UId id : ids) {
                if (Instance* n = toolkit::findInstance(id)) n->life = Instance::Life::Dead;
            }
            for (auto it = ids.rbegin(); it != ids.rend(); ++it) toolkit::freeNode(*it);
        }
    } freeAfter{ids};

    for (UId id : ids) {
        Instance* n = toolkit::findInstance(id);
        // Filters run for earlier nodes may have caused this one to be released, so it is looked
        // up afresh.
        if (!n || n->life != Instance::Life::Dying) continue;
        if (tell && !tell(id)) {
            n->life = Instance::Life::Dead;
            continue;
        }
        UMsg msg;
        toolkit::fillMessage(msg, id, 1236, 0, 0, 0);
        // Marks the node dead as soon as its own filters are done, even if one throws. With window
        // W and child B, W's filters run while B is dying; when B's run, W is already dead and
        // requireInstance refuses it.
        struct MarkDead {
            UId id;
            ~MarkDead() {
                if (Instance* n = toolkit::findInstance(id)) n->life = Instance::Life::Dead;
            }
        } dead{id};
        toolkit::runChain(id, msg);
    }
    return true;
}
}  // namespace toolkit

// 0 may be the stored value or a failure; only the status tells them apart.
intptr_t UINSTGETUSERDATA(Client& c, UId inst) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, kComp)) return 0;
    Instance* node = toolkit::requireInstance(c, inst, kComp);
    return node ? node->userData : 0;
}

void UINSTSETUSERDATA(Client& c, UId inst, intptr_t value) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, kComp)) return;
    if (Instance* node = toolkit::requireInstance(c, inst, kComp)) node->userData = value;
}

UId UINSTGETREL(Client& c, UId inst, int32_t relation) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, kComp)) return 0;
    Instance* node = toolkit::requireInstance(c, inst, kComp);
    if (!node) return 0;
    // Siblings follow the parent's child list, which bringToFront reorders, so the next one is not
    // necessarily the next created. A root has no siblings and gets 0.
    auto sibling = [&](int step) -> UId {
        Instance* parent = toolkit::findInstance(node->parent);
        if (!parent) return 0;
        const auto& kids = parent->children;
        auto it = std::find(kids.begin(), kids.end(), inst);
        if (it == kids.end()) return 0;
        if (step > 0) return (it + 1 == kids.end()) ? 0 : *(it + 1);
        return it == kids.begin() ? 0 : *(it - 1);
    };
    switch (relation) {
    case urel::FirstChild: return node->children.empty() ? 0 : node->children.front();
    case urel::LastChild: return node->children.empty() ? 0 : node->children.back();
    case urel::Parent: return node->parent;
    case urel::NextSibling: return sibling(1);
    case urel::PreviousSibling: return sibling(-1);
    default: return 0;
    }
}

bool UINSTGETATTR(Client& c, UId inst, int32_t attr, void* buffer, int32_t size) {
    if (!begin(c, "UINSTGETATTR")) return false;
    Instance* node = toolkit::requireInstance(c, inst, kComp);
    if (!node) return false;
    // These two are answered from the node itself, so they work without a part. Everything else
    // goes to the part.
    if (attr == uattr::ItemId || attr == uattr::Component) {
        if (!buffer || size < 4) {
            toolkit::setStatus(c, ustatus::kInstAttr, kComp);
            return false;
        }
        int32_t value = attr == uattr::ItemId ? node->itemId : static_cast<int32_t>(node->component);
        std::memcpy(buffer, &value, 4);
        return true;
    }
    InstancePart::Attr r = node->part ? node->part->getAttr(c, *node, attr, buffer, size)
                                      : InstancePart::Attr::Unsupported;
    // Only an unsupported attribute gets its status here; for any other result that is not Done,
    // the part's own status stands.
    if (r == InstancePart::Attr::Unsupported) toolkit::setStatus(c, ustatus::kInstAttr, kComp);
    return r == InstancePart::Attr::Done;
}

bool UINSTSETATTR(Client& c, UId inst, int32_t attr, const void* buffer, int32_t size) {
    if (!begin(c, "UINSTSETATTR")) return false;
    Instance* node = toolkit::requireInstance(c, inst, kComp);
    if (!node) return false;
    // Unlike in UINSTGETATTR, no attribute is handled here: the item id and component go to the
    // part like the rest.
    InstancePart::Attr r = node->part ? node->part->setAttr(c, *node, attr, buffer, size)
                                      : InstancePart::Attr::Unsupported;
    if (r == InstancePart::Attr::Unsupported) toolkit::setStatus(c, ustatus::kInstAttr, kComp);
    return r == InstancePart::Attr::Done;
}

bool UINSTADDFILTER(Client& c, UId inst, const UFilterRec* rec, int32_t kind) {
    (void)kind;  // both forms of the call behave alike
    if (!begin(c, "UINSTADDFILTER")) return false;
    Instance* node = toolkit::requireInstance(c, inst, kComp);
    if (!node || !rec) return false;
    auto entry = std::make_shared<toolkit::FilterEntry>();
    entry->rec = *rec;
    // New filters go to the front, so the latest runs first: one given at creation, then B, then C
    // run as C, B, creation filter. The record's selection is kept as given, even for lists and
    // voids.
    node->filters.insert(node->filters.begin(), std::move(entry));
    return true;
}

bool UINSTDELETEFILTER(Client& c, UId inst, UFilterProc proc, int32_t reserved, const UFilterRec* rec) {
    (void)reserved;
    if (!begin(c, "UINSTDELETEFILTER")) return false;
    Instance* node = toolkit::requireInstance(c, inst, kComp);
    if (!node) return false;
    auto& chain = node->filters;
    for (auto it = chain.begin(); it != chain.end(); ++it) {
        const UFilterRec& r = (*it)->rec;
        // With a procedure given, it alone decides and rec is ignored; without one, both procedure
        // and user value of rec must match.
        bool match = proc ? r.proc == proc : (rec && r.proc == rec->proc && r.user == rec->user);
        if (match) {
            (*it)->removed = true;
            // Only the first match goes, which is the most recently added one. The removed flag
            // makes a chain already running skip the entry, since runChain works on its own copy
            // of the list.
            chain.erase(it);
            return true;
        }
    }
    return false;
}

uint32_t UINSTGETNATIVE(Client& c, UId inst) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, kComp)) return 0;
    Instance* node = toolkit::requireInstance(c, inst, kComp);
    // 0 also when the instance has no part yet, as while its maker is still running.
    return node && node->part ? node->part->native(*node) : 0;
}

namespace toolkit {
// Releases, without calling filters, every remaining instance of a component:
// what the component's stop does.
void releaseInstancesOf(const std::function<bool(uint32_t component)>& which) {
    // Descendants of a matching instance are freed with it, even when their own component does not
    // match.
    releaseWhere([&](const Instance& n) { return which(n.component); });
}
}  // namespace toolkit
