#pragma once
// A fault found in an asset file: the file, the JSON path of the value, and what is wrong with it.

#include <string>
#include <vector>

namespace platform {

struct AssetError {
    std::string file;     // relative to the asset root, e.g. "Resources/Maps/level3.json"
    std::string pointer;  // JSON pointer of the value, e.g. "/children/4/components/0"; empty for the file
    std::string message;

    // "Resources/Maps/level3.json: /children/4/components/0: unknown field 'DropSoldir'"
    std::string ToString() const;
    friend bool operator==(const AssetError&, const AssetError&) = default;
};

using AssetErrors = std::vector<AssetError>;

}  // namespace platform
