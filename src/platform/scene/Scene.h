#pragma once
// A scene is a named set of root objects. Live scenes run the lifecycle of their objects; a scene that is
// not live holds template objects that are only ever copied.

#include <string>
#include <vector>

namespace platform {

class GameObject;

class Scene {
public:
    Scene(std::string name, bool live) : name_(std::move(name)), live_(live) {}

    const std::string& name() const { return name_; }
    bool isLive() const { return live_; }
    const std::vector<GameObject*>& roots() const { return roots_; }

private:
    friend class World;
    friend class Transform;

    std::string name_;
    bool live_;
    std::vector<GameObject*> roots_;
};

}  // namespace platform
