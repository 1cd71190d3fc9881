/*
 * Keeps one map from class name to factory, filled by Register during static initialisation and
 * read by Create, Has and Names.
 */
#include "platform/scene/ComponentRegistry.h"

#include "platform/app/Log.h"

#include <map>

namespace platform {

namespace {

// Function-local, so registrations from static initialisers of any file find it ready.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    return factories;
}

}  // namespace

bool ComponentRegistry::Register(const char* name, Factory factory) {
    // emplace leaves an existing entry alone, so the first class keeps the name. Registering the
    // same factory again returns false without a warning.
    auto [it, added] = Factories().emplace(name, factory);
    if (!added && it->second != factory) Log::Warning(std::string("two component classes are named '") + name + "'");
    return added;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    // The map's transparent std::less<> lets a string_view be looked up without building a string.
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) { return Factories().contains(name); }

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : Factories()) names.push_back(name);
    return names;
}

}  // namespace platform
