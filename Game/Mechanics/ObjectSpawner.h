// A level's node on the level map: its circle, its link line to the node before it, decorations at one spot inside
// the circle, and the three state flags the map switches (selected, visited, done).
#pragma once
#include <cstdint>

#include "Game/Flow/SessionManager.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

class ObjectSpawner final : public Managed::OrvanEngine::MonoBehaviour, public ILevelMarker {
    ZORBEL_CLASS(ObjectSpawner, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::LineRenderer> line;
    Ref<Managed::OrvanEngine::CircleCollider2D> area;
    Ref<GameObject> marker;
    Ref<GameObject> cover;
    Ref<GameObject> skinObject;
    Ref<GameObject> badge;
    Ref<GameObject> spare;
    int32_t kind;
    Ref<ObjectSpawner> parentNode;
    Ref<Managed::System::Collections::Generic::List<Ref<ILevelMarker>>> children;
    float angle;
    Managed::OrvanEngine::Vector3 spot;
    bool flagMarker;
    bool flagBadge;
    bool flagDone;
    bool highlighted;
    int32_t number;
    Managed::OrvanEngine::Color lineStart;
    Managed::OrvanEngine::Color lineEnd;
    Managed::OrvanEngine::Color highlightStart;
    Managed::OrvanEngine::Color highlightEnd;
    Ref<LevelEntry> data;

    static constexpr float labelInset = 20.0f;

    void ctor();
    void Awake();
    void Update();
    // Takes its record and a random angle; the parent lists it among its children.
    void Init(Ref<ObjectSpawner> parent, Ref<LevelEntry> record);
    // Shows the placement's number on the node's label (cloned from the resources when it has none) at the
    // circle's corner the placement's side names.
    void PlaceLabel(LevelLook placement);
    void AddChild(Ref<ObjectSpawner> node) { children->Add(Ref<ILevelMarker>(node.Get())); }
    void HighlightSubtree();
    void ClearHighlightUpward();
    bool ContainsPoint(Managed::OrvanEngine::Vector3 point);
    // The decoration spot: 0.6 of the circle's radius from the node's local position, in the node's direction.
    Managed::OrvanEngine::Vector3 ComputeSpot();
    Managed::OrvanEngine::Vector3 GetSpot() { return spot; }
    float GetRadius() { return area->get_radius(); }
    void SetMarker() { flagMarker = true; }
    void ClearMarker() { flagMarker = false; }
    bool HasMarker() { return flagMarker; }
    void SetBadge() { flagBadge = true; }
    void ClearBadge() { flagBadge = false; }
    bool HasBadge() { return flagBadge; }
    bool IsDone() { return flagDone; }
    void MarkDone();
    void ApplyFlags();
    int32_t GetNumber() { return number; }

    // What the level map asks of its markers.
    void SetUpMarker(Ref<ILevelMarker> preceding, Ref<LevelEntry> entry) override;
    void SetLook(LevelLook look) override { PlaceLabel(look); }
    Ref<LevelEntry> MarkerEntry() override { return data; }
    int32_t MarkerNumber() override { return number; }
    void Unlock() override { MarkDone(); }
    void SetSelected(bool selected) override;
    bool IsSelected() override { return flagMarker; }
    void SetVisited() override { SetBadge(); }
    Ref<Managed::System::Collections::Generic::List<Ref<ILevelMarker>>> FollowingMarkers() override { return children; }
    Managed::OrvanEngine::Vector3 MapPosition() override { return ComputeSpot(); }
    bool MarkerContains(Managed::OrvanEngine::Vector3 point) override { return ContainsPoint(point); }
    void ClearPathMark() override { ClearHighlightUpward(); }
    void SetPathMark() override { HighlightSubtree(); }
};

void RegisterObjectSpawner(zorbel::ImageBuilder& b);

}  // namespace Game
