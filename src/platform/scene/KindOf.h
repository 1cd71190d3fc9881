#pragma once
// Whether a component is of a class or one derived from it, remembered for each concrete class met: a cast
// that fails searches the component's whole class hierarchy, and a component lookup asks it of every
// component it passes (a level's entry asked it tens of thousands of times).

#include <cstdint>
#include <typeinfo>
#include <vector>

namespace platform {

template <class T>
class KindOf {
public:
    template <class C>
    static bool Holds(const C& component) {
        const std::type_info* type = &typeid(component);
        if (slots_.empty()) slots_.resize(16);
        for (size_t i = SlotOf(type);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].type == type) return slots_[i].holds;
            if (!slots_[i].type) break;
        }
        bool holds = dynamic_cast<const T*>(&component) != nullptr;
        Remember(type, holds);
        return holds;
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        bool holds = false;
    };

    static size_t SlotOf(const std::type_info* type) {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 40) &
               (slots_.size() - 1);
    }

    // Kept at most half full, so that a search ends at an empty slot soon.
    static void Remember(const std::type_info* type, bool holds) {
        if (2 * (++count_) > slots_.size()) {
            std::vector<Slot> old(slots_.size() * 2);
            old.swap(slots_);
            for (const Slot& s : old)
                if (s.type) Place(s);
        }
        Place({type, holds});
    }
    static void Place(const Slot& slot) {
        size_t i = SlotOf(slot.type);
        while (slots_[i].type) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = slot;
    }

    static inline std::vector<Slot> slots_;
    static inline size_t count_ = 0;
};

}  // namespace platform
