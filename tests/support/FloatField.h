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
    class Reader final : public FieldVisitor {
    public:
        explicit Reader(std::string_view wanted) : wanted_(wanted) {}
        std::optional<float> found;

        void Field(const char* field, float& value) override {
            if (field == wanted_) found = value;
        }
        void Field(const char*, bool&) override {}
        void Field(const char*, int&) override {}
        void Field(const char*, std::string&) override {}
        void Field(const char*, Vector2&) override {}
        void Field(const char*, Vector3&) override {}
        void Field(const char*, Quaternion&) override {}
        void Field(const char*, Color&) override {}
        void Field(const char*, std::vector<float>&) override {}
        void Field(const char*, std::vector<std::string>&) override {}
        void Field(const char*, EnumSlot) override {}
        void Field(const char*, RefSlot) override {}
        void Field(const char*, RefListSlot) override {}

    private:
        std::string_view wanted_;
    } reader(name);
    component.VisitFields(reader);
    return reader.found;
}

}  // namespace platform::testing
