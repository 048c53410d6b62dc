#include "Tools/SampleData/LevelAudioObjects.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/PostProcessingData.h"

#include <optional>

#include "Game/Flow/FlowText.h"
#include "Game/Stages/AnalyticsProbe.h"
#include "Game/Stages/GameCenterProbe.h"
#include "Game/Framework/EnumNames.h"
#include "Game/Framework/EventSequence.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Modules/IMGUI/IMGUIBindings.h"
#include "Runtime/JSONSerialize/JsonUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Services/Connect/OrvanConnectSettings.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelCameraRig.h"
#include "Tools/SampleData/LevelCellController.h"
#include "Tools/SampleData/LevelClips.h"
#include "Tools/SampleData/LevelEffectObjects.h"
#include "Tools/SampleData/LevelFieldPiece.h"
#include "Tools/SampleData/LevelParticleCues.h"
#include "Tools/SampleData/LevelSpriteEffects.h"
#include "Tools/SampleData/LevelTapSwitch.h"
#include "Tools/SampleData/LevelMenuCanvas.h"
#include "Tools/SampleData/LevelMenuColumn.h"
#include "Tools/SampleData/LevelMenuPanels.h"
#include "Tools/SampleData/LevelFlowObjects.h"
#include "Tools/SampleData/LevelHudObjects.h"
#include "Tools/SampleData/LevelHudLabels.h"
#include "Tools/SampleData/LevelSkins.h"
#include "Tools/SampleData/LevelBoardObjects.h"
#include "Tools/SampleData/LevelMechanicsObjects.h"
#include "Tools/SampleData/LevelRenderProbe.h"
#include "Tools/SampleData/LevelPhysics2DObjects.h"
#include "Tools/SampleData/LevelHumanFigure.h"
#include "Tools/SampleData/LevelSprites.h"
#include "Tools/SampleData/LevelSettingsPanel.h"
#include "Tools/SampleData/LevelSettingsScrolling.h"
#include "Tools/SampleData/LevelTextControls.h"
#include "Tools/SampleData/LevelUiEvents.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace orvan::sample
{
GameObject* MakeLevelObject(SampleFileBuilder& file, int64_t localID, const char* name, uint16_t tag, GameObject* parent)
{
    GameObject* gameObject = file.Create<GameObject>(localID);
    Transform* transform = file.Create<Transform>(localID + 1);
    if (gameObject == nullptr || transform == nullptr)
        return nullptr;
    gameObject->SetName(name);
    gameObject->SetTag(tag);
    // Stored active: the level's scripts run from its first frame.
    gameObject->SetIsActiveInternal(true);
    gameObject->InsertTransformFirst(*transform);
    // The new transform is stored relative to its parent, wherever the parent stands already: kept
    // in place in the world, a child made after its parent was moved would carry the opposite move.
    if (parent != nullptr)
        transform->SetParent(parent->GetTransformPtr(), false);
    return gameObject;
}

ScriptingObjectRef LevelScripts::Add(GameObject& gameObject, int64_t localID, const zorbel::Class& klass, bool enabled)
{
    MonoScript* script = nullptr;
    if (auto known = m_Assets.find(&klass); known != m_Assets.end())
        script = dynamic_cast<MonoScript*>(InstanceIdToObject(m_File.InstanceIDOf(known->second)));
    else if ((script = m_File.Create<MonoScript>(m_NextAssetID)) != nullptr)
    {
        m_Assets[&klass] = m_NextAssetID++;
        script->InitFromClass(&klass);
        script->SetName(klass.name);
        script->RebuildCache(&klass);
    }
    MonoBehaviour* behaviour = m_File.Create<MonoBehaviour>(localID);
    if (script == nullptr || behaviour == nullptr)
        return nullptr;
    behaviour->SetEnabledInternal(enabled);
    gameObject.AppendComponentNoAwake(*behaviour);
    // The script's instance, made by its constructor, gives the stored fields their defaults.
    behaviour->GetScriptReference().SetScript(*behaviour, script->GetInstanceID());
    return ManagedMonoBehaviourRef::GetInstance(*behaviour);
}

namespace
{
// Two notice steps, a text and a number, each at its own position; it begins a second after the level starts.
void FillSequence(Game::EventSequence& sequence)
{
    using Managed::System::Array;
    sequence.stepIsText = Array<bool>::New(2);
    sequence.stepIsText[0] = true;
    sequence.stepTexts = Array<zorbel::Ref<Managed::System::String>>::New(2);
    sequence.stepTexts[0] = Managed::System::String::FromUtf8(kLevelSequenceText);
    sequence.stepTexts[1] = Managed::System::String::Empty();
    sequence.stepNumbers = Array<int32_t>::New(2);
    sequence.stepNumbers[1] = kLevelSequenceNumber;
    sequence.stepPositions = Array<Managed::OrvanEngine::Vector3>::New(2);
    sequence.stepPositions[0] = {-1.0f, 2.0f, 0.0f};
    sequence.stepPositions[1] = {3.0f, -4.0f, 0.0f};
    sequence.stepHints = Array<zorbel::Ref<Managed::System::String>>::New(2);
    sequence.stepHints[0] = Managed::System::String::FromUtf8(kLevelStepHint);
    sequence.stepHints[1] = Managed::System::String::Empty();
}

}

uint16_t LevelUserTag(const char* name)
{
    const std::vector<std::string>& tags = LevelTags();
    for (size_t i = 0; i < tags.size(); ++i)
        if (tags[i] == name)
            return static_cast<uint16_t>(kFirstUserTag + static_cast<int32_t>(i));
    return kUntagged;
}

const std::vector<std::string>& LevelTags()
{
    static const std::vector<std::string> tags = [] {
        namespace Text = Game::GameText;
        std::vector<std::string> names = {Text::RootTag, Text::PieceTag, Text::ContactTag, Text::ConnectorTag,
            Text::FaderHolderTag, Game::FlowText::StartObjectName};
        for (const zorbel::Class* enumClass :
            {&zorbel::ClassOf<Game::FaderGroupTag>(), &zorbel::ClassOf<Game::ExemptFaderTag>()})
        {
            // The value names are registered with the enumeration's member table.
            zorbel::EnsureMembers(enumClass);
            for (const zorbel::EnumValue& value : Game::EnumValuesInOrder(*enumClass))
                names.push_back(value.name);
        }
        return names;
    }();
    return tags;
}

LevelScripting::LevelScripting()
{
    static const bool started = [] {
        const char* argv[] = {"orvan-sample-data"};
        RegisterBuildImages();
        // The level files in the streaming assets are written through the engine's JSON transfer.
        RegisterJsonUtilityBindings();
        JsonSerializeModuleInitialize();
        // The default skin's styles keep their records natively.
        RegisterIMGUIStyleBindings();
        return StartScriptingRuntime(core::string(""), core::string(""), 1, argv);
    }();
    if (!started)
        return;
    m_Manager = CreateObject<MonoManager>(kMemScriptManager);
    FillScriptingAssemblies(*m_Manager);
    SetGlobalManager(kMonoManagerIndex, m_Manager);
    m_Manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

LevelScripting::~LevelScripting()
{
    if (m_Manager == nullptr)
        return;
    SetGlobalManager(kMonoManagerIndex, nullptr);
    DeleteObject(m_Manager);
    // The level's scripts are gone with their objects; those that own native records (layout paddings) give
    // them back in their finalisers.
    RunManagedFinalizers(true);
}

void FillLevelScene(SampleFileBuilder& file, SampleFileBuilder& prefabs, SampleFileBuilder& resources, bool audioFixtures, bool postProcessing, bool services,
    bool postProcessingEffects)
{
    if (GetMonoManagerPtr() == nullptr)
    {
        ErrorString("The level's scripts need the managed runtime, which did not start.");
        return;
    }
    GameObject* root = MakeLevelObject(file, kLevelRootLocalID, "GameRoot", LevelUserTag(Game::GameText::RootTag), nullptr);
    if (root == nullptr)
        return;
    LevelScripts scripts(file);
    ScriptingObjectRef settings = scripts.Add(*root, kLevelRootLocalID + 2, Game::GameSettings::StaticClass());
    ScriptingObjectRef gate = scripts.Add(*root, kLevelRootLocalID + 3, Game::TagRegistry::StaticClass());
    // The first game variant lets a pinch zoom and the gate lets every tap through.
    if (auto* flags = dynamic_cast<Game::GameSettings*>(static_cast<Managed::System::Object*>(settings)))
        flags->variantA = true;
    if (auto* registry = dynamic_cast<Game::TagRegistry*>(static_cast<Managed::System::Object*>(gate)))
        registry->allowAll = true;
    scripts.Add(*root, kLevelRootLocalID + 4, Game::GameServices::StaticClass());
    if (services)
    {
        scripts.Add(*root, kLevelRootLocalID + 5, Game::AnalyticsProbe::StaticClass());
        scripts.Add(*root, kLevelRootLocalID + 6, Game::GameCenterProbe::StaticClass());
    }
    GameObject* camera = MakeLevelObject(file, kLevelCameraLocalID, "Main Camera", kMainCameraTag, root);
    if (camera != nullptr)
    {
        // The singleton is there for the game's calls; its easing stays off, so the pinch zoom owns the size.
        scripts.Add(*camera, kLevelCameraLocalID + 2, Game::CameraController::StaticClass(), false);
        // Orthographic at z -10 and size 12, so the whole level shows and a pinch has room to zoom in.
        camera->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, kLevelCameraZ));
        if (Camera* view = file.Create<Camera>(kLevelCameraLocalID + 5))
        {
            FillMainCamera(*view);
            view->SetOrthographicSize(kLevelCameraSize);
            camera->AppendComponentNoAwake(*view);
        }
        AddLevelListener(file, *camera);
        if (postProcessing)
            AddPostProcessingCameraStack(scripts, *camera, kLevelCameraLocalID + 6, true, postProcessingEffects);
        // The fixtures a player would hear as faults (an endless tone, a constant offset) only where asked for.
        if (audioFixtures)
        {
            AddLevelListenerTone(file, *camera);
            AddLevelFilterTone(file, scripts, *camera);
        }
    }
    GameObject* steps = MakeLevelObject(file, kLevelSequenceLocalID, "Sequence", kUntagged, root);
    if (steps == nullptr)
        return;
    ScriptingObjectRef instance = scripts.Add(*steps, kLevelSequenceLocalID + 2, Game::EventSequence::StaticClass());
    if (auto* sequence = dynamic_cast<Game::EventSequence*>(static_cast<Managed::System::Object*>(instance)))
        FillSequence(*sequence);
    // The label the sequence's hint shows on.
    AddLevelMessageLabel(file, scripts, *root);
    // The sprites' textures live with the prefabs, which the player loads before the scene.
    LevelSprites sprites(prefabs);
    AddLevelPhysics2DObjects(file, sprites);
    AddLevelMenuCanvas(file);
    AddLevelMenuColumn(file, scripts);
    AddLevelUiEvents(file, scripts, sprites);
    AddLevelSettingsPanel(file, scripts, sprites);
    AddLevelMenuLabels(file, scripts, resources);
    AddLevelSettingsScrolling(file, scripts, resources);
    AddLevelTextControls(file, scripts, resources);
    AddLevelMessagePanel(file, scripts, *root, resources);
    AddLevelHelpPages(file, scripts, *root);
    if (camera != nullptr)
        AddLevelMechanicsObjects(file, scripts, *camera, sprites);
    Game::LevelProgressController* editorProgress = AddLevelFlowObjects(file, scripts, *root, sprites);
    AddLevelIntroText(file);
    LinkLevelFlowToBoard(editorProgress, AddLevelBoardObjects(file, scripts, prefabs, sprites));
    AddLevelFieldPieceStarter(file, scripts);
    AddLevelEffectObjects(file, scripts);
    AddLevelSpriteEffects(file, scripts, prefabs);
    AddLevelParticleCues(file, scripts, prefabs);
    AddLevelCameraRig(file, scripts);
    AddLevelTapSwitch(file, scripts, sprites);
    AddLevelRenderProbe(file, scripts);
    AddLevelHumanFigure(file, scripts, sprites);
    AddLevelClips(file);
    AddLevelCellClips(prefabs);
    AddLevelCellController(prefabs);
    AddLevelHudLabels(file, scripts, *root, prefabs);
    AddLevelSkins(file, scripts, *root, prefabs);
}

namespace
{
constexpr const char* kLevelConfigUrl = "http://127.0.0.1/orvan/config";
constexpr const char* kLevelEventsUrl = "http://127.0.0.1/orvan/events";
constexpr const char* kLevelCrashUrl = "http://127.0.0.1/orvan/crash";

void AddLevelServiceSettings(SampleFileBuilder& managers)
{
    OrvanConnectSettings* settings = managers.Create<OrvanConnectSettings>(kOrvanConnectSettingsIndex + 1);
    if (settings == nullptr)
        return;
    settings->SetStoredServices(true, true, 1);
    settings->SetStoredEndpoints(core::string(kLevelConfigUrl), core::string(kLevelEventsUrl), core::string());
    settings->GetAnalyticsSettings().StoreEnabled(true);
    settings->GetCrashReportingSettings().StoreEnabled(true);
    settings->GetCrashReportingSettings().m_EventUrl = kLevelCrashUrl;
}
}

std::string LevelServicesCannedResponses()
{
    return std::string("{\n  \"") + kLevelConfigUrl + R"(": {"status": 200, "headers": {"Content-Type": "application/json", "ETag": "\"level-1\""},
    "body": ["{\"connect\":{\"enabled\":true},\"analytics\":{\"enabled\":true,\"events\":{\"custom_limits\":{\"ProbeBurst\":{\"max_event_per_hour\":3}}}},\"prefs\":{\"probe_speed\":3}}"]},
  ")" + kLevelEventsUrl + R"(": {"status": 200},
  ")" + kLevelCrashUrl + R"(/api/v2/projects//reports": {"status": 200}
}
)";
}

std::string LevelGameCenterFile()
{
    const std::string board = Game::GameCenterProbe::Board;
    const std::string best = std::to_string(Game::GameCenterProbe::Score);
    return std::string("{\"authenticated\": true, \"alias\": \"") + kLevelGameCenterAlias + "\", \"playerID\": \"G:1001\",\n"
        " \"scores\": [{\"leaderboardIdentifier\": \"" + board + "\", \"value\": " + best + ", \"date\": 1700000000, \"formattedValue\": \"" + best
        + "\", \"playerID\": \"G:1001\"},\n"
        "            {\"leaderboardIdentifier\": \"" + board + "\", \"value\": 42, \"date\": 1700000000, \"formattedValue\": \"42\", \"playerID\": \"G:2002\"}],\n"
        " \"leaderboardTitles\": {\"" + board + "\": \"Best level\"}}\n";
}

DataFiles MakeLevelData(SampleDataSession& session, bool physicsJobs, bool audioFixtures, bool services, bool postProcessing, bool postProcessingEffects)
{
    BootDataVariation variation;
    variation.physicsJobs = physicsJobs;
    variation.anisotropyPerTexture = true;
    variation.userTags = LevelTags();
    variation.sortingLayers = {Game::GameText::LabelSortingLayer};
    // The prefabs' file outlives the scene's: the scene refers to them while it is written.
    // The scripting manager outlives the writing of the scene and the prefabs, which comes after they are filled: a
    // script's serializable nested classes (its events, its records) are stored only while their assembly is known
    // to a scripting manager, and the player, which knows it, reads them.
    std::optional<LevelScripting> scripting;
    SampleFileBuilder prefabs(session, kLevelPrefabFileName);
    // The menu labels' font lives in the built-in resources, made after the scene: a stand-in under that file's name
    // and the font's local ID makes their references external ones. It lives until the scene is written.
    std::optional<SampleFileBuilder> resources;
    variation.fillFirstScene = [&scripting, &prefabs, &resources, &session, audioFixtures, postProcessing, services, postProcessingEffects](
                                   SampleFileBuilder& file) {
        // Made after the global managers' file, whose own stored scripting manager would take its place.
        scripting.emplace();
        resources.emplace(session, kDefaultResourcesPathName);
        if (scripting->Ready())
            FillLevelScene(file, prefabs, *resources, audioFixtures, postProcessing, services, postProcessingEffects);
        else
            ErrorString("The level's scripts need the managed runtime, which did not start.");
    };
    variation.firstSceneWritten = [&resources] { resources.reset(); };
    // The level's sprites draw through the sample sprite material, so frames show what the level does.
    variation.spriteShaders = true;
    // Every draw through the sprite shader is a sprite or a billboard particle, so it may drop the quads faded to
    // alpha 0 whole: the board stacks many of them on each cell.
    variation.oneColourQuadSprites = true;
    // The menu canvas draws through the UI shaders.
    variation.uiShaders = true;
    // The map markers' label prefab under its resource path; the pieces' and the goal's sprite effects draw
    // through shaders of their own.
    variation.fillManagers = [services, postProcessing](SampleFileBuilder& managers) {
        MapLevelResources(managers);
        MapLevelEffectShaders(managers);
        if (services)
            AddLevelServiceSettings(managers);
        if (postProcessing)
            MapPostProcessingStageShaders(managers);
    };
    variation.addAssets = [](SampleFileBuilder& assets, PreloadData& preload) {
        return AddLevelEffectShaders(assets, preload);
    };
    DataFiles files = MakeBootData(session, variation);
    if (!files.empty())
    {
        files[kLevelResourceName] = LevelResourceBytes();
        if (scripting && scripting->Ready())
            AddLevelRawFiles(files);
    }
    if (!files.empty() && !prefabs.Failed())
        files[kLevelPrefabFileName] = prefabs.Write();
    if (!files.empty() && postProcessing && !AddPostProcessingResourcesFile(session, files))
        return {};
    return files;
}
}
