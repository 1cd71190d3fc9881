#pragma once
// The built-in shapes, sized like a phone runner's blocks are authored: a 1 m cube, a sphere 1 m across, a
// capsule and a cylinder 2 m tall and 1 m across (standing on their centres), a 10 m x 10 m plane facing +Y
// and a 1 m quad facing -Z. Low-poly, for the flat-shaded look.

#include "platform/render/Mesh.h"
#include "platform/scene/Fields.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class GameObject;

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

std::unique_ptr<Mesh> MakePrimitiveMesh(PrimitiveType type);
// "Cube" -> PrimitiveType::Cube; none for another name.
std::optional<PrimitiveType> PrimitiveTypeNamed(std::string_view name);
const char* PrimitiveTypeName(PrimitiveType type);

// The engine's one shared mesh of each shape, made on first use.
Mesh* PrimitiveMesh(PrimitiveType type);

// A new object in the active scene with a mesh filter showing the shape and a mesh renderer with the
// default material.
GameObject* CreatePrimitive(PrimitiveType type, std::string name = "");

}  // namespace platform

PLATFORM_ENUM_NAMES(platform::PrimitiveType, "Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad")
