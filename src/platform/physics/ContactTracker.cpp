/*
 * Keeps the pairs of colliders that touch across physics steps and turns changes among them into
 * queued events. A touch either stamps a known pair with the current step or appends a new pair
 * together with its enter event. Ending the step removes the pairs with an old stamp and queues
 * exits for triggers. Delivery walks the queue later, telling side a first and then side b. Pairs
 * and events hold raw collider pointers, so a collider has to be forgotten here before it is
 * destroyed.
 */
#include "platform/physics/ContactTracker.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace platform {

namespace {

uint64_t Packed(const Collider& c) {
    Handle h = c.handle();
    // Index in the upper half, generation in the lower: index 3, generation 2 gives
    // 0x0000000300000002. Handles that share an index but differ in generation get different keys.
    return uint64_t(h.index) << 32 | h.generation;
}

// The behaviours that hear about `self`'s contacts: those on its object and, when its rigid body sits on
// another object, those on the body's object.
std::vector<Handle> Listeners(const Collider& self) {
    // Handles, not pointers: a callback may destroy a later listener, and Tell resolves each
    // handle just before using it.
    std::vector<Handle> listeners;
    auto addFrom = [&](const GameObject& go) {
        for (const auto& c : go.components())
            if (dynamic_cast<const Behaviour*>(c.get())) listeners.push_back(c->handle());
    };
    addFrom(*self.gameObject());
    if (const Rigidbody* body = self.attachedRigidbody(); body && body->gameObject() != self.gameObject())
        addFrom(*body->gameObject());
    return listeners;
}

Collision AsSeenByOther(const Collision& seenByA, Collider& a) {
    Collision mirrored;
    mirrored.collider = &a;
    mirrored.rigidbody = a.attachedRigidbody();
    mirrored.relativeVelocity = -seenByA.relativeVelocity;
    mirrored.contacts = seenByA.contacts;
    // The normal points out of the other collider, which is now the opposite one: (0, 1, 0)
    // becomes (0, -1, 0). Points and separations hold for both sides.
    for (ContactPoint& contact : mirrored.contacts) contact.normal = -contact.normal;
    return mirrored;
}

}  // namespace

ContactTracker::Key ContactTracker::KeyOf(const Collider& a, const Collider& b) {
    uint64_t x = Packed(a), y = Packed(b);
    // Sorted, so (a, b) and (b, a) are one pair.
    return x < y ? Key{x, y} : Key{y, x};
}

// The result points into the vector, so it holds only until a pair is added or erased.
ContactTracker::Pair* ContactTracker::Find(const Key& key) {
    auto it = pairIndex_.find(key);
    return it == pairIndex_.end() ? nullptr : &pairs_[it->second];
}

void ContactTracker::Erase(const Key& key) {
    auto it = pairIndex_.find(key);
    if (it == pairIndex_.end()) return;
    size_t index = it->second;
    pairIndex_.erase(it);
    // The last pair fills the gap: erasing index 1 of 5 moves pair 4 there, and its index entry
    // must follow.
    if (index != pairs_.size() - 1) {
        pairs_[index] = pairs_.back();
        pairIndex_[pairs_[index].key] = index;
    }
    pairs_.pop_back();
}

bool ContactTracker::Touch(Collider& a, Collider& b, bool trigger) {
    Key key = KeyOf(a, b);
    if (Pair* pair = Find(key)) {
        pair->touchedInStep = step_;
        return false;
    }
    pairIndex_[key] = pairs_.size();
    pairs_.push_back({key, &a, &b, trigger, false, step_});
    events_.push_back({Kind::Enter, trigger, &a, &b, key, {}});
    return true;
}

void ContactTracker::TouchTrigger(Collider& a, Collider& b) { Touch(a, b, true); }

Collision* ContactTracker::TouchSolid(Collider& a, Collider& b) {
    if (!Touch(a, b, false)) return nullptr;
    // Touch has just queued this enter. The caller's pointer survives further events, as a deque
    // does not move its elements when it grows at the end, but it ends when Deliver clears the
    // queue.
    Collision& collision = events_.back().collision;
    collision.collider = &b;
    collision.rigidbody = b.attachedRigidbody();
    return &collision;
}

void ContactTracker::QueueExit(const Pair& pair) {
    // An exit is told only if the enter was at least started, so a trigger pair that ends before
    // delivery passes in silence.
    if (pair.trigger && pair.entered) events_.push_back({Kind::Exit, true, pair.a, pair.b, pair.key, {}});
}

void ContactTracker::EndPairs() {
    for (const Key& key : over_) {
        // Copied because Erase overwrites the slot. Find succeeds, as the keys in over_ were just
        // taken from pairs_.
        Pair pair = *Find(key);
        Erase(key);
        // An enter still waiting (no delivery since the pair began) goes with its pair.
        for (Event& e : events_)
            if (e.key == key && e.kind == Kind::Enter && e.nextSide == 0) e.nextSide = 2;
        QueueExit(pair);
    }
    ++step_;
}

void ContactTracker::Deliver() {
    // Callbacks may end pairs and tell exits while this runs; events queued meanwhile are told in turn.
    for (size_t i = 0; i < events_.size(); ++i) Finish(events_[i]);
    events_.clear();
}

void ContactTracker::Finish(Event& event) {
    // Marked before the first callback, so that a pair ended by that callback still queues its
    // exit.
    if (event.kind == Kind::Enter && event.nextSide == 0)
        if (Pair* pair = Find(event.key)) pair->entered = true;
    while (event.nextSide < 2 && !event.broken) Tell(event, event.nextSide++);
    event.nextSide = 2;
}

void ContactTracker::Tell(Event& event, int side) {
    Collider& self = side == 0 ? *event.a : *event.b;
    Collider& other = side == 0 ? *event.b : *event.a;
    Collision mirrored;
    if (!event.trigger && side == 1) mirrored = AsSeenByOther(event.collision, *event.a);
    const Collision& collision = side == 0 ? event.collision : mirrored;
    for (Handle handle : Listeners(self)) {
        // An earlier listener may have made Forget break this event, after which the colliders
        // must not be passed on.
        if (event.broken) return;
        auto* listener = static_cast<Behaviour*>(Object::Resolve(handle));
        if (!listener || !listener->isActiveAndEnabled() || !listener->gameObject()->activeInHierarchy())
            continue;
        if (!event.trigger)
            World::Call(*listener, "OnCollisionEnter", [&](Behaviour& b) { b.OnCollisionEnter(collision); });
        else if (event.kind == Kind::Enter)
            World::Call(*listener, "OnTriggerEnter", [&](Behaviour& b) { b.OnTriggerEnter(other); });
        else
            World::Call(*listener, "OnTriggerExit", [&](Behaviour& b) { b.OnTriggerExit(other); });
    }
}

void ContactTracker::Leave(Collider& collider) {
    // Keys are collected first, as Erase reorders the vector being walked.
    std::vector<Key> over;
    for (const Pair& pair : pairs_)
        if (pair.a == &collider || pair.b == &collider) over.push_back(pair.key);
    for (const Key& key : over) {
        Pair pair = *Find(key);
        Erase(key);
        for (Event& e : events_)
            if (e.key == key && e.kind == Kind::Enter && e.nextSide == 0) e.nextSide = 2;
        QueueExit(pair);
    }
}

void ContactTracker::Forget(Collider& collider) {
    Leave(collider);
    // Whatever concerns the collider is settled now, while it still exists: exits are told, an enter that
    // has started is finished first. The event being told when this was called stops there.
    for (size_t i = 0; i < events_.size(); ++i) {
        Event& e = events_[i];
        if (e.a != &collider && e.b != &collider) continue;
        if (e.nextSide < 2 && (e.kind == Kind::Exit || e.nextSide > 0)) Finish(e);
        e.nextSide = 2;
        e.broken = true;
    }
}

}  // namespace platform
