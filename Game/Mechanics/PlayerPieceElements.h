// The player piece's mode components that act on its body: the pushes of kinds 1 to 4, the freeze of the player
// kind, the respawn as a force field, and the tilt element that hands the device's tilt to the pushes.
#pragma once
#include <cstdint>

#include "Game/Board/LevelElement.h"
#include "Game/Framework/GameShells.h"
#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

class ImpulseBody final : public LevelElement {
    ZORBEL_CLASS(ImpulseBody, LevelElement)
    int32_t direction;   // 0 up, 1 down, 2 left, 3 right; anything else pushes with nothing
    Ref<Managed::OrvanEngine::GameObject> shownObject;
    float bonus;
    Ref<Managed::OrvanEngine::Rigidbody2D> body;

    static constexpr float BaseForce = 30.0f;
    static constexpr float BonusStep = 60.0f;
    static constexpr const char* AdjustLogPrefix = "Impulse adjusted: ";
    // Serialises the bonus adjustments of every impulse body.
    static Ref<Managed::System::Object> SharedLock();

    bool OnActivate() override;
    void OnDeactivate() override {}
    void OnKindAssigned() override {}
    Managed::OrvanEngine::Vector2 DirectionForce();
    void Push();
    // Only while active: the direction's force plus the extra one.
    void ApplyForce(Managed::OrvanEngine::Vector2 extra);
    void AddBonus(float x) { bonus += x; }
    void AdjustBonus(bool up);
    void Show() { shownObject->SetActive(true); }
    void Hide() { shownObject->SetActive(false); }

private:
    static inline Ref<Managed::System::Object> lock;
};

// Plays its activation sound and keeps the piece frozen in place and rotation while its kind is active.
class PlayerBody final : public LevelElement {
    ZORBEL_CLASS(PlayerBody, LevelElement)
    Ref<Managed::OrvanEngine::AudioSource> activationSound;
    bool OnActivate() override;
    void OnDeactivate() override;
    void OnKindAssigned() override {}
};

// Replaces the piece, 0.2 s after its activation, with a force field of its own strength where it stood.
class RespawnElement final : public LevelElement {
    ZORBEL_CLASS(RespawnElement, LevelElement)
    float fieldMagnitude;

    static constexpr float Delay = 0.2f;
    static constexpr float MagnitudeStep = 25.0f;
    static constexpr const char* RespawnMethod = "Respawn";
    static constexpr const char* ChangeLogText = "Respawn field changed by ";
    static constexpr const char* ChangeLogTextTo = " to ";

    void ctor();
    bool OnActivate() override;
    void OnDeactivate() override {}
    void OnKindAssigned() override {}
    void ChangeMagnitude(bool up);
    void Respawn();
};

// Turns the tilt into a force of +-forceMagnitude per axis past the dead zone (applied after the frame-time
// scaling, as the game plays it), while the element is active, and hands it to the impulse bodies.
class TiltBody final : public LevelElement {
    ZORBEL_CLASS(TiltBody, LevelElement)
    Ref<ListenerRegistry> registry;
    float threshold;
    float forceMagnitude;
    Managed::OrvanEngine::Vector2 tiltForce;

    void ctor();
    void Update();
    bool OnActivate() override { return true; }
    void OnDeactivate() override;
    void OnKindAssigned() override {}
    void PushTiltForce();
    Managed::OrvanEngine::Vector2 GetTiltForce() { return tiltForce; }

private:
    // The impulse body of each registered piece of kinds 1 to 4, in the registry's order.
    template<class F>
    void ForEachImpulseBody(F&& action);
};

void RegisterPlayerPieceElements(zorbel::ImageBuilder& b);

}  // namespace Game
