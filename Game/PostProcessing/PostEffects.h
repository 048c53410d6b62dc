// The effect kinds of the post-processing stack: every effect is bound each frame to the behaviour's context and
// to its config of the profile; command-buffer effects fill a buffer the camera runs at one of its events, uber
// effects set their part of the combined image pass on a material.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostProcessingContext.h"
#include "Managed/Engine/CoreModule/CommandBuffer.h"

namespace Game {

class PostEffect : public Managed::System::Object {
    ZORBEL_CLASS(PostEffect, Managed::System::Object)
    // Camera depth-texture flags needed while active: 1 depth, 2 depth and normals, 4 motion vectors.
    virtual int32_t DepthModesNeeded() { return 0; }
    virtual bool IsActive() = 0;
    virtual void OnEffectEnable() {}
    virtual void OnEffectDisable() {}
    virtual Ref<PostEffectConfig> GetConfig() = 0;
    // Binds to the profile's config of this effect's type.
    virtual void BindTo(Ref<PostProcessingContext> context, Ref<PostProcessingProfile> profile) = 0;
};

class CommandBufferEffectBase : public PostEffect {
    ZORBEL_CLASS(CommandBufferEffectBase, PostEffect)
    // The camera event (the engine's numbering) at which the buffer runs.
    virtual int32_t CommandEvent() = 0;
    virtual Ref<Managed::System::String> CommandBufferName() = 0;
    // Fills a buffer that was just cleared.
    virtual void RecordCommands(Ref<Engine::Rendering::CommandBuffer> cb) = 0;
};

class UberEffectBase : public PostEffect {
    ZORBEL_CLASS(UberEffectBase, PostEffect)
    // Sets the effect's keywords and properties on the combined material (or the edge-smoothing one).
    virtual void PrepareUber(Ref<Engine::Material>) {}
};

// The context and config of an effect of the given kind, bound every frame.
template<class TConfig, class TKind>
class ConfiguredKind : public TKind {
public:
    Ref<PostProcessingContext> context;
    Ref<TConfig> config;

    Ref<PostEffectConfig> GetConfig() override { return config; }
    virtual void Bind(Ref<PostProcessingContext> c, Ref<TConfig> cfg) {
        context = c;
        config = cfg;
    }
};
// The shader property id of a fixed name; the effects resolve theirs once, into static tables.
int32_t PostPropertyId(const char* name);
// Whether the effect's shader can be had from the context's material cache; a missing one is logged once and
// keeps the effect inactive rather than failing every frame.
bool ShaderAvailable(Ref<PostProcessingContext> context, const char* shaderName, bool& reported);

// Draws the texture at its own size over the GUI, 8 pixels in from the camera's left edge and from the top: the
// debug drawings of the histogram and the lookups.
void DrawOverCameraGui(Ref<PostProcessingContext> context, Ref<Engine::Texture> texture);

template<class TConfig>
using CommandBufferEffect = ConfiguredKind<TConfig, CommandBufferEffectBase>;
template<class TConfig>
using UberEffect = ConfiguredKind<TConfig, UberEffectBase>;

void RegisterPostEffects(zorbel::ImageBuilder& b);

}  // namespace Game
