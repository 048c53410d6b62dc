#pragma once
// The files of the smallest player data that boots: the global managers, the global assets with
// an empty preload list, a first scene with one GameObject "Root" and its Transform (and, as every
// stage's first scene, lighting settings that say whether realtime lightmaps are on), and a boot
// configuration with one key. A variation removes or spoils one thing, for the start-up failures.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Tools/SampleData/SampleFileBuilder.h"

class PlayerSettings;
class PreloadData;

namespace orvan::sample
{
// The global-manager slots the boot data fills (each at local ID slot + 1).
extern const int kBootManagerSlots[11];
// The first scene's path in the build settings.
inline constexpr const char* kBootScenePath = "Assets/Scenes/Boot.scene";
// The boot configuration: one key the engine reads, set to its default.
inline constexpr const char* kBootConfigText = "gfx-enable-gfx-jobs=0\n";
// Local IDs of the first scene's objects.
inline constexpr int64_t kRootGameObjectLocalID = 1;
inline constexpr int64_t kRootTransformLocalID = 2;
// The first scene's lighting settings, far above the local IDs the stages' own objects take.
inline constexpr int64_t kFirstSceneLightmapSettingsLocalID = 99000001;

struct BootDataVariation
{
    bool globalManagers = true;
    bool bootConfig = true;
    // What boot.config holds when it is written.
    std::string bootConfigText = kBootConfigText;
    // False: the global assets file holds no objects at all.
    bool preloadData = true;
    // True: local ID 11 (the build settings' place) holds a TimeManager instead.
    bool wrongClassForBuildSettings = false;
    // Header version and target platform of "globalgamemanagers".
    SampleFileFormat managersFormat;
    std::string buildSettingsVersion = kEngineVersionText;
    // True: the player settings ask for the linear colour space.
    bool linearColorSpace = false;
    // The project's own tags (numbered from 20000 in order) and sorting layers besides the default one.
    std::vector<std::string> userTags;
    std::vector<std::string> sortingLayers;
    // Fills the first scene in place of the boot scene's one object.
    std::function<void(SampleFileBuilder& file)> fillFirstScene;
    // Called once the first scene is written, before the built-in resources are made: stand-ins for those go here.
    std::function<void()> firstSceneWritten;
    // True: the sprite shader and a ScriptMapper listing every shader.
    bool spriteShaders = false;
    // With the sprite shaders: the UI shaders "UI/Default" and "UI/DefaultETC1", listed too.
    bool uiShaders = false;
    // With the sprite shaders: the sprite shader drops quads of colour alpha 0 whole, for a stage whose every draw
    // through it is a quad with one colour at its four vertices (sprites, billboard particles; no lines or trails).
    bool oneColourQuadSprites = false;
    // True: the sample textures besides the sprite's, and their resource file.
    bool sampleTextures = false;
    // What the first scene's lighting settings write for realtime lightmaps.
    bool realtimeLightmaps = true;
    // False for a stage whose own first scene brings its lighting settings.
    bool firstSceneLightmapSettings = true;
    // The time manager's fixed step in seconds; 0 keeps its default.
    float fixedTimestep = 0.0f;
    // True: the 2D physics step runs as jobs, with consistency sorting.
    bool physicsJobs = false;
    // For stages that draw only face-on through the sprite shader under an orthographic camera (no depth write, a
    // less-or-equal test every fragment passes against the cleared buffer, no stencil), where these settings change no
    // pixel but a software renderer spends its time on them: true leaves anisotropic filtering to each texture (the
    // starting quality level forces it), and draws without a depth and stencil buffer.
    bool flatSpriteStage = false;
    // True: the starting quality level leaves anisotropic filtering to each texture, as a mobile game's would; the
    // default level forces it on every filtered texture, which costs a software renderer the most per fragment.
    bool anisotropyPerTexture = false;
    // The player settings' "enableNativePlatformBackendsForNewInputSystem" and "disableOldInputManagerSupport".
    bool newInputSystem = false;
    bool disableOldInputManager = false;
    // Further content of a stage: called once the global managers are filled, and once the global assets hold
    // what the flags above ask for (false fails the stage).
    std::function<void(SampleFileBuilder& managers)> fillManagers;
    // Further player settings, once the ones above are written.
    std::function<void(PlayerSettings& settings)> adjustPlayerSettings;
    std::function<bool(SampleFileBuilder& assets, PreloadData& preload)> addAssets;
    // Further built-in resources of the stage (false fails the stage).
    std::function<bool(SampleFileBuilder& resources)> addDefaultResources;
};

// File name in the data folder -> bytes. Deterministic: the same bytes on every call. Empty, with
// the error logged, when an object could not be made.
using DataFiles = std::map<std::string, std::vector<uint8_t>>;
DataFiles MakeBootData(SampleDataSession& session, const BootDataVariation& variation = {});
// The first scene's objects: "Root" and its Transform, at their local IDs.
void FillFirstScene(SampleFileBuilder& file);
}
