#include "platform/input/FingerRecorder.h"

#include "platform/app/Time.h"

#include <cstdio>
#include <sstream>

namespace platform {

FingerRecorder::FingerRecorder(Engine& engine, const std::string& path, const std::string& header)
    : engine_(engine) {
    if (!file_.Open(path, openError_)) return;
    TouchInput& touch = engine.service<TouchInput>();
    std::istringstream lines(header);
    for (std::string line; std::getline(lines, line);) file_.Write("# " + line + '\n');
    down_ = touch.Subscribe(FingerEvent::Down, [this](const Finger& f) { Write("down", f, true); });
    // A finger that holds still adds nothing: the script only says where a finger went.
    update_ = touch.Subscribe(FingerEvent::Update, [this](const Finger& f) {
        if (f.screenDelta.x != 0 || f.screenDelta.y != 0) Write("move", f, true);
    });
    up_ = touch.Subscribe(FingerEvent::Up, [this](const Finger& f) { Write("up", f, false); });
    frameHook_ = engine.AddStageHook(FrameStage::Input, [this] {
        char line[64];
        std::snprintf(line, sizeof line, "%.6f frame %.9g\n", Time::time(),
                      static_cast<double>(engine_.time().unscaledDeltaTime));
        file_.Write(line);
    });
}

FingerRecorder::~FingerRecorder() {
    if (frameHook_) engine_.RemoveStageHook(frameHook_);
}

bool FingerRecorder::ok(std::string& error) const {
    if (!openError_.empty()) {
        error = openError_;
        return false;
    }
    return file_.ok(error);
}

bool FingerRecorder::Close(std::string& error) {
    // Fingers reported after this are not written.
    return ok(error) && (!file_.isOpen() || file_.Close(error));
}

void FingerRecorder::Write(const char* action, const Finger& finger, bool withPosition) {
    // Six decimals of time land on the same frame; nine digits give a float back exactly.
    char line[160];
    if (withPosition)
        std::snprintf(line, sizeof line, "%.6f %s %.9g %.9g %d\n", Time::time(), action,
                      static_cast<double>(finger.screenPosition.x), static_cast<double>(finger.screenPosition.y),
                      finger.index);
    else
        std::snprintf(line, sizeof line, "%.6f %s %d\n", Time::time(), action, finger.index);
    file_.Write(line);
}

}  // namespace platform
