#pragma once
// The handles through which animation jobs reach an Animator's animated values and scene objects: stream handles
// resolved to value indices at every rebuild of the evaluation constant, scene transforms and scene properties
// read before the jobs and written back after them, and a hidden clip that makes every handled property part of
// the bound values. Destroyed scene objects are forgotten. Main thread only.
#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Transform/TransformAccess.h"

class AnimationClip;
class Transform;
struct AnimationEvalConstant;

struct PropertyStreamHandle
{
    GenericBinding binding;
    core::string path;
    core::string propertyName;
    int32_t valueType = kUnbound;
    int32_t valueIndex = -1;
    int32_t skeletonNodeIndex = -1;
};

struct SceneTransformHandle
{
    Transform* transform = nullptr;
    TransformAccess access{nullptr, 0};
};

struct ScenePropertyHandle
{
    GenericBinding binding;
    ResolvedBinding resolved;
    Transform* root = nullptr;
    float cachedValue = 0.0f;
    bool valueChanged = false;
};

class AnimatorStreamBindings
{
public:
    AnimatorStreamBindings();
    ~AnimatorStreamBindings();
    AnimatorStreamBindings(const AnimatorStreamBindings&) = delete;
    AnimatorStreamBindings& operator=(const AnimatorStreamBindings&) = delete;

    // Adding handles marks the binding clip for a rebuild.
    void AddPropertyStreamHandle(const PropertyStreamHandle& handle);
    void AddSceneTransformHandle(Transform& transform);
    void AddScenePropertyHandle(const GenericBinding& binding, Transform& root);

    // The binding clip goes and no scene object reports to this record any more (the Animator's clean-up; the
    // destructor does it too).
    void DestroyStreamBindings();

    // Built when there are stream handles and a rebuild is due; null when never built.
    AnimationClip* GetBindingClip();
    void ResolveStreamBindings(const AnimationEvalConstant& constant);
    void RefreshSceneTransformAccess();
    void ReadScenePropertyValues();
    void WriteSceneValues();

    std::vector<PropertyStreamHandle>& GetPropertyStreamHandles() { return m_PropertyStreams; }
    dynamic_array<SceneTransformHandle>& GetSceneTransformHandles() { return m_SceneTransforms; }
    dynamic_array<ScenePropertyHandle>& GetScenePropertyHandles() { return m_SceneProperties; }

private:
    void ResolveStreamHandles(const AnimationEvalConstant& constant);
    void RefreshSceneHandles();
    void BuildBindingClip();
    static void OnTargetEvent(void* userData, Object* object, int kind);
    static void OnTransformEvent(void* userData, Object* object, int kind);
    void Watch(Object& object, bool asTarget);
    void Unwatch(Object& object, bool asTarget);

    // Its handles own strings, which must not be moved as raw bytes.
    std::vector<PropertyStreamHandle> m_PropertyStreams;
    dynamic_array<SceneTransformHandle> m_SceneTransforms{kMemAnimation};
    dynamic_array<ScenePropertyHandle> m_SceneProperties{kMemAnimation};
    AnimationClip* m_BindingClip = nullptr;
    bool m_BindingClipDirty = false;
};
