#pragma once
// Plays a finger script: every event whose time has come is reported at the start of the frame, in the
// order of the script, so events that fall into one frame are reported together.

#include "platform/input/FingerScript.h"
#include "platform/input/FingerSource.h"

namespace platform {

class ScriptedFingers final : public FingerSource {
public:
    explicit ScriptedFingers(FingerScript script) : script_(std::move(script)) {}

    void Poll(FingerFeed& feed, const InputFrame& frame) override;

private:
    FingerScript script_;
    size_t next_ = 0;
};

}  // namespace platform
