// Moves its object smoothly toward a target, starting after a delay: once at start, or on every enable.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

class DelayedFollower final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DelayedFollower, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Transform> target;
    float followSpeed;
    float delay;
    bool startOnEnable;
    bool following;

    void ctor();
    void Start();
    void OnEnable();
    void BeginFollowing() { following = true; }
    void Update();
};

void RegisterDelayedFollower(zorbel::ImageBuilder& b);

}  // namespace Game
