#pragma once
// Writes every finger the touch input reports, from its subscription on, as a finger script (see
// docs/input-script.md): played back with --input and the same seed and frame time, it gives the same run.
// A finger is written as the touch input numbers it, at the game time of the frame it was reported in;
// positions keep every bit of their value. Every frame's length is written too, so that a run whose frames
// varied (a window's) plays back frame for frame.

#include "platform/app/OutputFile.h"
#include "platform/input/FingerSubscription.h"
#include "platform/input/TouchInput.h"

#include <string>

namespace platform {

class FingerRecorder {
public:
    // Starts writing to `path`; `header` is written first as comment lines.
    FingerRecorder(Engine& engine, const std::string& path, const std::string& header);
    ~FingerRecorder();
    FingerRecorder(const FingerRecorder&) = delete;
    FingerRecorder& operator=(const FingerRecorder&) = delete;

    // False, with `error` naming the file and the cause, when it could not be opened or a write failed.
    bool ok(std::string& error) const;
    // Ends the recording; false, with `error` set, when a write or the close failed.
    bool Close(std::string& error);

private:
    void Write(const char* action, const Finger& finger, bool withPosition);

    Engine& engine_;
    OutputFile file_;
    std::string openError_;
    FingerSubscription down_, update_, up_;
    int frameHook_ = 0;
};

}  // namespace platform
