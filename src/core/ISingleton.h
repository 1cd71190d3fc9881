#pragma once
// What every service offers to the code that hands it out.

namespace game {

class ISingleton {
public:
    virtual ~ISingleton() = default;

    // Runs on an instance each time a look-up hands it out after finding or making it.
    virtual void OnSingletonInit() = 0;
};

}  // namespace game
