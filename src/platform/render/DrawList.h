#pragma once
// One frame's drawing, built on the CPU: every visible sub-mesh as an instance (its world matrix, colour and
// texture placement), sorted into batches that share a mesh, a sub-mesh, a texture and a winding (mirrored
// models apart), so that each batch is one instanced draw. Opaque batches come first, see-through ones after them;
// opaque things that reach farther than they are away, such as the ground, come after the other opaque ones,
// so that what stands on them hides their fragments before those are shaded. The shadow casters inside
// the sun's shadow box whose shadows can fall into view get batches of their own, which may hold objects
// the camera does not see. Within a batch, opaque instances run near to far (so hidden fragments are
// rejected early), see-through ones far to near. Besides mesh renderers, instance sources (particles, text
// labels) add instances of their own making, which may be unlit: drawn in their own colour, untouched by
// the sun and the shadows, fogged like the rest.
// A mesh renderer whose mesh has a coarser version draws that one where it covers less than LowDetailBelow of
// the screen's height, and that version's own coarser one below LowerDetailStep of that, and so on; it casts
// its shadow the same way by its share of the shadow map's height. What counts is the size its facets show
// at: the thickness of a long thin shape, such as a limb, not its length. A long course and a tall stack of
// soldiers stay cheap without a visible change.

#include "platform/math/Math.h"
#include "platform/render/Bounds.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

class Mesh;
class MeshRenderer;
class Texture;

struct DrawInstance {
    Matrix4 model;
    Color color;
    Vector4 textureTransform;  // scale in x and y, offset in z and w
};

// What a batch shares: the mesh and sub-mesh, the texture, and how it is shaded.
struct DrawLook {
    const Mesh* mesh;
    int subMesh;
    const Texture* texture;  // null: plain white
    bool transparent;
    bool unlit;
    bool mirrored = false;  // set by the list: the model turns the mesh inside out, so its winding flips
};

struct DrawBatch {
    DrawLook look;
    uint32_t first;  // into DrawList::instances
    uint32_t count;
};

// The view, the sun, ambient light and fog of a frame.
struct FrameEnvironment {
    Matrix4 view{1};
    Matrix4 projection{1};
    Vector3 cameraPosition{0, 0, 0};
    Vector3 cameraForward{0, 0, 1};
    Color background{0, 0, 0, 1};
    Vector3 lightDirection{0, -1, 0};  // the way the light travels
    Color lightColor{0, 0, 0, 1};      // colour times intensity; black without a light
    bool shadows = false;
    float shadowStrength = 0;
    float shadowDistance = 40;
    Matrix4 shadowViewProjection{1};  // see ShadowView.h
    Color ambientColor{1, 1, 1, 1};
    bool fog = false;
    Color fogColor{1, 1, 1, 1};
    float fogStart = 0;
    float fogEnd = 1;
};

class DrawList {
public:
    static constexpr float LowDetailBelow = 0.03f;
    static constexpr float LowerDetailStep = 0.4f;

    // Starts a list for the view volume of `viewProjection` and, when there is one, the shadow box of
    // `shadowViewProjection`.
    void Begin(const Matrix4& viewProjection, const Matrix4* shadowViewProjection = nullptr);
    // Adds the renderers whose bounds meet the view volume, and the opaque shadow casters whose bounds meet
    // the shadow box and whose shadows can fall into the view volume.
    void Add(const std::vector<MeshRenderer*>& renderers);
    // Adds one instance whose world-space bounds are `bounds`, if they meet the view volume (or, for an
    // opaque instance that casts shadows, the shadow box with its shadow falling into view).
    void Add(const DrawLook& look, const DrawInstance& instance, const Bounds& bounds, bool castsShadow = false);
    // Sorts what was added into batches.
    void Finish();

    std::vector<DrawInstance> instances;
    std::vector<DrawBatch> batches;
    std::vector<DrawBatch> shadowBatches;
    size_t culledCount = 0;  // renderers and source instances neither seen nor casting a shadow into view

private:
    // Sorted on `order`: from the top bit down, see-through or not, backdrop or not (opaque backdrops are
    // drawn after the rest, so that depth testing rejects their hidden fragments before they are shaded),
    // the rank of its look among the frame's looks, and its depth (distance along the view, for near-to-far
    // order; far-to-near when see-through), so that one integer compare orders two.
    struct Item {
        uint64_t order;
        uint32_t look;      // into looks_
        uint32_t instance;  // into unsorted_
    };
    struct Visibility {
        bool seen;
        bool casts;     // a shadow into view
        bool backdrop;  // reaches farther than it is away, like the ground: much of the view behind the rest
        float depth;    // along the view
    };
    Visibility Classify(const Bounds& box, bool castsShadow) const;
    // An instance seen with `look` and, where it casts a shadow, drawn into the shadow map with `castMesh`.
    void Push(DrawLook look, const Mesh* castMesh, const DrawInstance& instance, const Visibility& visibility);
    // The place of `look` in looks_, added there when new.
    uint32_t LookIndex(const DrawLook& look);
    // Sorts `items` into batches appended to `out`, their instances appended to `instances`.
    void Batch(std::vector<Item>& items, std::vector<DrawBatch>& out);

    Matrix4 viewProjection_{1};
    std::array<Vector4, 6> viewPlanes_{};
    float viewScale_ = 1;
    float shadowScale_ = 0;
    std::array<Vector4, 6> shadowPlanes_{};
    Vector3 shadowSweep_{0};  // from a caster along the light, as far as the shadow box reaches
    bool shadows_ = false;
    std::vector<DrawLook> looks_;  // each look of this frame once
    std::vector<uint64_t> lookRanks_;  // by look, shifted above an item's depth
    uint32_t lastLook_ = 0;
    std::vector<Item> items_;
    std::vector<Item> shadowItems_;
    std::vector<DrawInstance> unsorted_;
};

}  // namespace platform
