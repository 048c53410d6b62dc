// Small level-object movers and helpers: a constant-speed mover on the fixed step, a rotator that eases towards one
// of two angles (and its variant turned by the second switch's events), a mesh that dents where a body hits it, and
// the editor's circle drawn along a collider's radius.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/Physics2DModule/Collision2D.h"

namespace Game {

using zorbel::Ref;

class FixedStepMover final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(FixedStepMover, Managed::OrvanEngine::MonoBehaviour)
    float speed;
    bool moveVertical;
    bool moveHorizontal;

    void ctor();
    // Vertical first, then horizontal, each from the position read back.
    void FixedUpdate();
};

class SlerpRotator : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SlerpRotator, Managed::OrvanEngine::MonoBehaviour)
    float turnSpeed;
    float turnTime;
    float angleA;
    float angleB;
    bool turningToA;
    bool turningToB;
    float turnElapsed;

    void ctor();
    void TurnToA();
    void TurnToB();
    void Update();
    // Eases towards the z angle for turnTime seconds; the target is not reached exactly.
    void Turn(float angle);
};

class TaggedRotator final : public SlerpRotator {
    ZORBEL_CLASS(TaggedRotator, SlerpRotator)
    // The second switch's on and off events, with the switch's name.
    void TurnToBIfNamed(Ref<Managed::System::Object> name);
    void TurnToAIfNamed(Ref<Managed::System::Object> name);
};

class MeshBodyBuilder final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MeshBodyBuilder, Managed::OrvanEngine::MonoBehaviour)
    // Pushes the hit mesh's vertices near the first contact along its normal, by the body's speed.
    void OnCollisionEnter2D(Ref<Managed::OrvanEngine::Collision2D> collision);
};

class RadiusLineDrawer final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(RadiusLineDrawer, Managed::OrvanEngine::MonoBehaviour)
    int32_t segments;

    void ctor();
    void Start();
    // segments + 1 points around the circle collider's radius, the last closing it; none below one segment.
    void DrawCircle();
};

void RegisterMoversAndRotators(zorbel::ImageBuilder& b);

}  // namespace Game
