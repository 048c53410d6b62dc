// The level stage run by the real player loop at 30 virtual frames a second: the game root found by its tag with
// its singletons, every script component's script resolved, the labels' sorting layer defined, and the level's
// event sequence delivering its steps through the hub to the scripts under the root, in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Game/Framework/HudLabels.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/EventSequence.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/SoundController.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Runtime/TextComponents/TextBindings.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/MeshRendering/MeshFilter.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/LevelHudObjects.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace LevelPlayerScripts {

using namespace Managed::OrvanEngine;
using zorbel::Ref;

ZORBEL_IMAGE(LevelPlayerImage, "LevelPlayerTests.dll", "LevelPlayerTests")

std::vector<std::string> gJournal;

// Writes the hub events of a notice sequence as they arrive.
class SequenceProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SequenceProbe, Managed::OrvanEngine::MonoBehaviour)
    void OnStepPosition(Vector3 p) { gJournal.push_back("position " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y))); }
    void OnNoticeBegin() { gJournal.push_back("begin"); }
    void OnNoticeText(Ref<Managed::System::Object> text) { gJournal.push_back("text " + text->ToString()->ToUtf8()); }
    void OnStepNumber(int32_t n) { gJournal.push_back("number " + std::to_string(n)); }
    void OnSequenceStarted() { gJournal.push_back("started"); }
    void OnSequenceEnded() { gJournal.push_back("ended"); }
};

ZORBEL_CLASS_BEGIN(SequenceProbe, "LevelPlayerTests", "SequenceProbe", LevelPlayerImage)
    ZORBEL_METHOD(OnStepPosition, zorbel::kPublic)
    ZORBEL_METHOD(OnNoticeBegin, zorbel::kPublic)
    ZORBEL_METHOD(OnNoticeText, zorbel::kPublic)
    ZORBEL_METHOD(OnStepNumber, zorbel::kPublic)
    ZORBEL_METHOD(OnSequenceStarted, zorbel::kPublic)
    ZORBEL_METHOD(OnSequenceEnded, zorbel::kPublic)
ZORBEL_CLASS_END()

void FillLevelPlayerImage(zorbel::ImageBuilder& b) { b.Add<SequenceProbe>(); }

}  // namespace LevelPlayerScripts

namespace
{
using LevelPlayerScripts::gJournal;
using LevelPlayerScripts::SequenceProbe;
using zorbel::Ref;

constexpr double kFrameTime = 1.0 / 30.0;
double gClock = 0.0;
double FrameClock()
{
    return gClock;
}

void Frame()
{
    gClock += kFrameTime;
    PlayerLoop();
}

// The level's sprite shader drops a quad whose vertices have colour alpha 0 by moving each such vertex out of view,
// which is sound only where every triangle's vertices share one colour. The renderers drawing through it that do
// not always draw such quads: sprites do, billboard particles without trails do, a mesh does when its vertices
// share one colour; anything else (a line, a trail, a mesh of mixed colours) is named.
std::vector<std::string> LevelRenderersOfMixedColourOnTheSpriteShader()
{
    dynamic_array<Object*> renderers(kMemTempAlloc);
    CollectLiveObjectsOfType(Renderer::GetClassTypeStatic(), renderers, false);
    std::vector<std::string> mixed;
    for (Object* object : renderers)
    {
        auto* renderer = static_cast<Renderer*>(object);
        bool onSpriteShader = false;
        for (int32_t i = 0; i < renderer->GetMaterialCount(); ++i)
        {
            const auto* material = dynamic_object_cast<Material>(InstanceIdToObject(renderer->GetMaterialID(i)));
            const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            onSpriteShader = onSpriteShader || (shader != nullptr && shader->GetShaderName() == orvan::sample::kSpriteShaderName);
        }
        if (!onSpriteShader || dynamic_cast<SpriteRenderer*>(renderer) != nullptr)
            continue;
        GameObject& owner = renderer->GetGameObject();
        if (auto* particles = dynamic_cast<ParticleSystemRenderer*>(renderer))
        {
            const ParticleSystem* system = owner.QueryComponent<ParticleSystem>();
            if (particles->Settings().m_RenderMode < kRenderMesh && system != nullptr && !system->modules->trail.enabled)
                continue;
        }
        if (dynamic_cast<MeshRenderer*>(renderer) != nullptr)
        {
            const MeshFilter* filter = owner.QueryComponent<MeshFilter>();
            const Mesh* mesh = filter != nullptr ? dynamic_object_cast<Mesh>(InstanceIdToObject(filter->GetSharedMesh())) : nullptr;
            dynamic_array<uint8_t> colours(kMemTempAlloc);
            bool oneColour = mesh != nullptr && mesh->GetChannelValues(kShaderChannelColor, {kVertexFormatUNorm8, 4}, colours);
            for (size_t i = 4; oneColour && i < colours.size(); ++i)
                oneColour = colours[i] == colours[i % 4];
            if (oneColour)
                continue;
        }
        mixed.push_back(std::string(owner.GetName()) + " (" + renderer->GetTypeDescriptor()->className + ")");
    }
    return mixed;
}

TEST(GameLevelPlayer, TheRootsSingletonsAndTheSequenceRunInThePlayer)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    SetTimeManagerRawClock(&FrameClock);
    RegisterPhysics2DModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    zorbel::RegisterImage(&LevelPlayerScripts::LevelPlayerImage, &LevelPlayerScripts::FillLevelPlayerImage);
    orvan::test::OfferCameraCallsAndScreen();
    // The board's cell effects fade through their sprite renderers' colours, as in the player.
    RegisterSpriteRendererBindings();
    // The level's HUD label is a text mesh its scripts write.
    RegisterTextComponentBindings();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    // The level flow has its own player tests.
    orvan::test::PutAwayLevelFlow();
    Frame();

    // Every script component of the data has its script's class and an instance.
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    CollectLiveObjectsOfType(MonoBehaviour::GetClassTypeStatic(), behaviours, false);
    // The root's three singletons, the camera's controller, pinch zoom and logger, the sequence, the edge box, the grab,
    // the tilt ball's push, logger and flipbook, the tap target's pulse, audio filter, mixer switch, logger and mouse logger, the sound controller on its own object,
    // the filter tone beside the camera, the loggers of four bodies, the HUD's timed message label, the render probe,
    // the body spawner and the pit's logger and destroyer;
    // the level flow's 38: the director's three, the map, the marker prefab's node and its tap, the loader, the intro and its logger,
    // the built-in level's three, its goal and logger, slow zone, pause, piece and piece logger, the piece's distance
    // label with its pulse and logger, the editor level's two, the level file
    // screen, the delayed mover and its logger, the seven buttons, the next level's button, the reminder scheduler, the
    // intro panel's pose logger and the advertising and social services; the board's grid, mode controller and logger; the 81 cells the grid built, each with its cell, twelve faders, the idle
    // hint and its two faders; and in the shared assets the cell prefab's 16 and the piece prefab's piece, icon orienter,
    // cooldown, eleven elements and four switch parts; the UI's event system, its input module and source, the menu
    // canvas's raycaster and scale controller, the menu column's layout group, and the menu button's logger, graphic,
    // button and label; the settings panel's clip mask and layout group and its two toggles, each with its logger,
    // background graphic, check graphic, toggle and label; the panel's level list (its scroll view and its exclusion
    // from the toggle row, the viewport's image and clip mask, the content's image, layout group and fitter, ten name
    // texts, the bar's track, thumb and scrollbar) and its speed slider (logger, exclusion, track, fill and knob
    // images, slider); the speed dropdown and the level-name field beside the panel, with their images and texts, the
    // list template's item toggle and their two loggers (14); the circle's velocity sound and its pitch logger, and the
    // pause zone's sparkle with its unscaled simulator and count logger; the message panel's image, fader and text, its
    // three buttons' images, labels and buttons, its binder, and beside it the menus' panel group and panel activator;
    // the help pages' manager and its popup's tap and six faders; the effects' seven: the goal's grey effect and
    // celebration, the tap target's effect spawner and trigger, the menu button's press cue, and in the shared assets
    // the piece prefab's effect and the tap effect's controller; the camera rig's shaker and logger; the HUD's label
    // group with its name and goal labels, the marker prefab's skin selector, and in the shared assets the number label
    // prefab's label and logger; the field piece's starter on the board (the piece prefab's field element is one of
    // its eleven); the stick figure's clip-event logger and its hips' and feet's pose loggers; the tap switch's tap behaviour and its press cue; the skin
    // manager, and in the shared assets the three skins' loaders; the piece prefab's countdown watcher, its two counters
    // and their four digits; the switch parts' mark prefab's lifetime; the HUD's level number label, its feed and logger.
    EXPECT_EQ(behaviours.size(), 28u + 38u + 3u + 81u * 16u + 16u + 18u + 10u + 2u + 2u * 5u + 20u + 6u + 14u + 2u + 2u + 15u + 8u + 7u + 2u + 6u + 1u + 4u + 2u + 4u + 7u + 1u + 3u);
    for (Object* behaviour : behaviours)
        EXPECT_NE(ManagedMonoBehaviourRef::GetInstance(*behaviour), nullptr) << behaviour->GetInstanceID();
    EXPECT_EQ(LevelRenderersOfMixedColourOnTheSpriteShader(), std::vector<std::string>{});

    Ref<Managed::OrvanEngine::GameObject> root;
    try
    {
        root = Game::GameRoot::Find();
    }
    catch (const zorbel::ManagedException& e)
    {
        FAIL() << static_cast<Managed::System::Exception*>(e.Get())->_message->ToUtf8() << "\n" << log.ConsoleText();
    }
    EXPECT_EQ(root->get_name()->ToUtf8(), "GameRoot");
    Ref<Game::GameSettings> settings = Game::GameSettings::get_Instance();
    ASSERT_TRUE(settings);
    // The level plays in the first variant, so a pinch zooms.
    EXPECT_TRUE(settings->showIntro && settings->altIntroTargets && settings->variantA);
    EXPECT_TRUE(Game::TagRegistry::get_Instance());
    EXPECT_TRUE(Game::GameServices::Get());
    // The sound controller under the root holds the level mixer's snapshots for the title, the intro and the play.
    Ref<Game::SoundController> sound = Game::SoundController::get_Instance();
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->snapshotA && sound->snapshotB && sound->snapshotC && sound->snapshotD);
    Ref<Game::CameraController> camera = Game::CameraController::get_Instance();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->get_gameObject()->get_name()->ToUtf8(), "Main Camera");
    EXPECT_TRUE(camera->get_gameObject()->CompareTag(Managed::System::String::FromUtf8("MainCamera")));
    EXPECT_EQ(Managed::OrvanEngine::SortingLayer::GetLayerValueFromName(
                  Managed::System::String::FromUtf8(Game::GameText::LabelSortingLayer)), 1);

    Ref<Game::EventSequence> sequence = root->GetComponentInChildren<Game::EventSequence>();
    ASSERT_TRUE(sequence);
    ASSERT_FALSE(zorbel::IsNull(sequence->stepIsText));
    ASSERT_FALSE(zorbel::IsNull(sequence->stepPositions));
    ASSERT_FALSE(zorbel::IsNull(sequence->stepTexts));
    ASSERT_FALSE(zorbel::IsNull(sequence->stepHints));
    EXPECT_EQ(sequence->stepIsText->Length(), 2);

    // The sequence begins a second after its start; the probe under the root hears every step in order.
    root->AddComponent<SequenceProbe>();
    for (int frame = 0; frame < 45; ++frame)
        Frame();
    const std::string text = std::string("text ") + orvan::sample::kLevelSequenceText;
    EXPECT_EQ(gJournal, (std::vector<std::string>{"position -1 2", "begin", text, "started"}));
    gJournal.clear();
    // The first step's hint is on the HUD's message label, written through its text mesh.
    Ref<Game::TimedMessageLabel> label = Game::TimedMessageLabel::get_Current();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textMesh->get_text()->ToUtf8(), orvan::sample::kLevelStepHint);
    Game::EventBroadcaster::Send(Managed::System::String::FromUtf8("AdvanceSequence"));
    Game::EventBroadcaster::Send(Managed::System::String::FromUtf8("AdvanceSequence"));
    EXPECT_EQ(gJournal, (std::vector<std::string>{"position 3 -4", "begin",
                            "number " + std::to_string(orvan::sample::kLevelSequenceNumber), "ended"}));

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception)
            << entry.message;
}
}  // namespace
