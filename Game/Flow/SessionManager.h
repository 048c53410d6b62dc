// The level map: one marker per entry of the level list, in a row, kept by name; the markers the player has reached
// are unlocked, and the current and last levels are answered by name.
#pragma once
#include <cstdint>

#include "Game/Flow/LevelData.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Mechanics/TapDetector.h"
#include "Zorbel/Corlib/Dictionary.h"

namespace Game {

// The look the map gives a new marker: its level number and where its number label sits.
struct LevelLook {
    ZORBEL_STRUCT(LevelLook)
    int32_t number;
    int32_t look;
};

// Where a marker's number label sits on its circle.
enum class MarkerLook : int32_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };
inline constexpr int32_t MarkerLookCount = 4;

// What the map asks of a level marker (the map node's object spawner).
class ILevelMarker {
    ZORBEL_INTERFACE(ILevelMarker)
    // Takes its entry; the preceding marker (null for the first) lists it among its followers.
    virtual void SetUpMarker(Ref<ILevelMarker> preceding, Ref<LevelEntry> entry) = 0;
    // Takes the look's number as its level number.
    virtual void SetLook(LevelLook look) = 0;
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
    virtual bool MarkerContains(Managed::OrvanEngine::Vector3 point) = 0;
    // Clears the path mark on this marker and every marker before it.
    virtual void ClearPathMark() = 0;
    // Sets the path mark on this marker and every marker after it.
    virtual void SetPathMark() = 0;
};

// A tap target by its base; the map itself is driven by game events, not by its own taps.
class SessionManager final : public TapDetector {
    ZORBEL_CLASS(SessionManager, TapDetector)
    static constexpr float Spacing = 150.0f;
    // Kept until it is destroyed; then the root's first active one is looked up again.
    static inline Ref<SessionManager> instance;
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
    // Null when the root has no active session manager; raises when the root is missing.
    static Ref<SessionManager> get_Instance();
    // At start: reads the level list of the streaming-assets folder.
    void LoadLevels() { LevelDataStore::LoadAll(); }
    // The engine's start message runs the load.
    void Start() { LoadLevels(); }
    static Ref<LevelEntry> MakeEntry(Ref<String> name, Ref<String> kind);
    void ShowLevels() { levelContainer->SetActive(true); }
    void HideLevels() { levelContainer->SetActive(false); }
    // Reads the level list at the path and makes one marker per valid entry; the map counts as loaded whatever
    // the file held.
    void LoadFromFile(Ref<String> path);
    void RegisterLevel(Ref<LevelEntry> entry);
    // Registers the entry and gives its marker; logs and gives the current level when the name has none.
    Ref<ILevelMarker> RegisterEntry(Ref<LevelEntry> entry);
    // The next marker's level number and a random label look.
    LevelLook NewLevelLook();
    // The game event with a world point: the first marker containing it becomes the highlighted one.
    void SelectAt(Managed::OrvanEngine::Vector3 point);
    void PrintMapNotice();
    void MapStepA() {}
    void MapStepB() {}
    // Each point by its distance to the point, truncated toward zero; the first point of each distance is kept.
    static Ref<Managed::System::Collections::Generic::Dictionary<int32_t, Managed::OrvanEngine::Vector3>> DistanceTable(
        Ref<Array<Managed::OrvanEngine::Vector3>> points, Managed::OrvanEngine::Vector3 point);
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

ZORBEL_ENUM_DECL(Game::MarkerLook)
