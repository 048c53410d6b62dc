#include "Runtime/Animation/AnimatorStreamBindings.h"

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/GenericBindingsApply.h"
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/Animation/Playables/AnimationEvalRecords.h"
#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/Skeleton.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

namespace stream_bindings_detail
{
constexpr uint32_t kPositionKind = 1;
constexpr uint32_t kRotationKind = 2;
constexpr uint32_t kScaleKind = 3;
constexpr uint32_t kEulerKind = 4;

// A handle that does not resolve is reported as a warning on the Animator it belongs to.
void WarnUnresolved(const AnimationEvalConstant& constant, const core::string& message)
{
    DebugStringToFile(message.c_str(), __FILE__, __LINE__, kScriptingWarning, constant.animator != nullptr ? constant.animator->GetInstanceID() : 0);
}
// Hidden and not saved.
constexpr uint32_t kBindingClipHideFlags = 61;

bool IsTransformStreamBinding(const GenericBinding& binding)
{
    return binding.typeID == Transform::GetClassTypeStatic()->persistentTypeID;
}

bool IsFloatValueType(int32_t type)
{
    return type == kBindFloat || type == kBindBool || type == kBindGameObjectActive || type == kBindInt;
}

int32_t FindBinding(const GenericBinding* bindings, uint64_t count, const GenericBinding& wanted)
{
    for (uint64_t i = 0; i < count; ++i)
        if (bindings[i].path == wanted.path && bindings[i].attribute == wanted.attribute)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t FindSkeletonNode(const stridel::Skeleton& skeleton, uint32_t pathHash)
{
    for (uint32_t i = 0; i < skeleton.nodeCount; ++i)
        if (skeleton.ids[i] == pathHash)
            return static_cast<int32_t>(i);
    return -1;
}
}

AnimatorStreamBindings::AnimatorStreamBindings() = default;

AnimatorStreamBindings::~AnimatorStreamBindings()
{
    DestroyStreamBindings();
}

void AnimatorStreamBindings::DestroyStreamBindings()
{
    if (m_BindingClip != nullptr)
        DeleteObject(m_BindingClip);
    m_BindingClip = nullptr;
    m_BindingClipDirty = !m_PropertyStreams.empty();
    // Unwatched objects are forgotten too: nothing tells this record when they go.
    for (SceneTransformHandle& handle : m_SceneTransforms)
        if (handle.transform != nullptr)
        {
            Unwatch(*handle.transform, false);
            handle.transform = nullptr;
        }
    for (ScenePropertyHandle& handle : m_SceneProperties)
    {
        if (handle.resolved.targetObject != nullptr)
            Unwatch(*handle.resolved.targetObject, true);
        if (handle.root != nullptr)
            Unwatch(*handle.root, false);
        handle.resolved = ResolvedBinding{};
        handle.root = nullptr;
    }
}

void AnimatorStreamBindings::Watch(Object& object, bool asTarget)
{
    ObjectEventCallback callback = asTarget ? &OnTargetEvent : &OnTransformEvent;
    if (!HasObjectEventCallback(object, callback, this))
        AddObjectEventCallback(object, callback, this);
}

void AnimatorStreamBindings::Unwatch(Object& object, bool asTarget)
{
    ObjectEventCallback callback = asTarget ? &OnTargetEvent : &OnTransformEvent;
    if (HasObjectEventCallback(object, callback, this))
        RemoveObjectEventCallback(object, callback, this);
}

void AnimatorStreamBindings::AddPropertyStreamHandle(const PropertyStreamHandle& handle)
{
    m_PropertyStreams.push_back(handle);
    m_BindingClipDirty = true;
}

void AnimatorStreamBindings::AddSceneTransformHandle(Transform& transform)
{
    m_SceneTransforms.push_back(SceneTransformHandle{&transform, transform.GetTransformAccess()});
    Watch(transform, false);
}

void AnimatorStreamBindings::AddScenePropertyHandle(const GenericBinding& binding, Transform& root)
{
    ScenePropertyHandle handle;
    handle.binding = binding;
    handle.root = &root;
    m_SceneProperties.push_back(handle);
    Watch(root, false);
}

void AnimatorStreamBindings::OnTargetEvent(void* userData, Object* object, int kind)
{
    if (kind != kObjectEventDestroyed)
        return;
    auto& self = *static_cast<AnimatorStreamBindings*>(userData);
    for (ScenePropertyHandle& handle : self.m_SceneProperties)
        if (handle.resolved.targetObject == object)
            handle.resolved = ResolvedBinding{};
}

void AnimatorStreamBindings::OnTransformEvent(void* userData, Object* object, int kind)
{
    if (kind != kObjectEventDestroyed)
        return;
    auto& self = *static_cast<AnimatorStreamBindings*>(userData);
    for (SceneTransformHandle& handle : self.m_SceneTransforms)
        if (handle.transform == object)
            handle = SceneTransformHandle{};
    for (ScenePropertyHandle& handle : self.m_SceneProperties)
        if (handle.root == object)
            handle.root = nullptr;
}

AnimationClip* AnimatorStreamBindings::GetBindingClip()
{
    if (m_BindingClipDirty && !m_PropertyStreams.empty())
        BuildBindingClip();
    return m_BindingClip;
}

void AnimatorStreamBindings::ResolveStreamBindings(const AnimationEvalConstant& constant)
{
    ResolveStreamHandles(constant);
    RefreshSceneHandles();
}

void AnimatorStreamBindings::ResolveStreamHandles(const AnimationEvalConstant& constant)
{
    using namespace stream_bindings_detail;
    const stridel::Skeleton* skeleton = constant.avatar != nullptr ? constant.avatar->m_AvatarSkeleton.Get() : nullptr;
    for (PropertyStreamHandle& handle : m_PropertyStreams)
    {
        handle.valueIndex = -1;
        handle.skeletonNodeIndex = -1;
        if (IsTransformStreamBinding(handle.binding))
        {
            if (skeleton == nullptr)
            {
                WarnUnresolved(constant, "Could not resolve '" + handle.path +
                                             "' because the avatar is invalid. Please assign a valid Avatar or create one with AvatarBuilder.");
                continue;
            }
            const int32_t node = FindSkeletonNode(*skeleton, handle.binding.path);
            if (node < 0)
            {
                WarnUnresolved(constant, "Could not resolve '" + handle.path + "' because it is not a child Transform in the Animator hierarchy.");
                continue;
            }
            handle.skeletonNodeIndex = node;
            const uint32_t kind = handle.binding.attribute;
            int32_t channel = -1;
            if (kind == kPositionKind)
                channel = 0;
            else if (kind == kRotationKind || kind == kEulerKind)
                channel = 1;
            else if (kind == kScaleKind)
                channel = 2;
            if (channel < 0)
            {
                WarnUnresolved(constant, "Could not resolve '" + handle.path + "' for property " + handle.propertyName);
                continue;
            }
            if (constant.nodeToValue != nullptr)
                handle.valueIndex = constant.nodeToValue[node * 3 + channel];
            continue;
        }
        if (handle.valueType == kBindObjectReference)
            handle.valueIndex = FindBinding(constant.objectReferenceBindings, constant.objectReferenceBindingCount, handle.binding);
        else if (handle.valueType == kBindEnum)
            handle.valueIndex = FindBinding(constant.intBindings, constant.intBindingCount, handle.binding);
        else if (IsFloatValueType(handle.valueType))
            handle.valueIndex = FindBinding(constant.floatBindings, constant.floatBindingCount, handle.binding);
    }
}

void AnimatorStreamBindings::RefreshSceneTransformAccess()
{
    for (SceneTransformHandle& handle : m_SceneTransforms)
        if (handle.transform != nullptr)
            handle.access = handle.transform->GetTransformAccess();
}

void AnimatorStreamBindings::RefreshSceneHandles()
{
    RefreshSceneTransformAccess();
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    for (ScenePropertyHandle& handle : m_SceneProperties)
    {
        if (handle.root == nullptr || registry == nullptr)
            continue;
        handle.resolved = ResolvedBinding{};
        registry->ResolveFloatBinding(handle.binding, *handle.root, handle.resolved);
        if (handle.resolved.targetObject != nullptr)
            Watch(*handle.resolved.targetObject, true);
    }
}

void AnimatorStreamBindings::ReadScenePropertyValues()
{
    for (ScenePropertyHandle& handle : m_SceneProperties)
    {
        if (handle.resolved.kind <= 4)
            continue;
        handle.cachedValue = handle.resolved.kind == kBindObjectReference ? static_cast<float>(GetBoundObjectReference(handle.resolved))
                                                                            : GetBoundFloatValue(handle.resolved);
    }
}

void AnimatorStreamBindings::WriteSceneValues()
{
    for (ScenePropertyHandle& handle : m_SceneProperties)
    {
        if (handle.resolved.kind <= 4 || !handle.valueChanged)
            continue;
        if (handle.resolved.kind == kBindObjectReference)
            SetBoundObjectReference(handle.resolved, static_cast<int32_t>(handle.cachedValue));
        else
            SetBoundFloatValue(handle.resolved, handle.cachedValue);
        handle.valueChanged = false;
    }
    for (SceneTransformHandle& handle : m_SceneTransforms)
    {
        if (handle.transform == nullptr || handle.access.hierarchy == nullptr)
            continue;
        MarkAnimatedTransformChanged(*handle.access.hierarchy, handle.access.index, true, true, true, 0);
        if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
            dispatch->QueueHierarchy(*handle.access.hierarchy);
    }
}

void AnimatorStreamBindings::BuildBindingClip()
{
    using namespace stream_bindings_detail;
    if (m_BindingClip == nullptr)
    {
        m_BindingClip = CreateObject<AnimationClip>(kMemBaseObject);
        if (m_BindingClip == nullptr)
            return;
        m_BindingClip->Reset();
        m_BindingClip->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_BindingClip->SetHideFlags(kBindingClipHideFlags);
    }
    AnimationClip& clip = *m_BindingClip;
    clip.ClearCurves();
    for (const PropertyStreamHandle& handle : m_PropertyStreams)
    {
        const GenericBinding& binding = handle.binding;
        if (IsTransformStreamBinding(binding))
        {
            const uint32_t kind = binding.attribute;
            if (kind == kRotationKind)
            {
                AnimationCurveQuaternion curve;
                curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
                curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(1.0f, 1.0f, 1.0f, 1.0f)));
                clip.AddRotationCurve(curve, handle.path);
            }
            else if (kind == kPositionKind || kind == kScaleKind)
            {
                AnimationCurveVector3 curve;
                curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
                curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1.0f, 1.0f, 1.0f)));
                if (kind == kPositionKind)
                    clip.AddPositionCurve(curve, handle.path);
                else
                    clip.AddScaleCurve(curve, handle.path);
            }
            continue;
        }
        const TypeDescriptor* type = FindTypeByPersistentID(binding.typeID);
        if (IsFloatValueType(handle.valueType) || handle.valueType == kBindEnum)
        {
            AnimationCurve curve;
            curve.AddKey(KeyframeTpl<float>(0.0f, 0.0f));
            curve.AddKey(KeyframeTpl<float>(1.0f, 1.0f));
            clip.AddFloatCurve(curve, handle.path, type, handle.propertyName, binding.script);
        }
        else if (handle.valueType == kBindObjectReference)
        {
            dynamic_array<PPtrKeyframe> keys(kMemTempAlloc);
            keys.push_back(PPtrKeyframe{0.0f, 0});
            keys.push_back(PPtrKeyframe{1.0f, 0});
            clip.AddPPtrCurve(keys, handle.path, type, handle.propertyName, binding.script);
        }
    }
    clip.CleanupRuntimeClip();
    clip.EnsureRuntimeClip();
    m_BindingClipDirty = false;
}
