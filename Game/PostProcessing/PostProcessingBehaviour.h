// The camera's post-processing stack: sixteen effects bound every frame to the profile's configs; the depth
// textures they need asked of the camera; one command buffer per active command-buffer effect at its camera event;
// and the image chain of temporal antialiasing, the combined pass and fast approximate antialiasing.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/AmbientOcclusionEffect.h"
#include "Game/PostProcessing/AntialiasEffects.h"
#include "Game/PostProcessing/BloomEffect.h"
#include "Game/PostProcessing/ColorGradingEffect.h"
#include "Game/PostProcessing/DebugViewsEffect.h"
#include "Game/PostProcessing/DepthOfFieldEffect.h"
#include "Game/PostProcessing/EyeAdaptationEffect.h"
#include "Game/PostProcessing/FogEffect.h"
#include "Game/PostProcessing/MotionBlurEffect.h"
#include "Game/PostProcessing/ScreenReflectionEffect.h"
#include "Game/PostProcessing/UberPassEffects.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

// A command buffer attached to the camera at an event, kept for the effect that records it.
class PostCommandBufferEntry final : public Managed::System::Object {
    ZORBEL_CLASS(PostCommandBufferEntry, Managed::System::Object)
    Ref<PostEffect> owner;
    int32_t cameraEvent;
    Ref<Engine::Rendering::CommandBuffer> buffer;
};

class PostProcessingBehaviour final : public Engine::MonoBehaviour {
    ZORBEL_CLASS(PostProcessingBehaviour, Engine::MonoBehaviour)
    using EffectList = Managed::System::Collections::Generic::List<Ref<PostEffect>>;
    static constexpr int32_t EffectCount = 16;

    Ref<PostProcessingProfile> profile;
    Ref<JitterProjectionFunc> jitterProjectionFunc;
    Ref<Managed::System::Collections::Generic::List<Ref<PostCommandBufferEntry>>> commandBuffers;
    Ref<EffectList> effects;
    // The last seen enabled flag of each effect's config, by the effect's place in the list.
    Ref<Managed::System::Array<bool>> effectStates;
    Ref<PostMaterialFactory> materialFactory;
    Ref<PostRenderTextureFactory> renderTextureFactory;
    Ref<PostProcessingContext> context;
    Ref<Engine::Camera> camera;
    Ref<PostProcessingProfile> previousProfile;

    Ref<DebugViewsEffect> debugViews;
    Ref<AmbientOcclusionEffect> ambientOcclusion;
    Ref<ScreenReflectionEffect> screenReflection;
    Ref<FogEffect> fog;
    Ref<MotionBlurEffect> motionBlur;
    Ref<TemporalAntialiasEffect> temporalAntialias;
    Ref<EyeAdaptationEffect> eyeAdaptation;
    Ref<DepthOfFieldEffect> depthOfField;
    Ref<BloomEffect> bloom;
    Ref<ChromaticAberrationEffect> chromaticAberration;
    Ref<ColorGradingEffect> colorGrading;
    Ref<UserLookupEffect> userLookup;
    Ref<FilmGrainEffect> filmGrain;
    Ref<VignetteEffect> vignette;
    Ref<DitheringEffect> dithering;
    Ref<FastApproxAntialiasEffect> fastApproxAntialias;

    Ref<EffectList> enableList;
    Ref<EffectList> disableList;

    void ctor();
    void OnEnable();
    void OnPreCull();
    void OnPreRender();
    void OnRenderImage(Ref<Engine::RenderTexture> source, Ref<Engine::RenderTexture> destination);
    void OnPostRender();
    void OnGUI();
    void OnDisable();
    // After a camera cut: the temporal effects start their histories again.
    void ClearTemporalHistory();

    // The effect's buffer at its event, made (or moved) as needed; the entry is keyed by the effect.
    Ref<Engine::Rendering::CommandBuffer> AddCommandBuffer(Ref<PostEffect> effect, int32_t cameraEvent, Ref<Managed::System::String> name);
    Ref<Engine::Rendering::CommandBuffer> GetCommandBuffer(Ref<PostEffect> effect, int32_t cameraEvent, Ref<Managed::System::String> name);
    void RemoveCommandBuffer(Ref<PostEffect> effect);
    void TryExecuteCommandBuffer(Ref<CommandBufferEffectBase> effect);
    bool TryPrepareComponent(Ref<UberEffectBase> effect, Ref<Engine::Material> material);

private:
    template<class T>
    Ref<T> AddComponent(Ref<T> effect) {
        effects->Add(effect);
        return effect;
    }
    int32_t FindCommandBuffer(Ref<PostEffect> effect);
    void ApplyConfigToggles();
    void DisableAllEffects();
    bool ProfileAndCameraPresent();
    void RenderChain(Ref<Engine::RenderTexture> source, Ref<Engine::RenderTexture> destination);
    static inline bool reportedUber = false;
    static inline bool reportedUnfinished = false;
};

void RegisterPostProcessingBehaviour(zorbel::ImageBuilder& b);

}  // namespace Game
