#include "launch/MapPictureRun.h"

#include "levels/MapPicture.h"
#include "platform/render/Display.h"
#include "platform/render/RenderService.h"

#include <cstdio>
#include <optional>
#include <string>

namespace launch {

namespace {

// Eight pixels a unit shows a soldier as a blot and a path as a line; the longer side stays within what
// every GL driver can draw to.
constexpr float PixelsPerUnit = 8;
constexpr int LongestSide = 4096;

int Fail(const std::string& error) {
    std::fprintf(stderr, "medevac: --map-picture: %s\n", error.c_str());
    return 1;
}

}  // namespace

int RunMapPicture(platform::Engine& engine, const platform::LaunchOptions& options, uint64_t& frames) {
    // The level is built on the first frame.
    engine.RunFrame(options.frameTime);
    frames = 1;
    std::string error;
    std::optional<game::MapPicturePlan> plan = game::PlanMapPicture(PixelsPerUnit, LongestSide, error);
    if (!plan) return Fail(error);
    platform::WindowSettings settings;
    settings.width = plan->width;
    settings.height = plan->height;
    settings.offscreen = true;
    auto display = platform::Display::Open(engine, settings, error);
    if (!display) return Fail("cannot render offscreen: " + error);
    if (!game::FrameMapPicture(*plan, error)) return Fail(error);
    platform::RenderService& render = engine.service<platform::RenderService>();
    render.SetDrawing(true);
    render.Draw();
    if (!display->SaveScreenshot(options.mapPicturePath, error)) return Fail(error);
    std::printf("wrote %s (%d x %d)\n", options.mapPicturePath.c_str(), display->renderer().frameWidth(),
                display->renderer().frameHeight());
    return 0;
}

}  // namespace launch
