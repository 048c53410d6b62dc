// Script image effects for the registration tests, in "TestScripts.dll": one without markers, one marked opaque
// and after-scale (opaque wins), one after-scale leaving low dynamic range; each journals the textures it gets.
#pragma once
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Zorbel/Runtime.h"

namespace ImageEffectScripts {

void FillImageEffectScripts(zorbel::ImageBuilder& b);
std::vector<std::string>& EffectJournal();

class PlainImageEffect final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(PlainImageEffect, Managed::OrvanEngine::MonoBehaviour)
    void OnRenderImage(zorbel::Ref<Managed::OrvanEngine::RenderTexture> source, zorbel::Ref<Managed::OrvanEngine::RenderTexture> destination);
};

class OpaqueAfterScaleImageEffect final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(OpaqueAfterScaleImageEffect, Managed::OrvanEngine::MonoBehaviour)
    void OnRenderImage(zorbel::Ref<Managed::OrvanEngine::RenderTexture>, zorbel::Ref<Managed::OrvanEngine::RenderTexture>) {}
};

class AfterScaleToLDRImageEffect final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AfterScaleToLDRImageEffect, Managed::OrvanEngine::MonoBehaviour)
    void OnRenderImage(zorbel::Ref<Managed::OrvanEngine::RenderTexture>, zorbel::Ref<Managed::OrvanEngine::RenderTexture>) {}
};

}  // namespace ImageEffectScripts
