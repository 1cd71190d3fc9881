/*
 * Collects the platforms at creation and dresses them in Start. One index picks the label, the
 * multiplier and the colour, so the order of the children decides what each platform is worth. The
 * value stored in the Estrade is the one Bed later records for the level. A platform lacking a
 * label, an Estrade or a renderer misses just that part.
 */
#include "stretcher/Multiple.h"

#include "core/Cfg.h"
#include "core/ResManager.h"
#include "core/TransformExtensions.h"
#include "platform/app/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "stretcher/Estrade.h"

#include <algorithm>
#include <charconv>

PLATFORM_REGISTER_COMPONENT(game::Multiple)

namespace game {

namespace {

constexpr size_t ColorChannels = 4;
constexpr size_t MaterialSlots = 4;

}  // namespace

std::string Multiple::LabelText(float mult) {
    char digits[32];
    // to_chars writes no terminating zero, so the text is appended by its end pointer. For 2 it
    // writes just "2", which is why the point is added afterwards.
    auto end = std::to_chars(digits, digits + sizeof digits, mult).ptr;
    std::string text = "X";
    text.append(digits, end);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

platform::Color Multiple::ColorAt(size_t i) const {
    // Whole division ignores an incomplete colour at the end: 10 floats make 2 colours.
    size_t given = colors.size() / ColorChannels;
    // Must come before given - 1, which would wrap round to a huge index for an unsigned 0.
    if (given == 0) return {};
    // With 8 floats and i = 5 the index is held at 1, so the colour starts at float 4.
    const float* c = &colors[std::min(i, given - 1) * ColorChannels];
    return {c[0], c[1], c[2], c[3]};
}

void Multiple::OnCreate() {
    platform::Transform* row = TransformExtensions::GetChildByName(transform(), "multiply");
    if (!row) {
        platform::Log::Warning("the finish row '" + gameObject()->name() + "' has no 'multiply'");
        return;
    }
    for (platform::Transform* piece : row->children()) mults.emplace_back(piece);
}

void Multiple::Start() {
    size_t given = colors.size() / ColorChannels;
    // A mismatch is only reported; the clamped indices below keep the longer row within both
    // tables.
    if (mults.size() > Cfg::mult.size() || mults.size() > given)
        platform::Log::Warning("the finish row '" + gameObject()->name() + "' has " + std::to_string(mults.size()) +
                               " platforms for " + std::to_string(Cfg::mult.size()) + " multipliers and " +
                               std::to_string(given) + " colours: the last ones carry on");
    ResManager* resources = ResManager::Instance();
    platform::Material* shared = resources ? resources->LoadAsset<platform::Material>("Materials/mult", "mult") : nullptr;
    if (!shared) platform::Log::Warning("the finish row '" + gameObject()->name() + "' has no 'Materials/mult'");
    for (size_t i = 0; i < mults.size(); ++i) {
        platform::GameObject* piece = mults[i] ? mults[i]->gameObject() : nullptr;
        if (!piece) continue;
        // The last multiplier serves all further platforms. The table must have at least one
        // entry, since size() - 1 is taken from it.
        float v = Cfg::mult[std::min(i, Cfg::mult.size() - 1)];
        if (auto* label = piece->GetComponentInChildren<platform::TextLabel>(true)) label->text = LabelText(v);
        if (auto* estrade = piece->GetComponent<Estrade>()) estrade->mult = v;
        auto* renderer = piece->GetComponentInChildren<platform::MeshRenderer>(true);
        if (!shared || !renderer) continue;
        // The colour belongs to the material, so each platform gets its own copy; colouring the
        // shared one would change every platform that uses it.
        platform::Material* paint = platform::Material::NewInstance(*shared);
        paint->color = ColorAt(i);
        // The same copy fills all the slots, so each part of the mesh drawn with one of them gets
        // the platform's colour.
        renderer->SetMaterials(std::vector<platform::Material*>(MaterialSlots, paint));
    }
}

void Multiple::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("mults", mults);
    visitor.Field("colors", colors);
}

}  // namespace game
