#pragma once
// The sun's view for the shadow map: an orthographic box `FrameEnvironment::shadowDistance` across,
// centred half that distance ahead of the camera and moved in whole shadow-map texels, so that shadow
// edges do not crawl as the camera moves.

#include "platform/render/DrawList.h"

namespace platform {

inline constexpr int ShadowMapSize = 1024;

// World to the box's clip space, -1 to 1 on every axis.
Matrix4 ShadowViewProjection(const FrameEnvironment& environment);

}  // namespace platform
