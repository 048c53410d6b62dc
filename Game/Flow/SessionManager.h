// The level map: one marker per entry of the level list, in a row, kept by name; the markers the player has reached
// are unlocked, and the current and last levels are answered by name.
#pragma once
#include <cstdint>

#include "Game/Flow/LevelData.h"
#include "Game/Framework/SingletonBehaviour.h"

namespace Game {

// What the map asks of a level marker; the marker itself is the object spawner's.
class ILevelMarker {
    ZORBEL_INTERFACE(ILevelMarker)
    // Takes its entry and level number; the preceding marker (null for the first) lists it among its followers.
    virtual void SetUpMarker(Ref<ILevelMarker> preceding, Ref<LevelEntry> entry, int32_t levelNumber) = 0;
    virtual Ref<LevelEntry> MarkerEntry() = 0;
    virtual int32_t MarkerNumber() = 0;
    virtual void Unlock() = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual bool IsSelected() = 0;
    virtual void SetVisited() = 0;
    // The markers that follow this one on the map, in order.
    virtual Ref<Managed::System::Collections::Generic::List<Ref<ILevelMarker>>> FollowingMarkers() = 0;
    // Where the map shows the marker.
    virtual Managed::OrvanEngine::Vector3 MapPosition() = 0;
};

class SessionManager final : public SingletonBehaviour<SessionManager> {
    ZORBEL_CLASS(SessionManager, SingletonBehaviour<SessionManager>)
    static constexpr float Spacing = 150.0f;
    Ref<GameObject> levelPrefab;
    Ref<GameObject> levelContainer;
    int32_t levelCount;
    Ref<ILevelMarker> lastRegistered;
    Ref<ILevelMarker> currentLevel;
    Ref<ILevelMarker> highlighted;
    Ref<Managed::System::Collections::Generic::List<Ref<String>>> levelNames;
    Ref<Managed::System::Collections::Generic::List<Ref<ILevelMarker>>> markers;
    bool loaded;
    Ref<String> levelFileText;

    void ctor();
    // At start: reads the level list of the streaming-assets folder.
    void LoadLevels() { LevelDataStore::LoadAll(); }
    static Ref<LevelEntry> MakeEntry(Ref<String> name, Ref<String> kind);
    void ShowLevels() { levelContainer->SetActive(true); }
    void HideLevels() { levelContainer->SetActive(false); }
    // Reads the level list at the path and makes one marker per valid entry; the map counts as loaded whatever
    // the file held.
    void LoadFromFile(Ref<String> path);
    void RegisterLevel(Ref<LevelEntry> entry);
    void UnlockReached();
    bool IsLoaded() { return loaded; }
    Ref<ILevelMarker> CurrentLevel() { return currentLevel; }
    Managed::OrvanEngine::Vector2 MapExtent();
    Managed::OrvanEngine::Vector3 NextPosition() { return {Spacing * static_cast<float>(levelCount), 0.0f, 0.0f}; }
    // The levels of the session's list times the spacing; a missing session manager raises.
    static float GetLevelWidth() { return Spacing * static_cast<float>(get_Instance()->levelCount); }
    // Logs and gives null for an unknown name.
    Ref<ILevelMarker> FindLevel(Ref<String> name);
    void SelectLevel(Ref<String> name);
    void HighlightLevel(Ref<String> name);
    // Logs and gives zero for an unknown name.
    Managed::OrvanEngine::Vector3 LevelPosition(Ref<String> name);
    Ref<String> LastLevel();
    // The level names of the markers that follow the current level.
    Ref<Managed::System::Collections::Generic::List<Ref<String>>> CurrentLevelNames();
    Ref<ILevelMarker> SelectedOrLast();
};

}  // namespace Game
