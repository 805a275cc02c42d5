// What drives a modal run besides the program: the dialog script's actions,
// and, when no one can answer, the stand-in's own answer, so that a scripted
// or headless run always ends; and the transcript line of how it ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/toolkit/Script.h"
#include "platform/toolkit/Types.h"

namespace toolkit {

// What a run's loop does when nothing is ready: wait for the platform, look
// again (something was queued), or stop (the run was ended).
enum class IdleStep { Wait, Again, Stop };

class ModalDriver {
public:
    // Takes the script's line for the window's layout id, if the script has
    // one (the transcript says script-exhausted when a script is set and has
    // none).
    explicit ModalDriver(UId window);
    // Writes "dialog <id> <result> <how>" to the transcript.
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // Called when the run has nothing to deliver: performs the next scripted
    // action, or, when no one can answer, clicks the cancel button (else the
    // default button) once, and then ends the run with 0.
    IdleStep idle();
    // The run is over (ended, with that result, or abandoned when the
    // application ended first).
    void finished(bool ended, intptr_t result);

private:
    void perform(const ScriptAction& action);

    UId window_;
    int32_t id_;
    std::vector<ScriptAction> actions_;
    size_t next_ = 0;
    bool scripted_ = false;
    bool pressed_ = false;        // the stand-in clicked a button for no one
    bool gaveUp_ = false;         // the stand-in ended the run with 0
    std::string pressedWhat_;     // "cancel" or "default"
    bool finished_ = false;
    bool ended_ = false;
    intptr_t result_ = 0;
};

}  // namespace toolkit
