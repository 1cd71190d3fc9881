#pragma once
// The game's window and its GL context, on SDL2: a resizable, high-DPI portrait window, or an offscreen
// surface (SDL's offscreen video driver on EGL) for runs without a display. It asks for OpenGL 3.3 core and
// falls back to OpenGL ES 3.0 (or the other way round, as the phone build does).

#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace platform {

struct WindowSettings {
    std::string title = "Medevac Dash";
    int width = 540;  // in screen units; the drawable may have more pixels on a high-DPI screen
    int height = 960;
    bool fullscreen = false;
    bool offscreen = false;
    bool vsync = true;
    bool preferES = false;  // ask for OpenGL ES 3.0 first
};

// What the window saw since the last poll.
struct WindowEvents {
    bool quit = false;
    bool togglePause = false;  // Escape, or the phone's back key
    bool focusLost = false;    // lost focus, minimised or sent to the background
    bool resized = false;
};

class Window {
public:
    // Opens the window and makes its context current; null, with `error` set, when there is no display or no
    // GL context to be had.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Whether the context is OpenGL ES rather than desktop OpenGL.
    bool isES() const { return es_; }
    bool offscreen() const { return offscreen_; }
    // The size in pixels of what is drawn into.
    int drawableWidth() const;
    int drawableHeight() const;

    // The size in screen units (points), which mouse events measure.
    int width() const;
    int height() const;

    // Handles the window's own events (F11 toggles fullscreen here) and reports them; every event polled,
    // its own included, also goes to the listener (the touch input).
    WindowEvents PollEvents();
    using EventListener = std::function<void(const SDL_Event& event)>;
    void SetEventListener(EventListener listener) { listener_ = std::move(listener); }
    // Waits up to `milliseconds` for an event; for a paused game that should not spin.
    void WaitForEvent(int milliseconds);
    void SwapBuffers();
    void ToggleFullscreen();

    std::string rendererName() const;

private:
    Window() = default;

    struct Handles;
    std::unique_ptr<Handles> sdl_;
    EventListener listener_;
    bool es_ = false;
    bool offscreen_ = false;
};

}  // namespace platform
