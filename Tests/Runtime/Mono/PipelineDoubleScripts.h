// A render pipeline asset double in "TestScripts.dll": answers a default material for some kinds,
// a null for another, and has no method for the line material.
#pragma once
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Runtime.h"

namespace PipelineDoubleScripts {

void FillPipelineDoubleScripts(zorbel::ImageBuilder& b);

class PipelineAssetDouble final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(PipelineAssetDouble, Managed::OrvanEngine::MonoBehaviour)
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
