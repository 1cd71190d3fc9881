#pragma once
// An asset that is not a template: a material, a texture, a sprite, a mesh. Assets are engine objects, so
// components hold them through the same weak handles as scene objects.

#include "platform/scene/Object.h"

#include <string>

namespace platform {

class FieldVisitor;

class Asset : public Object {
public:
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // The references this asset holds to other assets; the unused-asset sweep keeps what they name.
    virtual void VisitFields(FieldVisitor&) {}

protected:
    Asset() = default;

private:
    std::string name_;
};

}  // namespace platform
