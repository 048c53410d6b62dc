#include "Tests/Runtime/Mono/PipelineDoubleScripts.h"

#include "Tests/Runtime/Mono/TestScripts.h"

namespace PipelineDoubleScripts {

using TestScripts::ScriptsImage;

ZORBEL_CLASS_BEGIN(PipelineAssetDouble, "Tests", "PipelineAssetDouble", ScriptsImage)
    ZORBEL_METHOD(GetDefaultMaterial, zorbel::kPublic)
    ZORBEL_METHOD(GetDefaultParticleMaterial, zorbel::kPublic)
    ZORBEL_METHOD(GetDefaultTerrainMaterial, zorbel::kPublic)
    ZORBEL_METHOD(GetDefaultUIMaterial, zorbel::kPublic)
    ZORBEL_METHOD(GetDefaultUIOverdrawMaterial, zorbel::kPublic)
    ZORBEL_METHOD(GetDefaultUIETC1SupportedMaterial, zorbel::kPublic)
    ZORBEL_METHOD(GetDefault2DMaterial, zorbel::kPublic)
ZORBEL_CLASS_END()

void FillPipelineDoubleScripts(zorbel::ImageBuilder& b) { b.Add<PipelineAssetDouble>(); }

}  // namespace PipelineDoubleScripts
