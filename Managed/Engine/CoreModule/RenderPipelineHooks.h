// The rendering hooks the native renderer consults by method name: the lighting feature switches of the active
// pipeline and the scriptable render loop's entry, which keeps one pipeline made from the current asset.
#pragma once
#include "Managed/Engine/CoreModule/Camera.h"
#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine::Experimental::Rendering {

using zorbel::Ref;

// What a scriptable pipeline renders through: the native render loop's address.
struct ScriptableRenderContext {
    ZORBEL_STRUCT(ScriptableRenderContext)
    System::IntPtr m_Ptr;
};

class IPipeline {
    ZORBEL_INTERFACE(IPipeline)
    virtual bool get_isDisposed() = 0;
    virtual void Render(ScriptableRenderContext context, Ref<System::Array<Ref<Camera>>> cameras) = 0;
};

class IPipelineAsset {
    ZORBEL_INTERFACE(IPipelineAsset)
    virtual void ReleaseCreatedPipelines() = 0;
    virtual Ref<IPipeline> CreatePipeline() = 0;
};

// Mixed lighting modes 0, 1 and 2 go by the flags 1, 2 and 4 in the sets below.
class SupportedRenderingFeatures final : public System::Object {
    ZORBEL_CLASS(SupportedRenderingFeatures, System::Object)
    static constexpr int32_t kAllModes = 1 | 2 | 4;

    int32_t m_LeadingValue;
    int32_t m_DefaultMixedLightingMode;  // a flag; 0 is none
    int32_t m_SupportedMixedLightingModes;
    int32_t m_SupportedLightmapBakeTypes;
    int32_t m_SupportedLightmapsModes;
    bool m_Capabilities[4];
    int32_t m_TrailingValue;

    void ctor();
    int32_t get_defaultMixedLightingMode() { return m_DefaultMixedLightingMode; }
    int32_t get_supportedMixedLightingModes() { return m_SupportedMixedLightingModes; }
    int32_t get_supportedLightmapBakeTypes() { return m_SupportedLightmapBakeTypes; }
    int32_t get_supportedLightmapsModes() { return m_SupportedLightmapsModes; }

    // The active record; a default one is made when there is none.
    static Ref<SupportedRenderingFeatures> get_active();
    static void set_active(Ref<SupportedRenderingFeatures> value) { s_Active = value; }
    static Ref<SupportedRenderingFeatures> NewDefault();

    // The native side asks by name and reads the answer at `result` (an int32 mode or a bool).
    static void FallbackMixedLightingModeByRef(System::IntPtr result);
    static void IsMixedLightingModeSupportedByRef(int32_t mode, System::IntPtr result);
    static void IsLightmapBakeTypeSupportedByRef(int32_t bakeType, System::IntPtr result);
    static void IsLightmapsModeSupportedByRef(int32_t mode, System::IntPtr result);
    static bool IsMixedLightingModeSupported(int32_t mode);
    static bool IsLightmapBakeTypeSupported(int32_t bakeType);

    static inline Ref<SupportedRenderingFeatures> s_Active;
};

class RenderPipelineManager final : public System::Object {
    ZORBEL_CLASS(RenderPipelineManager, System::Object)
    static Ref<IPipeline> get_currentPipeline() { return s_CurrentPipeline; }
    static void set_currentPipeline(Ref<IPipeline> value) { s_CurrentPipeline = value; }
    // The current asset lets go of its pipelines and the lighting switches return to their defaults.
    static void CleanupRenderPipeline();
    // Another asset replaces the current one; a missing or disposed pipeline is made again from the asset.
    static void PrepareRenderPipeline(Ref<IPipelineAsset> asset);
    static void DoRenderLoop_Internal(Ref<IPipelineAsset> asset, Ref<System::Array<Ref<Camera>>> cameras, System::IntPtr loop);

    static inline Ref<IPipelineAsset> s_CurrentPipelineAsset;
    static inline Ref<IPipeline> s_CurrentPipeline;
};

}  // namespace Managed::OrvanEngine::Experimental::Rendering
