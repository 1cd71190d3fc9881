#pragma once
// The build's assets copied to a temporary folder, for a test that lays a course of its own as map 9 on
// level 1's start, and reads back the traces of the runs it makes there.

#include "support/TempFolder.h"
#include "support/TraceFile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform::testing {

struct MapNine {
    TempFolder dir;
    std::filesystem::path root = dir / "assets";

    MapNine() { std::filesystem::copy(MEDEVAC_BUILD_ASSETS, root, std::filesystem::copy_options::recursive); }

    // Level 1's template, named as map 9, for the test to change.
    nlohmann::json LevelOne() const {
        nlohmann::json level = nlohmann::json::parse(std::ifstream(root / "Resources/Maps/level1.json"));
        level["name"] = "level9";
        return level;
    }
    void Write(const nlohmann::json& level) const { std::ofstream(root / "Resources/Maps/level9.json") << level.dump(1); }

    // The trace of the run `name`, written to `name`.jsonl.
    std::vector<nlohmann::json> Trace(const std::string& name) const { return TraceFile::ReadLines(dir / (name + ".jsonl")); }
};

}  // namespace platform::testing
