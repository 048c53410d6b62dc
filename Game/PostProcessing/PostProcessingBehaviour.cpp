/*
 * Runs the post-processing stack of one camera through the engine's per-frame callbacks. OnEnable
 * builds the effects and their caches; OnPreCull then binds every effect to the current profile,
 * applies enabled flags and adds the temporal jitter. OnPreRender refreshes the command buffers,
 * OnRenderImage sends the image through the chain, and OnPostRender takes the jitter back. The
 * callbacks share the effect list, the parallel array of remembered states and a texture pool that
 * is emptied after every image. OnDisable releases what OnEnable and the frames have built.
 */
#include "Game/PostProcessing/PostProcessingBehaviour.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/IMGUIModule/Event.h"

namespace Game {

using Engine::RenderTexture;
using Engine::Rendering::CommandBuffer;
using Managed::System::String;
using Managed::System::Collections::Generic::List;

// The two toggle lists are made once here and reused every frame; the rest of the working state is
// made in OnEnable, because OnDisable tears it down.
void PostProcessingBehaviour::ctor() {
    enableList = zorbel::New<EffectList>();
    disableList = zorbel::New<EffectList>();
    MonoBehaviour::ctor();
}

void PostProcessingBehaviour::OnEnable() {
    commandBuffers = zorbel::New<List<Ref<PostCommandBufferEntry>>>();
    materialFactory = zorbel::New<PostMaterialFactory>();
    renderTextureFactory = zorbel::New<PostRenderTextureFactory>();
    context = zorbel::New<PostProcessingContext>();
    effects = zorbel::New<EffectList>();
    // The order of these calls fixes each effect's index, which effectStates shares, and the order
    // in which effects are bound and toggled.
    debugViews = AddComponent(zorbel::New<DebugViewsEffect>());
    ambientOcclusion = AddComponent(zorbel::New<AmbientOcclusionEffect>());
    screenReflection = AddComponent(zorbel::New<ScreenReflectionEffect>());
    fog = AddComponent(zorbel::New<FogEffect>());
    motionBlur = AddComponent(zorbel::New<MotionBlurEffect>());
    temporalAntialias = AddComponent(zorbel::New<TemporalAntialiasEffect>());
    eyeAdaptation = AddComponent(zorbel::New<EyeAdaptationEffect>());
    depthOfField = AddComponent(zorbel::New<DepthOfFieldEffect>());
    bloom = AddComponent(zorbel::New<BloomEffect>());
    chromaticAberration = AddComponent(zorbel::New<ChromaticAberrationEffect>());
    colorGrading = AddComponent(zorbel::New<ColorGradingEffect>());
    userLookup = AddComponent(zorbel::New<UserLookupEffect>());
    filmGrain = AddComponent(zorbel::New<FilmGrainEffect>());
    vignette = AddComponent(zorbel::New<VignetteEffect>());
    dithering = AddComponent(zorbel::New<DitheringEffect>());
    fastApproxAntialias = AddComponent(zorbel::New<FastApproxAntialiasEffect>());
    // Sized after the last effect was added, one slot for each. The new array starts as all false,
    // so after a disable and enable with the same profile every enabled effect still gets its
    // OnEffectEnable.
    effectStates = Managed::System::Array<bool>::New(effects->get_Count());
    // OnGUI draws only on Repaint and at fixed positions, so it has no need of the GUI layout
    // pass.
    set_useGUILayout(false);
}

bool PostProcessingBehaviour::ProfileAndCameraPresent() {
    return Engine::Object::EngineObjectIsAlive(profile.Get()) && Engine::Object::EngineObjectIsAlive(camera.Get());
}

void PostProcessingBehaviour::OnPreCull() {
    // Looked up again each frame; the later callbacks use the camera stored here.
    camera = GetComponent<Engine::Camera>();
    if (!ProfileAndCameraPresent()) return;
    context->Reset();
    context->profile = profile;
    context->materialCache = materialFactory;
    context->texturePool = renderTextureFactory;
    context->camera = camera;
    for (int32_t i = 0; i < effects->get_Count(); ++i) effects->get_Item(i)->BindTo(context, profile);
    // Bound first, so a new profile's configs are the ones tested. Before the first frame there is no previous
    // profile: every enabled effect is disabled here and enabled again by the toggles below.
    if (profile.Get() != previousProfile.Get()) {
        DisableAllEffects();
        previousProfile = profile;
    }
    // Comes after binding, because it reads the flags through each effect's config, and before the
    // IsActive calls below, so that an effect has had its OnEffectEnable by then.
    ApplyConfigToggles();
    // Modes are only ever added: nothing in the stack clears one once asked for.
    int32_t flags = camera->get_depthTextureMode();
    // The flags are bits and are combined: a camera already at 1, with active effects needing 2
    // and 4, ends at 7.
    for (int32_t i = 0; i < effects->get_Count(); ++i) {
        Ref<PostEffect> effect = effects->get_Item(i);
        if (effect->IsActive()) flags |= effect->DepthModesNeeded();
    }
    camera->set_depthTextureMode(flags);
    // OnPostRender repeats this condition to decide on the reset, so the two tests have to stay
    // the same.
    if (temporalAntialias->IsActive() && !profile->debugViewsConfig->StopsLaterEffects()) temporalAntialias->ApplyJitter(jitterProjectionFunc);
}

// Collects the changes first and then announces them, all disabled effects before all enabled
// ones. With remembered states true, false and config flags false, true, the first effect is shut
// down before the second starts up.
void PostProcessingBehaviour::ApplyConfigToggles() {
    for (int32_t i = 0; i < effects->get_Count(); ++i) {
        Ref<PostEffect> effect = effects->get_Item(i);
        const bool enabled = effect->GetConfig()->enabled;
        if (enabled != effectStates[i]) (enabled ? enableList : disableList)->Add(effect);
    }
    for (int32_t i = 0; i < disableList->get_Count(); ++i) {
        Ref<PostEffect> effect = disableList->get_Item(i);
        // IndexOf leads back to the effect's slot in the parallel array, which works because each
        // effect is in the list once.
        effectStates[effects->IndexOf(effect)] = false;
        effect->OnEffectDisable();
    }
    for (int32_t i = 0; i < enableList->get_Count(); ++i) {
        Ref<PostEffect> effect = enableList->get_Item(i);
        effectStates[effects->IndexOf(effect)] = true;
        effect->OnEffectEnable();
    }
    // Both lists must be empty at the start of the next call, or old changes would be announced
    // again.
    disableList->Clear();
    enableList->Clear();
}

// The remembered states stay as they are.
void PostProcessingBehaviour::DisableAllEffects() {
    for (int32_t i = 0; i < effects->get_Count(); ++i) {
        Ref<PostEffect> effect = effects->get_Item(i);
        Ref<PostEffectConfig> config = effect->GetConfig();
        // The behaviour can be disabled before its first OnPreCull, when no effect is bound yet
        // and the config is null; such effects are skipped.
        if (!zorbel::IsNull(config) && config->enabled) effect->OnEffectDisable();
    }
}

void PostProcessingBehaviour::OnPreRender() {
    if (!Engine::Object::EngineObjectIsAlive(profile.Get())) return;
    // These five are the effects that work through camera command buffers. Each call either
    // refreshes the effect's buffer or, when the effect is inactive, takes it off the camera.
    TryExecuteCommandBuffer(debugViews);
    TryExecuteCommandBuffer(ambientOcclusion);
    TryExecuteCommandBuffer(screenReflection);
    TryExecuteCommandBuffer(fog);
    TryExecuteCommandBuffer(motionBlur);
}

// Compares object identity in a linear search, which is enough for a list of at most five entries.
// Returns -1 when the effect has no buffer.
int32_t PostProcessingBehaviour::FindCommandBuffer(Ref<PostEffect> effect) {
    for (int32_t i = 0; i < commandBuffers->get_Count(); ++i)
        if (commandBuffers->get_Item(i)->owner.Get() == effect.Get()) return i;
    return -1;
}

Ref<CommandBuffer> PostProcessingBehaviour::AddCommandBuffer(Ref<PostEffect> effect, int32_t cameraEvent, Ref<String> name) {
    // Keeps the list to one entry per effect, on which the first-match search relies.
    if (FindCommandBuffer(effect) >= 0) zorbel::RaiseArgument("An item with the same key has already been added.");
    Ref<CommandBuffer> buffer = zorbel::New<CommandBuffer>();
    buffer->set_name(name);
    Ref<PostCommandBufferEntry> entry = zorbel::New<PostCommandBufferEntry>();
    entry->owner = effect;
    // Remembered because the buffer must be removed from the same event it was added to, and the
    // effect may report another one by then.
    entry->cameraEvent = cameraEvent;
    entry->buffer = buffer;
    commandBuffers->Add(entry);
    camera->AddCommandBuffer(cameraEvent, buffer);
    return buffer;
}

Ref<CommandBuffer> PostProcessingBehaviour::GetCommandBuffer(Ref<PostEffect> effect, int32_t cameraEvent, Ref<String> name) {
    const int32_t index = FindCommandBuffer(effect);
    if (index >= 0) {
        Ref<PostCommandBufferEntry> entry = commandBuffers->get_Item(index);
        // The usual case: the same buffer stays attached from frame to frame. If the effect now
        // names another event, the old buffer is removed first, since AddCommandBuffer refuses an
        // effect that still has an entry.
        if (entry->cameraEvent == cameraEvent) return entry->buffer;
        RemoveCommandBuffer(effect);
    }
    return AddCommandBuffer(effect, cameraEvent, name);
}

void PostProcessingBehaviour::RemoveCommandBuffer(Ref<PostEffect> effect) {
    const int32_t index = FindCommandBuffer(effect);
    // Having no entry is normal here: an inactive effect comes through on every frame.
    if (index < 0) return;
    Ref<PostCommandBufferEntry> entry = commandBuffers->get_Item(index);
    camera->RemoveCommandBuffer(entry->cameraEvent, entry->buffer);
    commandBuffers->RemoveAt(index);
    // Disposed last, once neither the camera nor the list holds the buffer.
    entry->buffer->Dispose();
}

void PostProcessingBehaviour::TryExecuteCommandBuffer(Ref<CommandBufferEffectBase> effect) {
    if (!effect->IsActive()) {
        RemoveCommandBuffer(effect);
        return;
    }
    Ref<CommandBuffer> cb = GetCommandBuffer(effect, effect->CommandEvent(), effect->CommandBufferName());
    // The buffer is reused, so without this the commands of earlier frames would stay in it and
    // pile up.
    cb->Clear();
    effect->RecordCommands(cb);
}

// Returns whether the effect added its part, so that the caller knows if the combined pass has
// anything to do.
bool PostProcessingBehaviour::TryPrepareComponent(Ref<UberEffectBase> effect, Ref<Engine::Material> material) {
    if (!effect->IsActive()) return false;
    effect->PrepareUber(material);
    return true;
}

void PostProcessingBehaviour::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
    if (!ProfileAndCameraPresent()) {
        // The destination has to be written in any case, so the image is copied through when there
        // is nothing to process.
        Engine::Graphics::Blit(source, destination);
        return;
    }
    // The frame is guaranteed: when the chain did not complete, the camera image goes out unchanged, what the
    // chain took from the pool goes back (a chain failing every frame would otherwise take one more each frame)
    // and the error still reaches the engine.
    try {
        // The references are passed by value. RenderChain may point its own source at a pooled
        // texture, while this one still names the camera image for the copy in the handler.
        RenderChain(source, destination);
    } catch (...) {
        if (!reportedUnfinished) Engine::Debug::LogWarning(Lit(PostNames::UnfinishedChainText));
        reportedUnfinished = true;
        Engine::Graphics::Blit(source, destination);
        // Needed here as well, because the rethrow below leaves before the normal release is
        // reached.
        renderTextureFactory->ReleaseAll();
        throw;
    }
    renderTextureFactory->ReleaseAll();
}

void PostProcessingBehaviour::RenderChain(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
    const bool fxaa = fastApproxAntialias->IsActive();
    const bool taa = temporalAntialias->IsActive();
    // Without the combined shader its effects stay off (logged once); the antialiasing still runs.
    Ref<Engine::Material> uber = materialFactory->TryGet(Lit(PostNames::UberShader), reportedUber);
    const bool haveUber = !zorbel::IsNull(uber);
    // The material is cached and keeps its keywords between frames; without clearing, an effect
    // switched off since would still be applied.
    if (haveUber) uber->set_shaderKeywords(nullptr);
    if (taa) {
        Ref<RenderTexture> temp = renderTextureFactory->Get(source);
        temporalAntialias->Render(source, temp);
        // From here on every pass reads the antialiased image.
        source = temp;
    }
    bool uberActive = false;
    if (haveUber) {
        // White reads as one, so the shader always has an exposure texture and the image keeps its
        // brightness when eye adaptation is off.
        Ref<Engine::Texture> autoExposure = PostProcessingUtilities::get_PlainWhiteTexture();
        if (eyeAdaptation->IsActive()) {
            // Must come before bloom, which receives this exposure texture too.
            autoExposure = eyeAdaptation->PrepareFrame(source);
            uberActive = true;
        }
        uber->SetTexture(Lit(PostNames::AutoExposureProperty), autoExposure);
        if (depthOfField->IsActive()) {
            depthOfField->PrepareFrame(source, uber, taa, temporalAntialias->lastJitter, profile->antialiasConfig->values.taa.movingBlend);
            uberActive = true;
        }
        if (bloom->IsActive()) {
            bloom->PrepareFrame(source, uber, autoExposure);
            uberActive = true;
        }
        // The |= operator always evaluates its right side, so each effect sets up the material
        // even when uberActive is already true. A short-circuiting || would skip them.
        uberActive |= TryPrepareComponent(chromaticAberration, uber);
        uberActive |= TryPrepareComponent(colorGrading, uber);
        uberActive |= TryPrepareComponent(vignette, uber);
        uberActive |= TryPrepareComponent(userLookup, uber);
    }
    if (fxaa) {
        Ref<Engine::Material> fxaaMaterial = materialFactory->Get(Lit(PostNames::FxaaShader));
        fxaaMaterial->set_shaderKeywords(nullptr);
        // Grain and dithering belong to the last pass, which is the edge smoothing here. The
        // results are ignored because that pass runs either way.
        TryPrepareComponent(filmGrain, fxaaMaterial);
        TryPrepareComponent(dithering, fxaaMaterial);
        if (uberActive) {
            // The smoothing pass needs the combined result as its input, so it goes to a pooled
            // texture first and not to the destination.
            Ref<RenderTexture> temp = renderTextureFactory->Get(source);
            Engine::Graphics::Blit(source, temp, uber, 0);
            source = temp;
        }
        fastApproxAntialias->Render(source, destination);
    } else {
        if (haveUber) {
            uberActive |= TryPrepareComponent(filmGrain, uber);
            uberActive |= TryPrepareComponent(dithering, uber);
        }
        if (uberActive) {
            // Set only in this branch, where the combined pass itself writes the destination.
            if (!PostProcessingUtilities::get_LinearSpaceActive()) uber->EnableKeyword(Lit(PostNames::GammaKeyword));
            Engine::Graphics::Blit(source, destination, uber, 0);
        } else {
            // Nothing to combine: with only temporal antialiasing active, this copies its pooled
            // result to the destination.
            Engine::Graphics::Blit(source, destination);
        }
    }
}

void PostProcessingBehaviour::OnPostRender() {
    if (!ProfileAndCameraPresent()) return;
    // Takes back the jitter of OnPreCull, so that it does not stay in the camera's projection
    // after the frame.
    if (temporalAntialias->IsActive() && !profile->debugViewsConfig->StopsLaterEffects()) context->camera->ResetProjectionMatrix();
}

// The debug drawings over the image: the exposure histogram, the grading lookup or the user's lookup strip.
void PostProcessingBehaviour::OnGUI() {
    Ref<Engine::Event> current = Engine::Event::GetCurrent();
    // OnGUI is called for several kinds of event; drawing is meant for Repaint alone.
    if (zorbel::IsNull(current) || current->get_type() != Engine::EventType::Repaint || !ProfileAndCameraPresent()) return;
    Ref<DebugViewsConfig> views = profile->debugViewsConfig;
    // The mode is a single number, so at most one of the three drawings appears, and only while
    // its effect is active.
    if (eyeAdaptation->IsActive() && views->IsViewMode(int32_t(DebugViewMode::ExposureHistogram)))
        eyeAdaptation->DrawHistogramOnGui();
    else if (colorGrading->IsActive() && views->IsViewMode(int32_t(DebugViewMode::GradingLutView)))
        colorGrading->DrawLutOnGui();
    else if (userLookup->IsActive() && views->IsViewMode(int32_t(DebugViewMode::UserLutView)))
        userLookup->DrawLookupOnGui();
}

void PostProcessingBehaviour::OnDisable() {
    for (int32_t i = 0; i < commandBuffers->get_Count(); ++i) {
        Ref<PostCommandBufferEntry> entry = commandBuffers->get_Item(i);
        // The camera may already be gone when the behaviour is disabled; the buffer is disposed in
        // either case.
        if (Engine::Object::EngineObjectIsAlive(camera.Get())) camera->RemoveCommandBuffer(entry->cameraEvent, entry->buffer);
        entry->buffer->Dispose();
    }
    commandBuffers->Clear();
    // Has to run before the list is cleared, since it walks that list, and before the factories
    // are disposed, so that effects shut down while these still exist.
    if (!zorbel::IsNull(profile)) DisableAllEffects();
    effects->Clear();
    materialFactory->Dispose();
    renderTextureFactory->Dispose();
    PostProcessingUtilities::Dispose();
}

// Makes the three effects that carry data from frame to frame start afresh, for example after a
// camera cut. OnEnable must have run before, because it creates them.
void PostProcessingBehaviour::ClearTemporalHistory() {
    temporalAntialias->RestartHistory();
    motionBlur->RestartHistory();
    eyeAdaptation->Restart();
}

ZORBEL_CLASS_BEGIN(PostCommandBufferEntry, "", "PostCommandBufferEntry", GameImage)
    ZORBEL_FIELD(owner, zorbel::kPublic)
    ZORBEL_FIELD(cameraEvent, zorbel::kPublic)
    ZORBEL_FIELD(buffer, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PostProcessingBehaviour, "", "PostProcessingBehaviour", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(profile, zorbel::kPublic)
    ZORBEL_FIELD(jitterProjectionFunc, zorbel::kPublic)
    ZORBEL_FIELD(commandBuffers, zorbel::kPrivate)
    ZORBEL_FIELD(effects, zorbel::kPrivate)
    ZORBEL_FIELD(effectStates, zorbel::kPrivate)
    ZORBEL_FIELD(materialFactory, zorbel::kPrivate)
    ZORBEL_FIELD(renderTextureFactory, zorbel::kPrivate)
    ZORBEL_FIELD(context, zorbel::kPrivate)
    ZORBEL_FIELD(camera, zorbel::kPrivate)
    ZORBEL_FIELD(previousProfile, zorbel::kPrivate)
    ZORBEL_METHOD(OnEnable, zorbel::kPrivate)
    ZORBEL_METHOD(OnPreCull, zorbel::kPrivate)
    ZORBEL_METHOD(OnPreRender, zorbel::kPrivate)
    ZORBEL_METHOD(OnRenderImage, zorbel::kPrivate)
    ZORBEL_METHOD(OnPostRender, zorbel::kPrivate)
    ZORBEL_METHOD(OnGUI, zorbel::kPrivate)
    ZORBEL_METHOD(OnDisable, zorbel::kPrivate)
    ZORBEL_METHOD(ClearTemporalHistory, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterPostProcessingBehaviour(zorbel::ImageBuilder& b) {
    b.Add<PostCommandBufferEntry>();
    b.Add<PostProcessingBehaviour>();
}

}  // namespace Game
