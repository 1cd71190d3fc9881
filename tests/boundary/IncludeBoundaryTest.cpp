// The engine/game boundary holds on the project's own sources, and the check finds each kind of breach in
// every include form on a small tree written for the purpose.

#include "boundary/IncludeBoundary.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace boundary {
namespace {

TEST(EngineBoundary, TheProjectsSourcesKeepIt) {
    BoundaryReport report = CheckBoundary(std::filesystem::path(MEDEVAC_SOURCE_DIR) / "src");
    // It read the tree and recognised the libraries the engine includes.
    EXPECT_GT(report.files, 300u);
    EXPECT_GT(report.libraryIncludes, 10u);
    for (const Breach& breach : report.breaches) ADD_FAILURE() << ToString(breach);
}

// A tree that keeps the boundary: game and start-up headers, an engine header that brings in Bullet and one
// that includes it from the same service, and a clean public header.
const std::vector<std::pair<std::string, std::string>> Base{
    {"core/Game.h", "#pragma once\n"},
    {"runners/Pet.h", "#pragma once\n#include \"core/Game.h\"\n"},
    {"hazards/Bomb.h", "#pragma once\n"},
    {"launch/FrameLoops.h", "#pragma once\n"},
    {"main.cpp", "#include <SDL.h>\n#include \"launch/FrameLoops.h\"\n"},
    {"platform/physics/BulletThing.h", "#pragma once\n#include <btBulletDynamicsCommon.h>\n"},
    {"platform/physics/Leaky.h", "#pragma once\n#include \"BulletThing.h\"\n"},
    {"platform/physics/Rigidbody.h", "#pragma once\n#include <vector>\n"},
};

struct IncludeCase {
    const char* name;
    const char* file;  // written with `line` as its only line, over the base tree
    const char* line;
    const char* breaks;  // a part of the rule the line breaks; empty when it breaks none
};

class BoundaryCaseTest : public testing::TestWithParam<IncludeCase> {};

TEST_P(BoundaryCaseTest, FindsTheBreachOrNone) {
    const IncludeCase& c = GetParam();
    platform::testing::TempFolder tree;
    for (const auto& [path, content] : Base) tree.Write(path, content);
    tree.Write(c.file, std::string("// a file under test\n") + c.line + "\n");

    BoundaryReport report = CheckBoundary(tree.path());

    if (std::string(c.breaks).empty()) {
        for (const Breach& breach : report.breaches) ADD_FAILURE() << ToString(breach);
        return;
    }
    ASSERT_EQ(report.breaches.size(), 1u) << c.line;
    const Breach& breach = report.breaches[0];
    EXPECT_EQ(breach.file, c.file);
    EXPECT_EQ(breach.line, 2);
    EXPECT_NE(breach.rule.find(c.breaks), std::string::npos) << ToString(breach);
}

INSTANTIATE_TEST_SUITE_P(
    Includes, BoundaryCaseTest,
    testing::Values(
        // The engine reaching into the game, quoted, angle-bracketed, relative, with spaces.
        IncludeCase{"EngineQuotedGame", "platform/scene/World.cpp", "#include \"core/Game.h\"",
                    "engine includes game code"},
        IncludeCase{"EngineAngleGame", "platform/scene/World.cpp", "#include <runners/Pet.h>",
                    "engine includes game code"},
        IncludeCase{"EngineRelativeGame", "platform/scene/World.cpp", "#include \"../../hazards/Bomb.h\"",
                    "engine includes game code"},
        IncludeCase{"EngineSpacedGame", "platform/scene/World.h", "  #  include   \"core/Game.h\"",
                    "engine includes game code"},
        IncludeCase{"EngineStartUp", "platform/app/Engine.cpp", "#include \"launch/FrameLoops.h\"",
                    "engine includes start-up code"},
        // The game reaching past the engine to the libraries.
        IncludeCase{"GameAngleSdl", "core/Cfg.cpp", "#include <SDL.h>", "game code includes SDL"},
        IncludeCase{"GameQuotedSdl", "core/Cfg.cpp", "#include \"SDL.h\"", "game code includes SDL"},
        IncludeCase{"GameTabbedSdl", "core/Cfg.cpp", "\t#\tinclude\t<SDL.h>", "game code includes SDL"},
        IncludeCase{"GameSdlFolder", "ui/MainUI.h", "#include <SDL2/SDL_events.h>", "game code includes SDL"},
        IncludeCase{"GameGl", "effects/Jelly.cpp", "#include <GL/gl.h>", "game code includes GL"},
        IncludeCase{"GameEpoxy", "effects/Jelly.cpp", "#include <epoxy/gl.h>", "game code includes epoxy"},
        IncludeCase{"GameBullet", "stretcher/Stretcher.cpp", "#include <btBulletDynamicsCommon.h>",
                    "game code includes Bullet"},
        IncludeCase{"GameBulletFolder", "stretcher/Stretcher.cpp", "#include \"LinearMath/btVector3.h\"",
                    "game code includes Bullet"},
        IncludeCase{"GameStb", "bot/Bot.cpp", "#include <stb/stb_image.h>", "game code includes stb"},
        // The game, or another service, through a header that brings a library in.
        IncludeCase{"GameQuotedPrivate", "core/Cfg.cpp", "#include \"platform/physics/BulletThing.h\"",
                    "brings in Bullet"},
        IncludeCase{"GameAnglePrivate", "core/Cfg.cpp", "#include <platform/physics/BulletThing.h>",
                    "brings in Bullet"},
        IncludeCase{"GameRelativePrivate", "core/Cfg.cpp", "#include \"../platform/physics/BulletThing.h\"",
                    "brings in Bullet"},
        IncludeCase{"GameThroughPublic", "core/Cfg.cpp", "#include \"platform/physics/Leaky.h\"",
                    "brings in Bullet"},
        IncludeCase{"ServicePrivate", "platform/render/Draw.cpp",
                    "#include \"platform/physics/BulletThing.h\"", "brings in Bullet"},
        // A library outside the services that wrap it.
        IncludeCase{"ServiceLibrary", "platform/render/Draw.cpp", "#include <btBulletDynamicsCommon.h>",
                    "Bullet belongs to platform/physics"},
        IncludeCase{"StartUpBullet", "launch/Run.cpp", "#include <btBulletDynamicsCommon.h>",
                    "start-up code includes Bullet"},
        // What keeps the boundary.
        IncludeCase{"ServiceOwnPrivate", "platform/physics/World.cpp", "#include \"BulletThing.h\"", ""},
        IncludeCase{"ServiceOwnPrivateFromRoot", "platform/physics/World.cpp",
                    "#include \"platform/physics/BulletThing.h\"", ""},
        IncludeCase{"ServiceSubfolderPrivate", "platform/physics/sandbox/Bench.cpp",
                    "#include \"../Leaky.h\"", ""},
        IncludeCase{"ServiceOwnLibrary", "platform/physics/World.cpp", "#include <LinearMath/btVector3.h>",
                    ""},
        IncludeCase{"StartUpSdl", "launch/Run.cpp", "#include <SDL.h>", ""},
        IncludeCase{"GamePublicHeader", "core/Cfg.cpp", "#include \"platform/physics/Rigidbody.h\"", ""},
        IncludeCase{"GameToGame", "hazards/Panzer.cpp", "#include \"../runners/Pet.h\"", ""},
        IncludeCase{"GameCommentedOut", "core/Cfg.cpp", "// #include <SDL.h>", ""},
        IncludeCase{"GameStandardLibrary", "core/Cfg.cpp", "#include <vector>", ""}),
    [](const testing::TestParamInfo<IncludeCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace boundary
