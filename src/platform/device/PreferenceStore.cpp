/*
 * Builds the public calls on three backend hooks; a change is traced before its hook runs, so the
 * trace shows the request even if storing it fails.
 */
#include "platform/device/PreferenceStore.h"

#include "platform/app/Trace.h"

#include <string>

namespace platform {

// The default is returned but not stored, so HasKey stays false.
int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    return Read(key).value_or(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Trace::Call("preferences", "SetInt", {{"key", std::string(key)}, {"value", int64_t{value}}});
    Write(key, value);
}

bool PreferenceStore::HasKey(std::string_view key) const { return Read(key).has_value(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    Trace::Call("preferences", "DeleteKey", {{"key", std::string(key)}});
    Erase(key);
}

}  // namespace platform
