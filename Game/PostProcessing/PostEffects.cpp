/*
 * Gives the effects their shared helpers: looking up shader property ids, testing whether a shader
 * can be had, and drawing a debug texture over the GUI. It also describes the abstract effect
 * bases to the managed image, and RegisterPostEffects adds the common base before the two kinds
 * derived from it.
 */
#include "Game/PostProcessing/PostEffects.h"

#include <string>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/IMGUIModule/GUI.h"

namespace Game {

int32_t PostPropertyId(const char* name) { return Engine::Shader::PropertyToID(Lit(name)); }

// A context without a cache counts as unavailable. The reported flag belongs to the caller and
// must live on between frames, or a missing shader would be logged again each time.
bool ShaderAvailable(Ref<PostProcessingContext> context, const char* shaderName, bool& reported) {
    return !zorbel::IsNull(context->materialCache) &&
        !zorbel::IsNull(context->materialCache->TryGet(Lit(shaderName), reported));
}

void DrawOverCameraGui(Ref<PostProcessingContext> context, Ref<Engine::Texture> texture) {
    const Engine::Rect viewport = context->get_Viewport();
    // m_XMin is a fraction of the screen width: a camera starting at 0.5 on a 1920 pixel wide
    // screen draws from 0.5 * 1920 + 8 = 968.
    Engine::GUI::DrawTexture(Engine::Rect{viewport.m_XMin * float(Engine::Screen::get_width()) + 8.0f, 8.0f, float(texture->get_width()),
                                 float(texture->get_height())},
        texture);
}

// The quoted name is the one used in the image. The two kinds below drop Base there, while in C++
// the shorter names belong to the template aliases.
ZORBEL_CLASS_BEGIN(PostEffect, "", "PostEffect", GameImage)
    ZORBEL_METHOD(DepthModesNeeded, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsActive, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEffectEnable, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEffectDisable, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetConfig, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CommandBufferEffectBase, "", "CommandBufferEffect", GameImage)
    ZORBEL_METHOD(CommandEvent, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(CommandBufferName, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(RecordCommands, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UberEffectBase, "", "UberEffect", GameImage)
    ZORBEL_METHOD(PrepareUber, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterPostEffects(zorbel::ImageBuilder& b) {
    b.Add<PostEffect>();
    b.Add<CommandBufferEffectBase>();
    b.Add<UberEffectBase>();
}

}  // namespace Game
