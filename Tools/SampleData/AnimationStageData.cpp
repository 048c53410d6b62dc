#include "Tools/SampleData/AnimationStageData.h"

#include <optional>

#include "Game/Stages/WalkStateProbe.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Animation/Playables/StateMachineEvaluation.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Runtime/Animation/StateMachineBehaviourMessenger.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleControllerConstants.h"
#include "Tools/SampleData/SampleFileBuilder.h"

#include <cstring>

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
// The blend walker: its controller and its object.
constexpr int64_t kBlendWalkLocalID = 105;
constexpr int64_t kBlendWalkerLocalID = 120;
constexpr const char* kBlendStateName = "Blend";
constexpr const char* kBlendStatePath = "Base Layer.Blend";
constexpr const char* kPaceParameterName = "Pace";
// The trigger walker: its standing clip, its controller and its object.
constexpr int64_t kStandLocalID = 106;
constexpr int64_t kTriggerWalkLocalID = 107;
constexpr int64_t kTriggerWalkerLocalID = 130;
constexpr const char* kGoTriggerName = "Go";
// The trigger walker's "Walk" state's behaviour: its script asset and the behaviour object.
constexpr int64_t kWalkStateProbeScriptLocalID = 150;
constexpr int64_t kWalkStateProbeLocalID = 151;
// The widening walker: its additive clip, its two-layer controller and its object.
constexpr int64_t kWidenLocalID = 108;
constexpr int64_t kWalkAndWidenLocalID = 109;
constexpr int64_t kWideningWalkerLocalID = 140;
constexpr const char* kWidenLayerName = "Widen Layer";
constexpr const char* kWidenStateName = "Widen";
constexpr const char* kWidenStatePath = "Widen Layer.Widen";
// A layer's blending mode that adds its motion to the layers below.
constexpr int32_t kAdditiveBlending = 1;
constexpr const char* kWalkLayerName = "Base Layer";
constexpr const char* kWalkStateName = "Walk";
constexpr const char* kWalkStatePath = "Base Layer.Walk";
constexpr const char* kStandStateName = "Stand";
constexpr const char* kStandStatePath = "Base Layer.Stand";

enum class RootCurve
{
    Position,
    Scale,
};

// A looping one-second clip of the root's position or scale, a straight line from start by slope a second.
AnimationClip* AddRootLineClip(SampleFileBuilder& scene, int64_t localID, const char* name, RootCurve kind, const Vector3f& start,
    const Vector3f& slope)
{
    AnimationClip* clip = scene.Create<AnimationClip>(localID);
    if (clip == nullptr)
        return nullptr;
    clip->Reset();
    clip->SetName(name);
    AnimationCurveVector3 curve;
    for (float t : {0.0f, 1.0f})
    {
        KeyframeVector3 key(t, start + slope * t);
        key.inSlope = key.outSlope = slope;
        curve.AddKey(key);
    }
    if (kind == RootCurve::Position)
        clip->AddPositionCurve(curve, "");
    else
        clip->AddScaleCurve(curve, "");
    clip->GetSettings().loopTime = true;
    clip->GetSettings().stopTime = 1.0f;
    clip->BuildRuntimeClip();
    return clip;
}

// A looping one-second clip whose root goes right at the speed.
AnimationClip* AddWalkClip(SampleFileBuilder& scene, int64_t localID, const char* name, float speed)
{
    return AddRootLineClip(scene, localID, name, RootCurve::Position, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(speed, 0.0f, 0.0f));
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

// A walker made of the sample sprite, at y, with an Animator that applies root motion and plays the controller;
// its objects take the local IDs from `localID` on.
bool AddSpriteWalker(SampleFileBuilder& scene, int64_t localID, const char* name, float y, int64_t controllerLocalID)
{
    GameObject* walker = scene.Create<GameObject>(localID);
    Transform* transform = scene.Create<Transform>(localID + 1);
    SpriteRenderer* renderer = scene.Create<SpriteRenderer>(localID + 2);
    Animator* animator = scene.Create<Animator>(localID + 3);
    if (scene.Failed() || walker == nullptr || transform == nullptr || renderer == nullptr || animator == nullptr)
        return false;
    walker->SetName(name);
    walker->SetIsActiveInternal(true);
    transform->SetSerializedLocalValues(Vector3f(0.0f, y, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    walker->InsertTransformFirst(*transform);
    FillSampleSpriteRenderer(scene, *walker, *renderer);
    animator->Reset();
    animator->SetController(scene.InstanceIDOf(controllerLocalID));
    animator->SetApplyRootMotion(true);
    walker->AppendComponentNoAwake(*animator);
    return true;
}

// The blend walker's controller: one looping state whose blend tree mixes "WalkRight" (at 0) and "WalkSlow" (at 1)
// by the float parameter "Pace", whose default puts it between them.
bool AddBlendWalkController(SampleFileBuilder& scene)
{
    AnimatorController* controller = scene.Create<AnimatorController>(kBlendWalkLocalID);
    if (controller == nullptr)
        return false;
    controller->SetName("WalkBlend");
    RuntimeBaseAllocator& alloc = controller->GetAllocator();
    stridel::ControllerConstant* constant = BuildOneStateLoopConstant(alloc, kWalkLayerName, kBlendStateName, kBlendStatePath);
    if (constant == nullptr)
        return false;
    stridel::BlendTreeConstant& tree = *constant->m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0];
    auto* nodes = static_cast<stridel::OffsetPtr<stridel::BlendTreeNodeConstant>*>(alloc.Allocate(sizeof(stridel::OffsetPtr<stridel::BlendTreeNodeConstant>) * 3, 8));
    auto* children = static_cast<uint32_t*>(alloc.Allocate(sizeof(uint32_t) * 2, 4));
    auto* thresholds = static_cast<float*>(alloc.Allocate(sizeof(float) * 2, 4));
    auto* blend = stridel::NewStridelRecord<stridel::Blend1dDataConstant>(alloc);
    auto* values = static_cast<stridel::ValueConstant*>(alloc.Allocate(sizeof(stridel::ValueConstant), 4));
    auto* pace = static_cast<float*>(alloc.Allocate(sizeof(float), 4));
    if (nodes == nullptr || children == nullptr || thresholds == nullptr || blend == nullptr || values == nullptr || pace == nullptr)
        return false;
    std::memset(static_cast<void*>(nodes), 0, sizeof(stridel::OffsetPtr<stridel::BlendTreeNodeConstant>) * 3);
    for (int n = 0; n < 3; ++n)
    {
        auto* node = stridel::NewStridelRecord<stridel::BlendTreeNodeConstant>(alloc);
        if (node == nullptr)
            return false;
        nodes[n].Set(node);
    }
    tree.m_NodeArray.Set(nodes);
    tree.m_NodeCount = 3;
    const uint32_t paceID = SampleControllerNameID(kPaceParameterName);
    stridel::BlendTreeNodeConstant& root = *nodes[0];
    root.m_BlendType = stridel::kBlend1D;
    root.m_BlendEventID = paceID;
    children[0] = 1;
    children[1] = 2;
    root.m_ChildIndices.Set(children);
    root.m_ChildCount = 2;
    thresholds[0] = 0.0f;
    thresholds[1] = 1.0f;
    blend->m_ChildThresholdArray.Set(thresholds);
    blend->m_ChildCount = 2;
    root.m_Blend1dData.Set(blend);
    for (uint32_t leaf = 0; leaf < 2; ++leaf)
    {
        nodes[1 + leaf]->m_ClipID = leaf;
        nodes[1 + leaf]->m_Duration = 1.0f;
    }
    *values = stridel::ValueConstant{paceID, stridel::kFloatType, 0};
    constant->m_Values->m_ValueArray.Set(values);
    constant->m_Values->m_Count = 1;
    *pace = kBlendWalkerPace;
    constant->m_DefaultValues->m_FloatValues.Set(pace);
    constant->m_DefaultValues->m_FloatCount = 1;
    controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
    dynamic_array<int32_t> clips(kMemTempAlloc);
    clips.push_back(scene.InstanceIDOf(kWalkRightLocalID));
    clips.push_back(scene.InstanceIDOf(kWalkSlowLocalID));
    controller->SetAnimationClipIDs(clips);
    for (const char* name : {kWalkLayerName, kBlendStateName, kBlendStatePath, kPaceParameterName})
        controller->SetStringForID(SampleControllerNameID(name), name);
    return true;
}

// A `WalkStateProbe` behaviour object on the state of layer 0 whose full path ID is given.
bool AddWalkStateBehaviour(SampleFileBuilder& scene, AnimatorController& controller, uint32_t stateFullPathID)
{
    const zorbel::Class& klass = Game::WalkStateProbe::StaticClass();
    MonoScript* script = scene.Create<MonoScript>(kWalkStateProbeScriptLocalID);
    MonoBehaviour* behaviour = script != nullptr ? scene.Create<MonoBehaviour>(kWalkStateProbeLocalID) : nullptr;
    if (behaviour == nullptr)
        return false;
    script->InitFromClass(&klass);
    script->SetName(klass.name);
    script->RebuildCache(&klass);
    behaviour->SetName("WalkStateProbe");
    // The instance, made by the script's constructor, is stored with the state's name.
    behaviour->GetScriptReference().SetScript(*behaviour, script->GetInstanceID());
    auto* probe = dynamic_cast<Game::WalkStateProbe*>(static_cast<Managed::System::Object*>(ManagedMonoBehaviourRef::GetInstance(*behaviour)));
    if (probe == nullptr)
    {
        ErrorString("The animation stage's state behaviour could not be made.");
        return false;
    }
    probe->stateName = Managed::System::String::FromUtf8(kWalkStateName);
    dynamic_array<int32_t> behaviours(kMemTempAlloc);
    behaviours.push_back(behaviour->GetInstanceID());
    StateMachineBehaviourVectorDescription description;
    description.ranges.push_back({{stateFullPathID, 0}, {0, 1}});
    description.indices.push_back(0);
    controller.SetStateMachineBehaviours(behaviours, description);
    return true;
}

// The trigger walker's controller: it starts in "Stand" (a clip without motion), and an any-state transition on the
// trigger "Go", set by default, takes it to "Walk" ("WalkRight") at once; the transition uses the trigger up.
bool AddTriggerWalkController(SampleFileBuilder& scene)
{
    AnimationClip* stand = AddWalkClip(scene, kStandLocalID, "Stand", 0.0f);
    AnimatorController* controller = scene.Create<AnimatorController>(kTriggerWalkLocalID);
    if (stand == nullptr || controller == nullptr)
        return false;
    controller->SetName("WalkOnTrigger");
    RuntimeBaseAllocator& alloc = controller->GetAllocator();
    stridel::ControllerConstant* constant = BuildLoopStatesConstant(alloc, kWalkLayerName,
        {LoopStateName{kStandStateName, kStandStatePath}, LoopStateName{kWalkStateName, kWalkStatePath}});
    if (constant == nullptr)
        return false;
    stridel::StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    if (!NewSampleRecordArray(machine.m_AnyStateTransitionConstantArray, 1, alloc))
        return false;
    stridel::TransitionConstant& go = *machine.m_AnyStateTransitionConstantArray[0];
    if (!NewSampleRecordArray(go.m_ConditionConstantArray, 1, alloc))
        return false;
    const uint32_t goID = SampleControllerNameID(kGoTriggerName);
    go.m_ConditionConstantArray[0]->m_ConditionMode = stridel::kConditionIf;
    go.m_ConditionConstantArray[0]->m_EventID = goID;
    go.m_DestinationState = 1;
    go.m_TransitionDuration = 0.0f;
    go.m_HasFixedDuration = true;
    auto* values = static_cast<stridel::ValueConstant*>(alloc.Allocate(sizeof(stridel::ValueConstant), 4));
    auto* set = static_cast<uint8_t*>(alloc.Allocate(4, 4));
    if (values == nullptr || set == nullptr)
        return false;
    *values = stridel::ValueConstant{goID, stridel::kTriggerType, 0};
    constant->m_Values->m_ValueArray.Set(values);
    constant->m_Values->m_Count = 1;
    std::memset(set, 0, 4);
    set[0] = 1;
    constant->m_DefaultValues->m_BoolValues.Set(set);
    constant->m_DefaultValues->m_BoolCount = 1;
    controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
    dynamic_array<int32_t> clips(kMemTempAlloc);
    clips.push_back(scene.InstanceIDOf(kStandLocalID));
    clips.push_back(scene.InstanceIDOf(kWalkRightLocalID));
    controller->SetAnimationClipIDs(clips);
    for (const char* name : {kWalkLayerName, kStandStateName, kStandStatePath, kWalkStateName, kWalkStatePath, kGoTriggerName})
        controller->SetStringForID(SampleControllerNameID(name), name);
    return AddWalkStateBehaviour(scene, *controller, SampleControllerNameID(kWalkStatePath));
}

// The widening walker's controller: "Walk" playing "WalkSlow" in the base layer and the looping "Widen" (x scale
// from kWidenStartScale on, kWidenAmount more in a second) in an additive layer of weight 1.
bool AddWalkAndWidenController(SampleFileBuilder& scene)
{
    AnimationClip* widen = AddRootLineClip(scene, kWidenLocalID, "Widen", RootCurve::Scale, Vector3f(kWidenStartScale, 1.0f, 1.0f),
        Vector3f(kWidenAmount, 0.0f, 0.0f));
    AnimatorController* controller = scene.Create<AnimatorController>(kWalkAndWidenLocalID);
    if (widen == nullptr || controller == nullptr)
        return false;

    controller->SetName("WalkAndWiden");
    RuntimeBaseAllocator& alloc = controller->GetAllocator();
    stridel::ControllerConstant* constant = BuildOneStateLoopConstant(alloc, kWalkLayerName, kWalkStateName, kWalkStatePath);
    if (constant == nullptr ||
        !AppendLoopLayer(*constant, alloc, kWidenLayerName, LoopStateName{kWidenStateName, kWidenStatePath}, 1, kAdditiveBlending))
        return false;
    controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
    dynamic_array<int32_t> clips(kMemTempAlloc);
    clips.push_back(scene.InstanceIDOf(kWalkSlowLocalID));
    clips.push_back(scene.InstanceIDOf(kWidenLocalID));
    controller->SetAnimationClipIDs(clips);
    for (const char* name : {kWalkLayerName, kWalkStateName, kWalkStatePath, kWidenLayerName, kWidenStateName, kWidenStatePath})
        controller->SetStringForID(SampleControllerNameID(name), name);
    return true;
}

// The slow walker below the first: the same sprite and controller, through an override that plays "WalkSlow" where
// the controller plays "WalkRight".
bool AddSlowWalker(SampleFileBuilder& scene)
{
    AnimationClip* slow = AddWalkClip(scene, kWalkSlowLocalID, "WalkSlow", kWalkSlowSpeed);
    auto* overrideController = scene.Create<AnimatorOverrideController>(kWalkLoopSlowLocalID);
    if (scene.Failed() || slow == nullptr || overrideController == nullptr)
        return false;
    overrideController->SetName("WalkLoopSlow");
    overrideController->SetController(scene.InstanceIDOf(kWalkLoopLocalID));
    overrideController->GetClips().push_back(AnimationClipOverride{scene.InstanceIDOf(kWalkRightLocalID), scene.InstanceIDOf(kWalkSlowLocalID)});
    return AddSpriteWalker(scene, kSlowWalkerLocalID, "SlowWalker", kSlowWalkerY, kWalkLoopSlowLocalID);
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
    // The blend walker's tree mixes the slow walker's clip in.
    return AddSlowWalker(scene) && AddBlendWalkController(scene) &&
        AddSpriteWalker(scene, kBlendWalkerLocalID, "BlendWalker", kBlendWalkerY, kBlendWalkLocalID) && AddTriggerWalkController(scene) &&
        AddSpriteWalker(scene, kTriggerWalkerLocalID, "TriggerWalker", kTriggerWalkerY, kTriggerWalkLocalID) && AddWalkAndWidenController(scene) &&
        AddSpriteWalker(scene, kWideningWalkerLocalID, "WideningWalker", kWideningWalkerY, kWalkAndWidenLocalID);
}
}

DataFiles MakeAnimationStageData(SampleDataSession& session)
{
    // The managed runtime, for the state behaviour's script, from after the global managers' file (whose own stored
    // scripting manager would take its place) until the scene is written.
    std::optional<LevelScripting> scripting;
    return MakeCameraSpriteData(session, [&scripting](SampleFileBuilder& scene) {
        scripting.emplace();
        if (!scripting->Ready())
        {
            ErrorString("The animation stage's state behaviour needs the managed runtime, which did not start.");
            return false;
        }
        return animation_stage_detail::AddWalker(scene);
    });
}
}
