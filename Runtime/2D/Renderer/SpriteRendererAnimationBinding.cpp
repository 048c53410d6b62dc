#include "Runtime/2D/Renderer/SpriteRendererAnimationBinding.h"

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace sprite_renderer_binding_detail
{
SpriteRendererAnimationBinding* s_SpriteRendererBinding = nullptr;

SpriteRenderer* BoundRenderer(const ResolvedBinding& bound)
{
    return static_cast<SpriteRenderer*>(bound.targetObject);
}
}

void SpriteRendererAnimationBinding::SetPPtrValue(const ResolvedBinding& bound, int32_t instanceID) const
{
    // An unchanged sprite costs nothing: the renderer ignores it.
    if (SpriteRenderer* renderer = sprite_renderer_binding_detail::BoundRenderer(bound))
        renderer->SetSprite(instanceID);
}

int32_t SpriteRendererAnimationBinding::GetPPtrValue(const ResolvedBinding& bound) const
{
    const SpriteRenderer* renderer = sprite_renderer_binding_detail::BoundRenderer(bound);
    return renderer != nullptr ? renderer->GetSprite() : 0;
}

bool SpriteRendererAnimationBinding::GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const
{
    if (!isPPtrCurve || attribute != "m_Sprite")
        return false;
    binding.attribute = 0;
    return true;
}

const TypeDescriptor* SpriteRendererAnimationBinding::BindValue(Object& target, const GenericBinding&, ResolvedBinding& bound) const
{
    bound.targetObject = &target;
    return Sprite::GetClassTypeStatic();
}

void RegisterSpriteRendererAnimationBinding()
{
    using sprite_renderer_binding_detail::s_SpriteRendererBinding;
    IAnimation* animation = GetAnimationInterface();
    if (animation == nullptr || s_SpriteRendererBinding != nullptr)
        return;
    s_SpriteRendererBinding = ORVAN_NEW(SpriteRendererAnimationBinding, kMemAnimation);
    if (s_SpriteRendererBinding != nullptr)
        animation->RegisterAnimationBinding(SpriteRenderer::GetClassTypeStatic(), kSpriteRendererBindingType, s_SpriteRendererBinding);
}

void UnregisterSpriteRendererAnimationBinding()
{
    SpriteRendererAnimationBinding* binding = sprite_renderer_binding_detail::s_SpriteRendererBinding;
    sprite_renderer_binding_detail::s_SpriteRendererBinding = nullptr;
    ORVAN_DELETE(binding, kMemAnimation);
}

SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding()
{
    return sprite_renderer_binding_detail::s_SpriteRendererBinding;
}
