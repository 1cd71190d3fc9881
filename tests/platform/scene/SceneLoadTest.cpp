/*
 * Checks which objects outlive a scene load or unload, and in what order the old and new ones get
 * their callbacks. The fixture installs a loader that notes the scene's name and puts one Level
 * object with a Probe into the new scene. Probes write their callbacks into a shared list, which
 * the tests clear after setup and then compare as a whole, so a missing, extra or misplaced
 * callback fails. A load between frames tears the old scene down before the loader runs, while a
 * load during a frame hides the old objects at once and destroys them at the frame's end.
 */
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/scene/Probe.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using probe::Probe;
using probe::ProbeEvents;

class SceneLoading : public testing::Test {
protected:
    Engine engine;
    ProbeEvents events;
    std::vector<std::string> loaded;

    void SetUp() override {
        // Runs inside LoadScene, so Level's OnCreate and OnEnable are noted before that call
        // returns.
        engine.world().SetSceneLoader([this](const std::string& name, World&, Scene& scene) {
            // Also the guard for the tests that load from a repeated callback: a non-empty list
            // means the load has happened.
            loaded.push_back(name);
            GameObject* level = engine.world().CreateObject("Level", &scene);
            level->AddComponent<Probe>();
            // LoadScene passes this on as its own result, which the first test expects to be true.
            return true;
        });
    }
};

TEST_F(SceneLoading, SurvivorsStayAndEverythingElseIsDestroyed) {
    Probe* player = probe::AddProbe("Player");
    Probe* camera = probe::AddProbe("Camera", player->gameObject());
    Probe* crate = probe::AddProbe("Crate");
    Probe* hiddenCrate = probe::AddProbe("HiddenCrate", crate->gameObject());
    hiddenCrate->gameObject()->SetActive(false);
    // Camera is not marked itself; it survives as a child of Player.
    DontDestroyOnLoad(player->gameObject());
    Ref<GameObject> crateRef = crate->gameObject();
    // A full frame first, so the load meets objects that have already started.
    engine.RunFrame(1.0f / 60);
    events.Clear();

    EXPECT_TRUE(engine.world().LoadScene("Level2"));

    EXPECT_EQ(std::vector<std::string>{"Level2"}, loaded);
    EXPECT_EQ("Level2", engine.world().activeScene().name());
    // The Ref turns false once its object is gone, where the raw crate pointer could no longer be
    // used.
    EXPECT_FALSE(crateRef);
    EXPECT_EQ(player->gameObject(), GameObject::Find("Player"));
    EXPECT_EQ(camera->gameObject(), GameObject::Find("Player/Camera"));
    EXPECT_EQ(&engine.world().persistentScene(), camera->gameObject()->scene());
    ASSERT_NE(nullptr, GameObject::Find("Level"));
    EXPECT_EQ(nullptr, GameObject::Find("Crate"));
    // HiddenCrate was switched off before the load, so it gets OnDestroy without an OnDisable. The
    // parent goes before its child, and both go before Level is created.
    EXPECT_EQ((std::vector<std::string>{"Crate.OnDisable", "Crate.OnDestroy", "HiddenCrate.OnDestroy",
                                        "Level.OnCreate", "Level.OnEnable"}),
              *events);

    // The survivors go on running.
    events.Clear();
    engine.RunFrame(0.01f);
    EXPECT_EQ((std::vector<std::string>{"Player.Update", "Camera.Update", "Level.Update"}),
              Probe::EventsOf("Update"));
}

TEST_F(SceneLoading, LoadingFromAStageHookTearsTheOldSceneDownAtTheEndOfTheFrame) {
    Probe* old = probe::AddProbe("Old");
    Ref<GameObject> oldRef = old->gameObject();
    bool goneAtOnce = false, keptUntilTheEnd = false;
    size_t objects = engine.world().objectCount();
    // Input comes before the update stages, so Level still gets Start, Update and LateUpdate in
    // this very frame. Old is loaded away before its first Start, which leaves it just OnDisable
    // and OnDestroy.
    engine.AddStageHook(FrameStage::Input, [&] {
        // The hook runs again in later frames; without this check it would load again each time.
        if (!loaded.empty()) return;
        engine.world().LoadScene("Level2");
        // Must be read inside the hook: after RunFrame the object would be gone either way and the
        // early effect could not be told apart.
        goneAtOnce = !oldRef;
        keptUntilTheEnd = engine.world().objectCount() == objects + 1;  // the old object is still held
    });
    events.Clear();
    engine.RunFrame(0.01f);
    EXPECT_TRUE(goneAtOnce);
    EXPECT_TRUE(keptUntilTheEnd);
    EXPECT_EQ((std::vector<std::string>{"Level.OnCreate", "Level.OnEnable", "Level.Start", "Level.Update",
                                        "Level.LateUpdate", "Old.OnDisable", "Old.OnDestroy"}),
              *events);
}

TEST_F(SceneLoading, ARootThatDestroysAnotherRootWhileItGoesIsSafe) {
    Probe* first = probe::AddProbe("First");
    Probe* second = probe::AddProbe("Second");
    Probe* third = probe::AddProbe("Third");
    // Second and Third are still waiting for their turn when First goes, so the teardown meets one
    // root that is already destroyed and one with a Destroy request pending.
    first->react = [&](Probe&, std::string_view callback) {
        if (callback != "OnDestroy") return;
        DestroyImmediate(second->gameObject());
        Destroy(third->gameObject());
    };
    events.Clear();
    engine.world().LoadScene("Level2");
    EXPECT_EQ((std::vector<std::string>{"First.OnDestroy", "Second.OnDestroy", "Third.OnDestroy"}),
              Probe::EventsOf("OnDestroy"));
    // Gives the pending Destroy of Third a frame to take effect; the count staying at 3 shows that
    // no object gets OnDestroy twice.
    engine.RunFrame(0.01f);
    EXPECT_EQ(3u, Probe::EventsOf("OnDestroy").size());
    EXPECT_EQ(1u, engine.world().objectCount());  // the new level
}

TEST_F(SceneLoading, SurvivalGoesWithTheWholeTreeAndWithCopiesMadeUnderIt) {
    Probe* hud = probe::AddProbe("Hud");
    Probe* label = probe::AddProbe("Label", hud->gameObject());
    DontDestroyOnLoad(label->gameObject());  // marks its root
    // Made after the marking, so the copy has to pick up survival from the tree it is put into.
    GameObject* copy = Instantiate(label->gameObject(), hud->transform());
    engine.world().LoadScene("Level2");
    EXPECT_TRUE(Ref<GameObject>(copy));
    EXPECT_EQ(&engine.world().persistentScene(), copy->scene());
    EXPECT_EQ(hud->gameObject(), GameObject::Find("Hud"));
    // Label and its copy.
    EXPECT_EQ(2u, hud->transform()->childCount());
}

TEST_F(SceneLoading, AnExtraSceneCanBeUnloadedButTheMainOnesCannot) {
    Scene& extra = engine.world().CreateScene("Extra", true);
    GameObject* inExtra = engine.world().CreateObject("InExtra", &extra);
    inExtra->AddComponent<Probe>();
    Probe* inMain = probe::AddProbe("InMain");
    EXPECT_EQ(inExtra, GameObject::Find("InExtra"));
    events.Clear();

    // Called between frames, so the callbacks are already in the list on the next line.
    engine.world().UnloadScene(extra);
    EXPECT_EQ((std::vector<std::string>{"InExtra.OnDisable", "InExtra.OnDestroy"}), *events);
    EXPECT_EQ(nullptr, GameObject::Find("InExtra"));
    // The active and the persistent scene are left.
    EXPECT_EQ(2u, engine.world().liveScenes().size());

    LogCapture log;
    // Both calls are refused with one log line apiece, and InMain goes on as before.
    engine.world().UnloadScene(engine.world().activeScene());
    engine.world().UnloadScene(engine.world().persistentScene());
    EXPECT_EQ(2u, log.lines().size());
    EXPECT_TRUE(inMain->isActiveAndEnabled());
}

TEST_F(SceneLoading, WithoutALoaderTheSceneStaysEmptyWithAWarning) {
    engine.world().SetSceneLoader(nullptr);
    probe::AddProbe("Crate");
    LogCapture log;
    // The old scene is emptied even though nothing can fill the new one: Crate is gone from the
    // roots and the call reports false.
    EXPECT_FALSE(engine.world().LoadScene("Nowhere"));
    EXPECT_TRUE(engine.world().activeScene().roots().empty());
    // Fatal on a mismatch, because the next line reads the first entry.
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_EQ(LogLevel::Warning, log.lines()[0].level);
}

TEST_F(SceneLoading, LoadingFromInsideAnUpdateIsSafeForTheCallerAndTheRest) {
    Probe* loader = probe::AddProbe("Loader");
    Probe* later = probe::AddProbe("Later");
    Ref<GameObject> laterRef = later->gameObject();
    bool oldSceneGoneAtOnce = false;
    // Loader's Update runs before Later has had its turn, so Later appears in the list with
    // neither Start nor Update.
    loader->react = [&](Probe& self, std::string_view callback) {
        if (callback != "Update" || !loaded.empty()) return;
        engine.world().LoadScene("Level2");
        oldSceneGoneAtOnce = !laterRef && GameObject::Find("Loader") == nullptr && GameObject::Find("Level");
        // Writes to the Probe after its scene was replaced. This relies on the old objects being
        // held until the end of the frame.
        self.number = 1;  // the caller is still there to finish its callback
    };
    events.Clear();
    engine.RunFrame(0.01f);

    EXPECT_TRUE(oldSceneGoneAtOnce);
    EXPECT_EQ(std::vector<std::string>{"Level2"}, loaded);
    // Nothing of the old scene runs after the load; it is torn down at the end of the frame, and the new
    // scene starts in the next one.
    EXPECT_EQ((std::vector<std::string>{"Loader.Start", "Loader.Update", "Level.OnCreate", "Level.OnEnable",
                                        "Loader.OnDisable", "Loader.OnDestroy", "Later.OnDisable",
                                        "Later.OnDestroy"}),
              *events);
    events.Clear();
    // Two frames of 0.01 s add up to the first FixedUpdate; the earlier tests with a single such
    // frame list none.
    engine.RunFrame(0.01f);
    EXPECT_EQ(
        (std::vector<std::string>{"Level.Start", "Level.FixedUpdate", "Level.Update", "Level.LateUpdate"}),
        *events);
}

}  // namespace
}  // namespace platform
