#pragma once
// Helpers for the interface's tests: an engine on the build's real assets, canvases and elements.

#include "platform/app/Engine.h"
#include "platform/app/Screen.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasService.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace ui_test {

using namespace platform;

inline EngineSettings BuildAssets() {
    EngineSettings settings;
    settings.assetRoot = AssetRoot(MEDEVAC_BUILD_ASSETS);
    return settings;
}

// A root canvas object for a screen of `screen` pixels, laid out at the reference size by default.
inline Canvas* AddCanvas(Vector2 referenceResolution = {1080, 1920}) {
    GameObject* object = GameObject::Create("Canvas");
    object->AddComponent<RectTransform>();
    Canvas* canvas = object->AddComponent<Canvas>();
    canvas->referenceResolution = referenceResolution;
    return canvas;
}

// A new element under `parent` with its anchors (both at `anchor`), pivot, size and anchored position.
inline RectTransform* AddElement(const char* name, Transform* parent, Vector2 size, Vector2 position = {0, 0},
                                 Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* object = GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace ui_test
