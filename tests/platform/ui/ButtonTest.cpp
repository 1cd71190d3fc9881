// Buttons under scripted fingers in the real frame loop: what makes a click, what stops one, and the click
// streams that callers subscribe to and dispose of.

#include "UiFixture.h"
#include "platform/app/Log.h"
#include "platform/input/QueuedFingers.h"
#include "platform/input/TouchInput.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

#include <functional>
#include <stdexcept>

namespace ui_test {
namespace {

// An empty component that serves as the owner of a subscription, so that destroying its object can
// end the subscription.
class Listener final : public Behaviour {
    PLATFORM_COMPONENT(Listener)
};

// On the 540 x 960 screen the canvas is scaled by 0.5: the 400 x 200 button in its middle covers the
// pixels from (170, 430) to (370, 530), from the top-left.
constexpr Vector2 OnTheButton{270, 480};
// Still on the screen, but left of and above the button.
constexpr Vector2 OffTheButton{60, 100};

// Public, so that the cases of the table below can arrange the scene.
class ButtonTest : public ::testing::Test {
public:
    // The canvas comes first because the button is parented to it. TouchInput takes ownership of
    // the finger source, and `fingers` is a plain pointer to it for scripting touches. The
    // Subscription is kept in a member because one that is dropped gets no further clicks.
    ButtonTest() {
        canvas = AddCanvas();
        fingers = &TouchInput::Current().AddSource(std::make_unique<QueuedFingers>());
        buttonRect = AddElement("Button", canvas->transform(), {400, 200});
        buttonRect->gameObject()->AddComponent<Image>();
        button = buttonRect->gameObject()->AddComponent<Button>();
        subscription = button->clicks().Subscribe([this] { ++clicks; });
    }

    // 1080 x 1920 canvas units cover the whole screen at scale 0.5. Parented to the canvas after
    // the button, the panel lies over it; parented to the button, it acts as a part of it, and
    // taps on it still click.
    Image* AddPanel(const char* name, Transform* parent) {
        RectTransform* panel = AddElement(name, parent, {1080, 1920});
        return panel->gameObject()->AddComponent<Image>();
    }

    // Spreads the tap over two frames, the press in one and the lift in the next. Release takes no
    // position, hence the Move just before it: the finger lifts at `up`.
    void Tap(Vector2 down, Vector2 up, int64_t contact = 1) {
        fingers->Press({0, contact}, down);
        engine.RunFrame(1.0f / 60);
        fingers->Move({0, contact}, up);
        fingers->Release({0, contact});
        engine.RunFrame(1.0f / 60);
    }

    // Members are destroyed in reverse order, so `subscription` goes first, while the engine still
    // stands.
    Engine engine;
    Canvas* canvas = nullptr;
    QueuedFingers* fingers = nullptr;
    RectTransform* buttonRect = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    Subscription subscription;
};

// An empty `arrange` leaves the scene as the constructor built it. It takes the fixture as an
// argument because the table of cases exists before the scene of any test does.
struct TapCase {
    const char* name;
    std::function<void(ButtonTest&)> arrange;
    Vector2 down, up;
    int clicks;
};

class Taps : public ButtonTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(Taps, ClickTheButtonOnlyWhenTheyShould) {
    const TapCase& c = GetParam();
    if (c.arrange) c.arrange(*this);
    Tap(c.down, c.up);
    EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Taps,
    ::testing::Values(
        TapCase{"DownAndUpOnIt", nullptr, OnTheButton, OnTheButton, 1},
        TapCase{"DownOnItUpOffIt", nullptr, OnTheButton, OffTheButton, 0},
        TapCase{"DownOffItUpOnIt", nullptr, OffTheButton, OnTheButton, 0},
        TapCase{"NotInteractable", [](ButtonTest& scene) { scene.button->interactable = false; }, OnTheButton,
                OnTheButton, 0},
        TapCase{"Disabled", [](ButtonTest& scene) { scene.button->SetEnabled(false); }, OnTheButton,
                OnTheButton, 0},
        TapCase{"Hidden", [](ButtonTest& scene) { scene.button->gameObject()->SetActive(false); },
                OnTheButton, OnTheButton, 0},
        TapCase{"InAGroupThatIsNotInteractable",
                [](ButtonTest& scene) {
                    // The group sits on the canvas object, above the button in the hierarchy, so
                    // the button has to respect its ancestors' groups as well as its own flag.
                    scene.canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
                },
                OnTheButton, OnTheButton, 0},
        TapCase{"UnderAPanel", [](ButtonTest& scene) { scene.AddPanel("Panel", scene.canvas->transform()); },
                OnTheButton, OnTheButton, 0},
        TapCase{"UnderAPanelThatIsNoTarget",
                [](ButtonTest& scene) {
                    scene.AddPanel("Panel", scene.canvas->transform())->raycastTarget = false;
                },
                OnTheButton, OnTheButton, 1},
        TapCase{"UnderAGroupThatLetsFingersThrough",
                [](ButtonTest& scene) {
                    // The panel's image keeps its raycastTarget setting here; the group on the
                    // same object is what lets the finger past.
                    scene.AddPanel("Panel", scene.canvas->transform())
                        ->gameObject()
                        ->AddComponent<CanvasGroup>()
                        ->blocksRaycasts = false;
                },
                OnTheButton, OnTheButton, 1},
        TapCase{"OnItsOwnLabel",
                [](ButtonTest& scene) { scene.AddPanel("Label", scene.buttonRect->transform()); },
                OnTheButton, OnTheButton, 1},
        TapCase{"ShrunkToNothing",
                [](ButtonTest& scene) {
                    // The rect collapses to a single point, which leaves no area to hit.
                    scene.buttonRect->transform()->SetLocalScale({0, 0, 1});
                },
                OnTheButton, OnTheButton, 0}),
    [](const ::testing::TestParamInfo<TapCase>& tap) { return std::string(tap.param.name); });

// A click on the interface does not swallow the touch: whoever listens to the raw finger events
// still gets one down and one up.
TEST_F(ButtonTest, AFingerOnAButtonIsStillReportedToTheTouchInput) {
    int downs = 0, ups = 0;
    FingerSubscription down =
        TouchInput::Current().Subscribe(FingerEvent::Down, [&](const Finger&) { ++downs; });
    FingerSubscription up = TouchInput::Current().Subscribe(FingerEvent::Up, [&](const Finger&) { ++ups; });
    Tap(OnTheButton, OnTheButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

// Three ways for a subscription to end before the tap: Dispose, leaving its scope, and the
// destruction of its owner. `owned` is itself still alive during the tap, so nothing but the
// owner's end can silence it. The fixture's own count of 1 shows that the click did happen.
TEST_F(ButtonTest, DisposedAndOwnerlessSubscriptionsGetNoClicks) {
    int disposedClicks = 0, droppedClicks = 0, ownedClicks = 0;
    Subscription disposed = button->clicks().Subscribe([&] { ++disposedClicks; });
    {
        Subscription dropped = button->clicks().Subscribe([&] { ++droppedClicks; });
    }
    GameObject* owner = GameObject::Create("Owner");
    Subscription owned = button->clicks().Subscribe([&] { ++ownedClicks; }, owner->AddComponent<Listener>());
    disposed.Dispose();
    DestroyImmediate(owner);

    Tap(OnTheButton, OnTheButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(disposedClicks, 0);
    EXPECT_EQ(droppedClicks, 0);
    EXPECT_EQ(ownedClicks, 0);
}

struct Switch {
    const char* name;
    std::function<void(Button&)> turnOff;
};

class SwitchedOffByItsHandler : public ButtonTest, public ::testing::WithParamInterface<Switch> {};

// The first click's handler turns the button off while the second finger's release belongs to the
// same frame. The button's state must therefore be checked again for each click, not once per
// frame.
TEST_P(SwitchedOffByItsHandler, TwoTapsInOneFrameClickOnce) {
    int handled = 0;
    subscription = button->clicks().Subscribe([&] {
        ++handled;
        GetParam().turnOff(*button);
    });
    // Both fingers touch and leave between two frames.
    fingers->Press({0, 1}, OnTheButton);
    // A different contact number makes this a second finger, and at (290, 480) it is still on the
    // button.
    fingers->Press({0, 2}, OnTheButton + Vector2(20, 0));
    fingers->Release({0, 1});
    fingers->Release({0, 2});
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(handled, 1);
    // A later tap in frames of its own must find the button off as well.
    Tap(OnTheButton, OnTheButton);
    EXPECT_EQ(handled, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchedOffByItsHandler,
    ::testing::Values(Switch{"Disabled", [](Button& b) { b.SetEnabled(false); }},
                      Switch{"NotInteractable", [](Button& b) { b.interactable = false; }},
                      Switch{"Hidden", [](Button& b) { b.gameObject()->SetActive(false); }}),
    [](const ::testing::TestParamInfo<Switch>& way) { return std::string(way.param.name); });

TEST_F(ButtonTest, AHandlerThatDisposesALaterOneStopsItEvenForThisClick) {
    int later = 0;
    Subscription second;
    // `second` is captured by reference and filled in on the next line, so this handler is
    // subscribed ahead of the one it disposes. Delivery has to notice a subscription that ends
    // partway through a click.
    Subscription first = button->clicks().Subscribe([&] { second.Dispose(); });
    second = button->clicks().Subscribe([&] { ++later; });
    Tap(OnTheButton, OnTheButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(later, 0);
}

TEST_F(ButtonTest, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    GameObject* owner = GameObject::Create("Settle");
    int after = 0;
    // Subscribed before `next`, so the exception must be caught around this one handler for
    // `after` to reach 1. The warning names the owner's object, here 'Settle', along with the
    // exception's text.
    Subscription throwing = button->clicks().Subscribe([] { throw std::runtime_error("no level"); },
                                                       owner->AddComponent<Listener>());
    Subscription next = button->clicks().Subscribe([&] { ++after; });
    Tap(OnTheButton, OnTheButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "exception in an event handler of 'Settle': no level"));
}

}  // namespace
}  // namespace ui_test
