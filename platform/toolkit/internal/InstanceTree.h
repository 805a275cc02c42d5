// The instance tree as the stand-in's components see it. Plain C++: each
// component hangs its own part (widgets, backing image, state) on the nodes
// it creates. Never included from a header the program sees.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit/Instances.h"
#include "platform/toolkit/internal/MessageQueue.h"

namespace toolkit {

class Instance;

// What a component adds to an instance. Every hook has a harmless default.
class InstancePart {
public:
    virtual ~InstancePart() = default;

    enum class Attr { Unsupported, Done, Failed };

    // Performs a program request (UMSGSEND, or a posted request when it comes
    // due) and tells the chain about the change as how says. Answers true
    // when the component performs that type, with its result; false leaves
    // the message to be delivered to the chain as it is.
    virtual bool perform(Client& c, Instance& self, UMsg& msg, intptr_t& result, Notify how) {
        return false;
    }
    // The default processing of a message whose chain let it go on.
    virtual void defaultProcessing(Instance& self, UMsg& msg) {}
    // The instance whose chain a message goes on to when the instance's own
    // chain let it go on, before the default processing (a control's keys
    // and clicks bubble to its window); 0 for none.
    virtual UId bubblesTo(const Instance& self, const UMsg& msg) const { return 0; }
    virtual Attr getAttr(Client& c, Instance& self, int32_t attr, void* buffer, int32_t size) {
        return Attr::Unsupported;
    }
    virtual Attr setAttr(Client& c, Instance& self, int32_t attr, const void* buffer, int32_t size) {
        return Attr::Unsupported;
    }
    // Called before the destroy messages go out: take the instance off screen.
    virtual void hide() {}
    // Called once the destroy messages are delivered, children before their
    // parent: let go of widgets and every resource the part holds.
    virtual void release() {}
    // Gives the keyboard focus to the instance's widget.
    virtual void takeFocus() {}
    // The Windows stand-in's handle, 0 when the component has none.
    virtual uint32_t native(const Instance& self) const { return 0; }
    // Floating windows keep the front of their parent's child order.
    virtual bool floating() const { return false; }
    // True for windows and voids, which have a backing image and take input.
    virtual bool isWindow() const { return false; }
};

struct FilterEntry {
    UFilterRec rec{};
    bool removed = false;  // taken out of the chain; a running chain skips it
};

class Instance {
public:
    enum class Life { Alive, Dying, Dead };

    UId id = 0;
    uint32_t component = 0;
    UId parent = 0;
    std::vector<UId> children;  // layout order; windows front to back
    intptr_t userData = 0;
    int32_t itemId = 0;
    uint64_t serial = 0;        // creation order
    Life life = Life::Alive;
    std::vector<std::shared_ptr<FilterEntry>> filters;  // newest first
    std::unique_ptr<InstancePart> part;
};

// Builds a component's part for a new instance; answers null with the status
// set when the records are refused. The node is already linked in (its id,
// parent, user data and filter are set), so the part may look at them.
using PartMaker = std::function<std::unique_ptr<InstancePart>(Client& c, Instance& self, const UInstRec& rec)>;
void registerComponent(uint32_t component, PartMaker make);
// The components that make instances register here; the tree calls each
// once, before the first instance is made.
void registerWindowComponent();
void registerApplicationComponent();
void registerMenuComponents();

// The live node of id, or null (stale, released, or not an instance).
Instance* findInstance(UId id);
// As findInstance; sets 5121 of the component when there is none.
Instance* requireInstance(Client& c, UId id, int16_t component);
// The application instance, 0 when there is none.
UId applicationInstance();
void setApplicationInstance(UId id);

// Called with the id of every instance as it is freed, however it goes
// (destroyed, released by a component stop, refused at creation).
void onInstanceFreed(void (*hook)(UId inst));

// Every live instance, in creation order.
std::vector<Instance*> instancesInOrder();

// Releases, without calling any filter, every remaining instance of the
// components chosen (with their descendants): what a component stop does.
void releaseInstancesOf(const std::function<bool(uint32_t component)>& which);

// UINSTDESTROY without its status checks: hides the instance, delivers 1236
// to it and its descendants (only to those tell accepts, when given; the
// others are freed unseen), then frees them all. 5121 for an instance that is
// stale or already being destroyed.
bool destroyInstance(Client& c, UId inst, const std::function<bool(UId)>& tell);

// Moves a child to the front of its parent's order (behind the floating ones).
void bringToFront(Instance& child);

// Runs the instance's chain on msg: answers 1 when every filter let it go on,
// 0 when one consumed it or the instance went away meanwhile. Filters added
// meanwhile wait for the next message; removed ones are skipped at once.
int32_t runChain(UId inst, UMsg& msg);

// Fills a message record the way the stand-in always does (phase 2, every
// field marked present).
void fillMessage(UMsg& msg, UId inst, int32_t type, intptr_t p0, intptr_t p1, intptr_t p2);

}  // namespace toolkit
