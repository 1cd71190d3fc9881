#pragma once
// Copies the listed fields of one component onto another of the same class, and points references that
// lead into a copied tree at the copies.

#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace platform {

// The originals of one copy and what each became. An original is marked with its place in the list, so
// finding the copy of a reference's target is one compare, however large the tree.
class CopyList {
public:
    CopyList() : walk_(Object::NewWalk()) {}

    // Empties the list for another copy, keeping its storage.
    void Clear() {
        walk_ = Object::NewWalk();
        copies_.clear();
    }

    void Add(const Object& original, Object& copy) {
        original.Mark(walk_, static_cast<uint32_t>(copies_.size()));
        copies_.push_back(&copy);
    }
    // The copy of `original`, or null when it was not copied here.
    Object* CopyOf(const Object* original) const {
        return original && original->MarkedBy(walk_) ? copies_[original->markNote()] : nullptr;
    }

private:
    uint32_t walk_;
    std::vector<Object*> copies_;
};

void CopyFields(Component& source, Component& destination);
void RemapReferences(Component& component, const CopyList& copies);

}  // namespace platform
