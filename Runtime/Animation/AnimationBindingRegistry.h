#pragma once
// The animation module's binding service: the custom bindings other modules register per class and
// custom type number, the tables of animatable serialized fields per class (built once, on first
// use), and the resolution of generic bindings on concrete objects.
#include <bit>
#include <cstdint>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Core/DynamicArray.h"

class GameObject;
class Transform;
class TypeTree;
struct BindablePropertyTable;

// Script fields live in the scripting layer, above this module; it answers these questions.
class IAnimationScriptBindings
{
public:
    virtual ~IAnimationScriptBindings() = default;
    // Whether the script asset's class has a field of that name whose type is an enum.
    virtual bool IsEnumField(int32_t scriptInstanceID, const core::string& attribute) const = 0;
    // The behaviour on the GameObject whose managed class derives from the script asset's class.
    virtual Object* FindScriptBehaviour(GameObject& gameObject, int32_t scriptInstanceID) const = 0;
    // Resolves the binding on a script field of the behaviour (kind 0 in out and null when it does not resolve).
    virtual const TypeDescriptor* ResolveScriptField(Object& behaviour, const GenericBinding& binding, ResolvedBinding& out) = 0;
    // Object-reference fields hold managed references.
    virtual int32_t GetReferencedInstanceID(const ResolvedBinding& bound) const = 0;
    virtual bool SetReferencedInstanceID(const ResolvedBinding& bound, int32_t instanceID) = 0;
    // The per-script-class tables were dropped (the scripts are going away).
    virtual void ScriptTablesCleared() = 0;
    // Whether both script assets are loaded and name the same managed class.
    virtual bool IsSameScriptClass(int32_t scriptInstanceID, int32_t otherScriptInstanceID) const = 0;
};

class AnimationBindingRegistry final : public IAnimation
{
public:
    static constexpr int kCustomBindingSlots = 40;

    AnimationBindingRegistry();
    ~AnimationBindingRegistry() override;
    AnimationBindingRegistry(const AnimationBindingRegistry&) = delete;
    AnimationBindingRegistry& operator=(const AnimationBindingRegistry&) = delete;

    // Appends {class, number} and puts the binding in the number's slot (a later one replaces it).
    void RegisterAnimationBinding(const TypeDescriptor* type, int customType, IAnimationBinding* binding) override;
    bool MapBonesToAvatarSkeleton(Animator& animator, const uint32_t* hashes, size_t count, int16_t* outIndices) override;
    JobGroupHandle* GetAnimatorJobFence(Animator& animator) override;
    // Made and freed by the factory the animation playables install.
    AnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(Object* clip, Managed::System::Object* object) override;
    void DestroyAnimatedPropertyEvaluator(AnimatedPropertyEvaluator** evaluator) override;
    const IAnimationBinding* GetCustomBinding(int customType) const;

    void CreateGenericBinding(const core::string& path, const TypeDescriptor* type, int32_t script, const core::string& attribute,
        bool isPPtrCurve, GenericBinding& out) const;

    // Resolve against the GameObject of target; the value type, or null when the curve stays unbound.
    const TypeDescriptor* ResolveFloatBinding(const GenericBinding& binding, Transform& target, ResolvedBinding& out);
    const TypeDescriptor* ResolveObjectReferenceBinding(const GenericBinding& binding, Transform& target, ResolvedBinding& out);

    void SetScriptBindings(IAnimationScriptBindings* scripts) { m_Scripts = scripts; }
    IAnimationScriptBindings* GetScriptBindings() const { return m_Scripts; }
    // Drops every per-script-class table (they are rebuilt on next use).
    void ClearScriptTables();

    // The table of a class built from a native object's type tree (built once per class).
    const BindablePropertyTable* GetComponentTable(Object& component);
    // The tables of script classes, searched by managed class; the scripting layer builds and adds them.
    dynamic_array<BindablePropertyTable*>& GetScriptTables() { return m_ScriptTables; }

private:
    const TypeDescriptor* ResolveCustomBinding(const GenericBinding& binding, GameObject& gameObject, ResolvedBinding& out);
    const TypeDescriptor* ResolveComponentFieldBinding(const GenericBinding& binding, GameObject& gameObject, ResolvedBinding& out);
    const TypeDescriptor* ResolveScriptFieldBinding(const GenericBinding& binding, GameObject& gameObject, ResolvedBinding& out);

    struct Registration
    {
        const TypeDescriptor* type;
        int32_t customType;
    };
    dynamic_array<Registration> m_Registrations;
    IAnimationBinding* m_CustomBindings[kCustomBindingSlots] = {};
    dynamic_array<BindablePropertyTable*> m_ClassTables;
    dynamic_array<BindablePropertyTable*> m_ScriptTables;
    IAnimationScriptBindings* m_Scripts = nullptr;
    uint32_t m_IsActiveHash;
};

// The registry made by the animation module's start; null before it and after its shutdown.
AnimationBindingRegistry* GetAnimationBindingRegistry();
void CreateAnimationBindingRegistry();
void DestroyAnimationBindingRegistry();

// Reads and writes through a resolved binding; the sets answer whether the stored value changed. Plain float
// fields, the most common target, take the inline path: one test and a direct store.
float GetBoundValueOtherKinds(const ResolvedBinding& bound);
bool SetBoundValueOtherKinds(const ResolvedBinding& bound, float value);
inline float GetBoundFloatValue(const ResolvedBinding& bound)
{
    if (bound.kind == kBindFloat)
        return *static_cast<const float*>(bound.targetPtr);
    return GetBoundValueOtherKinds(bound);
}
inline bool SetBoundFloatValue(const ResolvedBinding& bound, float value)
{
    if (bound.kind == kBindFloat)
    {
        float& stored = *static_cast<float*>(bound.targetPtr);
        // Compared as bits, so a NaN written twice is one change.
        const bool changed = std::bit_cast<uint32_t>(stored) != std::bit_cast<uint32_t>(value);
        stored = value;
        return changed;
    }
    return SetBoundValueOtherKinds(bound, value);
}
int32_t GetBoundObjectReference(const ResolvedBinding& bound);
bool SetBoundObjectReference(const ResolvedBinding& bound, int32_t instanceID);

// Path hashes: the CRC-32 of the slash-separated names below a root (the root itself 0, the CRC of
// ""), computed incrementally. A child continues its parent's running state over "/" and its name;
// a direct child of the root over its name alone. The hash is the complement of the running state.
uint32_t PathHashCombine(uint32_t parentState, const char* name, bool parentIsRoot);
inline uint32_t PathHashOfState(uint32_t state)
{
    return ~state;
}
// The path hash of transform below root; 0 for the root, and for a transform outside root's tree.
uint32_t ComputeTransformPathHash(const Transform& root, const Transform& transform);

void CreateTransformBinding(const core::string& path, int transformKind, GenericBinding& out);
bool IsTransformBinding(const GenericBinding& binding);
bool IsMuscleBinding(const GenericBinding& binding);
int TransformBindingValueCount(uint32_t attribute);
