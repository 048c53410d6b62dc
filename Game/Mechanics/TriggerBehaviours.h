// Small behaviours that tie level objects to the game's events: triggers the player's piece walks into, position
// reporters, destroyers of tagged objects, the distance label with its approach clips and the level buttons.
#pragma once
#include "Game/Framework/AnimationPlayers.h"
#include "Game/Framework/TapBehaviours.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"

namespace Game {

using zorbel::Ref;

// While the player's piece is inside: the target is shown and told to activate; leaving, it is told to deactivate
// and hidden three seconds later. Only in the first game variant, only for the player's piece.
class DelayedBroadcastTrigger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DelayedBroadcastTrigger, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> target;

    static constexpr const char* HideMethod = "HideTarget";
    static constexpr float HideDelay = 3.0f;

    void SendDeactivate();
    // The deactivate message itself also reaches it.
    void OnIntroOpened() { SendDeactivate(); }
    void OnLevelEnded() { SendDeactivate(); }
    void HideTarget();
    void OnLevelRestarted() { HideTarget(); }
    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other);
    void OnTriggerExit2D(Ref<Managed::OrvanEngine::Collider2D> other);
};

// Catches the player's piece in the first game variant: the piece reports itself once and is removed (destroyed when
// it is the player's, else hidden); the event is broadcast either way.
class TaggedDestroyer final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TaggedDestroyer, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::String> eventName;
    bool active;

    void ctor();
    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other);
};

// Destroys whatever tagged as a piece enters, in any variant, then broadcasts its event.
class TaggedDestroyerB final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TaggedDestroyerB, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::String> eventName;
    bool active;

    void ctor();
    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other);
};

class DestroyAtPosition final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DestroyAtPosition, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* PositionEvent = "OnDestroyedAt";

    // Sends its position, then destroys its object.
    void DestroyHere();
};

class PositionReporter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(PositionReporter, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::String> eventName;
    static constexpr const char* ReportedPositionEvent = "OnPositionReported";

    void ReportPosition();
};

// Shows the distance to the start object and plays the approach clip while nearer than the reference point, the
// retreat clip otherwise.
class TaggedDistanceLabel final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TaggedDistanceLabel, Managed::OrvanEngine::MonoBehaviour)
    Ref<TwoStateAnimation> animation;
    Ref<Managed::OrvanEngine::TextMesh> label;
    Ref<Managed::OrvanEngine::Transform> target;
    Managed::OrvanEngine::Vector3 referencePoint;
    bool retreatShown;
    bool approachShown;
    bool labelActive;

    static constexpr const char* MissingTargetMessage = "No object carries the start tag.";

    // The object tagged as the start; raises when there is none.
    void FindTarget();
    void Start() { FindTarget(); }
    void OnLevelBegin() { FindTarget(); }
    void ShowLabel() { labelActive = true; }
    void HideLabel() { labelActive = false; }
    void Update();
    // The distance, rounded halves to even, while the label is shown; the empty text otherwise.
    void SetDistance(float distance);
};

// Two button handlers: the level loader's play, and the input gate closed.
class LevelEntryButton final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelEntryButton, Managed::OrvanEngine::MonoBehaviour)
    static void StartLevel();
    static void ClearTagFlag();
};

// A tap proceeds past the level list: in a debug build through the scene's debug menu, which also marks its next
// notice as the alternate one; otherwise through the menu's static form.
class DebugTapBehaviour final : public TapBehaviourBase {
    ZORBEL_CLASS(DebugTapBehaviour, TapBehaviourBase)
    void OnTap() override;
};

// A marker component without behaviour.
class EmptyBehaviourE final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EmptyBehaviourE, Managed::OrvanEngine::MonoBehaviour)
};

void RegisterTriggerBehaviours(zorbel::ImageBuilder& b);

}  // namespace Game
