/*
 * Start hands the spheres, the distance bands and a callback to a culling group, and the engine
 * then calls Changed when a sphere's visibility or band changes. Update turns the camera, which is
 * what brings spheres in and out of view. The group has to be disposed by hand, which OnDestroy
 * does.
 */
#include "Game/Stages/CullingGroupWatcher.h"

#include <cstdio>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::BoundingSphere;
using Managed::OrvanEngine::CullingGroup;
using Managed::OrvanEngine::CullingGroupEvent;

void CullingGroupWatcher::Start() {
    group = zorbel::New<CullingGroup>();
    spheres = Managed::System::Array<BoundingSphere>::New(3);
    const Managed::OrvanEngine::Vector3 centres[3] = {sphere0, sphere1, sphere2};
    for (int32_t i = 0; i < 3; ++i) (*spheres)[i] = BoundingSphere{centres[i], radius};
    // Two distances make three bands: 0 up to nearBand, 1 up to farBand and 2 beyond it, so
    // nearBand should be the smaller.
    zorbel::Ref<Managed::System::Array<float>> bands = Managed::System::Array<float>::New(2);
    (*bands)[0] = nearBand;
    (*bands)[1] = farBand;
    group->SetBoundingSpheres(spheres);
    group->SetBoundingDistances(bands);
    // A position taken once, not a transform to follow. Update changes just the rotation, so the
    // turning alone does not move a sphere to another band.
    group->SetDistanceReferencePoint(get_transform()->get_position());
    group->set_onStateChanged(CullingGroup::StateChanged::Bind<&CullingGroupWatcher::Changed>(this));
    group->set_targetCamera(GetComponent<Managed::OrvanEngine::Camera>());
}

void CullingGroupWatcher::Update() {
    zorbel::Ref<Managed::OrvanEngine::Transform> transform = get_transform();
    Managed::OrvanEngine::Vector3 angles = transform->get_eulerAngles();
    // Degrees per frame, not per second: with turnDegrees at 2, a full turn takes 180 frames
    // however long they last.
    angles.y += turnDegrees;
    transform->set_eulerAngles(angles);
}

void CullingGroupWatcher::OnDestroy() {
    // The group is null when the object is destroyed before Start has run.
    if (!zorbel::IsNull(group)) group->Dispose();
}

void CullingGroupWatcher::Changed(CullingGroupEvent event) {
    char line[96];
    // The state byte packs two values: the top bit is visibility and the low seven bits are the
    // band. For example, 0x81 reads as visible in band 1, and 0x02 as invisible in band 2.
    const bool visible = (event.m_ThisState & 0x80) != 0;
    std::snprintf(line, sizeof line, "%s%d %s band %d", Prefix, event.m_Index, visible ? "visible" : "invisible", event.m_ThisState & 0x7F);
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(line));
}

ZORBEL_CLASS_BEGIN(CullingGroupWatcher, "", "CullingGroupWatcher", GameImage)
    ZORBEL_FIELD(sphere0, zorbel::kPublic)
    ZORBEL_FIELD(sphere1, zorbel::kPublic)
    ZORBEL_FIELD(sphere2, zorbel::kPublic)
    ZORBEL_FIELD(radius, zorbel::kPublic)
    ZORBEL_FIELD(nearBand, zorbel::kPublic)
    ZORBEL_FIELD(farBand, zorbel::kPublic)
    ZORBEL_FIELD(turnDegrees, zorbel::kPublic)
    ZORBEL_FIELD(group, zorbel::kPrivate)
    ZORBEL_FIELD(spheres, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnDestroy, zorbel::kPrivate)
    ZORBEL_METHOD(Changed, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterCullingGroupWatcher(zorbel::ImageBuilder& b) {
    b.Add<CullingGroupWatcher>();
}

}  // namespace Game
