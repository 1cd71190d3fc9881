#pragma once
// A window (or offscreen surface) with the GL renderer in it, attached to an engine's render service for as
// long as it lives: every frame the engine runs is drawn into it.

#include "platform/app/Engine.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Window.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class Display {
public:
    // Null, with `error` set, when no window or GL context can be made here.
    static std::unique_ptr<Display> Open(Engine& engine, const WindowSettings& settings, std::string& error);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    Window& window() { return *window_; }
    GlRenderer& renderer() { return *renderer_; }

    // Draws at the window's drawable size from the next frame on, and tells the engine the screen size.
    void MatchDrawableSize();
    // Shows the frame just drawn; the window's back buffer holds nothing known afterwards.
    void Present();
    // Draws the scene again as it stands, with no frame run, and shows it: a paused game keeps its window
    // filled after a resize or when it is uncovered.
    void Redraw();
    // The frame just drawn, before it is shown, as a PNG file.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

private:
    Display(Engine& engine, std::unique_ptr<Window> window, std::unique_ptr<GlRenderer> renderer);

    Engine& engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace platform
