/*
 * Answers lighting feature queries from one active record and runs the render loop through one
 * kept pipeline. The ByRef queries write their answer to an address given by the caller, and the
 * bool versions call them with the address of a local. A render call enters at
 * DoRenderLoop_Internal, which first brings the current asset and pipeline up to date and then
 * renders. The two halves meet in CleanupRenderPipeline, which puts a fresh default record in
 * place. All of this state sits in statics used without a lock.
 */
#include "Managed/Engine/CoreModule/RenderPipelineHooks.h"

#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine::Experimental::Rendering {

namespace {
// An unknown mode maps to 0, which matches no flag; the caller tests for it and answers false.
int32_t MixedModeFlag(int32_t mode) {
    switch (mode) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 4;
        default: return 0;
    }
}

// Every asked bit must be present: asking 3 of the set 1 fails, since 3 & 1 is 1. Asking 0 always
// succeeds, so a caller for which 0 means none has to test that itself.
bool AllBitsIn(int32_t asked, int32_t set) { return (asked & set) == asked; }

// The address is used unchecked, so the caller must supply room for a bool.
void WriteBoolAnswer(System::IntPtr result, bool value) { *reinterpret_cast<bool*>(result.value) = value; }
}  // namespace

void SupportedRenderingFeatures::ctor() {
    m_LeadingValue = 0;
    // With no preferred mode, FallbackMixedLightingModeByRef chooses from the supported set, which
    // with these defaults gives mode 2.
    m_DefaultMixedLightingMode = 0;
    m_SupportedMixedLightingModes = kAllModes;
    m_SupportedLightmapBakeTypes = kAllModes;
    // Unlike the two sets above, this one starts with a single bit: a query for 1 succeeds, one
    // for 2 or 3 fails.
    m_SupportedLightmapsModes = 1;
    for (bool& capability : m_Capabilities) capability = true;
    m_TrailingValue = 0;
}

// Makes a new record on each call, so edits to one active record do not show up in a later
// default.
Ref<SupportedRenderingFeatures> SupportedRenderingFeatures::NewDefault() {
    Ref<SupportedRenderingFeatures> record = zorbel::New<SupportedRenderingFeatures>();
    return record;
}

Ref<SupportedRenderingFeatures> SupportedRenderingFeatures::get_active() {
    // The new record is stored, so later calls return the same one until set_active replaces it.
    // Setting null makes the next call build a default again, which is why the queries below use
    // the result without a null test.
    if (zorbel::IsNull(s_Active)) s_Active = NewDefault();
    return s_Active;
}

void SupportedRenderingFeatures::FallbackMixedLightingModeByRef(System::IntPtr result) {
    Ref<SupportedRenderingFeatures> active = get_active();
    const int32_t wanted = active->m_DefaultMixedLightingMode;
    const int32_t supported = active->m_SupportedMixedLightingModes;
    int32_t mode = 0;
    // The preferred flag wins when it is supported; otherwise the highest supported mode is taken.
    // Preferred 2 in set 7 gives mode 1; preferred 4 in set 3 is refused, and the set's flag 2
    // gives mode 1 as well. An empty set also ends at mode 0, so that answer does not prove mode 0
    // is supported.
    if (wanted != 0 && AllBitsIn(wanted, supported))
        mode = wanted == 4 ? 2 : wanted == 2 ? 1 : 0;
    else
        mode = (supported & 4) != 0 ? 2 : (supported & 2) != 0 ? 1 : 0;
    *reinterpret_cast<int32_t*>(result.value) = mode;
}

void SupportedRenderingFeatures::IsMixedLightingModeSupportedByRef(int32_t mode, System::IntPtr result) {
    Ref<SupportedRenderingFeatures> active = get_active();
    const int32_t flag = MixedModeFlag(mode);
    // A mixed mode needs bake type bit 1 as well as its own flag, so clearing that bit turns off
    // all three modes.
    WriteBoolAnswer(result, flag != 0 && (active->m_SupportedLightmapBakeTypes & 1) != 0 && (active->m_SupportedMixedLightingModes & flag) != 0);
}

void SupportedRenderingFeatures::IsLightmapBakeTypeSupportedByRef(int32_t bakeType, System::IntPtr result) {
    Ref<SupportedRenderingFeatures> active = get_active();
    // Mixed baking needs baked lighting and at least one mixed mode.
    if (bakeType == 1 && ((active->m_SupportedLightmapBakeTypes & 2) == 0 || active->m_SupportedMixedLightingModes == 0)) {
        WriteBoolAnswer(result, false);
        return;
    }
    // bakeType is already a set of bits and needs no mapping. Type 1 must still pass this test
    // after the one above: with bake types 6 it gets here, and 1 & 6 is 0, so the answer is false.
    WriteBoolAnswer(result, AllBitsIn(bakeType, active->m_SupportedLightmapBakeTypes));
}

void SupportedRenderingFeatures::IsLightmapsModeSupportedByRef(int32_t mode, System::IntPtr result) {
    // A mode of 0 asks for no bits and is reported as supported.
    WriteBoolAnswer(result, AllBitsIn(mode, get_active()->m_SupportedLightmapsModes));
}

bool SupportedRenderingFeatures::IsMixedLightingModeSupported(int32_t mode) {
    bool answer = false;
    // The query writes before it returns and does not keep the address, so pointing at a local is
    // valid.
    IsMixedLightingModeSupportedByRef(mode, System::IntPtr{reinterpret_cast<intptr_t>(&answer)});
    return answer;
}

bool SupportedRenderingFeatures::IsLightmapBakeTypeSupported(int32_t bakeType) {
    bool answer = false;
    IsLightmapBakeTypeSupportedByRef(bakeType, System::IntPtr{reinterpret_cast<intptr_t>(&answer)});
    return answer;
}

void RenderPipelineManager::CleanupRenderPipeline() {
    // With no current asset the active record is left alone, so switches set before the first
    // asset survive its arrival.
    if (zorbel::IsNull(s_CurrentPipelineAsset)) return;
    // The release goes through the static field, so it has to come before the field is cleared.
    s_CurrentPipelineAsset->ReleaseCreatedPipelines();
    s_CurrentPipelineAsset = nullptr;
    s_CurrentPipeline = nullptr;
    SupportedRenderingFeatures::set_active(SupportedRenderingFeatures::NewDefault());
}

void RenderPipelineManager::PrepareRenderPipeline(Ref<IPipelineAsset> asset) {
    // Assets are compared by identity. Passing null while an asset is current cleans up and leaves
    // both statics null, and the test below then returns without making a pipeline.
    if (asset.Get() != s_CurrentPipelineAsset.Get()) {
        CleanupRenderPipeline();
        s_CurrentPipelineAsset = asset;
    }
    if (zorbel::IsNull(s_CurrentPipelineAsset)) return;
    // After a switch of assets the cleanup has cleared the old pipeline, so this makes one from
    // the new asset. If CreatePipeline returns null, the next call tries again.
    if (zorbel::IsNull(s_CurrentPipeline) || s_CurrentPipeline->get_isDisposed())
        s_CurrentPipeline = s_CurrentPipelineAsset->CreatePipeline();
}

void RenderPipelineManager::DoRenderLoop_Internal(Ref<IPipelineAsset> asset, Ref<System::Array<Ref<Camera>>> cameras, System::IntPtr loop) {
    PrepareRenderPipeline(asset);
    // Reached with null when there is no asset or when the asset produced no pipeline; nothing is
    // rendered then.
    if (zorbel::IsNull(s_CurrentPipeline)) return;
    ScriptableRenderContext context;
    context.m_Ptr = loop;
    s_CurrentPipeline->Render(context, cameras);
}

// The interface entries below carry the virtual and abstract flags to match the pure virtual
// members in the header, so the two have to change together.
ZORBEL_STRUCT_BEGIN(ScriptableRenderContext, "OrvanEngine.Experimental.Rendering", "ScriptableRenderContext", CoreModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(IPipeline, "OrvanEngine.Experimental.Rendering", "IPipeline", CoreModuleImage)
    ZORBEL_METHOD(get_isDisposed, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(Render, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(IPipelineAsset, "OrvanEngine.Experimental.Rendering", "IPipelineAsset", CoreModuleImage)
    ZORBEL_METHOD(ReleaseCreatedPipelines, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(CreatePipeline, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SupportedRenderingFeatures, "OrvanEngine.Experimental.Rendering", "SupportedRenderingFeatures", CoreModuleImage)
    ZORBEL_FIELD(m_LeadingValue, zorbel::kPrivate)
    ZORBEL_FIELD(m_DefaultMixedLightingMode, zorbel::kPrivate)
    ZORBEL_FIELD(m_SupportedMixedLightingModes, zorbel::kPrivate)
    ZORBEL_FIELD(m_SupportedLightmapBakeTypes, zorbel::kPrivate)
    ZORBEL_FIELD(m_SupportedLightmapsModes, zorbel::kPrivate)
    ZORBEL_FIELD(m_TrailingValue, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_Active, zorbel::kPrivate)
    ZORBEL_METHOD(ctor, zorbel::kPublic)
    ZORBEL_METHOD(get_defaultMixedLightingMode, zorbel::kPublic)
    ZORBEL_METHOD(get_supportedMixedLightingModes, zorbel::kPublic)
    ZORBEL_METHOD(get_supportedLightmapBakeTypes, zorbel::kPublic)
    ZORBEL_METHOD(get_supportedLightmapsModes, zorbel::kPublic)
    ZORBEL_METHOD(get_active, zorbel::kPublic)
    ZORBEL_METHOD(set_active, zorbel::kPublic)
    ZORBEL_METHOD(FallbackMixedLightingModeByRef, zorbel::kPublic)
    ZORBEL_METHOD(IsMixedLightingModeSupportedByRef, zorbel::kPublic)
    ZORBEL_METHOD(IsLightmapBakeTypeSupportedByRef, zorbel::kPublic)
    ZORBEL_METHOD(IsLightmapsModeSupportedByRef, zorbel::kPublic)
    ZORBEL_METHOD(IsMixedLightingModeSupported, zorbel::kPublic)
    ZORBEL_METHOD(IsLightmapBakeTypeSupported, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RenderPipelineManager, "OrvanEngine.Experimental.Rendering", "RenderPipelineManager", CoreModuleImage)
    ZORBEL_STATIC_FIELD(s_CurrentPipelineAsset, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_CurrentPipeline, zorbel::kPrivate)
    ZORBEL_METHOD(get_currentPipeline, zorbel::kPublic)
    ZORBEL_METHOD(set_currentPipeline, zorbel::kPrivate)
    ZORBEL_METHOD(CleanupRenderPipeline, zorbel::kAssembly)
    ZORBEL_METHOD(PrepareRenderPipeline, zorbel::kPrivate)
    ZORBEL_METHOD(DoRenderLoop_Internal, zorbel::kAssembly)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Experimental::Rendering
