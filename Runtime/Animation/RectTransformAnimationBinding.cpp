/*
 * Lets animation read and write single float components of a RectTransform. Creation fills a table
 * with a reader and a writer function for each component, wraps it in a binding object and
 * registers that with the animation interface. A write that comes through the table reads the
 * current vector, replaces one component and hands the whole back to the transform. The binding
 * lives in a file-level pointer, which creation sets and destruction clears.
 */
#include "Runtime/Animation/RectTransformAnimationBinding.h"

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Transform/RectTransform.h"

namespace UI
{
namespace
{
RectTransformPropertyBinding* s_Binding = nullptr;

// Animation's own mode of waking a transform whose local z it moved.
constexpr AwakeFromLoadMode kAnimationAwakeFromLoad = static_cast<AwakeFromLoadMode>(16);

// The cast is unchecked, so the target must be a RectTransform, the class the binding is
// registered for.
RectTransform& AsRect(Object& target)
{
    return static_cast<RectTransform&>(target);
}

float GetLocalPositionZ(Object& target)
{
    return AsRect(target).GetLocalPosition().z;
}

void SetLocalPositionZ(Object& target, float z)
{
    RectTransform& rt = AsRect(target);
    const Vector3f local = rt.GetLocalPosition();
    // An unchanged z returns here, so a flat curve neither rewrites the position nor wakes the
    // transform again.
    if (local.z == z)
        return;
    rt.SetLocalPositionWithKinds(Vector3f(local.x, local.y, z), 0);
    rt.AwakeAfterLoad(kAnimationAwakeFromLoad);
}

// One component of a Vector2f value: read through the getter, written through the setter with
// the other component kept, then the drivers are asked to reapply.
template<int Component, Vector2f (*Get)(RectTransform&), void (RectTransform::*Set)(const Vector2f&)>
struct ComponentProperty
{
    static float Read(Object& target) { return Get(AsRect(target))[Component]; }
    static void Write(Object& target, float value)
    {
        RectTransform& rt = AsRect(target);
        Vector2f v = Get(rt);
        // Writing 5 to component 1 of (2, 3) stores (2, 5). The other component was read just
        // before, so x and y curves can be applied in either order.
        v[Component] = value;
        (rt.*Set)(v);
        rt.SendReapplyDrivenProperties();
    }
};

Vector2f AnchoredPosition(RectTransform& rt) { return rt.GetAnchoredPosition(); }
Vector2f AnchorMin(RectTransform& rt) { return rt.GetAnchorMin(); }
Vector2f AnchorMax(RectTransform& rt) { return rt.GetAnchorMax(); }
Vector2f SizeDelta(RectTransform& rt) { return rt.GetSizeDelta(); }
Vector2f Pivot(RectTransform& rt) { return rt.GetPivot(); }

template<Vector2f (*Get)(RectTransform&), void (RectTransform::*Set)(const Vector2f&)>
void RegisterPair(RectTransformPropertyBinding::Properties& properties, const char* nameX, const char* nameY, const TypeDescriptor* floatType)
{
    using X = ComponentProperty<0, Get, Set>;
    using Y = ComponentProperty<1, Get, Set>;
    // Get and Set are template arguments, so each accessor is a plain static function whose
    // address fits the table without captured state.
    properties.Register(nameX, floatType, &X::Read, &X::Write);
    properties.Register(nameY, floatType, &Y::Read, &Y::Write);
}
}

RectTransformPropertyBinding::~RectTransformPropertyBinding()
{
    ORVAN_DELETE(m_Properties, kMemAnimation);
}

void CreateRectTransformAnimationBinding()
{
    // A repeated call keeps the existing binding, so a second one is not registered beside it.
    IAnimation* animation = GetAnimationInterface();
    if (animation == nullptr || s_Binding != nullptr)
        return;
    RectTransformPropertyBinding::Properties* properties = ORVAN_NEW(RectTransformPropertyBinding::Properties, kMemAnimation);
    if (properties == nullptr)
        return;
    const TypeDescriptor* floatType = GetMessageParameterType(kParameterType_float);
    properties->Register("m_LocalPosition.z", floatType, &GetLocalPositionZ, &SetLocalPositionZ);
    RegisterPair<&AnchoredPosition, &RectTransform::SetAnchoredPosition>(*properties, "m_AnchoredPosition.x", "m_AnchoredPosition.y", floatType);
    RegisterPair<&AnchorMin, &RectTransform::SetAnchorMin>(*properties, "m_AnchorMin.x", "m_AnchorMin.y", floatType);
    RegisterPair<&AnchorMax, &RectTransform::SetAnchorMax>(*properties, "m_AnchorMax.x", "m_AnchorMax.y", floatType);
    RegisterPair<&SizeDelta, &RectTransform::SetSizeDelta>(*properties, "m_SizeDelta.x", "m_SizeDelta.y", floatType);
    RegisterPair<&Pivot, &RectTransform::SetPivot>(*properties, "m_Pivot.x", "m_Pivot.y", floatType);
    s_Binding = ORVAN_NEW(RectTransformPropertyBinding, kMemAnimation, properties);
    if (s_Binding == nullptr)
    {
        // No binding took ownership, so the table is still this function's to free.
        ORVAN_DELETE(properties, kMemAnimation);
        return;
    }
    animation->RegisterAnimationBinding(RectTransform::GetClassTypeStatic(), kRectTransformBindingType, s_Binding);
}

void DestroyRectTransformAnimationBinding()
{
    if (s_Binding == nullptr)
        return;
    ORVAN_DELETE(s_Binding, kMemAnimation);
    // Clearing the pointer lets a later create build a new binding and makes a second destroy do
    // nothing.
    s_Binding = nullptr;
}

RectTransformPropertyBinding* GetRectTransformAnimationBinding()
{
    return s_Binding;
}
}

namespace
{
// Installed at static initialisation, before any class initialises.
[[maybe_unused]] const bool s_RectTransformHooksInstalled =
    (UI::SetRectTransformAnimationBindingHooks({&UI::CreateRectTransformAnimationBinding, &UI::DestroyRectTransformAnimationBinding}), true);
}
