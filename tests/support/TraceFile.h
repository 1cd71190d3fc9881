#pragma once
// A trace written to a temporary file for as long as it lives, and read back line by line.

#include "platform/app/Trace.h"
#include "support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

class TraceFile {
public:
    TraceFile() {
        std::string error;
        if (!Trace::Open(path().string(), error)) throw std::runtime_error(error);
    }
    ~TraceFile() {
        std::string ignored;
        Trace::Close(ignored);
    }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    std::filesystem::path path() const { return folder_ / "trace.jsonl"; }

    // Every line written so far.
    std::vector<nlohmann::json> Lines() const { return ReadLines(path()); }
    // The event lines named `name`, in order.
    std::vector<nlohmann::json> Events(std::string_view name) const {
        std::vector<nlohmann::json> events;
        for (nlohmann::json& line : Lines())
            if (line["kind"] == "event" && line["event"] == name) events.push_back(std::move(line));
        return events;
    }

    static std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(file);
        for (std::string text; std::getline(in, text);) lines.push_back(nlohmann::json::parse(text));
        return lines;
    }

private:
    TempFolder folder_;
};

}  // namespace platform::testing
