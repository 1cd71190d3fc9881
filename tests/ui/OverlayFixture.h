#pragma once
// The real game with its real overlay, a finger the test moves, and the end of a run brought about between
// two frames, so that the settlement's tweens are exactly as old as the frames run since.

#include "core/GameFixture.h"
#include "core/TransformExtensions.h"
#include "platform/app/Screen.h"
#include "platform/app/Time.h"
#include "platform/input/QueuedFingers.h"
#include "platform/input/TouchInput.h"
#include "runners/PlayerCharactor.h"
#include "ui/MainUI.h"

#include <memory>
#include <string>

namespace game::testing {

class OverlayFixture : public GameFixture {
protected:
    void SetUp() override {
        fingers = &engine.service<platform::TouchInput>().AddSource(std::make_unique<platform::QueuedFingers>());
    }

    // The first scene and its first frame: the level is built and its overlay made; the overlay's own first
    // frame is the next one.
    void EnterFirstLevel() {
        LoadFirstScene();
        RunFrames(1);
    }
    // The level entered and the overlay's first frame run.
    void ShowFirstLevel() {
        EnterFirstLevel();
        RunFrames(1);
    }

    // A finger touches the middle of the screen and lifts: the race starts.
    void StartRace() { Tap({270, 480}); }
    // A finger taps the middle of an element of the overlay.
    void Tap(const platform::Transform& element) {
        platform::Vector3 middle = element.position();  // canvas world space is screen pixels, y up
        Tap({middle.x, engine.service<platform::Screen>().size().y - middle.y});
    }
    void Tap(platform::Vector2 screenPosition) {
        fingers->Press({0, 0}, screenPosition);
        fingers->Release({0, 0});
        RunFrames(1);
    }

    // The run ends, won or lost, with the multiplier of the last bed reached: the settlement starts at once.
    void EndRun(bool won, float mult) {
        Data().mult = mult;
        if (won) Runner().Win();
        TheGame().SetGameStatus(GameStatus::SETTLE);
        settledAt_ = platform::Time::time();
    }
    // Seconds of game time since the settlement started.
    double SinceSettled() const { return platform::Time::time() - settledAt_; }
    // Runs frames until `seconds` have passed since the settlement.
    void RunUntilSettledFor(double seconds) {
        while (SinceSettled() < seconds - 1e-4) RunFrames(1);
    }

    static MainUI& Overlay() { return Required(Required(TheGame().main_ui.get()).GetComponent<MainUI>()); }
    static platform::Transform& Piece(const std::string& name) {
        return Required(TransformExtensions::GetChildByName(Overlay().transform(), name));
    }
    static std::string TextOf(const std::string& name) {
        return Required(Piece(name).gameObject()->GetComponent<platform::Text>()).text;
    }
    static bool Shown(const std::string& name) { return Piece(name).gameObject()->activeInHierarchy(); }
    static PlayerCharactor& Runner() {
        return Required(Required(TheGame().players.at(0).get()).GetComponent<PlayerCharactor>());
    }

    platform::QueuedFingers* fingers = nullptr;

private:
    double settledAt_ = 0;
};

}  // namespace game::testing
