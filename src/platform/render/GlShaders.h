#pragma once
// The renderer's shader sources, written once for both GLSL 3.30 core and GLSL ES 3.00 (the phone build):
// only the version line and the precision statements differ.

namespace platform::gl {

// "#version 330 core" or "#version 300 es" with default precisions.
const char* ShaderHeader(bool es);

extern const char* const SurfaceVertexShader;
extern const char* const SurfaceFragmentShader;
extern const char* const DepthVertexShader;
extern const char* const DepthFragmentShader;
extern const char* const SkyVertexShader;
extern const char* const SkyFragmentShader;
extern const char* const OverlayVertexShader;
extern const char* const OverlayFragmentShader;

}  // namespace platform::gl
