#pragma once
// Which pairs of colliders touch from one physics step to the next, and the events that follow: a trigger
// enter and exit, or a collision enter, once per pair. Events wait until the step is over and are then
// delivered to the behaviours of both sides. A collider that leaves ends its pairs with an exit; no event
// reaches a destroyed behaviour, and none is handed a collider that is gone.

#include "platform/physics/Collision.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

namespace platform {

class Collider;

class ContactTracker {
public:
    // The pair touches in this step. A pair that did not touch before queues its enter event.
    void TouchTrigger(Collider& a, Collider& b);
    // As TouchTrigger for two solid colliders; for a new pair, returns its collision as `a` sees it, for
    // the caller to fill in, and null for a pair that touched before.
    Collision* TouchSolid(Collider& a, Collider& b);
    // Ends the step: pairs that were not touched in it are over, and trigger pairs queue their exit. A pair
    // whose sides are both at rest goes on untouched: nothing about it was looked at, so nothing changed.
    // `atRest` is asked of every such pair in every step, so it is taken as it is, to be inlined.
    template <class AtRest>
    void EndStep(const AtRest& atRest) {
        over_.clear();
        for (const Pair& pair : pairs_)
            if (pair.touchedInStep != step_ && !(atRest(*pair.a) && atRest(*pair.b)))
                over_.push_back(pair.key);
        EndPairs();
    }
    // Delivers the events that wait, in the order they arose.
    void Deliver();

    // The collider leaves the world now, and stays valid until the events wait no more: its pairs end and
    // queue their exits.
    void Leave(Collider& collider);
    // The collider leaves the world and may be gone once this returns: its pairs end, and every exit that
    // concerns it is delivered now; enters that have not started are dropped.
    void Forget(Collider& collider);

    size_t pairCount() const { return pairs_.size(); }

private:
    struct Key {
        uint64_t low, high;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<uint64_t>()(k.low * 0x9E3779B97F4A7C15ull ^ k.high);
        }
    };
    struct Pair {
        Key key;
        Collider* a;
        Collider* b;
        bool trigger;
        bool entered = false;  // its enter event has started
        uint64_t touchedInStep = 0;
    };
    enum class Kind { Enter, Exit };
    struct Event {
        Kind kind;
        bool trigger;
        Collider* a;
        Collider* b;
        Key key;
        Collision collision;  // as `a` sees it, for a solid enter
        int nextSide = 0;     // 0 and 1: a's and b's side still to hear it; 2: done
        bool broken = false;  // a collider went while its side was being told
    };

    static Key KeyOf(const Collider& a, const Collider& b);
    // Ends the pairs in over_, and the step.
    void EndPairs();
    // Touches the pair; true when it is new.
    bool Touch(Collider& a, Collider& b, bool trigger);
    void QueueExit(const Pair& pair);
    // Tells the sides that have not heard the event yet.
    void Finish(Event& event);
    void Tell(Event& event, int side);

    Pair* Find(const Key& key);
    void Erase(const Key& key);

    // Pairs in the order they began, so that events come in the same order on every run.
    std::vector<Pair> pairs_;
    std::unordered_map<Key, size_t, KeyHash> pairIndex_;
    std::deque<Event> events_;
    std::vector<Key> over_;
    uint64_t step_ = 1;
};

}  // namespace platform
