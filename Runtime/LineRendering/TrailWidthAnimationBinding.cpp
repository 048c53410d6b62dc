/*
 * Lets the animation module read and write a trail's width multiplier through one table entry: a
 * property path paired with a getter and a setter. A single heap-allocated binding, kept in a
 * namespace-level pointer, is created by registration and deleted by unregistration, and that
 * pointer also decides whether a second registration does anything.
 */
#include "Runtime/LineRendering/TrailWidthAnimationBinding.h"

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/LineRendering/TrailRenderer.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace trail_width_binding_detail
{
TrailWidthPropertyBinding* s_TrailWidthBinding = nullptr;

// The cast is unchecked, so target must be a TrailRenderer; the binding is registered for that
// class.
float GetTrailWidthMultiplier(Object& target) { return static_cast<TrailRenderer&>(target).GetParameters().widthMultiplier; }

void SetTrailWidthMultiplier(Object& target, float value) { static_cast<TrailRenderer&>(target).GetWritableParameters().widthMultiplier = value; }
}

TrailWidthPropertyBinding::TrailWidthPropertyBinding()
{
    using namespace trail_width_binding_detail;
    m_Properties.Register("m_Parameters.widthMultiplier", GetMessageParameterType(kParameterType_float), &GetTrailWidthMultiplier,
        &SetTrailWidthMultiplier);
}

void RegisterTrailWidthMultiplierBinding()
{
    using trail_width_binding_detail::s_TrailWidthBinding;
    IAnimation* animation = GetAnimationInterface();
    if (animation == nullptr || s_TrailWidthBinding != nullptr)
        return;
    s_TrailWidthBinding = ORVAN_NEW(TrailWidthPropertyBinding, kMemAnimation);
    if (s_TrailWidthBinding != nullptr)
        animation->RegisterCustomBinding(TrailRenderer::GetClassTypeStatic(), kTrailWidthBindingType, s_TrailWidthBinding);
}

void UnregisterTrailWidthMultiplierBinding()
{
    using trail_width_binding_detail::s_TrailWidthBinding;
    TrailWidthPropertyBinding* binding = s_TrailWidthBinding;
    // Cleared before the delete, so GetTrailWidthBinding gives null from here on and a later
    // registration can build a new binding.
    s_TrailWidthBinding = nullptr;
    if (binding != nullptr)
        ORVAN_DELETE(binding, kMemAnimation);
}

TrailWidthPropertyBinding* GetTrailWidthBinding() { return trail_width_binding_detail::s_TrailWidthBinding; }
