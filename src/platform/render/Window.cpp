/*
 * Wraps an SDL window and its OpenGL context. Open brings up video and the driver once for the
 * process, creates the window, then tries two kinds of context and makes the one it gets current.
 * After that the caller polls events, draws and swaps. Input is boiled down to a few flags for
 * each poll, while a listener can see the raw SDL events.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace platform {

struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The context goes before the window it was made for; null checks cover an Open that failed
    // halfway.
    ~Handles() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

namespace {

// SDL reads these attributes when it creates the context, so they are set again for each attempt:
// ES 3.0 or core 3.3.
SDL_GLContext CreateContext(SDL_Window* window, bool es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    return SDL_GL_CreateContext(window);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    // Has to come before video starts, since that is when SDL picks its driver.
    if (settings.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Video and the GL driver stay loaded for the rest of the process once they are up: loading the driver
    // again for every window is slow, and its teardown leaks.
    static bool videoReady = false;
    if (!videoReady) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no video: ") + SDL_GetError();
            return nullptr;
        }
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            error = std::string("no GL driver: ") + SDL_GetError();
            // Undoes the video start, and `videoReady` is still false, so a later Open begins
            // afresh.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
        videoReady = true;
    }
    std::unique_ptr<Window> window(new Window());
    // From here on, an early return destroys whatever handles have been filled in.
    window->sdl_ = std::make_unique<Handles>();
    window->offscreen_ = settings.offscreen;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Frames are drawn straight into the window, so it carries the depth buffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (settings.offscreen) flags |= SDL_WINDOW_HIDDEN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window->sdl_->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            settings.width, settings.height, flags);
    if (!window->sdl_->window) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    // The preferred kind comes first, the other as a fallback: with `preferES` false, core 3.3 and
    // then ES 3.0. `es_` is set on each try, so it ends up matching the context obtained.
    for (bool es : {settings.preferES, !settings.preferES}) {
        window->sdl_->context = CreateContext(window->sdl_->window, es);
        window->es_ = es;
        if (window->sdl_->context) break;
    }
    if (!window->sdl_->context) {
        error = std::string("no OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    // The swap interval below applies to the current context, so this must precede it.
    SDL_GL_MakeCurrent(window->sdl_->window, window->sdl_->context);
    // Vsync where the driver gives it; the frame loop caps the rate itself as well.
    if (settings.vsync && !settings.offscreen) SDL_GL_SetSwapInterval(1);
    return window;
}

// Defaulted here, where Handles is a complete type that the smart pointer can delete.
Window::~Window() = default;

// Counted in pixels, which can exceed the window's own units on a high-DPI display: a window 800
// wide at double scale is 1600 here.
int Window::drawableWidth() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(sdl_->window, &width, &height);
    return width;
}

int Window::drawableHeight() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(sdl_->window, &width, &height);
    return height;
}

int Window::width() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl_->window, &width, &height);
    return width;
}

int Window::height() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl_->window, &width, &height);
    return height;
}

// Empties the queue, so several events of a kind merge into one flag. The listener gets each event
// before it is interpreted, key repeats included.
WindowEvents Window::PollEvents() {
    WindowEvents events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (listener_) listener_(event);
        switch (event.type) {
        case SDL_QUIT: events.quit = true; break;
        case SDL_APP_WILLENTERBACKGROUND: events.focusLost = true; break;
        case SDL_KEYDOWN:
            // Leaves the switch, not the loop. Without it, holding F11 would keep flipping
            // fullscreen.
            if (event.key.repeat) break;
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) events.togglePause = true;
            if (event.key.keysym.sym == SDLK_F11) ToggleFullscreen();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED: events.focusLost = true; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: events.resized = true; break;
            default: break;
            }
            break;
        default: break;
        }
    }
    return events;
}

// With a null event SDL leaves the arriving event in the queue, so the next PollEvents still sees
// it.
void Window::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(sdl_->window); }

void Window::ToggleFullscreen() {
    // The desktop flag includes SDL's plain fullscreen bit, so the test holds for either
    // fullscreen mode.
    bool fullscreen = (SDL_GetWindowFlags(sdl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(sdl_->window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Needs a current context; a string GL does not return shows as "?".
std::string Window::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(name ? name : "?") + ", " + (version ? version : "?");
}

}  // namespace platform
