#include "platform/assets/JsonText.h"

#include "platform/app/MessageText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace platform {

namespace {

// "line 3, column 14" of the byte at `offset` (counted from 0).
std::string Position(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    std::string_view before = text.substr(0, offset);
    size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    size_t lineStart = before.rfind('\n');
    size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where the nesting first goes deeper than kMaxJsonDepth, outside strings; none when it never does.
std::optional<size_t> TooDeep(std::string_view text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view file, std::string_view text, AssetErrors& errors) {
    if (std::optional<size_t> at = TooDeep(text)) {
        errors.push_back({std::string(file), "",
                          "the JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels at " +
                              Position(text, *at)});
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes from 1, up to the one it stopped at.
        size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        errors.push_back({std::string(file), "",
                          "malformed JSON at byte " + std::to_string(e.byte) + " (" + Position(text, offset) + ")"});
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double, for one.
        errors.push_back({std::string(file), "", std::string("unreadable JSON: ") + e.what()});
        return std::nullopt;
    }
}

bool IsFloatNumber(const nlohmann::json& value) {
    return value.is_number() && std::abs(value.get<double>()) <= std::numeric_limits<float>::max();
}

std::string JsonExcerpt(const nlohmann::json& value) {
    // JSON text escapes control bytes already.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kExcerptLength) text = text.substr(0, kExcerptLength) + "...";
    return text;
}

}  // namespace platform
