#include "Tools/SampleData/AnimationStageData.h"

#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace animation_stage_detail
{
// Past the camera-sprite stage's own objects.
constexpr int64_t kWalkerAnimatorLocalID = 100;
constexpr int64_t kWalkRightLocalID = 101;
constexpr int64_t kWalkLoopLocalID = 102;
constexpr const char* kWalkLayerName = "Base Layer";
constexpr const char* kWalkStateName = "Walk";
constexpr const char* kWalkStatePath = "Base Layer.Walk";

uint32_t WalkNameID(const char* name)
{
    return CRC32End(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
}

template<class T>
bool NewWalkRecordArray(stridel::ConstantArray<T>& array, uint32_t count, RuntimeBaseAllocator& alloc)
{
    void* memory = alloc.Allocate(sizeof(stridel::OffsetPtr<T>) * count, 8);
    if (memory == nullptr)
        return false;
    std::memset(memory, 0, sizeof(stridel::OffsetPtr<T>) * count);
    array.m_Items.Set(static_cast<stridel::OffsetPtr<T>*>(memory));
    array.m_Count = count;
    for (uint32_t i = 0; i < count; ++i)
    {
        T* record = stridel::NewStridelRecord<T>(alloc, 8);
        if (record == nullptr)
            return false;
        array.m_Items[i].Set(record);
    }
    return true;
}

// One layer, one state looping clip 0 at its own pace through a one-node tree, no parameters.
stridel::ControllerConstant* BuildWalkLoopConstant(RuntimeBaseAllocator& alloc)
{
    auto* root = stridel::NewStridelRecord<stridel::ControllerConstant>(alloc);
    if (root == nullptr || !NewWalkRecordArray(root->m_LayerArray, 1, alloc) || !NewWalkRecordArray(root->m_StateMachineArray, 1, alloc))
        return nullptr;
    stridel::LayerConstant& layer = *root->m_LayerArray[0];
    layer.m_Binding = WalkNameID(kWalkLayerName);
    layer.m_DefaultWeight = 1.0f;
    layer.m_BodyMask = stridel::HumanPoseFullMask();
    stridel::StateMachineConstant& machine = *root->m_StateMachineArray[0];
    machine.m_SynchronizedLayerCount = 1;
    if (!NewWalkRecordArray(machine.m_StateConstantArray, 1, alloc))
        return nullptr;
    stridel::StateConstant& state = *machine.m_StateConstantArray[0];
    state.m_NameID = WalkNameID(kWalkStateName);
    state.m_PathID = WalkNameID(kWalkStatePath);
    state.m_FullPathID = WalkNameID(kWalkStatePath);
    state.m_Loop = true;
    auto* index = static_cast<int32_t*>(alloc.Allocate(sizeof(int32_t), 4));
    if (index == nullptr || !NewWalkRecordArray(state.m_BlendTreeConstantArray, 1, alloc))
        return nullptr;
    *index = 0;
    state.m_BlendTreeConstantIndexArray.Set(index);
    state.m_BlendTreeConstantIndexCount = 1;
    stridel::BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0];
    void* nodes = alloc.Allocate(sizeof(stridel::OffsetPtr<stridel::BlendTreeNodeConstant>), 8);
    auto* node = stridel::NewStridelRecord<stridel::BlendTreeNodeConstant>(alloc);
    if (nodes == nullptr || node == nullptr)
        return nullptr;
    std::memset(nodes, 0, sizeof(stridel::OffsetPtr<stridel::BlendTreeNodeConstant>));
    tree.m_NodeArray.Set(static_cast<stridel::OffsetPtr<stridel::BlendTreeNodeConstant>*>(nodes));
    tree.m_NodeCount = 1;
    tree.m_NodeArray[0].Set(node);
    node->m_ClipID = 0;
    node->m_Duration = 1.0f;
    root->m_Values.Set(stridel::NewStridelRecord<stridel::ValueArrayConstant>(alloc));
    root->m_DefaultValues.Set(stridel::NewStridelRecord<stridel::ValueArray>(alloc));
    if (root->m_Values.IsNull() || root->m_DefaultValues.IsNull())
        return nullptr;
    return root;
}

bool AddWalkAssets(SampleFileBuilder& scene)
{
    AnimationClip* clip = scene.Create<AnimationClip>(kWalkRightLocalID);
    AnimatorController* controller = scene.Create<AnimatorController>(kWalkLoopLocalID);
    if (clip == nullptr || controller == nullptr)
        return false;
    clip->Reset();
    clip->SetName("WalkRight");
    AnimationCurveVector3 curve;
    for (float t : {0.0f, 1.0f})
    {
        KeyframeVector3 key(t, Vector3f(kWalkRightSpeed * t, 0.0f, 0.0f));
        key.inSlope = key.outSlope = Vector3f(kWalkRightSpeed, 0.0f, 0.0f);
        curve.AddKey(key);
    }
    clip->AddPositionCurve(curve, "");
    clip->GetSettings().loopTime = true;
    clip->GetSettings().stopTime = 1.0f;
    clip->BuildRuntimeClip();

    controller->SetName("WalkLoop");
    stridel::ControllerConstant* constant = BuildWalkLoopConstant(controller->GetAllocator());
    if (constant == nullptr)
        return false;
    controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
    dynamic_array<int32_t> clips(kMemTempAlloc);
    clips.push_back(scene.InstanceIDOf(kWalkRightLocalID));
    controller->SetAnimationClipIDs(clips);
    for (const char* name : {kWalkLayerName, kWalkStateName, kWalkStatePath})
        controller->SetStringForID(WalkNameID(name), name);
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
    return true;
}
}

DataFiles MakeAnimationStageData(SampleDataSession& session)
{
    return MakeCameraSpriteData(session, animation_stage_detail::AddWalker);
}
}
