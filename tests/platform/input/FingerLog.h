#pragma once
// Writes every finger report that its listeners hear to one list, as "<frame> <listener> <event> #<index>
// (<x>,<y>) (<dx>,<dy>)" with whole pixels, so a test can compare what happened in one line.

#include "platform/app/Time.h"
#include "platform/input/TouchInput.h"

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace platform::input_test {

inline std::ostream& operator<<(std::ostream& out, Vector2 v) {
    return out << '(' << std::lround(v.x) << ',' << std::lround(v.y) << ')';
}

inline const char* EventWord(FingerEvent event) {
    switch (event) {
    case FingerEvent::Down:
        return "down";
    case FingerEvent::Update:
        return "update";
    case FingerEvent::Up:
        return "up";
    }
    return "?";
}

struct FingerLog {
    std::vector<std::string> lines;
    std::vector<Finger> fingers;  // what was reported, in the same order
    std::vector<FingerSubscription> subscriptions;

    std::string Line(const std::string& listener, FingerEvent event, const Finger& finger) const {
        std::ostringstream line;
        line << Time::frameCount() << ' ' << listener << ' ' << EventWord(event) << " #" << finger.index
             << ' ' << finger.screenPosition << ' ' << finger.screenDelta;
        return line.str();
    }

    FingerHandler Writer(std::string listener, FingerEvent event) {
        return [this, listener = std::move(listener), event](const Finger& finger) {
            lines.push_back(Line(listener, event, finger));
            fingers.push_back(finger);
        };
    }

    // Subscribes `listener` to down, update and up, in that order.
    void Listen(TouchInput& input, const std::string& listener) {
        for (FingerEvent event : {FingerEvent::Down, FingerEvent::Update, FingerEvent::Up})
            subscriptions.push_back(input.Subscribe(event, Writer(listener, event)));
    }
};

}  // namespace platform::input_test
