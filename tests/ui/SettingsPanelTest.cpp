// The settings on the run's screen: the gear opens the panel without starting the race, each switch is
// stored and applied the moment it is pressed and shows its state, the panel closes three ways, and with
// haptics off no vibration reaches the bridge.

#include "OverlayFixture.h"

#include "core/Settings.h"
#include "effects/Vibrator.h"
#include "platform/audio/Audio.h"
#include "platform/device/RecordingAndroidBridge.h"
#include "ui/SettingsPanel.h"

#include <string>

namespace game::testing {
namespace {

// Drives the settings panel by taps on the overlay and reads the outcome back from outside it: the
// sprite on a switch, the number in the preferences, the state of the audio, or the calls recorded
// by a bridge. The helpers look their objects up again on each call, so no test holds a reference
// across a change of overlay. A test that needs a stored value writes it before ShowFirstLevel.
class SettingsPanelTest : public OverlayFixture {
protected:
    static SettingsPanel& Panel() {
        return Required(Required(TheGame().main_ui.get()).GetComponentInChildren<SettingsPanel>());
    }
    static platform::Transform& SwitchOf(const std::string& row) {
        // The search starts at the row because the child has the same name, "Switch", in each of
        // them.
        return Required(TransformExtensions::GetChildByName(&Piece(row), "Switch"));
    }
    // The state shown is told by the sprite's name alone, "switch_on" or "switch_off",
    // independently of what is stored.
    static std::string Shows(const std::string& row) {
        return Required(Required(SwitchOf(row).gameObject()->GetComponent<platform::Image>()).sprite.get()).name();
    }
    static platform::Audio& Audio() { return platform::Audio::Current(); }
};

TEST_F(SettingsPanelTest, TheGearOpensThePanelAndNoTapOnItStartsTheRace) {
    ShowFirstLevel();
    EXPECT_FALSE(Shown("SettingsPanel"));
    Tap(Piece("SettingsButton"));
    EXPECT_TRUE(Shown("SettingsPanel"));
    EXPECT_TRUE(Panel().isOpen);
    for (const char* row : {"Haptics", "Sound", "Music"}) EXPECT_EQ(Shows(row), "switch_on") << row;
    Tap(Piece("Title"));  // the board holds its taps
    EXPECT_TRUE(Shown("SettingsPanel"));
    EXPECT_EQ(TheGame().gameStatus, GameStatus::WAITIING);

    Tap({270, 900});  // below the board: the backdrop closes the panel, and the race still waits
    EXPECT_FALSE(Shown("SettingsPanel"));
    EXPECT_EQ(TheGame().gameStatus, GameStatus::WAITIING);
    // Starting the race here shows that it was only waiting, so the WAITIING checks above do not
    // pass merely because the game is stuck.
    StartRace();
    EXPECT_EQ(TheGame().gameStatus, GameStatus::GAMING);
}

TEST_F(SettingsPanelTest, ASwitchIsStoredAndAppliedTheMomentItIsPressed) {
    ShowFirstLevel();
    Tap(Piece("SettingsButton"));
    struct Case {
        const char* row;
        std::string_view key;
        bool (platform::Audio::*applied)() const;  // null: read at every pulse
    };
    for (const Case& row : {Case{"Sound", Settings::SoundKey, &platform::Audio::soundsOn},
                            Case{"Music", Settings::MusicKey, &platform::Audio::musicOn},
                            Case{"Haptics", Settings::HapticsKey, nullptr}}) {
        SCOPED_TRACE(row.row);
        Tap(SwitchOf(row.row));
        // The fallback of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(preferences.GetInt(row.key, -1), 0);
        EXPECT_EQ(Shows(row.row), "switch_off");
        if (row.applied) {
            EXPECT_FALSE((Audio().*row.applied)());
        }
        // The second tap turns the switch back on, so each case starts with its switch on and
        // leaves it that way.
        Tap(SwitchOf(row.row));
        EXPECT_EQ(preferences.GetInt(row.key, -1), 1);
        EXPECT_EQ(Shows(row.row), "switch_on");
        if (row.applied) {
            EXPECT_TRUE((Audio().*row.applied)());
        }
    }
    Tap(Piece("CloseButton"));
    EXPECT_FALSE(Shown("SettingsPanel"));
    Tap(Piece("SettingsButton"));
    Tap(Piece("SettingsButton"));
    EXPECT_FALSE(Shown("SettingsPanel")) << "the gear closes what it opened";
}

TEST_F(SettingsPanelTest, TheNextOverlayShowsTheStoredSwitches) {
    preferences.SetInt(Settings::MusicKey, 0);
    ShowFirstLevel();
    Tap(Piece("SettingsButton"));
    EXPECT_EQ(Shows("Music"), "switch_off");
    EXPECT_EQ(Shows("Sound"), "switch_on");
    EXPECT_FALSE(Audio().musicOn()) << "applied at the start";
}

TEST_F(SettingsPanelTest, WithHapticsOffNoVibrationReachesTheBridge) {
    platform::RecordingAndroidBridge bridge;
    // Declared after the bridge it points to, so it is destroyed first and never outlives it.
    platform::ScopedDevice withBridge({nullptr, nullptr, &bridge});
    ShowFirstLevel();
    Data().SetVibrator(0.5f);
    EXPECT_EQ(bridge.calls().size(), 4u) << "the tool, the activity, the pulse and the tool let go";
    Tap(Piece("SettingsButton"));
    Tap(SwitchOf("Haptics"));
    // Both ways to a pulse are tried, through Data() and directly on Vibrator; the count must stay
    // at the 4 calls of the first pulse.
    Data().SetVibrator(0.5f);
    Vibrator::SetVibrator(1);
    EXPECT_EQ(bridge.calls().size(), 4u);
}

}  // namespace
}  // namespace game::testing
