#include "platform/input/FingerRecorder.h"

#include "platform/app/Time.h"

#include <cstdio>
#include <sstream>

namespace platform {

FingerRecorder::FingerRecorder(Engine& engine, const std::string& path, const std::string& header)
    : engine_(engine), path_(path) {
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_.is_open()) return;
    TouchInput& touch = engine.service<TouchInput>();
    std::istringstream lines(header);
    for (std::string line; std::getline(lines, line);) file_ << "# " << line << '\n';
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
        file_ << line;
    });
}

FingerRecorder::~FingerRecorder() {
    if (frameHook_) engine_.RemoveStageHook(frameHook_);
}

bool FingerRecorder::ok(std::string& error) const {
    if (file_.is_open()) return true;
    error = "cannot write the recording '" + path_ + "'";
    return false;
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
    file_ << line << std::flush;
}

}  // namespace platform
