/*
 * Reads the #include lines of a source tree and judges each one against the boundary. Tree first
 * reads the source files and keeps their includes under paths relative to the root. CheckBoundary
 * then goes through them in path order, places the including file with ZoneOf and resolves each
 * include. One found in the tree goes to CheckInternal, which asks Tree for the libraries the
 * target brings in; one that is not found but has a library's prefix goes to CheckLibrary. Others,
 * such as standard headers, pass.
 */
#include "boundary/IncludeBoundary.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace boundary {

namespace {

namespace fs = std::filesystem;

// A library the engine wraps: how its headers are named, and the engine services that may include them.
struct Library {
    std::string_view name;
    // Compared with the start of the included name, so "bt" covers btBulletDynamicsCommon.h.
    // Includes are looked up in the tree first, so a project header with such a name is not taken
    // for the library's.
    std::vector<std::string_view> prefixes;
    std::vector<std::string_view> services;
    bool startUp = false;  // whether launch/ and main.cpp may include it
};

const std::array<Library, 5>& Libraries() {
    static const std::array<Library, 5> libraries{{
        {"SDL", {"SDL.h", "SDL_", "SDL2/"}, {"audio", "device", "input", "render"}, true},
        {"GL", {"GL/", "GLES", "EGL/", "KHR/"}, {"render"}},
        {"epoxy", {"epoxy/"}, {"render"}},
        {"Bullet",
         {"bt", "BulletCollision/", "BulletDynamics/", "BulletSoftBody/", "LinearMath/", "bullet/"},
         {"physics"}},
        {"stb", {"stb/", "stb_"}, {"assets", "render"}},
    }};
    return libraries;
}

const Library* LibraryOf(std::string_view header) {
    for (const Library& library : Libraries())
        for (std::string_view prefix : library.prefixes)
            if (header.starts_with(prefix)) return &library;
    return nullptr;
}

std::string Join(const std::vector<std::string_view>& services) {
    std::string joined;
    for (std::string_view service : services) {
        if (!joined.empty()) joined += ", ";
        joined += "platform/";
        joined += service;
    }
    return joined;
}

// Where a file of the tree stands: in an engine service, in the start-up code, or in a game folder.
struct Zone {
    enum Kind { Engine, StartUp, Game } kind;
    std::string folder;  // the engine service, or the game folder
};

Zone ZoneOf(const fs::path& relative) {
    auto part = relative.begin();
    std::string top = part->string();
    if (top == "platform") {
        ++part;
        // The second part is a service only if something follows it; in a file directly under
        // platform/ it is the file's own name, and the folder stays empty. Deeper folders do not
        // count: platform/physics/sandbox/Bench.cpp belongs to "physics".
        bool inService = part != relative.end() && std::next(part) != relative.end();
        return {Zone::Engine, inService ? part->string() : ""};
    }
    if (top == "launch" || relative == "main.cpp") return {Zone::StartUp, top};
    return {Zone::Game, top};
}

struct Include {
    int line;
    std::string written;  // with its quotes or brackets
    std::string name;     // between them
    bool quoted;
};

// The include a line holds: `#include`, spaces allowed around the `#`, then a name in quotes or brackets.
std::optional<Include> IncludeOn(std::string_view text, int line) {
    auto skipSpaces = [&] {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    };
    skipSpaces();
    // The `#` must come first after the spaces, so a line such as `// #include <SDL.h>` holds no
    // include.
    if (!text.starts_with('#')) return std::nullopt;
    text.remove_prefix(1);
    skipSpaces();
    if (!text.starts_with("include")) return std::nullopt;
    text.remove_prefix(7);
    skipSpaces();
    if (text.empty() || (text.front() != '"' && text.front() != '<')) return std::nullopt;
    bool quoted = text.front() == '"';
    // The search starts past the opening mark, as a quote would otherwise find itself. In
    // `<SDL.h>` the closing bracket is at 6, so `written` takes 7 characters and the name the 5
    // between.
    size_t close = text.find(quoted ? '"' : '>', 1);
    if (close == std::string_view::npos) return std::nullopt;
    // Copied out of the view, because IncludesOf reads the next line into the same buffer.
    std::string written(text.substr(0, close + 1));
    return Include{line, written, written.substr(1, close - 1), quoted};
}

std::vector<Include> IncludesOf(const fs::path& file) {
    std::vector<Include> includes;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line)
        if (std::optional<Include> include = IncludeOn(text, line)) includes.push_back(*include);
    return includes;
}

bool IsSource(const fs::path& path) {
    static const std::set<std::string> extensions{".h", ".hpp", ".cpp", ".cc", ".inl"};
    return extensions.contains(path.extension().string());
}

class Tree {
public:
    // The whole tree is read before anything is resolved, since Resolve takes a file to exist only
    // if it has an entry here.
    explicit Tree(const fs::path& root) : root_(root) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() && IsSource(entry.path()))
                includes_[entry.path().lexically_relative(root)] = IncludesOf(entry.path());
    }

    const std::map<fs::path, std::vector<Include>>& files() const { return includes_; }

    // The file of the tree an include names, as the compiler finds it; none for a library's header.
    std::optional<fs::path> Resolve(const fs::path& from, const Include& include) const {
        if (include.quoted) {
            // Normalising folds the `..` parts, so that the path has the form of the keys:
            // "../../hazards/Bomb.h" included from platform/scene becomes hazards/Bomb.h.
            fs::path beside = (from.parent_path() / include.name).lexically_normal();
            if (includes_.contains(beside)) return beside;
        }
        fs::path fromRoot = fs::path(include.name).lexically_normal();
        if (includes_.contains(fromRoot)) return fromRoot;
        return std::nullopt;
    }

    // The libraries a file of the tree brings in, itself or through the files it includes.
    const std::set<std::string_view>& LibrariesOf(const fs::path& file) {
        if (auto known = brought_.find(file); known != brought_.end()) return known->second;
        // A std::map keeps references to its elements valid while others are added, so this one
        // can still be filled after the recursive calls below.
        std::set<std::string_view>& libraries = brought_[file];  // empty while it is worked out: cycles end
        std::set<std::string_view> found;
        for (const Include& include : includes_.at(file)) {
            if (std::optional<fs::path> target = Resolve(file, include)) {
                const std::set<std::string_view>& below = LibrariesOf(*target);
                found.insert(below.begin(), below.end());
            } else if (const Library* library = LibraryOf(include.name)) {
                found.insert(library->name);
            }
        }
        libraries = std::move(found);
        return libraries;
    }

private:
    fs::path root_;
    std::map<fs::path, std::vector<Include>> includes_;
    std::map<fs::path, std::set<std::string_view>> brought_;
};

// The rule an include into the tree breaks, if any.
std::optional<std::string> CheckInternal(Tree& tree, const Zone& from, const fs::path& target) {
    Zone to = ZoneOf(target);
    if (from.kind == Zone::Engine && to.kind != Zone::Engine)
        return "the engine includes " + std::string(to.kind == Zone::Game ? "game" : "start-up") + " code";
    // The target is engine code from here on; includes among game and start-up files break no
    // rule.
    if (to.kind != Zone::Engine) return std::nullopt;
    const std::set<std::string_view>& libraries = tree.LibrariesOf(target);
    // A header that brings a library in may be used within its own service. Leaky.h in
    // platform/physics reaches Bullet through BulletThing.h, so core/Cfg.cpp may not include it,
    // while platform/physics/World.cpp may.
    if (libraries.empty() || (from.kind == Zone::Engine && from.folder == to.folder)) return std::nullopt;
    // Only the first library in alphabetical order is named, so one include makes at most one
    // breach.
    return target.generic_string() + " brings in " + std::string(*libraries.begin()) + ": only platform/" +
           to.folder + " may include it";
}

// The rule an include of a library's header breaks, if any.
std::optional<std::string> CheckLibrary(const Zone& from, const Library& library) {
    std::string name(library.name);
    switch (from.kind) {
    case Zone::Game:
        return "game code includes " + name + ": only " + Join(library.services) + " may";
    case Zone::StartUp:
        if (library.startUp) return std::nullopt;
        return "start-up code includes " + name + ": only " + Join(library.services) + " may";
    case Zone::Engine:
        // A file directly under platform/ has an empty folder, which matches no service, so it may
        // include none of the libraries.
        if (std::find(library.services.begin(), library.services.end(), from.folder) !=
            library.services.end())
            return std::nullopt;
        return name + " belongs to " + Join(library.services);
    }
    return std::nullopt;
}

}  // namespace

std::string ToString(const Breach& breach) {
    // A breach reads like a compiler message, for example `core/Cfg.cpp:2: #include <GL/gl.h>:
    // game code includes GL: only platform/render may`.
    return breach.file + ":" + std::to_string(breach.line) + ": #include " + breach.include + ": " +
           breach.rule;
}

BoundaryReport CheckBoundary(const std::filesystem::path& sourceRoot) {
    BoundaryReport report;
    Tree tree(sourceRoot);
    for (const auto& [file, includes] : tree.files()) {
        ++report.files;
        Zone from = ZoneOf(file);
        for (const Include& include : includes) {
            std::optional<std::string> rule;
            if (std::optional<fs::path> target = tree.Resolve(file, include)) {
                rule = CheckInternal(tree, from, *target);
            } else if (const Library* library = LibraryOf(include.name)) {
                // Counted whether or not a rule is broken, so that a report without breaches still
                // shows that libraries were recognised.
                ++report.libraryIncludes;
                rule = CheckLibrary(from, *library);
            }
            if (rule)
                report.breaches.push_back({file.generic_string(), include.line, include.written, *rule});
        }
    }
    return report;
}

}  // namespace boundary
