#pragma once
// The level stage: the boot data with the game's tags and sorting layer, and a first scene holding the game root
// (tagged with the root tag) with the game's singletons, a "Main Camera" (tagged MainCamera) under it with the
// camera controller, and an event sequence of two notice steps. One script asset per script class the scene uses, in the scene's own file.
#include <map>
#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Tools/SampleData/BootData.h"

class GameObject;
class MonoManager;
namespace zorbel
{
struct Class;
}

namespace orvan::sample
{
// The game's tags in the order the tag manager numbers them.
const std::vector<std::string>& LevelTags();
// The tag value of one of those names; untagged for any other.
uint16_t LevelUserTag(const char* name);
// Local IDs of the level scene's objects. The script assets come first: a file's objects load in local-ID order,
// and a script component reads its asset while it loads.
inline constexpr int64_t kFirstLevelScriptAssetLocalID = 1;
inline constexpr int64_t kLevelRootLocalID = 100;
inline constexpr int64_t kLevelCameraLocalID = 200;
inline constexpr int64_t kLevelSequenceLocalID = 300;
// The main camera's depth and orthographic size.
inline constexpr float kLevelCameraZ = -10.0f;
inline constexpr float kLevelCameraSize = 12.0f;
// What the level's event sequence sends: a text step, then a number step.
inline constexpr const char* kLevelSequenceText = "Welcome";
inline constexpr int32_t kLevelSequenceNumber = 3;

// A game object with its transform at localID and localID + 1, stored active, under parent when one is given
// (at the parent's own place until the caller moves it).
GameObject* MakeLevelObject(SampleFileBuilder& file, int64_t localID, const char* name, uint16_t tag, GameObject* parent);

// The level scene's script components: one script asset per class, in the scene's own file from local ID 1 up.
class LevelScripts
{
public:
    // The script assets take local IDs from firstAssetID up, below every component that uses them.
    explicit LevelScripts(SampleFileBuilder& file, int64_t firstAssetID = kFirstLevelScriptAssetLocalID)
        : m_File(file), m_NextAssetID(firstAssetID) {}
    // The component of klass on gameObject at localID; its instance, whose fields are stored as it leaves them.
    ScriptingObjectRef Add(GameObject& gameObject, int64_t localID, const zorbel::Class& klass, bool enabled = true);

private:
    SampleFileBuilder& m_File;
    std::map<const zorbel::Class*, int64_t> m_Assets;
    int64_t m_NextAssetID;
};

// The managed runtime with the build's images, and a scripting manager that opened them, while a scene is made
// and written: script components are stored with their fields, which only their instances know.
class LevelScripting
{
public:
    LevelScripting();
    ~LevelScripting();
    LevelScripting(const LevelScripting&) = delete;
    LevelScripting& operator=(const LevelScripting&) = delete;
    bool Ready() const { return m_Manager != nullptr; }

private:
    MonoManager* m_Manager = nullptr;
};

// With physicsJobs the 2D world steps in jobs (multithreading and consistency sorting on).
// audioFixtures: with the looping tones and the filter's constant the audio player tests read.
// services: with cloud-service settings that turn analytics on in test mode, at the endpoints kLevelServiceUrls names,
// and crash reporting at a loopback crash endpoint.
// postProcessing: stage level-postfx, the level through its camera's post-processing stack (FillLevelScene), with
// the stack's shaders; postProcessingEffects: its profile turns on vignette, grain, grading and bloom.
DataFiles MakeLevelData(SampleDataSession& session, bool physicsJobs = false, bool audioFixtures = false, bool services = false,
    bool postProcessing = false, bool postProcessingEffects = false);
// The canned answers of the services' endpoints: a configuration for the configuration URL, 200 for the events and
// the crash reports' URLs.
std::string LevelServicesCannedResponses();
inline constexpr const char* kLevelServicesCannedName = "services.json";
// The Game Center a services run can bring in with --host-gamekit: the local player signed in, with the best score
// of the probe's leaderboard (2^33 + 5) and one other player's below it.
std::string LevelGameCenterFile();
inline constexpr const char* kLevelGameCenterFileName = "gamecenter.json";
inline constexpr const char* kLevelGameCenterAlias = "Orvan Tester";
// The level scene's objects, and the prefabs they use in their own file; other level contents add theirs from
// local ID 1000 up. A scripting manager must be there while they are made and written; resources stands in for the
// built-in resources file, whose font the menu labels use.
// postProcessing: the main camera also carries the post-processing stack (every effect off, or with
// postProcessingEffects the level profile's), the moving-hazard manager and the post-processing stage's director.
// With services, the root also carries the analytics probe.
void FillLevelScene(SampleFileBuilder& file, SampleFileBuilder& prefabs, SampleFileBuilder& resources, bool audioFixtures = false,
    bool postProcessing = false, bool services = false, bool postProcessingEffects = false);
}
