/*
 * Lets the animation system read and write a line renderer's width multiplier through a single
 * property entry. One binding object is created on registration, handed to the animation module
 * for the LineRenderer class and kept in a static pointer until it is unregistered.
 */
#include "Runtime/LineRendering/LineWidthAnimationBinding.h"

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/LineRendering/LineRenderer.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace line_width_binding_detail
{
// Owns the binding; a non-null value also marks registration as done.
LineWidthPropertyBinding* s_LineWidthBinding = nullptr;

// The cast is unchecked and relies on the binding being registered for LineRenderer's class type
// only.
float GetLineWidthMultiplier(Object& target) { return static_cast<LineRenderer&>(target).GetParameters().widthMultiplier; }

void SetLineWidthMultiplier(Object& target, float value) { static_cast<LineRenderer&>(target).GetWritableParameters().widthMultiplier = value; }
}

LineWidthPropertyBinding::LineWidthPropertyBinding()
{
    using namespace line_width_binding_detail;
    m_Properties.Register("m_Parameters.widthMultiplier", GetMessageParameterType(kParameterType_float), &GetLineWidthMultiplier,
        &SetLineWidthMultiplier);
}

void RegisterLineWidthBinding()
{
    using line_width_binding_detail::s_LineWidthBinding;
    IAnimation* animation = GetAnimationInterface();
    // A repeated call keeps the existing binding, so there is never a second one to free.
    if (animation == nullptr || s_LineWidthBinding != nullptr)
        return;
    s_LineWidthBinding = ORVAN_NEW(LineWidthPropertyBinding, kMemAnimation);
    if (s_LineWidthBinding != nullptr)
        animation->RegisterCustomBinding(LineRenderer::GetClassTypeStatic(), kLineWidthBindingType, s_LineWidthBinding);
}

void UnregisterLineWidthBinding()
{
    using line_width_binding_detail::s_LineWidthBinding;
    LineWidthPropertyBinding* binding = s_LineWidthBinding;
    // The pointer is cleared before the delete, so GetLineWidthBinding cannot return the object
    // while it is being destroyed.
    s_LineWidthBinding = nullptr;
    if (binding != nullptr)
        ORVAN_DELETE(binding, kMemAnimation);
}

LineWidthPropertyBinding* GetLineWidthBinding() { return line_width_binding_detail::s_LineWidthBinding; }
