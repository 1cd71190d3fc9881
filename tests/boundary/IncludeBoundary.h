#pragma once
// The boundary between the engine layer and the game, read off the #include lines of a source tree:
// - nothing under platform/ includes the game or the start-up code (launch/, main.cpp);
// - the game includes none of the libraries the engine wraps (SDL, GL, epoxy, Bullet, stb), and the start-up
//   code only SDL;
// - each library is included only in the engine services that wrap it, and a header that brings a library in
//   (itself or through what it includes) is included only from its own service's folder.
// Quoted includes are found beside the including file first, then from the tree's root, as the compiler
// finds them; angle-bracket ones from the root; what is not in the tree is a library header.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace boundary {

// One include that crosses the boundary.
struct Breach {
    std::string file;  // relative to the tree's root
    int line = 0;
    std::string include;  // as written, with its quotes or angle brackets
    std::string rule;     // what it breaks
};

std::string ToString(const Breach& breach);

struct BoundaryReport {
    size_t files = 0;            // source files read
    size_t libraryIncludes = 0;  // includes of the wrapped libraries' headers
    std::vector<Breach> breaches;
};

// Every include under `sourceRoot` (the folder holding platform/ and the game's folders) that crosses the
// boundary.
BoundaryReport CheckBoundary(const std::filesystem::path& sourceRoot);

}  // namespace boundary
