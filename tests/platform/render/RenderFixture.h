#pragma once
// Helpers for the renderer's tests: objects with a mesh and a material, a camera, and an offscreen display
// for the tests that draw (skipped with the reason when no GL context can be made here).

#include "platform/app/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace render_test {

using namespace platform;

inline GameObject* AddCamera(const Vector3& position, const Vector3& eulerDegrees, const Color& background) {
    GameObject* object = GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    object->transform()->SetPosition(position);
    object->transform()->SetEulerAngles(eulerDegrees);
    object->AddComponent<Camera>()->backgroundColor = background;
    return object;
}

inline GameObject* AddShape(PrimitiveType type, const Vector3& position, const Color& color) {
    GameObject* object = CreatePrimitive(type);
    object->transform()->SetPosition(position);
    object->GetComponent<MeshRenderer>()->material()->color = color;
    return object;
}

// An offscreen display of `width` x `height` pixels on the test's engine.
class DrawingTest : public testing::Test {
protected:
    void OpenDisplay(int width = 64, int height = 96, bool es = false) {
        WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.offscreen = true;
        settings.preferES = es;
        std::string error;
        display_ = Display::Open(engine_, settings, error);
        if (!display_) GTEST_SKIP() << "no GL context can be made here: " << error;
    }
    void TearDown() override { display_.reset(); }

    // The colour at column x, row y from the top, of the last frame.
    Color PixelAt(int x, int y) {
        std::vector<uint8_t> pixels = display_->renderer().ReadPixels();
        size_t at = (static_cast<size_t>(y) * static_cast<size_t>(display_->renderer().frameWidth()) +
                     static_cast<size_t>(x)) * 4;
        return {pixels[at] / 255.0f, pixels[at + 1] / 255.0f, pixels[at + 2] / 255.0f, pixels[at + 3] / 255.0f};
    }

    Engine engine_;
    std::unique_ptr<Display> display_;
};

// Every case twice: on desktop OpenGL 3.3 core and on OpenGL ES 3.0, the phone's, in a 64 x 96 display.
// Instantiate with `testing::Values(false, true), GlKindName`.
class BothGlKinds : public DrawingTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        OpenDisplay(64, 96, GetParam());
        if (IsSkipped()) return;
        if (display_->window().isES() != GetParam()) GTEST_SKIP() << "this GL has no context of that kind";
    }
};

inline std::string GlKindName(const testing::TestParamInfo<bool>& kind) { return kind.param ? "ES3" : "Core33"; }

// The plain view most drawing tests look at: no fog, so the sky is the camera's colour everywhere, and a
// camera at (0, 0, -5) looking along +Z.
inline const Color Sky{0.1f, 0.2f, 0.9f, 1};
inline RenderSettings* AddPlainView() {
    RenderSettings* settings = GameObject::Create("Settings")->AddComponent<RenderSettings>();
    settings->fog = false;
    AddCamera({0, 0, -5}, {0, 0, 0}, Sky);
    return settings;
}

inline void ExpectNear(const Color& actual, const Color& expected, float tolerance = 0.02f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

}  // namespace render_test
