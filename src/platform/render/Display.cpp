/*
 * Ties a window, its GL renderer and the engine's render service together. Open builds them in
 * that order and sets the first size; the service then draws through a borrowed pointer to the
 * renderer until the destructor takes it back. Drawing and showing are separate steps, so a
 * screenshot belongs between them.
 */
#include "platform/render/Display.h"

#include "platform/app/Log.h"
#include "platform/app/Screen.h"
#include "platform/render/Screenshot.h"

namespace platform {

std::unique_ptr<Display> Display::Open(Engine& engine, const WindowSettings& settings, std::string& error) {
    std::unique_ptr<Window> window = Window::Open(settings, error);
    if (!window) return nullptr;
    // Comes after the window, whose context the renderer's GL objects live in.
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(window->isES(), error);
    if (!renderer) return nullptr;
    Log::Info("drawing with " + window->rendererName());
    std::unique_ptr<Display> display(new Display(engine, std::move(window), std::move(renderer)));
    display->MatchDrawableSize();
    return display;
}

Display::Display(Engine& engine, std::unique_ptr<Window> window, std::unique_ptr<GlRenderer> renderer)
    : engine_(engine), window_(std::move(window)), renderer_(std::move(renderer)) {
    engine_.service<RenderService>().SetOutput(renderer_.get());
}

Display::~Display() {
    // Detaches first, so the service does not keep a pointer to a destroyed renderer. The lookup
    // allows for an engine that has no such service.
    if (RenderService* service = engine_.findService<RenderService>()) service->SetOutput(nullptr);
    // The renderer's GL objects go while the window's context is still there.
    renderer_.reset();
}

void Display::MatchDrawableSize() {
    int width = window_->drawableWidth(), height = window_->drawableHeight();
    renderer_->SetFrameSize(width, height);
    // The cameras take their aspect from this size, so it must match the renderer's frame.
    engine_.service<Screen>().SetSize({static_cast<float>(width), static_cast<float>(height)});
}

void Display::Present() { window_->SwapBuffers(); }

void Display::Redraw() {
    engine_.service<RenderService>().Draw();
    Present();
}

bool Display::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    return WritePng(file, renderer_->frameWidth(), renderer_->frameHeight(), renderer_->ReadPixels(), error);
}

}  // namespace platform
