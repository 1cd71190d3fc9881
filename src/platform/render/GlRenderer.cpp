/*
 * Draws a frame in passes from one shared buffer of instances: the shadow map, the opaque
 * surfaces, the sky, then the see-through surfaces. Create builds the programs and fixed GL
 * objects; meshes and textures are copied to the GPU when a batch first needs them, cached by
 * handle index and swept now and then. Draw fixes the frame's size and restarts the draw count,
 * DrawOverlay adds the interface on top, and ReadPixels fetches the result, so they are called in
 * that order. Everything here, destruction included, needs the GL context current.
 */
#include "platform/render/GlRenderer.h"

#include "platform/assets/Texture.h"
#include "platform/render/FlatVertices.h"
#include "platform/render/GlOverlay.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Mesh.h"
#include "platform/render/ShadowView.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <unordered_map>

namespace platform {

namespace {

// Six attributes of four floats each, 6 times 16 bytes. DrawBatches steps through an instance in
// whole Vector4s, so a field added to DrawInstance needs a matching change there and in the
// shaders.
static_assert(sizeof(DrawInstance) == 96, "the instance attributes expect 96 tightly packed bytes");

// Locations 0 and 1 hold the mesh's own position and uv, 2 to 7 the instance's six vectors, and
// the face normal comes after them at 8. The vertex shaders must declare the same numbers.
constexpr GLuint FirstInstanceAttribute = 2;
constexpr GLuint InstanceAttributes = 6;  // four model columns, the colour, the texture placement
constexpr GLuint FaceNormalAttribute = FirstInstanceAttribute + InstanceAttributes;
// Ten seconds at 60 frames a second; until then the GPU copies of destroyed objects stay
// allocated.
constexpr uint64_t SweepEveryFrames = 600;
constexpr GLuint64 LongestFrameWaitNs = 1'000'000'000;
// The sky's grid: fine enough that its colour, interpolated between the corners, shows no seams.
constexpr int SkyColumns = 8;
constexpr int SkyRows = 24;
// Software GL (llvmpipe) bins a whole pass on the calling thread and shades it on its own threads only once
// it is flushed, so a frame's main pass would be binned while they sit idle. Flushing it every so many
// triangles lets them shade the first part while the rest is binned. A tiling GPU would store and reload
// its tiles at every flush, so only software GL is flushed this way.
constexpr uint32_t SoftwareFlushTriangles = 8000;

// glGetString gives null when no context is current, which counts as not software.
bool IsSoftwareGl() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name && std::string_view(name).find("llvmpipe") != std::string_view::npos;
}

// `defines` are lines such as "#define TEXTURED\n" that pick a variant of the source.
GLuint Compile(GLenum stage, bool es, const char* defines, const char* body, std::string& error) {
    // The three parts are joined in order, so the defines stand ahead of the body that tests them.
    // On failure the shader is deleted, the error is set and 0 comes back, a name GL never gives
    // to a shader.
    GLuint shader = glCreateShader(stage);
    const char* parts[] = {gl::ShaderHeader(es), defines, body};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("a shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(bool es, const char* vertexBody, const char* fragmentBody, std::string& error, const char* defines = "") {
    GLuint vertex = Compile(GL_VERTEX_SHADER, es, defines, vertexBody, error);
    // The fragment stage is skipped once the vertex stage has failed, so the error keeps the first
    // message. A fragment failure still has the vertex shader to delete.
    GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, es, defines, fragmentBody, error) : 0;
    if (!fragment) {
        if (vertex) glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // A shader attached to a program is only marked for deletion here; GL frees it together with
    // the program, so no one has to keep its name.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("a shader program does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void SetColor(GLint location, const Color& color) { glUniform3f(location, color.r, color.g, color.b); }

// One variant of the surface shader and the places of its uniforms (-1 where the variant has none).
struct SurfaceProgram {
    // Has no destructor of its own: Resources deletes the program.
    GLuint program = 0;
    GLint viewProjection = -1, shadowMatrix = -1, lightDirection = -1, lightColor = -1, ambientColor = -1,
          shadowStrength = -1, fogColor = -1, fogRange = -1;

    bool Link(bool es, const char* defines, std::string& error) {
        // The qualifier is needed, since the plain name would find this member instead of the free
        // function.
        program = platform::Link(es, gl::SurfaceVertexShader, gl::SurfaceFragmentShader, error, defines);
        if (!program) return false;
        viewProjection = glGetUniformLocation(program, "uViewProjection");
        shadowMatrix = glGetUniformLocation(program, "uShadowMatrix");
        lightDirection = glGetUniformLocation(program, "uLightDirection");
        lightColor = glGetUniformLocation(program, "uLightColor");
        ambientColor = glGetUniformLocation(program, "uAmbientColor");
        shadowStrength = glGetUniformLocation(program, "uShadowStrength");
        fogColor = glGetUniformLocation(program, "uFogColor");
        fogRange = glGetUniformLocation(program, "uFogRange");
        glUseProgram(program);
        // Sampler units are stored in the program, so setting them once is enough. Draw keeps to
        // the same numbers: surface textures on unit 0, the shadow map on unit 1. A variant
        // without one of the samplers gives location -1, which GL ignores.
        glUniform1i(glGetUniformLocation(program, "uMainTex"), 0);
        glUniform1i(glGetUniformLocation(program, "uShadowMap"), 1);
        return true;
    }
};

// The variants by look: untextured or textured, lit or unlit.
size_t SurfaceVariant(const DrawLook& look) { return (look.texture ? 1u : 0u) + (look.unlit ? 2u : 0u); }
constexpr const char* SurfaceDefines[] = {"", "#define TEXTURED\n", "#define UNLIT\n",
                                          "#define TEXTURED\n#define UNLIT\n"};

// The GPU copy of one mesh. The handle and version say which state of which mesh was uploaded
// last; MeshFor uploads again when either differs.
struct GpuMesh {
    Handle handle;
    uint64_t version = 0;
    GLuint vertexArray = 0, vertices = 0, indices = 0;
    std::vector<std::pair<uint32_t, uint32_t>> subMeshes;  // first index and count of each
};

struct GpuTexture {
    Handle handle;
    GLuint texture = 0;
};

}  // namespace

// Owns every GL object of the renderer. Names start at 0, which the delete calls ignore, so it can
// be destroyed after Create has stopped halfway.
struct GlRenderer::Resources {
    std::array<SurfaceProgram, std::size(SurfaceDefines)> surfaces;
    GLuint depth = 0, sky = 0;
    GLint depthViewProjection = -1;
    GLint skyInverseViewProjection = -1, skyColor = -1, skyHorizon = -1;

    GLuint emptyVertexArray = 0;
    GLuint instanceBuffer = 0;
    GLuint whiteTexture = 0;
    GLuint shadowFrame = 0, shadowMap = 0;
    // Set by KeepOneFrameInFlight, null until the first frame.
    GLsync frameBeforeLast = nullptr;  // passed once the GPU has drawn the frame before the last one
    uint32_t flushEveryTriangles = 0;  // none: the main pass is flushed once, with the frame

    std::unordered_map<uint32_t, GpuMesh> meshes;
    std::unordered_map<uint32_t, GpuTexture> textures;
    uint64_t frames = 0;
    std::unique_ptr<GlOverlay> overlay;

    // The overlay is not released here: its own destructor runs after this body, as members are
    // destroyed last.
    ~Resources() {
        if (frameBeforeLast) glDeleteSync(frameBeforeLast);
        for (auto& [index, mesh] : meshes) {
            glDeleteVertexArrays(1, &mesh.vertexArray);
            glDeleteBuffers(1, &mesh.vertices);
            glDeleteBuffers(1, &mesh.indices);
        }
        for (auto& [index, texture] : textures) glDeleteTextures(1, &texture.texture);
        GLuint textureNames[] = {whiteTexture, shadowMap};
        glDeleteTextures(2, textureNames);
        glDeleteFramebuffers(1, &shadowFrame);
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteVertexArrays(1, &emptyVertexArray);
        for (const SurfaceProgram& surface : surfaces) glDeleteProgram(surface.program);
        glDeleteProgram(depth);
        glDeleteProgram(sky);
    }

    // Returns the mesh's GPU copy, uploading it first if it is new or changed. An index taken over
    // by another mesh keeps its GL objects and only gets new contents. The reference survives
    // later insertions, as an unordered_map does not move its elements, but not a Sweep that
    // erases the entry.
    const GpuMesh& MeshFor(const Mesh& mesh) {
        GpuMesh& gpu = meshes[mesh.handle().index];
        if (gpu.handle == mesh.handle() && gpu.version == mesh.version()) return gpu;
        if (!gpu.vertexArray) {
            glGenVertexArrays(1, &gpu.vertexArray);
            glGenBuffers(1, &gpu.vertices);
            glGenBuffers(1, &gpu.indices);
            glBindVertexArray(gpu.vertexArray);
            glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
            constexpr GLsizei stride = FlatVertices::FloatsPerVertex * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            glEnableVertexAttribArray(1);
            // Offsets are in floats from the start of a vertex: position at 0, uv at 3 (byte 12),
            // face normal at 5 (byte 20). MakeFlatVertices has to write them in this order.
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(FaceNormalAttribute);
            glVertexAttribPointer(FaceNormalAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(5 * sizeof(float)));
            for (GLuint i = 0; i < InstanceAttributes; ++i) {
                glEnableVertexAttribArray(FirstInstanceAttribute + i);
                // A divisor of 1 moves these attributes on once an instance instead of once a
                // vertex. Their pointers are left to DrawBatches, since they depend on the batch.
                glVertexAttribDivisor(FirstInstanceAttribute + i, 1);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
        }
        gpu.handle = mesh.handle();
        gpu.version = mesh.version();

        FlatVertices data = MakeFlatVertices(mesh);
        gpu.subMeshes = std::move(data.subMeshes);
        // The vertex array must be bound before the index upload below, because the element buffer
        // binding belongs to it; otherwise the indices would go into another mesh's buffer.
        glBindVertexArray(gpu.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.interleaved.size() * sizeof(float)),
                     data.interleaved.data(), GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_DYNAMIC_DRAW);
        return gpu;
    }

    // Binds to whichever texture unit is active when it has to upload, so callers select unit 0
    // first. Only the handle is compared: a texture's pixels are uploaded once for each handle.
    // Null gives white, which leaves a colour multiplied by it unchanged.
    GLuint TextureFor(const Texture* texture) {
        if (!texture) return whiteTexture;
        GpuTexture& gpu = textures[texture->handle().index];
        if (gpu.handle == texture->handle()) return gpu.texture;
        if (!gpu.texture) glGenTextures(1, &gpu.texture);
        gpu.handle = texture->handle();
        glBindTexture(GL_TEXTURE_2D, gpu.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->pixels().data());
        // The minifying filter set below reads the smaller levels, so they are rebuilt after each
        // upload.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        return gpu.texture;
    }

    // Lets go of the GPU copies of meshes and textures that no longer exist.
    void Sweep() {
        // Resolve gives null once the object is gone. Entries are judged by their stored handle,
        // so one whose index now belongs to a new object goes too, unless a lookup has already
        // refreshed it.
        std::erase_if(meshes, [](auto& entry) {
            if (Object::Resolve(entry.second.handle)) return false;
            glDeleteVertexArrays(1, &entry.second.vertexArray);
            glDeleteBuffers(1, &entry.second.vertices);
            glDeleteBuffers(1, &entry.second.indices);
            return true;
        });
        std::erase_if(textures, [](auto& entry) {
            if (Object::Resolve(entry.second.handle)) return false;
            glDeleteTextures(1, &entry.second.texture);
            return true;
        });
    }
};

GlRenderer::GlRenderer() : gl_(std::make_unique<Resources>()) {}

// Defined here because unique_ptr can only delete Resources where the type is complete.
GlRenderer::~GlRenderer() = default;

// Any failure returns null with the error set, and the renderer going out of scope releases what
// had been made. Each link is tried only if the one before succeeded, so the first message is the
// one reported.
std::unique_ptr<GlRenderer> GlRenderer::Create(bool es, std::string& error) {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    Resources& r = *renderer->gl_;
    for (size_t i = 0; i < r.surfaces.size(); ++i)
        if (!r.surfaces[i].Link(es, SurfaceDefines[i], error)) return nullptr;
    r.depth = Link(es, gl::DepthVertexShader, gl::DepthFragmentShader, error);
    r.sky = r.depth ? Link(es, gl::SkyVertexShader, gl::SkyFragmentShader, error) : 0;
    GLuint overlay = r.sky ? Link(es, gl::OverlayVertexShader, gl::OverlayFragmentShader, error) : 0;
    if (!overlay) return nullptr;
    r.overlay = std::make_unique<GlOverlay>(overlay);
    if (IsSoftwareGl()) r.flushEveryTriangles = SoftwareFlushTriangles;

    r.depthViewProjection = glGetUniformLocation(r.depth, "uViewProjection");
    r.skyInverseViewProjection = glGetUniformLocation(r.sky, "uInverseViewProjection");
    r.skyColor = glGetUniformLocation(r.sky, "uSkyColor");
    r.skyHorizon = glGetUniformLocation(r.sky, "uHorizonColor");
    glUseProgram(r.sky);
    // DrawSky's vertex count is worked out from the same two constants, so the shader and the draw
    // agree on the grid.
    glUniform2i(glGetUniformLocation(r.sky, "uGrid"), SkyColumns, SkyRows);

    // The sky has no vertex attributes, but a core profile still refuses to draw without a vertex
    // array bound.
    glGenVertexArrays(1, &r.emptyVertexArray);
    glGenBuffers(1, &r.instanceBuffer);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &r.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, r.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with a single level the texture would be
    // incomplete and sample as black instead of white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // One comparison a lookup: filtered comparisons cost a quarter of the frame under software GL.
    glGenTextures(1, &r.shadowMap);
    glBindTexture(GL_TEXTURE_2D, r.shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowMapSize, ShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of comparing a reference depth with the stored one: lit
    // when the reference is less than or equal to it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &r.shadowFrame);
    glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFrame);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, r.shadowMap, 0);
    GLenum none = GL_NONE;
    // The frame has only a depth attachment, so colour output and reading are turned off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map frame is incomplete";
        return nullptr;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return renderer;
}

// Takes effect at the next Draw. A window reported as 0 by 0 becomes 1 by 1, so the frame never
// has an empty side.
void GlRenderer::SetFrameSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

void GlRenderer::Draw(const FrameEnvironment& environment, const DrawList& drawList) {
    Resources& r = *gl_;
    drawCalls_ = 0;
    KeepOneFrameInFlight();
    if (++r.frames % SweepEveryFrames == 0) r.Sweep();

    // Filled before any pass, since the shadow and main batches both index into it. Fresh storage
    // each frame lets the GPU go on reading the last frame's instances without making this call
    // wait.
    glBindBuffer(GL_ARRAY_BUFFER, r.instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(drawList.instances.size() * sizeof(DrawInstance)),
                 drawList.instances.data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    // Less-or-equal, not less: the sky lies at the far plane and must pass against the cleared
    // depth of 1.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    if (environment.shadows) DrawShadowMap(environment, drawList);
    // Clip space of the shadow box to shadow-map coordinates, 0 to 1.
    const Matrix4 toTexture = glm::translate(Matrix4(1), Vector3(0.5f)) * glm::scale(Matrix4(1), Vector3(0.5f));
    // The scale applies first, then the shift: a clip coordinate of -1 becomes -0.5 and then 0,
    // while 1 becomes 0.5 and then 1. Without shadows the zero matrix goes with a shadow strength
    // of 0 below.
    const Matrix4 shadowMatrix = environment.shadows ? toTexture * environment.shadowViewProjection : Matrix4(0);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The size is held for the whole frame, so a SetFrameSize after this point cannot make
    // DrawOverlay or ReadPixels disagree with what was drawn.
    frameWidth_ = width_;
    frameHeight_ = height_;
    glViewport(0, 0, frameWidth_, frameHeight_);
    // glClear obeys the depth mask; with writes off the old depths would stay.
    glDepthMask(GL_TRUE);
    glClearColor(environment.background.r, environment.background.g, environment.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Matrix4 viewProjection = environment.projection * environment.view;
    // Uniforms belong to a program, so every variant gets the frame's values, whether or not a
    // batch uses it. Locations of -1 are skipped by GL without an error.
    for (const SurfaceProgram& u : r.surfaces) {
        glUseProgram(u.program);
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
        glUniform3fv(u.lightDirection, 1, glm::value_ptr(environment.lightDirection));
        SetColor(u.lightColor, environment.lightColor);
        SetColor(u.ambientColor, environment.ambientColor);
        glUniform1f(u.shadowStrength, environment.shadows ? environment.shadowStrength : 0.0f);
        SetColor(u.fogColor, environment.fogColor);
        glUniform3f(u.fogRange, environment.fogStart, environment.fogEnd, environment.fog ? 1.0f : 0.0f);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, r.shadowMap);
    // Back to unit 0 before any batch: TextureFor and DrawBatches bind on the active unit and
    // would otherwise replace the shadow map.
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    DrawBatches(drawList.batches, false, false);
    // The sky after the opaque world, at the far plane, so it is shaded only where nothing covers it.
    DrawSky(environment);
    // DrawSky leaves culling off.
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The frame stays opaque where see-through things are drawn over it, screenshots included.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are still tested against the opaque depths but write none, so one does
    // not hide another drawn after it. They blend in the order of the list.
    glDepthMask(GL_FALSE);
    DrawBatches(drawList.batches, false, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::KeepOneFrameInFlight() {
    Resources& r = *gl_;
    // The fence goes in ahead of this frame's commands, so it passes when the last frame is done.
    // The one waited for was placed a frame earlier: at the start of frame 5 that is the end of
    // frame 3, leaving only frame 4 in flight.
    GLsync lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (r.frameBeforeLast) {
        // The flush bit makes sure the fence reaches the GPU, or the wait might never end by
        // itself. After a second the frame goes ahead anyway.
        glClientWaitSync(r.frameBeforeLast, GL_SYNC_FLUSH_COMMANDS_BIT, LongestFrameWaitNs);
        glDeleteSync(r.frameBeforeLast);
    }
    r.frameBeforeLast = lastFrame;
}

void GlRenderer::DrawOverlay(const OverlayList& overlay) {
    Resources& r = *gl_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameWidth_, frameHeight_);
    // Overlay textures share the cache with the surfaces, so a texture used by both is uploaded
    // once.
    drawCalls_ += r.overlay->Draw(overlay, [&r](const Texture* texture) { return r.TextureFor(texture); });
}

void GlRenderer::DrawShadowMap(const FrameEnvironment& environment, const DrawList& drawList) {
    Resources& r = *gl_;
    glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFrame);
    glViewport(0, 0, ShadowMapSize, ShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Closed shapes cast with their faces turned away from the sun, which lie behind the lit faces, so those
    // never shadow themselves; a one-sided ground casts nothing, as nothing is under it to shadow.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, by twice the polygon's slope plus four of the
    // smallest depth steps, so rounding does not make a surface shadow itself. It is turned off
    // again below, or the main pass would be shifted too.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(r.depth);
    glUniformMatrix4fv(r.depthViewProjection, 1, GL_FALSE, glm::value_ptr(environment.shadowViewProjection));
    DrawBatches(drawList.shadowBatches, true, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::DrawSky(const FrameEnvironment& environment) {
    Resources& r = *gl_;
    glUseProgram(r.sky);
    Matrix4 inverse = glm::inverse(environment.projection * environment.view);
    glUniformMatrix4fv(r.skyInverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    SetColor(r.skyColor, environment.background);
    // With fog on, the horizon takes the fog's colour, so distant fogged surfaces fade into it;
    // otherwise the sky is one flat colour.
    SetColor(r.skyHorizon, environment.fog ? environment.fogColor : environment.background);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(r.emptyVertexArray);
    // Two triangles, six vertices, for each cell: 8 times 24 times 6 is 1152 vertices, placed by
    // the vertex shader from their numbers alone.
    glDrawArrays(GL_TRIANGLES, 0, SkyColumns * SkyRows * 6);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

// Draws the batches whose transparency matches and passes over the rest, so Draw can walk one list
// twice. The caller sets depth, blending and culling; in the shadow pass it also binds the
// program, and textures are left alone.
void GlRenderer::DrawBatches(const std::vector<DrawBatch>& list, bool shadowPass, bool transparent) {
    Resources& r = *gl_;
    // The shadow pass is flushed as a whole when the main pass starts, which waits for it.
    const uint32_t flushEvery = shadowPass ? 0 : r.flushEveryTriangles;
    uint32_t unflushed = 0;
    for (const DrawBatch& batch : list) {
        const DrawLook& look = batch.look;
        if (look.transparent != transparent) continue;
        const GpuMesh& mesh = r.MeshFor(*look.mesh);
        auto [firstIndex, indexCount] = mesh.subMeshes[static_cast<size_t>(look.subMesh)];
        if (indexCount == 0) continue;
        // Meshes wind their fronts clockwise; a mirroring model turns that around.
        glFrontFace(look.mirrored ? GL_CCW : GL_CW);
        if (!shadowPass) {
            glUseProgram(r.surfaces[SurfaceVariant(look)].program);
            glBindTexture(GL_TEXTURE_2D, r.TextureFor(look.texture));
        }
        glBindVertexArray(mesh.vertexArray);
        // glVertexAttribPointer records the buffer bound at that moment, and MeshFor may have
        // bound a mesh's own.
        glBindBuffer(GL_ARRAY_BUFFER, r.instanceBuffer);
        // Pointing the attributes at the batch's first instance stands in for a base instance in
        // the draw call. For a batch starting at instance 10 the base is byte 960, and its colour,
        // vector 4, lies at 960 + 64 = 1024.
        const size_t base = batch.first * sizeof(DrawInstance);
        for (GLuint i = 0; i < InstanceAttributes; ++i)
            glVertexAttribPointer(FirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  reinterpret_cast<const void*>(base + i * sizeof(Vector4)));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(firstIndex * sizeof(uint32_t)),
                                static_cast<GLsizei>(batch.count));
        ++drawCalls_;
        // Counts triangles over all instances: 300 indices drawn 50 times add 100 times 50 = 5000,
        // so a second such batch reaches 10000, passes the limit of 8000 and flushes.
        unflushed += indexCount / 3 * batch.count;
        if (flushEvery && unflushed >= flushEvery) {
            glFlush();
            unflushed = 0;
        }
    }
}

// Returns tightly packed RGBA rows, top row first. GL's rows start at the bottom, so they are
// copied in reverse: of three rows, output row 0 comes from row 2. The call waits for the GPU to
// finish the frame.
std::vector<uint8_t> GlRenderer::ReadPixels() {
    const size_t row = static_cast<size_t>(frameWidth_) * 4;
    const auto rows = static_cast<size_t>(frameHeight_);
    std::vector<uint8_t> bottomUp(row * rows);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frameWidth_, frameHeight_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    for (size_t y = 0; y < rows; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((rows - 1 - y) * row), row,
                    topDown.begin() + static_cast<std::ptrdiff_t>(y * row));
    return topDown;
}

}  // namespace platform
