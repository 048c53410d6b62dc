// A lighting-stage script on a camera: watches three spheres through a culling group targeting its own camera, with
// distance bands from the camera, turns the camera `turnDegrees` about y every frame and logs every change it is told
// of: "CullingGroup sphere N visible band B" or "CullingGroup sphere N invisible band B".
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/CullingGroup.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class CullingGroupWatcher final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(CullingGroupWatcher, Managed::OrvanEngine::MonoBehaviour)
    Managed::OrvanEngine::Vector3 sphere0;
    Managed::OrvanEngine::Vector3 sphere1;
    Managed::OrvanEngine::Vector3 sphere2;
    float radius;
    float nearBand;
    float farBand;
    float turnDegrees;

    static constexpr const char* Prefix = "CullingGroup sphere ";

    void Start();
    void Update();
    void OnDestroy();
    void Changed(Managed::OrvanEngine::CullingGroupEvent event);

    zorbel::Ref<Managed::OrvanEngine::CullingGroup> group;
    zorbel::Ref<Managed::System::Array<Managed::OrvanEngine::BoundingSphere>> spheres;
};

void RegisterCullingGroupWatcher(zorbel::ImageBuilder& b);

}  // namespace Game
