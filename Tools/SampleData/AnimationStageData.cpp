#include "Tools/SampleData/AnimationStageData.h"


#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/SampleControllerConstants.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace animation_stage_detail
{
// Past the camera-sprite stage's own objects.
constexpr int64_t kWalkerAnimatorLocalID = 100;
constexpr int64_t kWalkRightLocalID = 101;
constexpr int64_t kWalkLoopLocalID = 102;
// The slow walker: its clip, its override controller over "WalkLoop" and its object.
constexpr int64_t kWalkSlowLocalID = 103;
constexpr int64_t kWalkLoopSlowLocalID = 104;
constexpr int64_t kSlowWalkerLocalID = 110;
constexpr int64_t kSlowWalkerTransformLocalID = 111;
constexpr int64_t kSlowWalkerRendererLocalID = 112;
constexpr int64_t kSlowWalkerAnimatorLocalID = 113;
constexpr const char* kWalkLayerName = "Base Layer";
constexpr const char* kWalkStateName = "Walk";
constexpr const char* kWalkStatePath = "Base Layer.Walk";

// A looping one-second clip whose root goes right at the speed.
AnimationClip* AddWalkClip(SampleFileBuilder& scene, int64_t localID, const char* name, float speed)
{
    AnimationClip* clip = scene.Create<AnimationClip>(localID);
    if (clip == nullptr)
        return nullptr;
    clip->Reset();
    clip->SetName(name);
    AnimationCurveVector3 curve;
    for (float t : {0.0f, 1.0f})
    {
        KeyframeVector3 key(t, Vector3f(speed * t, 0.0f, 0.0f));
        key.inSlope = key.outSlope = Vector3f(speed, 0.0f, 0.0f);
        curve.AddKey(key);
    }
    clip->AddPositionCurve(curve, "");
    clip->GetSettings().loopTime = true;
    clip->GetSettings().stopTime = 1.0f;
    clip->BuildRuntimeClip();
    return clip;
}

bool AddWalkAssets(SampleFileBuilder& scene)
{
    AnimationClip* clip = AddWalkClip(scene, kWalkRightLocalID, "WalkRight", kWalkRightSpeed);
    AnimatorController* controller = scene.Create<AnimatorController>(kWalkLoopLocalID);
    if (clip == nullptr || controller == nullptr)
        return false;

    controller->SetName("WalkLoop");
    stridel::ControllerConstant* constant = BuildOneStateLoopConstant(controller->GetAllocator(), kWalkLayerName, kWalkStateName, kWalkStatePath);
    if (constant == nullptr)
        return false;
    controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
    dynamic_array<int32_t> clips(kMemTempAlloc);
    clips.push_back(scene.InstanceIDOf(kWalkRightLocalID));
    controller->SetAnimationClipIDs(clips);
    for (const char* name : {kWalkLayerName, kWalkStateName, kWalkStatePath})
        controller->SetStringForID(SampleControllerNameID(name), name);
    return true;
}

// The slow walker below the first: the same sprite and controller, through an override that plays "WalkSlow" where
// the controller plays "WalkRight".
bool AddSlowWalker(SampleFileBuilder& scene)
{
    AnimationClip* slow = AddWalkClip(scene, kWalkSlowLocalID, "WalkSlow", kWalkSlowSpeed);
    auto* overrideController = scene.Create<AnimatorOverrideController>(kWalkLoopSlowLocalID);
    GameObject* walker = scene.Create<GameObject>(kSlowWalkerLocalID);
    Transform* transform = scene.Create<Transform>(kSlowWalkerTransformLocalID);
    SpriteRenderer* renderer = scene.Create<SpriteRenderer>(kSlowWalkerRendererLocalID);
    Animator* animator = scene.Create<Animator>(kSlowWalkerAnimatorLocalID);
    if (scene.Failed() || slow == nullptr || overrideController == nullptr || walker == nullptr || transform == nullptr || renderer == nullptr ||
        animator == nullptr)
        return false;
    overrideController->SetName("WalkLoopSlow");
    overrideController->SetController(scene.InstanceIDOf(kWalkLoopLocalID));
    overrideController->GetClips().push_back(AnimationClipOverride{scene.InstanceIDOf(kWalkRightLocalID), scene.InstanceIDOf(kWalkSlowLocalID)});
    walker->SetName("SlowWalker");
    walker->SetIsActiveInternal(true);
    transform->SetSerializedLocalValues(Vector3f(0.0f, kSlowWalkerY, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    walker->InsertTransformFirst(*transform);
    FillSampleSpriteRenderer(scene, *walker, *renderer);
    animator->Reset();
    animator->SetController(scene.InstanceIDOf(kWalkLoopSlowLocalID));
    animator->SetApplyRootMotion(true);
    walker->AppendComponentNoAwake(*animator);
    return true;
}

// The camera-sprite stage's camera sees x from about -0.75 to 3.75; its sprite becomes the walker.
bool AddWalker(SampleFileBuilder& scene)
{
    auto* camera = dynamic_cast<Camera*>(InstanceIdToObject(scene.InstanceIDOf(kMainCameraLocalID)));
    auto* walker = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kSpriteGameObjectLocalID)));
    if (camera == nullptr || walker == nullptr || !AddWalkAssets(scene))
        return false;
    camera->SetOrthographicSize(kAnimationStageCameraHalfHeight);
    camera->GetGameObject().GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(kAnimationStageCameraX, 0.0f, -10.0f));
    walker->SetName("Walker");
    Animator* animator = scene.Create<Animator>(kWalkerAnimatorLocalID);
    if (animator == nullptr)
        return false;
    animator->Reset();
    animator->SetController(scene.InstanceIDOf(kWalkLoopLocalID));
    animator->SetApplyRootMotion(true);
    walker->AppendComponentNoAwake(*animator);
    return AddSlowWalker(scene);
}
}

DataFiles MakeAnimationStageData(SampleDataSession& session)
{
    return MakeCameraSpriteData(session, animation_stage_detail::AddWalker);
}
}
