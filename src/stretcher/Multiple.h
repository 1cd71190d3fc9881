#pragma once
// The finish row: the platforms under its descendant "multiply", each labelled "X" and its multiplier
// (X1.0, X1.1 ... X4.0 along the row) and painted in its colour on the first frame.

#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

#include <string>
#include <vector>

namespace game {

class Multiple final : public platform::Behaviour {
    PLATFORM_COMPONENT(Multiple)

public:
    // The platforms, in row order.
    std::vector<platform::Ref<platform::Transform>> mults;
    // The platforms' colours, by platform: red, green, blue and alpha of each in turn.
    std::vector<float> colors;

    // "X" and the multiplier's shortest decimal text, always with a decimal point: 1.1 gives X1.1, 2 X2.0.
    static std::string LabelText(float mult);
    // The colour of platform i: the last one given for a platform past the end of `colors`, and white when
    // none is given.
    platform::Color ColorAt(size_t i) const;

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    // Labels, multipliers and colours. A row longer than the multiplier table carries its last multiplier on.
    void Start() override;
};

}  // namespace game
