#include "platform/render/GlShaders.h"

namespace platform::gl {

const char* ShaderHeader(bool es) {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
              : "#version 330 core\n";
}

// Per vertex: position, texture coordinates and, on the triangle's last vertex, its face normal. Per
// instance: the model matrix in four columns, the colour and the texture placement (scale, offset).
// Surfaces are flat-shaded, so sunlight and ambient light are worked out per vertex and passed flat: the
// whole triangle takes its last vertex's light. Fog grows with the depth along the view, which, unlike the
// distance to the camera, interpolates exactly across a triangle, so it is worked out per vertex too; so is
// the point in the shadow map, whose projection is orthographic. Built in variants, since under software
// GL even a branch that is never taken costs: TEXTURED samples the main texture, UNLIT keeps the colour (no
// sun, no shadow).
const char* const SurfaceVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aTextureTransform;
layout(location = 8) in vec3 aFaceNormal;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec3 uFogRange;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientColor;
#ifdef TEXTURED
out vec2 vUV;
#endif
flat out vec4 vColor;
out float vFog;
#ifndef UNLIT
flat out vec3 vAmbient;
flat out vec3 vSun;
flat out float vFacing;
out vec3 vShadow;
#endif
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
#ifdef TEXTURED
    vUV = aUV * aTextureTransform.xy + aTextureTransform.zw;
#endif
    vColor = aColor;
    gl_Position = uViewProjection * world;
    vFog = (gl_Position.w - uFogRange.x) / (uFogRange.y - uFogRange.x);
#ifndef UNLIT
    // Normals turn with the inverse transpose of the model matrix: its cofactors, up to a factor that the
    // normalising drops but for its sign.
    vec3 x = aModel0.xyz, y = aModel1.xyz, z = aModel2.xyz;
    mat3 cofactors = mat3(cross(y, z), cross(z, x), cross(x, y));
    vec3 normal = normalize(cofactors * aFaceNormal) * sign(dot(x, cofactors[0]));
    vFacing = max(dot(normal, -uLightDirection), 0.0);
    // Sky light from above, a little less from below, for the bright look.
    vAmbient = uAmbientColor * (0.8 + 0.2 * normal.y);
    vSun = uLightColor * vFacing;
    vShadow = (uShadowMatrix * world).xyz;
#endif
}
)";

const char* const SurfaceFragmentShader = R"(
#ifdef TEXTURED
in vec2 vUV;
uniform sampler2D uMainTex;
#endif
flat in vec4 vColor;
in float vFog;
#ifndef UNLIT
flat in vec3 vAmbient;
flat in vec3 vSun;
flat in float vFacing;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
#endif
uniform vec3 uFogColor;
uniform vec3 uFogRange;
layout(location = 0) out vec4 fragColor;

void main() {
    vec4 albedo = vColor;
#ifdef TEXTURED
    albedo *= texture(uMainTex, vec2(vUV.x, 1.0 - vUV.y));
#endif
    float fog = uFogRange.z * clamp(vFog, 0.0, 1.0);
#ifdef UNLIT
    fragColor = vec4(mix(albedo.rgb, uFogColor, fog), albedo.a);
#else
    // 1 in full light, down to 1 - uShadowStrength in shadow; only faces that the sun reaches, inside the
    // shadow box, look the shadow map up.
    float light = 1.0;
    vec3 shadowPoint = vShadow;
    if (vFacing > 0.0 && uShadowStrength > 0.0 && all(greaterThan(shadowPoint, vec3(0.0))) &&
        all(lessThan(shadowPoint, vec3(1.0)))) {
        shadowPoint.z -= 0.0015 + 0.003 * (1.0 - vFacing);
        light = mix(1.0, texture(uShadowMap, shadowPoint), uShadowStrength);
    }
    vec3 colour = albedo.rgb * (vAmbient + vSun * light);
    fragColor = vec4(mix(colour, uFogColor, fog), albedo.a);
#endif
}
)";

const char* const DepthVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    // Two matrix-vector products, not a matrix product per vertex.
    gl_Position = uViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

const char* const DepthFragmentShader = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A grid of SkyColumns x SkyRows cells over the screen at the far plane; the colour runs from the horizon
// (fog) colour up to the sky colour with the height of the view direction. It is worked out at the grid's
// corners and interpolated, which under software GL costs far less than per pixel and looks the same.
const char* const SkyVertexShader = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform ivec2 uGrid;
out vec3 vColor;
const ivec2 corners[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
void main() {
    int cell = gl_VertexID / 6;
    ivec2 point = ivec2(cell % uGrid.x, cell / uGrid.x) + corners[gl_VertexID % 6];
    vec2 clip = vec2(point) / vec2(uGrid) * 2.0 - 1.0;
    vec4 near = uInverseViewProjection * vec4(clip, -1.0, 1.0);
    vec4 far = uInverseViewProjection * vec4(clip, 1.0, 1.0);
    float height = smoothstep(0.0, 0.35, normalize(far.xyz / far.w - near.xyz / near.w).y);
    vColor = mix(uHorizonColor, uSkyColor, height);
    gl_Position = vec4(clip, 1.0, 1.0);
}
)";

const char* const SkyFragmentShader = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The interface: quads in screen pixels, y up, each vertex with its texture point and tint.
const char* const OverlayVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const OverlayFragmentShader = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUV); }
)";

}  // namespace platform::gl
