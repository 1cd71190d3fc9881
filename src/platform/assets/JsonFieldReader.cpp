/*
 * Reads the values of one JSON object into typed fields. Each Field overload looks its value up
 * through Find, which also notes the name as seen, then checks the form before it writes: an
 * absent or unsuitable value leaves the field as it was, and the latter adds a fault.
 * ReportUnknownFields compares the object's keys with the names seen, so it has to come after the
 * last Field call. References to assets are loaded at once, while references to objects are queued
 * in references_ with the address of their handle.
 */
#include "platform/assets/JsonFieldReader.h"

#include "platform/assets/JsonText.h"

#include <cmath>
#include <limits>

namespace platform {

using nlohmann::json;

// Escapes one character at a time, so the "~" of an escape is not escaped again: the key "a/b~c"
// below "/x" gives "/x/a~1b~0c".
std::string JsonPointer(const std::string& parent, const std::string& key) {
    std::string escaped;
    for (char c : key) {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return parent + "/" + escaped;
}

namespace {

bool IsNumberArray(const json& value, size_t size) {
    return value.is_array() && value.size() == size && std::all_of(value.begin(), value.end(), IsFloatNumber);
}

// Text has to be "#" with 6 or 8 hex digits. In "#ff8000" the second channel reads '8' and '0' as
// 8 * 16 + 0 = 128, which gives 128 / 255, about 0.5.
std::optional<Color> ParseColor(const json& value) {
    if (IsNumberArray(value, 3)) return Color{value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), 1};
    if (IsNumberArray(value, 4))
        return Color{value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Starts at 1 so that a colour with 6 digits, which fills three channels, comes out opaque.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        unsigned byte = 0;
        for (size_t j = 0; j < 2; ++j) {
            char c = text[1 + i * 2 + j];
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
            byte = byte * 16 + digit;
        }
        channels[i] = static_cast<float>(byte) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace

JsonFieldReader::JsonFieldReader(const json& values, std::string pointer, std::string file, AssetErrors& errors,
                                 std::vector<PendingReference>& references,
                                 AssetLoader loadAsset, std::set<std::string> reserved)
    : values_(values),
      pointer_(std::move(pointer)),
      file_(std::move(file)),
      errors_(errors),
      references_(references),
      loadAsset_(std::move(loadAsset)),
      reserved_(std::move(reserved)) {}

// The name counts as seen even if its value is refused later, so a field of the wrong type is not
// reported as unknown too.
const json* JsonFieldReader::Find(const char* name) {
    auto it = values_.find(name);
    if (it == values_.end()) return nullptr;
    seen_.insert(name);
    return &*it;
}

void JsonFieldReader::Fault(const char* name, const std::string& message) {
    errors_.push_back({file_, JsonPointer(pointer_, name), message});
}

// Reserved keys are skipped, as no Field call asks for them here. The fault points at the object
// itself and names the key in its message.
void JsonFieldReader::ReportUnknownFields(const char* typeName) {
    for (auto& [key, value] : values_.items())
        if (!seen_.contains(key) && !reserved_.contains(key))
            errors_.push_back({file_, pointer_, "unknown field '" + key + "' of " + typeName});
}

void JsonFieldReader::Field(const char* name, bool& value) {
    if (const json* v = Find(name)) {
        if (v->is_boolean())
            value = v->get<bool>();
        else
            Fault(name, "expected true or false");
    }
}

void JsonFieldReader::Field(const char* name, int& value) {
    if (const json* v = Find(name)) {
        // The range is tested on 64 bits before narrowing, so 2147483648 is refused instead of
        // wrapping to a negative number. A number written as 3.0 is not an integer to the parser
        // and is refused as well.
        if (v->is_number_integer() && v->get<int64_t>() >= std::numeric_limits<int>::min() &&
            v->get<int64_t>() <= std::numeric_limits<int>::max())
            value = v->get<int>();
        else
            Fault(name, "expected a whole number that fits 32 bits");
    }
}

void JsonFieldReader::Field(const char* name, float& value) {
    if (const json* v = Find(name)) {
        if (IsFloatNumber(*v))
            value = v->get<float>();
        else
            Fault(name, "expected a number");
    }
}

void JsonFieldReader::Field(const char* name, std::string& value) {
    if (const json* v = Find(name)) {
        if (v->is_string())
            value = v->get<std::string>();
        else
            Fault(name, "expected text");
    }
}

void JsonFieldReader::Field(const char* name, Vector2& value) {
    if (const json* v = Find(name)) {
        if (IsNumberArray(*v, 2))
            value = {(*v)[0].get<float>(), (*v)[1].get<float>()};
        else
            Fault(name, "expected [x, y]");
    }
}

void JsonFieldReader::Field(const char* name, Vector3& value) {
    if (const json* v = Find(name)) {
        if (IsNumberArray(*v, 3))
            value = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
        else
            Fault(name, "expected [x, y, z]");
    }
}

// Files hold three angles, not the four parts of a quaternion; a list of four numbers is a fault.
void JsonFieldReader::Field(const char* name, Quaternion& value) {
    if (const json* v = Find(name)) {
        if (IsNumberArray(*v, 3))
            value = math::Euler({(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()});
        else
            Fault(name, "expected Euler angles [x, y, z] in degrees");
    }
}

void JsonFieldReader::Field(const char* name, Color& value) {
    if (const json* v = Find(name)) {
        if (auto color = ParseColor(*v))
            value = *color;
        else
            Fault(name, "expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\"");
    }
}

void JsonFieldReader::Field(const char* name, std::vector<float>& value) {
    if (const json* v = Find(name)) {
        // All elements are checked before the list is cleared, so one bad element leaves the old
        // list whole. An empty JSON list is valid and empties the field.
        if (!v->is_array() || !std::all_of(v->begin(), v->end(), IsFloatNumber)) {
            Fault(name, "expected a list of numbers");
            return;
        }
        value.clear();
        for (const json& element : *v) value.push_back(element.get<float>());
    }
}

void JsonFieldReader::Field(const char* name, std::vector<std::string>& value) {
    if (const json* v = Find(name)) {
        if (!v->is_array() || !std::all_of(v->begin(), v->end(), [](const json& e) { return e.is_string(); })) {
            Fault(name, "expected a list of texts");
            return;
        }
        // The file's list replaces the earlier content and is not appended to it.
        value.clear();
        for (const json& element : *v) value.push_back(element.get<std::string>());
    }
}

// Takes a value by number or by exact name. With three names, 2 is accepted and 3 is a fault,
// while the second name sets 1. An enumeration without names takes numbers alone and has no upper
// limit to test against.
void JsonFieldReader::Field(const char* name, EnumSlot value) {
    const json* v = Find(name);
    if (!v) return;
    if (v->is_number_integer()) {
        int64_t number = v->get<int64_t>();
        if (number >= 0 && (value.nameCount == 0 || static_cast<size_t>(number) < value.nameCount)) {
            value.set(value.field, static_cast<int>(number));
            return;
        }
    } else if (v->is_string()) {
        for (size_t i = 0; i < value.nameCount; ++i) {
            if (v->get_ref<const std::string&>() == value.names[i]) {
                value.set(value.field, static_cast<int>(i));
                return;
            }
        }
    }
    // Reached when nothing above matched, whether the type, the number or the name was wrong. The
    // names are listed so that the fault shows the valid choices.
    std::string expected = "expected one of";
    for (size_t i = 0; i < value.nameCount; ++i) expected += std::string(i ? ", " : " ") + value.names[i];
    Fault(name, value.nameCount ? expected : "expected the number of an enumeration value");
}

// Null clears the handle, while a faulty value leaves it unchanged. The object forms must have
// exactly one key, so {"ref": ..., "asset": ...} is a fault.
void JsonFieldReader::ReadReference(const json& value, const std::string& pointer, Handle& handle,
                                    bool (*accepts)(Object*)) {
    if (value.is_null()) {
        handle = {};
        return;
    }
    if (value.is_object() && value.size() == 1 && value.contains("ref") && value["ref"].is_string()) {
        // Nothing is resolved or tested yet: accepts travels with the entry for whoever resolves
        // it. The address of the handle is stored, so the handle must not move until then.
        references_.push_back({&handle, accepts, value["ref"].get<std::string>(), pointer});
        return;
    }
    if (value.is_object() && value.size() == 1 && value.contains("asset") && value["asset"].is_string()) {
        const std::string& path = value["asset"].get_ref<const std::string&>();
        std::string cause;
        // Without a loader the reference ends in the same fault as a missing asset, just with no
        // cause in brackets.
        Object* asset = loadAsset_ ? loadAsset_(path, cause) : nullptr;
        if (!asset)
            errors_.push_back({file_, pointer, "no asset at '" + path + "'" + (cause.empty() ? "" : " (" + cause + ")")});
        else if (!accepts(asset))
            errors_.push_back({file_, pointer, "the asset '" + path + "' is not of the field's kind"});
        else
            handle = asset->handle();
        return;
    }
    errors_.push_back({file_, pointer, "expected {\"ref\": path}, {\"asset\": path} or null"});
}

void JsonFieldReader::Field(const char* name, RefSlot value) {
    if (const json* v = Find(name)) ReadReference(*v, JsonPointer(pointer_, name), *value.handle, value.accepts);
}

void JsonFieldReader::Field(const char* name, RefListSlot value) {
    const json* v = Find(name);
    if (!v) return;
    if (!v->is_array()) {
        Fault(name, "expected a list of references");
        return;
    }
    // Sized first, so that the handles queued below stay where they are.
    value.resize(value.list, v->size());
    // Elements are numbered from 0 in faults, so the third entry of "targets" ends in
    // "/targets/2". A faulty element does not stop the ones after it from being read.
    std::string pointer = JsonPointer(pointer_, name);
    for (size_t i = 0; i < v->size(); ++i)
        ReadReference((*v)[i], pointer + "/" + std::to_string(i), value.at(value.list, i), value.accepts);
}

}  // namespace platform
