#pragma once
// Component classes by name, for templates and scenes. Each concrete component class registers itself once,
// in its own source file, next to its definition:
//
//   PLATFORM_REGISTER_COMPONENT(game::Stretcher)
//
// The registered name is the class's TypeName ("Stretcher").

#include "platform/scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    // Returns true so that it can initialise a static; a second class with the same name is refused.
    static bool Register(const char* name, Factory factory);
    // A new component of the named class, or null for a name that is not registered.
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
};

#define PLATFORM_REGISTER_COMPONENT_NAMED(Type, Unique)                                              \
    namespace {                                                                                      \
    [[maybe_unused]] const bool Unique = ::platform::ComponentRegistry::Register(                    \
        Type::StaticTypeName, []() -> std::unique_ptr<::platform::Component> { return std::make_unique<Type>(); }); \
    }
#define PLATFORM_REGISTER_COMPONENT_JOIN(a, b) a##b
#define PLATFORM_REGISTER_COMPONENT_AT(Type, line) \
    PLATFORM_REGISTER_COMPONENT_NAMED(Type, PLATFORM_REGISTER_COMPONENT_JOIN(componentRegistered_, line))
#define PLATFORM_REGISTER_COMPONENT(Type) PLATFORM_REGISTER_COMPONENT_AT(Type, __LINE__)

}  // namespace platform
