/*
 * Backs the PreferenceStore hooks with a map alone: a write replaces any earlier value, and
 * erasing an absent key does nothing.
 */
#include "platform/device/MemoryPreferenceStore.h"

#include <string>

namespace platform {

std::optional<int32_t> MemoryPreferenceStore::Read(std::string_view key) const {
    return FindValue(values_, key);
}

void MemoryPreferenceStore::Write(std::string_view key, int32_t value) {
    values_.insert_or_assign(std::string(key), value);
}

void MemoryPreferenceStore::Erase(std::string_view key) { EraseValue(values_, key); }

}  // namespace platform
