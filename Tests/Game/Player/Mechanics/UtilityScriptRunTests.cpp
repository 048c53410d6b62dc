// The small sample behaviours in the real player loop: the trigger relay's uses and actions, timed activations and
// destruction, the delayed self-destruction, the mode's activation list, the cycler label, the start-up shader swap
// and the dispatcher settings asset's conversion.
#include <string>
#include <vector>

#include "Game/EffectScripts/RotationScripts.h"
#include "Game/EffectScripts/UtilityScripts.h"
#include "Managed/Engine/CoreModule/MeshFilter.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TextComponents/GUIText.h"
#include "Tools/SampleData/SampleShaders.h"

namespace {

using namespace MechanicsTests;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Material;
using Managed::OrvanEngine::Shader;
using Managed::OrvanEngine::Vector3;
using Managed::System::Array;
using Managed::System::String;
using zorbel::Ref;

// Puts small sample behaviours on fresh objects, lets them act through a direct call or through
// frames of a chosen length, and checks the objects they were pointed at. Behaviours that do their
// work at start-up are added to an inactive object, given their fields and only then activated,
// because activation is what starts them; the other order would let them run on defaults. The
// relay and the cycler are called directly once set up. The tests share no objects, but the log is
// common to them.
class UtilityScriptRunTest : public MechanicsPlayerTest {
protected:
    // Reads the text from the native object behind the managed label, so it shows what the engine
    // really holds. The label has to be alive, because its native pointer is used at once.
    static std::string LabelText(Ref<Managed::OrvanEngine::GUIText> label) {
        return static_cast<TextRenderingPrivate::GUIText*>(GetCachedPtr(label.Object()))->GetText().c_str();
    }
    // Makes a new relay on its own object for each call. With the default single use, the first
    // entry is the one that acts, so a caller can trigger it straight away. A null subject makes
    // the relay's own object the target.
    Ref<Game::TriggerActionRelay> Relay(int32_t kind, Ref<Managed::OrvanEngine::Object> subject, int32_t uses = 1,
                                        bool unlimited = false) {
        Ref<Game::TriggerActionRelay> relay = Make("Relay")->AddComponent<Game::TriggerActionRelay>();
        relay->actionKind = kind;
        relay->subject = subject;
        relay->usesLeft = uses;
        relay->unlimited = unlimited;
        return relay;
    }
};

// Only the entry that finds exactly one use left acts (or every entry when unlimited); each acts by activating.
TEST_F(UtilityScriptRunTest, TheRelayActsOnlyOnTheUseThatFindsOneLeft) {
    struct Case {
        int32_t uses;
        bool unlimited;
        std::vector<bool> acts;
    };
    // With 2 uses the first entry finds 2 and does nothing, the second finds 1 and acts, and the
    // third finds 0. Starting from 0 never meets 1 on the way down. With unlimited set the count
    // is ignored, even when negative.
    const Case cases[] = {
        {1, false, {true, false, false}},
        {2, false, {false, true, false}},
        {0, false, {false, false, false}},
        {1, true, {true, true, true}},
        {-3, true, {true, true, true}},
    };
    for (const Case& c : cases) {
        Ref<GameObject> target = Make("Target");
        Ref<Game::TriggerActionRelay> relay = Relay(2, target, c.uses, c.unlimited);
        for (size_t i = 0; i < c.acts.size(); ++i) {
            // Hidden again before each entry, so the state afterwards tells about this entry
            // alone.
            target->SetActive(false);
            // No collider is needed, as the relay acts without regard to what entered.
            relay->OnTriggerEnter(nullptr);
            EXPECT_EQ(target->get_activeSelf(), c.acts[i]) << "uses " << c.uses << ", entry " << i;
        }
        // Three entries take off three, whether or not they acted and also when unlimited: 1 ends
        // at -2 and -3 at -6.
        EXPECT_EQ(relay->usesLeft, c.uses - 3) << "every entry counts down";
    }
    // The message is only built when the expectation fails, so the first element is not asked of
    // an empty list.
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(UtilityScriptRunTest, RelayActionsReachTheSubjectOrItsObject) {
    // A Behaviour subject: kind 2 activates its object, 3 enables it, 5 deactivates the object.
    Ref<GameObject> holder = Make("Holder");
    Ref<Game::AutoRotate> behaviour = holder->AddComponent<Game::AutoRotate>();
    // Both the component and its object start switched off, so that kind 2 and kind 3 can be told
    // apart: the first must leave the component disabled, and the second then enables it.
    behaviour->set_enabled(false);
    holder->SetActive(false);
    Relay(2, behaviour)->OnTriggerEnter(nullptr);
    EXPECT_TRUE(holder->get_activeSelf());
    EXPECT_FALSE(behaviour->get_enabled());
    Relay(3, behaviour)->OnTriggerEnter(nullptr);
    EXPECT_TRUE(behaviour->get_enabled());
    Relay(5, behaviour)->OnTriggerEnter(nullptr);
    EXPECT_FALSE(holder->get_activeSelf());
    // A GameObject subject has no behaviour to enable; kind 4 without an Animation and unknown kinds do nothing.
    holder->SetActive(true);
    // A new relay for each kind, since one with a single use would have spent it on the first.
    for (int32_t kind : {3, 4, 9}) Relay(kind, holder)->OnTriggerEnter(nullptr);
    EXPECT_TRUE(holder->get_activeSelf());
    // Without a subject the relay's own object is the target.
    Ref<Game::TriggerActionRelay> own = Relay(5, nullptr);
    own->OnTriggerEnter(nullptr);
    EXPECT_FALSE(own->get_gameObject()->get_activeSelf());
    // Kind 1 puts a copy of the prefab where the object was and removes the object.
    Ref<GameObject> old = Make("Old", 3.0f, 4.0f);
    // An ordinary object in the scene serves as the prefab. It stays there under its plain name,
    // so the search below looks for the name with the clone suffix.
    Ref<GameObject> prefab = Make("Replacement");
    Ref<Game::TriggerActionRelay> replace = Relay(1, old);
    replace->replacementPrefab = prefab;
    replace->OnTriggerEnter(nullptr);
    // Lets the removal of the old object complete before it is tested.
    Frame();
    EXPECT_FALSE(old) << "destroyed";
    // The relay hands back no reference to its copy, so it is looked for among all transforms.
    Ref<Array<Ref<Managed::OrvanEngine::Transform>>> all =
        Managed::OrvanEngine::Object::FindObjectsOfType<Managed::OrvanEngine::Transform>();
    int copies = 0;
    for (int32_t i = 0; i < all->Length(); ++i) {
        Ref<GameObject> o = (*all)[i]->get_gameObject();
        if (o->get_name()->ToUtf8() != "Replacement(Clone)") continue;
        ++copies;
        EXPECT_EQ((*all)[i]->get_position(), (Vector3{3.0f, 4.0f, 0.0f}));
        // Removed at once, so that no copy is left for later tests. The array was filled before
        // the loop, so its length and order do not change, and this entry is not used again.
        Managed::OrvanEngine::Object::DestroyImmediate(o);
    }
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Frames of 0.25 s: activation after 0.5 s, deactivation after 1 s, destruction after 0.75 s (engine-timed).
TEST_F(UtilityScriptRunTest, TimedActionsHappenAfterTheirWaits) {
    Ref<GameObject> shown = Make("Shown");
    shown->SetActive(false);
    Ref<GameObject> hidden = Make("Hidden");
    Ref<GameObject> doomed = Make("Doomed");
    Ref<GameObject> holder = Make("Timed");
    holder->SetActive(false);
    Ref<Game::TimedActionList> list = holder->AddComponent<Game::TimedActionList>();
    struct Entry {
        Ref<GameObject> target;
        int32_t kind;
        float wait;
    };
    // Kind 0 activates, 1 deactivates and 2 destroys. The waits all run from the same start and
    // not one after another: the destruction is listed last but is due before the deactivation.
    const Entry entries[] = {{shown, 0, 0.5f}, {hidden, 1, 1.0f}, {doomed, 2, 0.75f}};
    // Only the inner array is made here; the list component already brings the object that holds
    // it.
    list->entries->entries = Array<Ref<Game::TimedActionEntry>>::New(3);
    for (int32_t i = 0; i < 3; ++i) {
        Ref<Game::TimedActionEntry> e = zorbel::New<Game::TimedActionEntry>();
        e->target = entries[i].target;
        e->stepKind = entries[i].kind;
        e->wait = entries[i].wait;
        (*list->entries->entries)[i] = e;
    }
    holder->SetActive(true);
    struct Expect {
        bool shown;
        bool hidden;
        bool doomed;
    };
    // After frames at 0.25, 0.5, ..., 1.25 s of the list's life.
    // The engine's timed destruction already fires in the frame 0.5 s in (its own matter, left out here).
    const Expect expected[] = {{false, true, true}, {false, true, true}, {true, true, true},
                               {true, true, false}, {true, false, false}, {true, false, false}};
    // The first frame starts the list, so frame i stands at i times 0.25 s of its life: shown
    // changes at frame 2 (0.5 s), doomed at 3 (0.75 s) and hidden at 4 (1 s).
    for (size_t i = 0; i < 6; ++i) {
        Frame(0.25);
        EXPECT_EQ(shown->get_activeSelf(), expected[i].shown) << "frame " << i;
        EXPECT_EQ(hidden->get_activeSelf(), expected[i].hidden) << "frame " << i;
        // Frames 1 and 3 still bound the destruction from both sides.
        if (i != 2) {
            EXPECT_EQ(bool(doomed), expected[i].doomed) << "frame " << i;
        }
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(UtilityScriptRunTest, SelfDestroyAfterItsLifetimeCanReleaseItsChildren) {
    for (bool release : {false, true}) {
        Ref<GameObject> parent = Make("Parent");
        Ref<GameObject> child = Make("Child");
        child->get_transform()->SetParent(parent->get_transform(), true);
        Ref<Game::DelayedSelfDestroy> d = parent->AddComponent<Game::DelayedSelfDestroy>();
        EXPECT_FLOAT_EQ(d->lifetime, 1.0f);
        // Set after the component was added but before the first frame, so the behaviour must not
        // settle its lifetime any earlier than that.
        d->lifetime = 0.5f;
        d->releaseChildren = release;
        Frame(0.25);
        // 0.25 and 0.2 make 0.45 s, just short of the lifetime of 0.5 s. The two frames after the
        // check bring it to 0.95 s, well past it.
        Frame(0.2);
        EXPECT_TRUE(parent) << "not yet";
        Frame(0.25);
        Frame(0.25);
        EXPECT_FALSE(parent);
        // The child is destroyed along with its parent unless it was detached first, so its
        // survival shows the release.
        EXPECT_EQ(bool(child), release) << (release ? "released" : "went with its parent");
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(UtilityScriptRunTest, ActivationListFollowsTheModeAndCyclerLabelNamesTheShownObject) {
    for (int32_t mode : {0, 1, 2}) {
        for (bool children : {false, true}) {
            Ref<GameObject> own = Make("List");
            own->SetActive(false);
            Ref<GameObject> child = Make("Child");
            child->get_transform()->SetParent(own->get_transform(), false);
            // Starts in the state opposite to the one the mode gives, so that a list doing nothing
            // would be noticed. Mode 1 activates, 0 and 2 deactivate.
            child->SetActive(mode != 1);
            Ref<GameObject> listed = Make("Listed");
            listed->SetActive(mode != 1);
            Ref<Game::PlatformActivationList> list = own->AddComponent<Game::PlatformActivationList>();
            list->mode = mode;
            list->includeChildren = children;
            // The second slot stays null, so the list also has to get past an empty entry.
            list->objects = Array<Ref<GameObject>>::New(2);
            (*list->objects)[0] = listed;
            own->SetActive(true);
            Frame();
            EXPECT_EQ(listed->get_activeSelf(), mode == 1) << "mode " << mode;
            // Without includeChildren the child must keep its starting state, which is the
            // opposite of what the mode would give it.
            EXPECT_EQ(child->get_activeSelf(), children ? mode == 1 : mode != 1) << "mode " << mode << " children " << children;
        }
    }
    Ref<GameObject> holder = Make("Cycler");
    holder->SetActive(false);
    Ref<Game::ObjectCyclerLabel> cycler = holder->AddComponent<Game::ObjectCyclerLabel>();
    cycler->label = Make("Label")->AddComponent<Managed::OrvanEngine::GUIText>();
    cycler->objects = Array<Ref<GameObject>>::New(3);
    const char* names[] = {"First", "Second", "Third"};
    for (int32_t i = 0; i < 3; ++i) (*cycler->objects)[i] = Make(names[i]);
    holder->SetActive(true);
    Frame();
    EXPECT_EQ(LabelText(cycler->label), "First");
    EXPECT_TRUE((*cycler->objects)[2]->get_activeSelf()) << "start switches nothing";
    // Starting from index 0, four steps go through 1 and 2, wrap to 0 and reach 1 again. Unlike
    // the start, each step leaves exactly one object active.
    for (int32_t expected : {1, 2, 0, 1}) {
        cycler->Next();
        EXPECT_EQ(cycler->currentIndex, expected);
        EXPECT_EQ(LabelText(cycler->label), names[expected]);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ((*cycler->objects)[i]->get_activeSelf(), i == expected);
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Two renderers share a material of the source shader and a third has another: the shared one is copied once and
// the copy shared; a second swap finds no source material left and copies nothing.
TEST_F(UtilityScriptRunTest, ShaderSwapCopiesEachSourceMaterialOnce) {
    Ref<Shader> source = Shader::Find(String::FromUtf8(orvan::sample::kSpriteShaderName));
    ASSERT_TRUE(source);
    Ref<Shader> replacement = Shader::Find(String::FromUtf8(orvan::sample::kUiDefaultShaderName));
    Ref<Shader> other = Shader::Find(String::FromUtf8(orvan::sample::kBlitCopyShaderName));
    ASSERT_TRUE(replacement && other);
    Ref<Material> shared = zorbel::New<Material>(source);
    shared->set_name(String::FromUtf8("Shared"));
    Ref<Material> kept = zorbel::New<Material>(other);
    std::vector<Ref<Managed::OrvanEngine::MeshRenderer>> renderers;
    for (Ref<Material> m : {shared, shared, kept}) {
        Ref<Managed::OrvanEngine::MeshRenderer> r = Make("Swapped")->AddComponent<Managed::OrvanEngine::MeshRenderer>();
        r->set_material(m);
        renderers.push_back(r);
    }
    // Makes sure that assigning the material did not copy it. With separate instances to begin
    // with, one shared copy would prove nothing.
    ASSERT_EQ(renderers[0]->get_sharedMaterial().Get(), shared.Get());
    // The second run uses a new swap component on the same renderers, which by then carry the
    // replacement shader.
    for (int run = 0; run < 2; ++run) {
        Ref<GameObject> holder = Make("Swap");
        holder->SetActive(false);
        Ref<Game::ShaderSwapAtStart> swap = holder->AddComponent<Game::ShaderSwapAtStart>();
        swap->swapList = zorbel::New<Game::ShaderSwapList>();
        swap->swapList->pairs = Array<Ref<Game::ShaderSwapPair>>::New(1);
        Ref<Game::ShaderSwapPair> pair = zorbel::New<Game::ShaderSwapPair>();
        pair->sourceShader = source;
        pair->replacementShader = replacement;
        (*swap->swapList->pairs)[0] = pair;
        // The log is cumulative, so the count taken here shows that this run added to it.
        const size_t before = SuiteLog().Count();
        holder->SetActive(true);
        Frame();
        const std::string log = SuiteLog().ConsoleText();
        EXPECT_GT(SuiteLog().Count(), before);
        EXPECT_NE(log.find(run == 0 ? "Shader swap: 2 replacements, 1 copies" : "Shader swap: 0 replacements, 0 copies"),
                  std::string::npos) << "run " << run;
        // Fetched anew in each run. In the second run the same checks show that the copy from the
        // first was left in place.
        Ref<Material> a = renderers[0]->get_sharedMaterial();
        EXPECT_NE(a.Get(), shared.Get());
        EXPECT_EQ(a.Get(), renderers[1]->get_sharedMaterial().Get()) << "the copy is shared as the source was";
        EXPECT_EQ(a->get_shader().Get(), replacement.Get());
        EXPECT_EQ(renderers[2]->get_sharedMaterial().Get(), kept.Get());
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(UtilityScriptRunTest, DispatcherSettingsBecomeOptionsAndHoldersKeepTheirDefaults) {
    Ref<Game::DispatcherSettingsAsset> asset =
        Managed::OrvanEngine::ScriptableObject::CreateInstance<Game::DispatcherSettingsAsset>();
    ASSERT_TRUE(asset->group) << "the constructor makes the group";
    // The text starts as an empty string and not as null, so its length can be asked for.
    EXPECT_EQ(asset->textC->get_Length(), 0);
    asset->textA = String::FromUtf8("a");
    asset->textB = String::FromUtf8("b");
    asset->textC = String::FromUtf8("unused");
    asset->group->textA = String::FromUtf8("ga");
    asset->group->textB = String::FromUtf8("gb");
    asset->group->flag = true;
    Ref<Game::DispatcherOptions> o = asset->ToOptions();
    // The group's texts come first, as options A and B, and the asset's own follow as C and D. The
    // asset's textC reaches none of the four.
    const char* expected[] = {"ga", "gb", "a", "b"};
    Ref<Managed::System::Object> fields[] = {o->optionA, o->optionB, o->optionC, o->optionD};
    // The options hold plain object references, so each is cast back to a string before comparing.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(zorbel::Cast<String>(fields[i])->ToUtf8(), expected[i]) << i;
    EXPECT_TRUE(o->optionE);
    Ref<Game::SampleSettingsHolder> holder = Make("Holder")->AddComponent<Game::SampleSettingsHolder>();
    EXPECT_EQ((std::vector<float>{holder->settingA, holder->settingB, holder->settingC, holder->settingD}),
              (std::vector<float>{15.0f, 1.0f, 10.0f, 10.0f}));
    // The asset sits on no game object, so the test removes it itself.
    Managed::OrvanEngine::Object::DestroyImmediate(asset);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

}  // namespace
