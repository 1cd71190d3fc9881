#pragma once
// A component's listed float field read by its name, as templates and scene dumps see it: for the state a
// component keeps to itself.

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::testing {

inline std::optional<float> FloatField(Component& component, std::string_view name) {
    class Reader final : public FieldSkipper {
    public:
        explicit Reader(std::string_view wanted) : wanted_(wanted) {}
        std::optional<float> found;

        using FieldSkipper::Field;
        void Field(const char* field, float& value) override {
            if (field == wanted_) found = value;
        }

    private:
        std::string_view wanted_;
    } reader(name);
    component.VisitFields(reader);
    return reader.found;
}

}  // namespace platform::testing
