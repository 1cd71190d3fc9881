/*
 * Converts between the in-memory map and its JSON text, and holds the map lookups that the stores
 * share. ParsePreferenceValues first refuses empty text and zero bytes; then the JSON library
 * calls PreferenceReader token by token, and the first callback to return false ends the parse
 * with `fault` set. The result is all or nothing: one bad value in a file means no values from it.
 */
#include "platform/device/PreferenceValues.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace platform {

namespace {

// A damaged file can hold any bytes, and the fault quotes some of them: show those as \xNN.
std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string printable;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            printable += c;
        } else {
            printable += "\\x";
            printable += kHex[byte >> 4];
            printable += kHex[byte & 0xf];
        }
    }
    return printable;
}

// Reads the one accepted shape, {"KEY": integer, ...}, and stops at the first thing that is not it.
class PreferenceReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    PreferenceValues values;
    std::string fault;

    bool start_object(std::size_t) override {
        // Only the outermost object is accepted; one opened at depth 1 is the value of some key.
        if (depth_ == 0) return ++depth_, true;
        return NotAnInteger();
    }
    bool end_object() override { return --depth_, true; }
    bool key(string_t& key) override {
        // Checked here because emplace in Keep would silently keep the first of two values. key_
        // is then remembered for the value callback that follows and for its fault text.
        if (values.contains(key)) return Fail("the key '" + key + "' appears twice");
        key_ = key;
        return true;
    }
    bool number_integer(number_integer_t value) override {
        if (depth_ == 0) return NotAnInteger();
        // The parser sends negative integers here and the others to number_unsigned, so -5 and 5
        // take different paths.
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
            return OutOfRange();
        return Keep(value);
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (depth_ == 0) return NotAnInteger();
        // Compared while still unsigned, so that a huge value cannot wrap into range in the cast:
        // 2147483647 is kept, 2147483648 is refused.
        if (value > static_cast<number_unsigned_t>(std::numeric_limits<int32_t>::max())) return OutOfRange();
        return Keep(static_cast<int64_t>(value));
    }
    // Reached by 1.0 and also by integers too large for 64 bits, which the parser hands over as
    // floating point.
    bool number_float(number_float_t, const string_t&) override { return NotAnInteger(); }
    bool null() override { return NotAnInteger(); }
    bool boolean(bool) override { return NotAnInteger(); }
    bool string(string_t&) override { return NotAnInteger(); }
    bool binary(binary_t&) override { return NotAnInteger(); }
    bool start_array(std::size_t) override { return NotAnInteger(); }
    bool end_array() override { return NotAnInteger(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        // Drop the library's "[json.exception.parse_error.101] " prefix: the rest says where and what.
        std::string_view what = error.what();
        auto prefixEnd = what.find("] ");
        if (prefixEnd != std::string_view::npos) what.remove_prefix(prefixEnd + 2);
        return Fail("not valid JSON: " + std::string(what));
    }

private:
    int depth_ = 0;
    std::string key_;

    bool Keep(int64_t value) {
        values.emplace(key_, static_cast<int32_t>(value));
        return true;
    }
    bool NotAnInteger() {
        // At depth 0 no key has been read, so the fault speaks of the whole document, as for a
        // file that holds just `5`.
        return Fail(depth_ == 0 ? "not a JSON object" : "the value of '" + key_ + "' is not an integer");
    }
    bool OutOfRange() { return Fail("the value of '" + key_ + "' is outside the 32-bit range"); }
    bool Fail(std::string_view text) {
        fault = Printable(text);
        return false;
    }
};

}  // namespace

std::optional<int32_t> FindValue(const PreferenceValues& values, std::string_view key) {
    // The map's std::less<> lets find compare the string_view directly, without building a
    // std::string.
    auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

bool EraseValue(PreferenceValues& values, std::string_view key) {
    auto found = values.find(key);
    if (found == values.end()) return false;
    values.erase(found);
    return true;
}

std::optional<PreferenceValues> ParsePreferenceValues(std::string_view text, std::string& fault) {
    if (text.empty()) {
        fault = "the file is empty";
        return std::nullopt;
    }
    // The parser takes a zero byte for the end of the input, which would accept "{...}" followed by zeros.
    if (text.find('\0') != std::string_view::npos) {
        fault = "the file holds zero bytes";
        return std::nullopt;
    }
    PreferenceReader reader;
    if (!nlohmann::json::sax_parse(text, &reader)) {
        fault = reader.fault;
        return std::nullopt;
    }
    return std::move(reader.values);
}

std::string FormatPreferenceValues(const PreferenceValues& values) {
    // Starting from an explicit object makes an empty map print as {}; a default json value would
    // print as null, which the reader refuses.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : values) object[key] = value;
    return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace platform
