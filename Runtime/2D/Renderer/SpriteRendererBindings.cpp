#include "Runtime/2D/Renderer/SpriteRendererBindings.h"

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/2D/Renderer/SpriteRenderingData.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
SpriteRenderer& SpriteRendererSelf(ScriptingObjectRef self)
{
    return *RequireEngineObject<SpriteRenderer>(self);
}

ScriptingObjectRef SpriteRenderer_get_sprite(ScriptingObjectRef self)
{
    return WrapperOrNull(ResolveSprite(SpriteRendererSelf(self).GetSprite()));
}

void SpriteRenderer_set_sprite(ScriptingObjectRef self, ScriptingObjectRef sprite)
{
    SpriteRenderer& renderer = SpriteRendererSelf(self);
    renderer.SetSprite(sprite != nullptr ? GetInstanceIDFromScriptingWrapper(sprite) : 0);
}

void SpriteRenderer_get_color(ScriptingObjectRef self, void* result)
{
    WriteValueResult(result, SpriteRendererSelf(self).GetColor());
}

// The next node built carries the new colour; nothing else changes.
void SpriteRenderer_set_color(ScriptingObjectRef self, const void* value)
{
    SpriteRendererSelf(self).SetColor(ReadValueArg<ColorRGBAf>(value));
}
}

void RegisterSpriteRendererBindings()
{
    RegisterInternalCall("OrvanEngine.SpriteRenderer::get_sprite", &SpriteRenderer_get_sprite);
    RegisterInternalCall("OrvanEngine.SpriteRenderer::set_sprite", &SpriteRenderer_set_sprite);
    RegisterInternalCall("OrvanEngine.SpriteRenderer::get_color_Injected", &SpriteRenderer_get_color);
    RegisterInternalCall("OrvanEngine.SpriteRenderer::set_color_Injected", &SpriteRenderer_set_color);
}
