#pragma once
// A preference store that lives only as long as the process: for tests, and when no file can be kept.

#include "platform/device/PreferenceStore.h"
#include "platform/device/PreferenceValues.h"

namespace platform {

class MemoryPreferenceStore final : public PreferenceStore {
public:
    const PreferenceValues& values() const { return values_; }

protected:
    std::optional<int32_t> Read(std::string_view key) const override;
    void Write(std::string_view key, int32_t value) override;
    void Erase(std::string_view key) override;

private:
    PreferenceValues values_;
};

}  // namespace platform
