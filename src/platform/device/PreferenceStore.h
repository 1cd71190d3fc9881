#pragma once
// The player's key-value store of 32-bit integers. Every write is traced; backends only keep the values.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

protected:
    virtual std::optional<int32_t> Read(std::string_view key) const = 0;
    virtual void Write(std::string_view key, int32_t value) = 0;
    virtual void Erase(std::string_view key) = 0;
};

}  // namespace platform
