// The effect viewer's lists, cycler and controller in the real player loop: stepping with wrap-around, one shown
// entry, names cut at the separator, copies spawned at the pointer and counted, and the orbit camera's limits, keys,
// sets, quality and speed with the real UI's toggles, slider and texts.
#include <string>
#include <vector>

#include "Game/EffectScripts/CameraShaker.h"
#include "Game/EffectScripts/EffectLists.h"
#include "Game/EffectScripts/EffectViewer.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Game/Player/Mechanics/ParticleScriptFixture.h"

namespace {

using namespace MechanicsTests;
using Game::ParticleControllerBase;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using Managed::OrvanEngine::UI::UiSlider;
using Managed::OrvanEngine::UI::UiText;
using Managed::OrvanEngine::UI::UiToggle;
using zorbel::Ref;

// Drives the effect lists, the spawner and the viewer controller through real frames, with input
// fed straight into the input manager. MakeList builds an inactive root with one particle system
// per name and then adds the list, whose items are there to read once a frame has run. MakeViewer
// builds two such lists, a camera rig and the UI around a controller, and runs the frame that
// starts it. Keys, scroll, stick, time scale and quality level are shared beyond a test, so SetUp
// notes the quality level and TearDown puts everything back.
constexpr int kLeftShift = 304;
constexpr int kMouse0 = 323;
// The keys the tests hold, released together in TearDown; a test that holds another key must add
// it here. 117 switches the UI, 111 the set and 108 the page, and 114 puts the camera targets
// back.
const int kHeldKeys[] = {kLeftShift, kMouse0, 117, 111, 108, 114};

std::string TextOf(Ref<UiText> t) { return t->get_text()->ToUtf8(); }

class EffectViewerRunTest : public ParticleScriptTest {
protected:
    // A failed ASSERT leaves a test at once, perhaps with a key down, the stick pushed or the
    // scene slowed, so the shared state is reset here and not only at the end of each test. The
    // base goes last, after the input is neutral again.
    void TearDown() override {
        for (int key : kHeldKeys) GetInputManagerPtr()->SetKeyState(key, false);
        GetInputManagerPtr()->SetScrollDelta(Vector2f(0.0f, 0.0f));
        GetInputManagerPtr()->SetJoystickAxis(1, 1, 0.0f);
        Managed::OrvanEngine::Time::set_timeScale(1.0f);
        if (QualitySettings* q = GetQualitySettingsPtr()) q->SetCurrentIndex(quality, false);
        ParticleScriptTest::TearDown();
    }
    void SetUp() override {
        ParticleScriptTest::SetUp();
        // Read before a test can change the level. Without quality settings the member keeps its
        // 0, and TearDown skips the restore by the same check.
        if (QualitySettings* q = GetQualitySettingsPtr()) quality = q->GetCurrentIndex();
    }
    static void Hold(int key, bool down) { GetInputManagerPtr()->SetKeyState(key, down); }

    // A list of type L over entries with the names, each a particle system with its controller, under one root that
    // stays inactive until the list is in place.
    template <class L>
    Ref<L> MakeList(const std::vector<const char*>& names, bool activate = true) {
        Ref<GameObject> root = Make("List");
        // Inactive until the entries hang under it, so that the list finds its children when it
        // comes alive.
        root->SetActive(false);
        for (const char* name : names) {
            Ref<System> system = MakeSystem(name);
            system->get_gameObject()->AddComponent<ParticleControllerBase>();
            system->get_transform()->SetParent(root->get_transform(), false);
        }
        Ref<L> list = root->AddComponent<L>();
        // With activate false the caller gets the list still asleep and can set its options first;
        // it must then activate the root itself.
        if (activate) root->SetActive(true);
        return list;
    }
    // Reads each entry's own flag, which does not depend on whether the list's root is active. The
    // items must have been gathered, so a frame has to run first.
    static std::vector<bool> Shown(Ref<Game::EffectList> list) {
        std::vector<bool> shown;
        for (int32_t i = 0; i < list->items->get_Count(); ++i) shown.push_back(list->items->get_Item(i)->get_gameObject()->get_activeSelf());
        return shown;
    }

    int32_t quality = 0;
};

TEST_F(EffectViewerRunTest, ListsStepWithWrapAndTheHolderShowsOneEntry) {
    Ref<Game::EffectListHolder> holder = MakeList<Game::EffectListHolder>({"A", "B", "C"});
    Frame();
    ASSERT_EQ(holder->items->get_Count(), 3);
    EXPECT_EQ(Shown(holder), (std::vector<bool>{true, false, false})) << "the first frame shows the current entry";
    struct Step {
        bool forward;
        int32_t current;
    };
    // The walk starts at 0 and crosses both ends twice: back from 0 to 2 in the first and sixth
    // steps, forward from 2 to 0 in the second and fifth. It ends on 1, the entry that gets a
    // particle below.
    const Step steps[] = {{false, 2}, {true, 0}, {true, 1}, {true, 2}, {true, 0}, {false, 2}, {false, 1}};
    for (const Step& s : steps) {
        if (s.forward)
            holder->IncrementIndex();
        else
            holder->DecrementIndex();
        // Asserted, not just expected, because the number is used as an index into the expected
        // flags right after.
        ASSERT_EQ(holder->current, s.current);
        std::vector<bool> expected(3, false);
        expected[size_t(s.current)] = true;
        EXPECT_EQ(Shown(holder), expected) << "at " << s.current;
    }
    // The plain list steps its index only; the holder counts the shown entry's particles.
    EmitAt(zorbel::Cast<System>((*holder->items->get_Item(1)->systems)[0]), Vector3{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(holder->GetCount(), 1);
    Ref<Game::EffectPreviewSpawner> spawner = MakeList<Game::EffectPreviewSpawner>({"D", "E"});
    Frame();
    spawner->DecrementIndex();
    // Back from 0 in a list of two wraps to 1, so the index did move although both entries stay
    // hidden.
    EXPECT_EQ(spawner->current, 1);
    EXPECT_EQ(Shown(spawner), (std::vector<bool>{false, false})) << "stepping a spawner shows nothing";
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(EffectViewerRunTest, EffectNamesDropTheirLeadingPartsInsideTheLiterals) {
    struct Case {
        const char* name;
        int32_t skip;
        bool strip;
        const char* shown;
        bool warns;
    };
    // skip is the number of separators to cut past. In the first name the four after FX, Set, A
    // and 01 go, which leaves Fire. With a skip of 0, or with strip off, the name stays whole and
    // no warning is due.
    const Case cases[] = {
        {"FX_Set_A_01_Fire", 4, true, "Effect 1 / 1: Fire", false},
        {"One_Two_Three", 2, true, "Effect 1 / 1: Three", false},
        {"Plain", 2, true, "Effect 1 / 1: Plain", true},
        // One separator too few: the second search fails, so the whole name shows.
        {"One_Two", 2, true, "Effect 1 / 1: One_Two", true},
        {"One_Two", 0, true, "Effect 1 / 1: One_Two", false},
        {"One_Two_Three", 2, false, "Effect 1 / 1: One_Two_Three", false},
    };
    for (const Case& c : cases) {
        Ref<Game::EffectList> list = MakeList<Game::EffectList>({c.name});
        list->nameSkipCount = c.skip;
        Frame();
        // Taken after the frame, so only what GetEffectName itself logs counts towards the
        // warning.
        const size_t before = SuiteLog().Count();
        EXPECT_EQ(list->GetEffectName(c.strip)->ToUtf8(), c.shown) << c.name;
        EXPECT_EQ(SuiteLog().Count() > before, c.warns) << c.name;
    }
    // Extra entries come after the gathered ones; without deactivation the entries stay as they are.
    Ref<Game::EffectList> list = MakeList<Game::EffectList>({"A_x", "B_y"}, false);
    Ref<System> extra = MakeSystem("C_z");
    list->extraItems = Managed::System::Array<Ref<ParticleControllerBase>>::New(1);
    (*list->extraItems)[0] = extra->get_gameObject()->AddComponent<ParticleControllerBase>();
    list->deactivateOnInit = false;
    list->get_gameObject()->SetActive(true);
    Frame();
    ASSERT_EQ(list->items->get_Count(), 3);
    list->nameSkipCount = 1;
    // Set directly, without stepping. Index 2 is the extra entry, behind the two children, and is
    // shown as 3 because the text counts from one; one skipped separator turns C_z into z.
    list->current = 2;
    EXPECT_EQ(list->GetEffectName(true)->ToUtf8(), "Effect 3 / 3: z");
    EXPECT_EQ(Shown(list), (std::vector<bool>{true, true, true}));
}

// The camera ray through the pointer places the copy on what it hits within the depth; through the ignore-raycast
// layer or past the depth it lands on the pointer's world point. Copies that went away leave the count.
TEST_F(EffectViewerRunTest, SpawnedCopiesLandUnderThePointerAndAreCounted) {
    MainCamera();
    Ref<Game::EffectPreviewSpawner> spawner = MakeList<Game::EffectPreviewSpawner>({"Spark"});
    // Called before the list has had a frame. The count is still 0 after that frame, so the early
    // request is dropped and not kept for later.
    spawner->SpawnAt(ScreenOf(0.0f, 0.0f), 5.0f);
    Frame();
    EXPECT_EQ(spawner->spawned->get_Count(), 0) << "nothing before the list starts";
    Ref<GameObject> wall = Make("Wall");
    // The camera stands at z -10, so the near side of the sphere, at -7.5, lies 2.5 in front of it
    // and well within the depth of 5 used below.
    wall->get_transform()->set_position(Vector3{0.0f, 0.0f, -7.0f});
    wall->AddComponent<Managed::OrvanEngine::SphereCollider>();
    struct Case {
        int layer;
        bool blocked;
        Vector2 world;
        int spawnedAfter;
        Vector3 at;
    };
    // A ray that hits the wall puts the copy on its surface at -7.5. On layer 2 the ray passes
    // through, and at (8, 3) it misses, so both copies land at -10 + 5 = -5. The blocked call adds
    // nothing and the count stays at 3.
    const Case cases[] = {
        {0, false, {0.0f, 0.0f}, 1, {0.0f, 0.0f, -7.5f}},
        {2, false, {0.0f, 0.0f}, 2, {0.0f, 0.0f, -5.0f}},
        {0, false, {8.0f, 3.0f}, 3, {8.0f, 3.0f, -5.0f}},
        {0, true, {0.0f, 0.0f}, 3, {}},
    };
    for (const Case& c : cases) {
        wall->set_layer(c.layer);
        spawner->set_SpawnBlocked(c.blocked);
        spawner->SpawnAt(ScreenOf(c.world.x, c.world.y), 5.0f);
        ASSERT_EQ(spawner->spawned->get_Count(), c.spawnedAfter);
        // A blocked call makes no copy, and the last item would be the one from the row before.
        if (c.blocked) continue;
        Ref<ParticleControllerBase> copy = spawner->spawned->get_Item(c.spawnedAfter - 1);
        ExpectNear(copy->get_transform()->get_position(), c.at, 1e-3f, "copy " + std::to_string(c.spawnedAfter));
        EXPECT_TRUE(copy->get_gameObject()->get_activeSelf());
        // Copies hang under the spawner next to its own entry, which is why the child count at the
        // end can tell whether they are gone.
        EXPECT_EQ(copy->get_transform()->get_parent().Get(), spawner->get_transform().Get());
    }
    Frame();
    for (int i = 0; i < 3; ++i)
        EmitAt(zorbel::Cast<System>((*spawner->spawned->get_Item(i)->systems)[0]), Vector3{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(spawner->GetCount(), 3);
    // No frame runs between this and the counts, so GetCount has to cope with a destroyed copy
    // still in the list.
    Managed::OrvanEngine::Object::DestroyImmediate(spawner->spawned->get_Item(1)->get_gameObject());
    EXPECT_EQ(spawner->GetCount(), 2);
    EXPECT_EQ(spawner->spawned->get_Count(), 2) << "the gone copy left the list";
    spawner->ClearSpawned();
    // The frame lets the removed copies leave the hierarchy before the children are counted.
    Frame();
    EXPECT_EQ(spawner->spawned->get_Count(), 0);
    EXPECT_EQ(spawner->get_transform()->get_childCount(), 1) << "only the entry is left";
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Adds a complete viewer scene to the list fixture; its tests look at the controller's state and
// at the objects it switches.
class EffectViewerControllerRunTest : public EffectViewerRunTest {
protected:
    // Handles to what the tests check. The two lists are kept here because they are never assigned
    // to the controller, which picks them up itself.
    struct Viewer {
        Ref<Game::EffectViewerController> controller;
        Ref<Game::EffectListHolder> holder;
        Ref<Game::EffectPreviewSpawner> spawner;
        Ref<Managed::OrvanEngine::Transform> eye;
        Ref<GameObject> panel;
    };
    template <class T>
    Ref<T> Ui(const char* name, Ref<GameObject> parent = nullptr) {
        Ref<GameObject> o = Make(name);
        if (parent) o->get_transform()->SetParent(parent->get_transform(), false);
        return o->AddComponent<T>();
    }
    // Mode 0 shows the holder's set and mode 1 the spawner's. The lists must exist before the
    // controller's first frame, since it looks them up. The viewer comes back already started,
    // with the time scale at the slider's 0.5 until a test or TearDown changes it.
    Viewer MakeViewer(int32_t mode, bool high) {
        MainCamera();
        Viewer v;
        v.holder = MakeList<Game::EffectListHolder>({"FX_Set_A_01_Fire", "FX_Set_A_02_Smoke"});
        v.spawner = MakeList<Game::EffectPreviewSpawner>({"FX_Set_B_01_Spark"});
        Ref<GameObject> holder = Make("Viewer");
        holder->SetActive(false);
        Ref<Game::EffectViewerController> c = holder->AddComponent<Game::EffectViewerController>();
        Ref<GameObject> pivot = Make("Pivot");
        // This pitch of 20 and the eye's z of -4 are the pose the controller records at its start
        // and returns to on a reset.
        pivot->get_transform()->set_localEulerAngles(Vector3{20.0f, 0.0f, 0.0f});
        Ref<GameObject> eye = Make("Eye");
        eye->get_transform()->SetParent(pivot->get_transform(), false);
        eye->get_transform()->set_localPosition(Vector3{0.0f, 0.0f, -4.0f});
        c->pivot = pivot->get_transform();
        c->cameraTransform = eye->get_transform();
        c->viewCamera = eye->AddComponent<Managed::OrvanEngine::Camera>();
        // The view camera is needed for its transform and its HDR flag, both of which work while
        // it is disabled; the camera from MainCamera stays the enabled one.
        c->viewCamera->set_enabled(false);
        c->pointerFollower = Ui<Game::MouseFollower>("Pointer");
        c->mode = mode;
        c->highQuality = high;
        c->holderToggle = Ui<UiToggle>("HolderToggle");
        c->spawnerToggle = Ui<UiToggle>("SpawnerToggle");
        c->qualityToggle = Ui<UiToggle>("QualityToggle");
        Ref<GameObject> toggles = Make("PageToggles");
        // Only the root is handed over, and the controller fills pageToggles from its children.
        // Toggle j belongs to page j, so there must be as many toggles as pages, in the same
        // order.
        c->pageToggleRoot = toggles->get_transform();
        c->pages = Managed::System::Array<Ref<GameObject>>::New(3);
        for (int j = 0; j < 3; ++j) {
            Ui<UiToggle>("PageToggle", toggles);
            (*c->pages)[j] = Make("Page");
        }
        c->uiRoot = Make("UiRoot");
        c->countLabel = Ui<UiText>("Count");
        c->nameLabel = Ui<UiText>("Name");
        v.panel = Make("SpawnerPanel");
        c->spawnerPanel = v.panel->get_transform();
        c->speedSlider = Ui<UiSlider>("Speed");
        // The limit is raised first, as a slider keeps its value within its range and a test later
        // sets 1.25. The 0.5 must be in place before activation, because the controller applies it
        // to the time scale when it starts.
        c->speedSlider->SetHighValue(2.0f);
        c->speedSlider->SetValue(0.5f);
        c->speedLabel = Ui<UiText>("SpeedLabel");
        // Only the first of the two slots is filled, so applying the quality also meets a null
        // entry.
        c->qualityBehaviours = Managed::System::Array<Ref<Managed::OrvanEngine::Behaviour>>::New(2);
        (*c->qualityBehaviours)[0] = Ui<Game::AutoRotate>("Extra");
        holder->SetActive(true);
        Frame();
        v.controller = c;
        v.eye = eye->get_transform();
        return v;
    }
};

TEST_F(EffectViewerControllerRunTest, StartShowsTheModesSetAndFollowsQualityAndSpeed) {
    for (int32_t mode : {0, 1}) {
        for (bool high : {true, false}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + (high ? " high" : " low"));
            Viewer v = MakeViewer(mode, high);
            Ref<Game::EffectViewerController> c = v.controller;
            // Holds in both modes: the controller finds the holder's set even when it starts by
            // hiding it.
            EXPECT_EQ(c->holderSet.Get(), v.holder.Get());
            EXPECT_EQ(v.holder->get_gameObject()->get_activeSelf(), mode == 0);
            EXPECT_EQ(v.spawner->get_gameObject()->get_activeSelf(), mode == 1);
            EXPECT_EQ(v.panel->get_activeSelf(), mode == 1);
            EXPECT_EQ(c->holderToggle->SwitchedOn(), mode == 0);
            EXPECT_EQ(c->spawnerToggle->SwitchedOn(), mode == 1);
            EXPECT_EQ(TextOf(c->nameLabel), mode == 0 ? "Effect 1 / 2: Fire" : "Effect 1 / 1: Spark");
            EXPECT_EQ(c->qualityToggle->SwitchedOn(), high);
            EXPECT_EQ(c->viewCamera->get_allowHDR(), high);
            EXPECT_EQ(c->pointerFollower->get_gameObject()->get_activeSelf(), high);
            EXPECT_EQ((*c->qualityBehaviours)[0]->get_enabled(), high);
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ((*c->pages)[j]->get_activeSelf(), j == 1);
                EXPECT_EQ((*c->pageToggles)[j]->SwitchedOn(), j == 1);
            }
            // From the second round on the time scale was left at 1.25 by the round before, so 0.5
            // can only come from the new controller reading its slider.
            EXPECT_FLOAT_EQ(Managed::OrvanEngine::Time::get_timeScale(), 0.5f);
            EXPECT_EQ(TextOf(c->speedLabel), "0.50");
            // No frame follows, so the time scale and the label must change within the slider's
            // own event.
            c->speedSlider->SetValue(1.25f);
            EXPECT_FLOAT_EQ(Managed::OrvanEngine::Time::get_timeScale(), 1.25f);
            EXPECT_EQ(TextOf(c->speedLabel), "1.25");
            c->UpdateCountLabel();
            EXPECT_EQ(TextOf(c->countLabel), "Particles: 0");
            // Removes the controller before the next round builds another, so that two never act
            // on the same input and time scale.
            Managed::OrvanEngine::Object::DestroyImmediate(c->get_gameObject());
        }
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// A pushed stick turns the target angles until the pitch limits; with Left Shift they zoom until -1 and -6.3; R puts
// the targets back; the keys U, O and L switch the UI, the set and the page.
TEST_F(EffectViewerControllerRunTest, KeysOrbitZoomWithinLimitsAndSwitchTheView) {
    Viewer v = MakeViewer(0, false);
    Ref<Game::EffectViewerController> c = v.controller;
    EXPECT_FLOAT_EQ(c->initialAngles.x, 20.0f);
    EXPECT_FLOAT_EQ(c->initialPosition.z, -4.0f);
    // Each push starts where the last one ended, so the expected values build up: the pitch goes
    // to 60 and then -8 while the zoom keeps its -4, and with Shift the zoom goes to -1 and then
    // -6.3 while the pitch keeps its -8. The order of the rows therefore matters.
    struct Push {
        float stick;
        bool shift;
        float pitch;
        float zoom;
    };
    // The stick's vertical axis reads inverted: pushing it to -1 reads +1 on axis B.
    const Push pushes[] = {{-1.0f, false, 60.0f, -4.0f}, {1.0f, false, -8.0f, -4.0f},
                           {-1.0f, true, -8.0f, -1.0f},  {1.0f, true, -8.0f, -6.3f}};
    for (const Push& h : pushes) {
        Hold(kLeftShift, h.shift);
        GetInputManagerPtr()->SetJoystickAxis(1, 1, h.stick);
        // Long enough for the target to reach its limit and press against it. The frames after the
        // release show that the target stays there, and give the smoothed camera time to catch up.
        Frames(90);
        GetInputManagerPtr()->SetJoystickAxis(1, 1, 0.0f);
        Frames(30);
        EXPECT_FLOAT_EQ(c->targetAngles.x, h.pitch) << h.stick << (h.shift ? " with shift" : "");
        EXPECT_FLOAT_EQ(c->targetPosition.z, h.zoom) << h.stick << (h.shift ? " with shift" : "");
    }
    Hold(kLeftShift, false);
    // The smoothed camera has settled on its targets and looks at the look target.
    EXPECT_NEAR(v.eye->get_localPosition().z, -6.3f, 1e-2f);
    // Angles read back lie between 0 and 360, so a pitch of -8 shows as 352. The tolerance allows
    // for smoothing that only approaches its target.
    EXPECT_NEAR(c->pivot->get_localEulerAngles().x, 360.0f - 8.0f, 1e-2f);
    const Vector3 toTarget = (c->lookTarget - v.eye->get_position()).get_normalized();
    ExpectNear(v.eye->get_forward(), toTarget, 1e-4f, "looks at the target");
    Hold(114, true);
    Frame();
    Hold(114, false);
    // One frame is enough because the reset moves the targets at once; the smoothed camera is
    // still on its way and is not checked.
    EXPECT_FLOAT_EQ(c->targetAngles.x, 20.0f);
    EXPECT_FLOAT_EQ(c->targetPosition.z, -4.0f);

    // Read beforehand, so the check holds whichever state the UI was in.
    const bool uiShown = c->uiRoot->get_activeSelf();
    Hold(117, true);
    Frame();
    Hold(117, false);
    EXPECT_EQ(c->uiRoot->get_activeSelf(), !uiShown);
    Hold(111, true);
    Frame();
    Hold(111, false);
    EXPECT_EQ(c->mode, 1);
    EXPECT_TRUE(v.spawner->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(v.holder->get_gameObject()->get_activeSelf());
    // The viewer starts on page 1, so three presses lead to 2, wrap to 0 and come back to 1.
    const int32_t pages[] = {2, 0, 1};
    for (int32_t page : pages) {
        Hold(108, true);
        Frame();
        // The release and the next press fall between the same two frames, and each press still
        // has to count as a new one.
        Hold(108, false);
        EXPECT_EQ(c->currentPage, page);
        for (int j = 0; j < 3; ++j) EXPECT_EQ((*c->pages)[j]->get_activeSelf(), j == page);
    }
    // The scroll axis steps the shown set and renames it.
    Hold(111, true);
    Frame();
    Hold(111, false);
    GetInputManagerPtr()->SetScrollDelta(Vector2f(0.0f, -1.0f));
    Frame();
    GetInputManagerPtr()->SetScrollDelta(Vector2f(0.0f, 0.0f));
    EXPECT_EQ(v.holder->current, 1);
    EXPECT_EQ(TextOf(c->nameLabel), "Effect 2 / 2: Smoke");
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// In the spawner set a click shakes the scene's shaker twice and spawns a copy at the pointer's depth.
TEST_F(EffectViewerControllerRunTest, AClickInTheSpawnerSetShakesAndSpawns) {
    Viewer v = MakeViewer(1, true);
    Ref<Game::CameraShaker> shaker = Ui<Game::CameraShaker>("Shaker");
    // Gives the shaker a frame of its own before the click. It is not assigned to the controller,
    // which has to reach it by itself.
    Frame();
    const Vector2 p = ScreenOf(2.0f, 1.0f);
    GetInputManagerPtr()->SetMousePosition(Vector2f(p.x, p.y));
    Hold(kMouse0, true);
    Frame();
    Hold(kMouse0, false);
    EXPECT_EQ(shaker->shakes->get_Count(), 2);
    ASSERT_EQ(v.spawner->spawned->get_Count(), 1);
    // Nothing stands in the ray's way, so the copy lands at the pointer's world point: x and y
    // from ScreenOf, and z at the camera's -10 plus the follower's distance.
    ExpectNear(v.spawner->spawned->get_Item(0)->get_transform()->get_position(),
               Vector3{2.0f, 1.0f, -10.0f + v.controller->pointerFollower->distance}, 1e-3f, "at the pointer");
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

}  // namespace
