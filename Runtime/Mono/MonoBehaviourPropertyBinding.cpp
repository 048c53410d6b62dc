/*
 * Lets an animation curve switch a script component on and off by turning its enabled flag into a
 * float and back. InstallScriptEnabledBinding makes one shared binding object and registers it for
 * the script class, and the binding's methods then work on whichever target object they are given.
 * The binding itself holds no state.
 */
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace
{
MonoBehaviourPropertyBinding* s_Binding = nullptr;
constexpr float kEnabledThreshold = 0.001f;

Behaviour& BehaviourOf(const ResolvedBinding& bound)
{
    return static_cast<Behaviour&>(*bound.targetObject);
}
}

float MonoBehaviourPropertyBinding::GetFloatValue(const ResolvedBinding& bound) const
{
    return BehaviourOf(bound).GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const ResolvedBinding& bound, float value) const
{
    // Values close to zero count as off, on either side. 0.0005 and exactly 0.001 disable, while
    // 0.5 and -1 enable.
    BehaviourOf(bound).SetEnabled(value > kEnabledThreshold || value < -kEnabledThreshold);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding&) const
{
    // Curves of object references are refused even for the right name, since the flag is read and
    // written as a float.
    return attribute == "m_Enabled" && !isPPtrCurve;
}

const TypeDescriptor* MonoBehaviourPropertyBinding::BindValue(Object&, const GenericBinding&, ResolvedBinding&) const
{
    return GetMessageParameterType(kParameterType_bool);
}

void InstallScriptEnabledBinding()
{
    IAnimation* animation = GetAnimationInterface();
    // An existing binding makes a repeated call do nothing, so the object is neither made nor
    // registered twice.
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = ORVAN_NEW(MonoBehaviourPropertyBinding, kMemAnimation);
    if (s_Binding != nullptr)
        animation->RegisterAnimationBinding(GetClassType(kClassRow_MonoBehaviour), kMonoBehaviourBindingType, s_Binding);
}

void RemoveScriptEnabledBinding()
{
    if (s_Binding == nullptr)
        return;
    ORVAN_DELETE(s_Binding, kMemAnimation);
    // Clearing the pointer makes a second removal harmless and lets a later install create a new
    // binding.
    s_Binding = nullptr;
}

MonoBehaviourPropertyBinding* GetScriptEnabledBinding()
{
    return s_Binding;
}
