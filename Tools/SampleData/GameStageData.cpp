/*
 * Builds the game stage's files: the boot data with the game's scene in it, a prefab file, one
 * sound resource and the level list as JSON. MakeGameData hands MakeBootData a callback that
 * starts the scripting and fills the scene, and adds the other files once that has worked.
 * FillGameScene makes the objects first and then the scripts whose fields point at them, sharing
 * one GameStageBuild so that no two objects get the same local ID. The sound clips hold offsets
 * into the resource that are computed apart from its bytes, so the code that writes the sounds and
 * the code that places them must keep one order.
 */
#include "Tools/SampleData/GameStageData.h"

#include <optional>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/IntroOverlay.h"
#include "Game/Flow/LevelData.h"
#include "Game/Flow/LevelDataExporter.h"
#include "Game/Flow/LevelElementRules.h"
#include "Game/Flow/LevelFileScreen.h"
#include "Game/Flow/LevelFlowLogger.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Flow/SessionManager.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/HudTexts.h"
#include "Game/Framework/MenuPanels.h"
#include "Game/Framework/Skins.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/Mechanics/MapNodeTap.h"
#include "Game/Mechanics/ObjectSpawner.h"
#include "Game/Mechanics/PinchZoomCamera.h"
#include "Game/Mechanics/TapScripts.h"
#include "Game/Stages/GameBoardGoal.h"
#include "Game/Stages/GameStageFlow.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/GameStageBuild.h"
#include "Tools/SampleData/GameStageLevels.h"
#include "Tools/SampleData/GameStageScreens.h"
#include "Tools/SampleData/LevelAudioObjects.h"
#include "Tools/SampleData/LevelBoardObjects.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelHudLabels.h"
#include "Tools/SampleData/LevelMenuPanels.h"
#include "Tools/SampleData/LevelBoardObjects.h"
#include "Tools/SampleData/LevelCellController.h"
#include "Tools/SampleData/LevelClips.h"
#include "Tools/SampleData/LevelFieldPiece.h"
#include "Tools/SampleData/LevelSprites.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleTones.h"

namespace orvan::sample
{
namespace
{
using Managed::System::String;

// The game's sounds, one after another in the resource file: the UI tap, the win, the loss, a hard landing, the
// field's switch, a piece placed, a wave spreading, then the music loop (four notes, half a second each).
constexpr uint32_t kRate = 48000;
// The order here is a contract: it is the order of kGameCueNames, of the bytes in the resource, of
// the sources AddSounds returns and of the cue fields FillFlow sets. A new cue needs its place in
// each. The second number is a length in frames, so 4800 at 48000 a second is a tenth of a second.
constexpr ToneCue kGameCues[] = {
    {880.0, 4800, kRate, 0.5},      // tap
    {660.0, 19200, kRate, 0.5},     // win
    {220.0, 19200, kRate, 0.5},     // loss
    {150.0, 3840, kRate, 0.6},      // landing
    {520.0, 4800, kRate, 0.5},      // switch
    {740.0, 4800, kRate, 0.5},      // a piece placed
    {990.0, 3840, kRate, 0.4},      // a wave spreading
};
// Read with the same index as kGameCues, so it needs a name for each cue.
constexpr const char* kGameCueNames[] = {"TapCue", "WinCue", "FailCue", "LandCue", "SwitchCue", "PieceCue", "SpreadCue"};
constexpr double kMusicNotes[] = {261.63, 329.63, 392.0, 329.63};
constexpr uint32_t kMusicNoteFrames = 24000;

// Joins the notes as plain samples, so that SamplesWav can wrap the whole loop once; joining
// finished WAVs would leave headers in the middle of the music. It is worked out afresh for the
// bytes, for the music clip and for the field tone's offset, which agree only while it gives the
// same samples each time.
std::vector<int16_t> MusicSamples()
{
    std::vector<int16_t> samples;
    for (double note : kMusicNotes)
    {
        std::vector<int16_t> tone = ToneSamples({note, kMusicNoteFrames, kRate, 0.2});
        samples.insert(samples.end(), tone.begin(), tone.end());
    }
    return samples;
}

// The cues and the music; then the tone of the board pieces' field element, whose clip the board's piece prefab
// holds (FieldToneOffset).
std::vector<uint8_t> GameResourceBytes()
{
    // The sounds follow each other without padding, so a sound's offset is the sum of the sizes
    // before it. AddSounds and FieldToneOffset count on this.
    std::vector<uint8_t> bytes;
    for (const ToneCue& cue : kGameCues)
    {
        const std::vector<uint8_t> wav = ToneWav(cue);
        bytes.insert(bytes.end(), wav.begin(), wav.end());
    }
    const std::vector<uint8_t> music = SamplesWav(MusicSamples(), kRate);
    bytes.insert(bytes.end(), music.begin(), music.end());
    const std::vector<uint8_t> field = LevelFieldToneBytes();
    bytes.insert(bytes.end(), field.begin(), field.end());
    return bytes;
}

// The field tone lies after all the cues and the music, so its offset is their sizes added up, in
// whatever order. A sound put before the field tone in GameResourceBytes has to be counted here
// too.
size_t FieldToneOffset()
{
    size_t offset = SamplesWav(MusicSamples(), kRate).size();
    for (const ToneCue& cue : kGameCues)
        offset += ToneWav(cue).size();
    return offset;
}

// Gives null for a null clip, without using up an ID block, or when the source cannot be made. The
// source is not started by the scene's awakening; something has to play it.
AudioSource* AddSource(GameStageBuild& build, GameObject& holder, AudioClip* clip, bool loop, float volume)
{
    AudioSource* source = clip != nullptr ? build.file.Create<AudioSource>(build.ObjectID()) : nullptr;
    if (source == nullptr)
        return nullptr;
    // The reset defaults play in 2D: every cue reaches both ears whatever the camera does.
    source->Reset();
    // The settings come after Reset, which would otherwise put the defaults back over them.
    source->SetAudioClip(clip);
    source->SetPlayOnAwake(false);
    source->SetLoop(loop);
    source->SetVolume(volume);
    holder.AppendComponentNoAwake(*source);
    return source;
}

// The camera's ears and a 2D source per cue and for the music, on "Sounds" under it.
std::vector<AudioSource*> AddSounds(GameStageBuild& build, GameObject& camera)
{
    if (AudioListener* listener = build.file.Create<AudioListener>(build.ObjectID()))
    {
        listener->Reset();
        camera.AppendComponentNoAwake(*listener);
    }
    GameObject* holder = GameObjectAt(build, "Sounds", &camera, 0.0f, 0.0f);
    std::vector<AudioSource*> sources;
    // An empty list makes FillGameScene's count of the sounds fail, which stops the build there.
    if (holder == nullptr)
        return sources;
    // Runs along the resource as GameResourceBytes lays it out: each clip is made at the current
    // offset, which then moves on by that cue's whole WAV size, header included.
    size_t offset = 0;
    for (size_t i = 0; i < std::size(kGameCues); ++i)
    {
        AudioClip* clip = MakeLevelCueClip(build.file, build.ObjectID(), kGameCueNames[i], kGameCues[i], offset);
        offset += ToneWav(kGameCues[i]).size();
        // A null source is pushed as well, so that the later ones keep their index and reach the
        // right field in FillFlow.
        sources.push_back(AddSource(build, *holder, clip, false, 0.5f));
    }
    const std::vector<int16_t> music = MusicSamples();
    // By now the offset has passed every cue, which is where the music's bytes begin. The length
    // is given in samples, the size in bytes of the finished WAV.
    AudioClip* clip = MakeLevelClip(build.file, build.ObjectID(), "MusicLoop", kRate, static_cast<uint32_t>(music.size()), offset,
        SamplesWav(music, kRate).size());
    // Music comes last, at index std::size(kGameCues), and plays at half the cues' volume.
    sources.push_back(AddSource(build, *holder, clip, true, 0.25f));
    return sources;
}

// A level map marker: the game's object spawner with its tap script, its kind's disc, the cover that shows it
// locked, and its number and name labels; kept under the inactive prefabs holder. Its parts carry their own size: the
// marker itself stays at scale 1 (the map moves it about).
GameObject* AddMarkerPrefab(GameStageBuild& build, GameObject& prefabs)
{
    // Half of 56 is 28 units. The colliders sit on unscaled objects, so they need the radius in
    // full, while the discs are drawn one unit wide and scaled up to the same size.
    const float radius = kGameMarkerScale / 2.0f;
    const int64_t id = build.nextObject;
    GameObject* prefab = GameObjectAt(build, "LevelMarker", &prefabs, 0.0f, 0.0f);
    if (prefab == nullptr)
        return nullptr;
    CircleCollider2D* area = build.file.Create<CircleCollider2D>(id + 2);
    // The spawner script below holds this collider in its area field, so a marker without it is
    // given up. The tap object's own circle further down is optional.
    if (area == nullptr)
        return nullptr;
    area->SetRadius(radius);
    area->SetIsTrigger(true);
    prefab->AppendComponentNoAwake(*area);
    // Noted before the tap object takes its block, so that its circle can go to tapID + 2 after
    // the other parts have moved the counter on.
    const int64_t tapID = build.nextObject;
    GameObject* tap = GameObjectAt(build, "NodeTap", prefab, 0.0f, 0.0f);
    GameObject* skin = GameSprite(build, "MarkerSkin", prefab, 0.0f, 0.0f, LevelSpriteLook{LevelShape::Disc, 1.0f, 1.0f, {250, 200, 40, 255}},
        kGameButtonOrder);
    // One order above the skin, 105 over 104, so the cover hides the disc beneath it; the number
    // at 110 still draws over both.
    GameObject* cover = GameSprite(build, "MarkerCover", prefab, 0.0f, 0.0f,
        LevelSpriteLook{LevelShape::Disc, 1.0f, 1.0f, {120, 120, 130, 255}}, kGameButtonOrder + 1);
    GameObject* marker = GameObjectAt(build, "MarkerSelected", prefab, 0.0f, 0.0f);
    GameObject* badge = GameObjectAt(build, "MarkerBadge", prefab, 0.0f, 0.0f);
    GameObject* number = GameText(build, "MarkerNumber", prefab, 0.0f, 0.0f, 0.11f * kGameMarkerScale, "");
    // The name stands 0.9 * 56 = 50.4 units up, clear of the disc's edge at 28, with a character
    // size of 0.08 * 56 = 4.48. Both texts start empty. The name is not among the parts checked
    // next, so a marker can be returned without it.
    GameText(build, "MarkerName", prefab, 0.0f, 0.9f * kGameMarkerScale, kGameMarkerNameSize * kGameMarkerScale, "");
    if (tap == nullptr || skin == nullptr || cover == nullptr || marker == nullptr || badge == nullptr || number == nullptr)
        return nullptr;
    // Only the two drawn discs are scaled. Scaling the marker instead would enlarge its colliders
    // and labels too, and those are already in full units.
    for (GameObject* drawn : {skin, cover})
        drawn->GetTransformPtr<Transform>()->SetLocalScale(Vector3f(kGameMarkerScale, kGameMarkerScale, 1.0f));
    if (CircleCollider2D* circle = build.file.Create<CircleCollider2D>(tapID + 2))
    {
        circle->SetRadius(radius);
        circle->SetIsTrigger(true);
        tap->AppendComponentNoAwake(*circle);
    }
    build.Script<Game::TapBehaviourG>(*tap);
    // The flow sounds the tap as it lands; the pulse leaves the tap area's size as it is.
    if (auto* cue = build.Script<Game::ScalePulse>(*tap))
    {
        cue->tapEventName = String::FromUtf8("OnGameMarkerTap");
        cue->pulseScale = 1.0f;
    }
    build.Script<Game::SkinSelectorButton>(*skin);
    if (auto* label = build.Script<Game::SortedTextLabel>(*number))
        label->sortingOrder = kGameTextOrder;
    // Links the spawner to this prefab's own parts, which is why they are all made and checked
    // first.
    if (auto* node = build.Script<Game::ObjectSpawner>(*prefab))
    {
        node->area = GameWrapped<Managed::OrvanEngine::CircleCollider2D>(area);
        node->marker = GameWrapped<Managed::OrvanEngine::GameObject>(marker);
        node->cover = GameWrapped<Managed::OrvanEngine::GameObject>(cover);
        node->skinObject = GameWrapped<Managed::OrvanEngine::GameObject>(skin);
        node->badge = GameWrapped<Managed::OrvanEngine::GameObject>(badge);
    }
    return prefab;
}

// The level a chosen setup file plays on (the director's fixed level), stored inactive.
GameObject* AddFixedLevel(GameStageBuild& build, GameObject& root)
{
    // Stands far past the row of levels: with n levels it is 2 * (n + 1) steps up, so six levels
    // would put it at 14 steps, while the board is placed by a level's index times one step.
    GameObject* level = GameObjectAt(build, "FixedLevel", &root, 0.0f, 2.0f * kGameLevelStepY * static_cast<float>(std::size(kGameLevels) + 1));
    if (level == nullptr)
        return nullptr;
    level->SetIsActiveInternal(false);
    // Both child names come from the constants in Game::FlowText, so the scene and the game code
    // share one spelling.
    GameObjectAt(build, Game::FlowText::BoardChildName, level, 0.0f, 0.0f);
    GameObjectAt(build, Game::FlowText::PanelChildName, level, 0.0f, 0.0f);
    build.Script<Game::LevelProgressController>(*level);
    build.Script<Game::LevelElementRules>(*level);
    return level;
}

// Copies the screens, the levels' parts and the sounds into the flow script's fields. The
// per-level arrays run in parallel: index i means the same level in each of them, and that is its
// index in the levels list.
void FillFlow(GameStageBuild& build, Game::GameStageFlow& flow, const GameScreens& screens, const std::vector<GameLevelParts>& levels,
    const std::vector<AudioSource*>& sounds)
{
    using Managed::OrvanEngine::TextMesh;
    flow.overlay = GameWrapped<Managed::OrvanEngine::GameObject>(screens.overlay);
    flow.mapScreen = GameWrapped<Managed::OrvanEngine::GameObject>(screens.map);
    flow.hud = GameWrapped<Managed::OrvanEngine::GameObject>(screens.hud);
    flow.winPanel = GameWrapped<Managed::OrvanEngine::GameObject>(screens.win);
    flow.failPanel = GameWrapped<Managed::OrvanEngine::GameObject>(screens.fail);
    flow.pausePanel = GameWrapped<Managed::OrvanEngine::GameObject>(screens.pause);
    flow.settingsPanel = GameWrapped<Managed::OrvanEngine::GameObject>(screens.settings);
    flow.nextButton = GameWrapped<Managed::OrvanEngine::GameObject>(screens.nextButton);
    flow.hudTitle = GameWrapped<TextMesh>(screens.hudTitle);
    flow.hudGoal = GameWrapped<TextMesh>(screens.hudGoal);
    flow.hudProgress = GameWrapped<TextMesh>(screens.hudProgress);
    flow.winText = GameWrapped<TextMesh>(screens.winText);
    flow.failText = GameWrapped<TextMesh>(screens.failText);
    flow.settingsText = GameWrapped<TextMesh>(screens.settingsText);
    std::vector<Object*> levelObjects, pieces, toggled, gates, bursts;
    // These three arrays are written by index inside the loop, so they need their full length
    // beforehand; the object lists are gathered first and turned into arrays after it.
    flow.floors = Managed::System::Array<float>::New(static_cast<int32_t>(levels.size()));
    flow.zooms = Managed::System::Array<bool>::New(static_cast<int32_t>(levels.size()));
    flow.viewSizes = Managed::System::Array<float>::New(static_cast<int32_t>(levels.size()));
    for (size_t i = 0; i < levels.size(); ++i)
    {
        levelObjects.push_back(levels[i].level);
        // A level may have no piece. Its pointer is pushed all the same, since skipping it would
        // shift every later level's entry.
        pieces.push_back(levels[i].piece);
        toggled.push_back(levels[i].toggled);
        gates.push_back(levels[i].gate);
        bursts.push_back(levels[i].burst);
        flow.floors[static_cast<int32_t>(i)] = levels[i].floorY;
        flow.viewSizes[static_cast<int32_t>(i)] = levels[i].viewSize;
        flow.zooms[static_cast<int32_t>(i)] = levels[i].zooms;
    }
    flow.levels = WrappedArray<Managed::OrvanEngine::GameObject>(levelObjects);
    flow.pieces = WrappedArray<Managed::OrvanEngine::GameObject>(pieces);
    flow.switches = WrappedArray<Managed::OrvanEngine::GameObject>(toggled);
    flow.gates = WrappedArray<Managed::OrvanEngine::GameObject>(gates);
    flow.bursts = WrappedArray<Managed::OrvanEngine::ParticleSystem>(bursts);
    // The fields in the order of kGameCues, with the music last, as AddSounds returns its sources.
    // Two swapped entries would still compile and play the wrong sound.
    zorbel::Ref<Managed::OrvanEngine::AudioSource>* cues[] = {&flow.tapCue, &flow.winCue, &flow.failCue, &flow.landCue, &flow.switchCue,
        &flow.pieceCue, &flow.spreadCue, &flow.music};
    for (size_t i = 0; i < std::size(cues) && i < sounds.size(); ++i)
        *cues[i] = GameWrapped<Managed::OrvanEngine::AudioSource>(sounds[i]);
    flow.mapHalfWidth = kGameMapHalfWidth;
    flow.titleViewSize = kGameOverlaySize;
    (void)build;
}

// Fills the scene file and, beside it, the prefab file. Objects with fixed IDs come first, then
// those numbered by the build, then one check of them all, and last the scripts that need them. It
// reports nothing to its caller: an early return leaves the scene with what was made so far.
void FillGameScene(SampleFileBuilder& file, SampleFileBuilder& prefabs)
{
    GameObject* root = MakeLevelObject(file, kLevelRootLocalID, "GameRoot", LevelUserTag(Game::GameText::RootTag), nullptr);
    if (root == nullptr)
        return;
    LevelScripts scripts(file);
    // The scripts on the root and the camera use fixed IDs counted from their object's own, apart
    // from the build's counters, so each needs a different number after the plus sign.
    if (auto* settings = LevelScriptAs<Game::GameSettings>(scripts.Add(*root, kLevelRootLocalID + 2, Game::GameSettings::StaticClass())))
        // The third variant: a level shows as it starts, and the director does not turn back to the map.
        settings->variantC = true;
    if (auto* gate = LevelScriptAs<Game::TagRegistry>(scripts.Add(*root, kLevelRootLocalID + 3, Game::TagRegistry::StaticClass())))
        gate->allowAll = true;
    scripts.Add(*root, kLevelRootLocalID + 4, Game::GameServices::StaticClass());
    GameObject* camera = MakeLevelObject(file, kLevelCameraLocalID, "Main Camera", kMainCameraTag, root);
    if (camera == nullptr)
        return;
    camera->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, kLevelCameraZ));
    if (Camera* view = file.Create<Camera>(kLevelCameraLocalID + 5))
    {
        FillMainCamera(*view);
        // Set after FillMainCamera, so this size holds whatever that function filled in. It is
        // half the view's height: 12 gives 24 units.
        view->SetOrthographicSize(kGameOverlaySize);
        camera->AppendComponentNoAwake(*view);
    }
    // The two-finger zoom, which acts only where the game's settings let it (the flow lets it in a level that zooms).
    scripts.Add(*camera, kLevelCameraLocalID + 3, Game::PinchZoomCamera::StaticClass());
    // The help pages the director's start reports the level's category to.
    AddLevelHelpPages(file, scripts, *root);
    // The sprites are built on the prefab file, while each Draw is given the scene file for the
    // object that shows the look.
    LevelSprites sprites(prefabs);
    // The build refers to the file, scripts and sprites rather than owning them, and it carries
    // the ID counters. Pass it by reference: a copy would hand out the same IDs again.
    GameStageBuild build{file, scripts, sprites};
    const std::vector<AudioSource*> sounds = AddSounds(build, *camera);
    // Made at the scene's root level and not under GameRoot, so what is sent from the game root
    // down does not reach the prefabs. Being inactive, it keeps everything under it inactive in
    // the scene.
    GameObject* holder = GameObjectAt(build, "Prefabs", nullptr, 0.0f, 0.0f);
    if (holder == nullptr)
        return;
    holder->SetIsActiveInternal(false);
    GameObject* markerPrefab = AddMarkerPrefab(build, *holder);
    // Filled in by AddGameScreens; the check further down catches it when it is still null.
    GameObject* title = nullptr;
    const GameScreens screens = AddGameScreens(build, *camera, *holder, title);
    GameObject* play = GameObjectAt(build, "PlayContent", holder, 0.0f, 0.0f);
    const std::vector<GameLevelParts> levels = AddGameLevels(build, *root);
    // The scene's one board, under the root (its cells hear the hub's events), at the first board level until a board
    // level takes it.
    GameObject* board = AddBoardObject(file, scripts, prefabs, sprites, *root, kGameBoardX,
        kGameLevelStepY * static_cast<float>(kGameFirstBoardLevel) + kGameBoardY, kCellEffectHoldForWholeSpreads);
    AddLevelCellClips(prefabs);
    AddLevelCellController(prefabs);
    // The piece prefab's field tone lies where this stage's resource holds it.
    if (auto* tone = dynamic_cast<AudioClip*>(InstanceIdToObject(prefabs.InstanceIDOf(kLevelFieldToneClipLocalID))))
        tone->SetResource({core::string(kLevelResourceName), FieldToneOffset(), LevelFieldToneBytes().size()});
    GameObject* fixedLevel = AddFixedLevel(build, *root);
    GameObject* menus = GameObjectAt(build, "Menus", root, 0.0f, 0.0f);
    // The panel is null whenever the menus object is, so the check below needs to name only the
    // panel.
    GameObject* levelPanel = menus != nullptr ? GameObjectAt(build, "LevelPanel", menus, 0.0f, 0.0f) : nullptr;
    GameObject* files = GameObjectAt(build, "LevelFiles", root, 0.0f, 0.0f);
    GameObject* director = GameObjectAt(build, "Director", root, 0.0f, 0.0f);
    GameObject* container = GameObjectAt(build, "LevelMap", root, 0.0f, 0.0f);
    GameObject* mapManager = GameObjectAt(build, "LevelMapManager", root, 0.0f, 0.0f);
    GameObject* intro = screens.intro;
    GameObject* flowObject = GameObjectAt(build, "GameFlow", root, 0.0f, 0.0f);
    // A single check for everything the scripts below dereference or store. The sounds must number
    // seven cues and the music, eight in all; a source that is null inside the list still counts.
    if (markerPrefab == nullptr || screens.loader == nullptr || title == nullptr || play == nullptr || levels.empty() ||
        fixedLevel == nullptr || board == nullptr || levelPanel == nullptr || files == nullptr || director == nullptr || container == nullptr ||
        mapManager == nullptr || intro == nullptr || screens.introPanel == nullptr || flowObject == nullptr || sounds.size() != std::size(kGameCues) + 1)
    {
        ErrorString("The game stage's objects could not be made.");
        return;
    }
    // From here on a script that could not be made is skipped with its fields, and the rest of the
    // scene is still set up.
    if (auto* activator = build.Script<Game::PanelActivatorSingleton>(*menus))
        activator->panel = GameWrapped<Managed::OrvanEngine::GameObject>(levelPanel);
    build.Script<Game::LevelFileScreen>(*files);
    if (auto* game = build.Script<Game::GameDirector>(*director))
    {
        // The same levels in the same order as FillFlow's, so a level has one index in the
        // director and in the flow.
        std::vector<Object*> levelObjects;
        for (const GameLevelParts& level : levels)
            levelObjects.push_back(level.level);
        game->levels = WrappedArray<Managed::OrvanEngine::GameObject>(levelObjects);
        game->fixedLevel = GameWrapped<Managed::OrvanEngine::GameObject>(fixedLevel);
    }
    if (auto* logger = build.Script<Game::LevelFlowLogger>(*director))
    {
        logger->role = Game::LevelFlowLogger::HubRole;
        logger->mapFrame = 3;
    }
    // The map gets the marker from the inactive prefabs holder and, as its container, an empty
    // active object under the root.
    if (auto* map = build.Script<Game::SessionManager>(*mapManager))
    {
        map->levelPrefab = GameWrapped<Managed::OrvanEngine::GameObject>(markerPrefab);
        map->levelContainer = GameWrapped<Managed::OrvanEngine::GameObject>(container);
    }
    // Made before the loader, which keeps a reference to it: a script's field can name only a
    // script that already exists.
    auto* overlay = build.Script<Game::IntroOverlay>(*intro);
    if (overlay != nullptr)
        overlay->overlay = GameWrapped<Managed::OrvanEngine::GameObject>(screens.introPanel);
    if (auto* loader = build.Script<Game::LevelLoader>(*screens.loader))
    {
        loader->titlePrefab = GameWrapped<Managed::OrvanEngine::GameObject>(title);
        loader->playPrefab = GameWrapped<Managed::OrvanEngine::GameObject>(play);
        if (overlay != nullptr)
            loader->introOverlay = zorbel::Ref<Game::IntroOverlay>(overlay);
    }
    // The landing cues and the board goals are set up inside this branch, after the flow exists,
    // because each landing cue holds the flow. Without the flow neither is set up.
    if (auto* flow = build.Script<Game::GameStageFlow>(*flowObject))
    {
        FillFlow(build, *flow, screens, levels, sounds);
        // Each ball tells the flow of its hard landings, from its contacts' impulses.
        for (const GameLevelParts& level : levels)
        {
            if (level.piece != nullptr)
                if (auto* landing = build.Script<Game::GameLandingCue>(*level.piece))
                    landing->flow = zorbel::Ref<Game::GameStageFlow>(flow);
            // AddGameLevels makes the goals before the board exists, so their board field is set
            // only now. Every goal points at the one board the scene has.
            if (level.boardGoal != nullptr)
                level.boardGoal->board = GameWrapped<Managed::OrvanEngine::GameObject>(board);
        }
    }
}

// The level list the map reads: one entry per level, in number order.
std::vector<uint8_t> LevelListBytes()
{
    // The store, its entries and the JSON text are managed objects, so the scripting runtime must
    // be running; MakeGameData calls this only after checking that it is ready.
    auto store = zorbel::New<Game::LevelDataStore>();
    for (const GameLevelSpec& level : kGameLevels)
    {
        zorbel::Ref<Game::LevelEntry> entry = Game::SessionManager::MakeEntry(String::FromUtf8(level.name), String::FromUtf8(level.kind));
        // Each marker's parts stand at its centre.
        entry->flag = true;
        store->entries->Add(entry);
    }
    zorbel::Ref<String> text = Game::JsonExportHelper::ToJson(store);
    // A null text gives an empty file rather than a crash.
    const std::string utf8 = text ? text->ToUtf8() : std::string();
    return std::vector<uint8_t>(utf8.begin(), utf8.end());
}
}

// Returns the full set of files, or an empty one when a step it checks has failed. The scene is
// filled during MakeBootData, so the prefab file is complete, and may be written, only after that
// call.
DataFiles MakeGameData(SampleDataSession& session)
{
    BootDataVariation variation;
    variation.anisotropyPerTexture = true;
    variation.userTags = LevelTags();
    variation.sortingLayers = {Game::GameText::LabelSortingLayer};
    // As the level stage's: the scripting manager outlives the writing of the scene and the prefabs.
    std::optional<LevelScripting> scripting;
    // Declared after the scripting, so it is destroyed before it: locals go in reverse order of
    // their declaration.
    SampleFileBuilder prefabs(session, kLevelPrefabFileName);
    // The callback holds the scripting and the prefabs by reference, which works because both are
    // still alive here while MakeBootData runs it.
    variation.fillFirstScene = [&scripting, &prefabs](SampleFileBuilder& file) {
        // Scripting starts only when the scene is being filled, so an empty optional afterwards
        // means the callback never ran.
        scripting.emplace();
        if (scripting->Ready())
            FillGameScene(file, prefabs);
        else
            ErrorString("The game's scripts need the managed runtime, which did not start.");
    };
    variation.spriteShaders = true;
    variation.oneColourQuadSprites = true;
    DataFiles files = MakeBootData(session, variation);
    // Covers boot data that failed, a callback that never ran, a runtime that did not start and a
    // failed prefab file. The optional is tested before it is dereferenced, so this order matters.
    if (files.empty() || !scripting || !scripting->Ready() || prefabs.Failed())
        return {};
    // The key is the resource name the field tone's clip was given, and the bytes are laid out as
    // the clips' offsets expect.
    files[kLevelResourceName] = GameResourceBytes();
    files[std::string("Raw/") + Game::GameConstants::LevelListFile] = LevelListBytes();
    files[kLevelPrefabFileName] = prefabs.Write();
    return files;
}
}
