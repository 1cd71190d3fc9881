#pragma once
// The values of a preference store and their file format: one JSON object whose members are 32-bit integers.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using PreferenceValues = std::map<std::string, int32_t, std::less<>>;

std::optional<int32_t> FindValue(const PreferenceValues& values, std::string_view key);
// False when there was no such key.
bool EraseValue(PreferenceValues& values, std::string_view key);

// The values in `text`, or none with `fault` saying what is wrong: not JSON, not one object, a value that is
// not a 32-bit integer, a key that appears twice.
std::optional<PreferenceValues> ParsePreferenceValues(std::string_view text, std::string& fault);
std::string FormatPreferenceValues(const PreferenceValues& values);

}  // namespace platform
