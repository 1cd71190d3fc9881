#pragma once
// The settings on the run's screen: a gear button that opens a panel with the haptics, sound and music
// switches and a button that closes it. A switch pressed is stored and applied at once, and shows its new
// state. It sits on the overlay's "Settings" piece, which holds "SettingsButton" and the hidden
// "SettingsPanel"; the panel holds a row per switch ("Haptics", "Sound", "Music", each with a "Switch"
// button) and "CloseButton". The panel and its board are buttons too, so that while it is open no finger
// reaches the steering. A piece missing is reported, and the settings stay closed.

#include "core/Settings.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventStream.h"
#include "platform/ui/Image.h"

#include <array>

namespace game {

class SettingsPanel final : public platform::Behaviour {
    PLATFORM_COMPONENT(SettingsPanel)

public:
    platform::Ref<platform::Button> gearButton;   // "SettingsButton": opens the panel, or closes it
    platform::Ref<platform::Button> panel;        // "SettingsPanel": a press on its backdrop closes it
    platform::Ref<platform::Button> closeButton;  // "CloseButton"
    bool isOpen = false;

    void Open();
    void Close();
    // Switches `which` over, stores it, and shows it.
    void Flip(Settings::Switch which);

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    void Start() override;

private:
    struct Row {
        explicit Row(Settings::Switch shown) : which(shown) {}
        Settings::Switch which;
        platform::Ref<platform::Button> button;  // "Switch" under the row
        platform::Ref<platform::Image> image;    // the same object's image: "switch_on" or "switch_off"
        platform::Subscription clicks;
    };

    void Show(const Row& row);

    std::array<Row, 3> rows_{Row(Settings::Switch::Haptics), Row(Settings::Switch::Sound), Row(Settings::Switch::Music)};
    bool complete_ = false;
    platform::Subscription gearClicks_;
    platform::Subscription closeClicks_;
    platform::Subscription backdropClicks_;
};

}  // namespace game
