/*
 * Finds the gear button, the panel and the switch rows by name, then wires their clicks to
 * opening, closing and flipping. The search in OnCreate settles complete_; Start, Open and Close
 * return at once without it, so past that check they use the pieces without testing them again.
 * Whether a switch is on is kept in Settings and not here: the rows only draw it, at Start, at
 * each opening and after a flip.
 */
#include "ui/SettingsPanel.h"

#include "core/ResManager.h"
#include "effects/Sounds.h"
#include "platform/scene/ComponentRegistry.h"
#include "ui/OverlayPieces.h"

#include <string_view>

PLATFORM_REGISTER_COMPONENT(game::SettingsPanel)

namespace game {

namespace {

std::string_view RowName(Settings::Switch which) {
    switch (which) {
    case Settings::Switch::Haptics: return "Haptics";
    case Settings::Switch::Sound: return "Sound";
    case Settings::Switch::Music: return "Music";
    }
    return "Haptics";
}

}  // namespace

void SettingsPanel::OnCreate() {
    OverlayPieces pieces(*transform());
    gearButton = pieces.Find<platform::Button>("SettingsButton");
    panel = pieces.Find<platform::Button>("SettingsPanel");
    platform::Transform* board = panel ? panel->transform() : nullptr;
    closeButton = pieces.Find<platform::Button>(board, "CloseButton");
    for (Row& row : rows_) {
        auto* line = pieces.Find<platform::Transform>(board, RowName(row.which));
        row.button = pieces.Find<platform::Button>(line, "Switch");
        row.image = pieces.Find<platform::Image>(line, "Switch");
    }
    complete_ = pieces.complete();
    // This checks the panel alone, so it is hidden even when another piece is missing; Start then
    // leaves the gear button without a handler.
    if (panel) panel->gameObject()->SetActive(false);
}

void SettingsPanel::Start() {
    if (!complete_) return;
    gearClicks_ = gearButton->clicks().Subscribe(
        [this] {
            Sounds::Play(Sounds::Button);
            isOpen ? Close() : Open();
        },
        this);
    auto close = [this] {
        Sounds::Play(Sounds::Button);
        Close();
    };
    closeClicks_ = closeButton->clicks().Subscribe(close, this);
    backdropClicks_ = panel->clicks().Subscribe(close, this);
    for (Row& row : rows_) {
        row.clicks = row.button->clicks().Subscribe([this, which = row.which] { Flip(which); }, this);
        Show(row);
    }
}

void SettingsPanel::Open() {
    if (!complete_) return;
    for (const Row& row : rows_) Show(row);  // another overlay may have changed them
    panel->gameObject()->SetActive(true);
    isOpen = true;
}

void SettingsPanel::Close() {
    if (!complete_) return;
    panel->gameObject()->SetActive(false);
    isOpen = false;
}

void SettingsPanel::Flip(Settings::Switch which) {
    Settings::Set(which, !Settings::IsOn(which));
    // After the switch, so that switching sound on clicks and switching it off does not.
    Sounds::Play(Sounds::Button);
    // Flip is public and does not stop at a missing piece: the setting is still stored, but no row
    // is drawn, as its image may not have been found.
    for (const Row& row : rows_)
        if (row.which == which && complete_) Show(row);
}

void SettingsPanel::Show(const Row& row) {
    ResManager* resources = ResManager::Instance();
    // Without a resource manager the row keeps the sprite it had.
    if (!resources) return;
    row.image->sprite = resources->LoadSprite("ui", Settings::IsOn(row.which) ? "switch_on" : "switch_off", true);
}

void SettingsPanel::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("gearButton", gearButton);
    visitor.Field("panel", panel);
    visitor.Field("closeButton", closeButton);
    visitor.Field("isOpen", isOpen);
}

}  // namespace game
