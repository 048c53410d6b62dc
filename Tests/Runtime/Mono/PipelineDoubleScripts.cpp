/*
 * Implements the render method of a pipeline double and registers both doubles with the
 * "TestScripts.dll" image. Each render becomes one line of text in a static list, which outlives
 * the pipeline object, so a test can read it without holding the pipeline. The list is only
 * appended to here, so renders from an earlier test stay until someone clears it.
 */
#include "Tests/Runtime/Mono/PipelineDoubleScripts.h"

#include "Tests/Runtime/Mono/TestScripts.h"

namespace PipelineDoubleScripts {

using TestScripts::ScriptsImage;

void PipelineDouble::Render(Managed::OrvanEngine::Experimental::Rendering::ScriptableRenderContext context,
                            zorbel::Ref<Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::Camera>>> cameras) {
    // A null array is not expected: its length is read unchecked. Two cameras, "Main" and a
    // missing one, give "context 2 Main null"; a zero context pointer and no cameras give "no
    // context 0".
    std::string line = std::string(context.m_Ptr.value != 0 ? "context" : "no context") + " " + std::to_string(cameras->Length());
    for (int32_t i = 0; i < cameras->Length(); ++i)
        line += zorbel::IsNull((*cameras)[i]) ? std::string(" null") : " " + (*cameras)[i]->get_name()->ToUtf8();
    s_Renders.push_back(line);
}

// The methods that override the interface are registered as virtual; the default material getters
// of the asset double are plain methods, found by name and not through the interface.
ZORBEL_CLASS_BEGIN(PipelineDouble, "Tests", "PipelineDouble", ScriptsImage)
    ZORBEL_IMPLEMENTS(Managed::OrvanEngine::Experimental::Rendering::IPipeline)
    ZORBEL_METHOD(get_isDisposed, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Render, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PipelineAssetDouble, "Tests", "PipelineAssetDouble", ScriptsImage)
    ZORBEL_IMPLEMENTS(Managed::OrvanEngine::Experimental::Rendering::IPipelineAsset)
    ZORBEL_METHOD(ReleaseCreatedPipelines, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(CreatePipeline, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetDefaultMaterial, zorbel::kPublic)
    ZORBEL_METHOD(GetDefaultParticleMaterial, zorbel::kPublic)
    ZORBEL_METHOD(GetDefaultTerrainMaterial, zorbel::kPublic)
    ZORBEL_METHOD(GetDefaultUIMaterial, zorbel::kPublic)
    ZORBEL_METHOD(GetDefaultUIOverdrawMaterial, zorbel::kPublic)
    ZORBEL_METHOD(GetDefaultUIETC1SupportedMaterial, zorbel::kPublic)
    ZORBEL_METHOD(GetDefault2DMaterial, zorbel::kPublic)
ZORBEL_CLASS_END()

void FillPipelineDoubleScripts(zorbel::ImageBuilder& b) { b.Add<PipelineDouble>();
    b.Add<PipelineAssetDouble>(); }

}  // namespace PipelineDoubleScripts
