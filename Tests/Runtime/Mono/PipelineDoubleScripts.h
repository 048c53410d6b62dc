// A render pipeline asset double in "TestScripts.dll": answers a default material for some kinds,
// a null for another, and has no method for the line material. Its pipeline notes each render: the
// number of cameras and their names ("null" for a missing one).
#pragma once
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/RenderPipelineHooks.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Runtime.h"

namespace PipelineDoubleScripts {

void FillPipelineDoubleScripts(zorbel::ImageBuilder& b);

class PipelineDouble final : public Managed::System::Object, public Managed::OrvanEngine::Experimental::Rendering::IPipeline {
    ZORBEL_CLASS(PipelineDouble, Managed::System::Object)
    static inline std::vector<std::string> s_Renders;
    bool get_isDisposed() override { return false; }
    void Render(Managed::OrvanEngine::Experimental::Rendering::ScriptableRenderContext context,
                zorbel::Ref<Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::Camera>>> cameras) override;
};

class PipelineAssetDouble final : public Managed::OrvanEngine::MonoBehaviour,
                                  public Managed::OrvanEngine::Experimental::Rendering::IPipelineAsset {
    ZORBEL_CLASS(PipelineAssetDouble, Managed::OrvanEngine::MonoBehaviour)
    void ReleaseCreatedPipelines() override {}
    zorbel::Ref<Managed::OrvanEngine::Experimental::Rendering::IPipeline> CreatePipeline() override { return zorbel::New<PipelineDouble>(); }
    // What every method present answers, but GetDefaultTerrainMaterial (always null).
    static inline zorbel::Ref<Managed::OrvanEngine::Material> s_Answer;
    zorbel::Ref<Managed::OrvanEngine::Material> GetDefaultMaterial() { return s_Answer; }
    zorbel::Ref<Managed::OrvanEngine::Material> GetDefaultParticleMaterial() { return s_Answer; }
    zorbel::Ref<Managed::OrvanEngine::Material> GetDefaultTerrainMaterial() { return nullptr; }
    zorbel::Ref<Managed::OrvanEngine::Material> GetDefaultUIMaterial() { return s_Answer; }
    zorbel::Ref<Managed::OrvanEngine::Material> GetDefaultUIOverdrawMaterial() { return s_Answer; }
    zorbel::Ref<Managed::OrvanEngine::Material> GetDefaultUIETC1SupportedMaterial() { return s_Answer; }
    zorbel::Ref<Managed::OrvanEngine::Material> GetDefault2DMaterial() { return s_Answer; }
};

}  // namespace PipelineDoubleScripts
