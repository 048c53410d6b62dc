/*
 * Defines three script classes whose metadata each lists a private OnRenderImage under a different
 * set of marker attributes, so a test can see what each set registers as. PlainImageEffect alone
 * writes to the journal; the other two have empty bodies. The journal is one static list that
 * outlives a test, so whoever compares it has to clear it first.
 */
#include "Tests/Runtime/Mono/ImageEffectScripts.h"

#include "Managed/Engine/CoreModule/ScriptAttributes.h"
#include "Tests/Runtime/Mono/TestScripts.h"

namespace ImageEffectScripts {

using TestScripts::ScriptsImage;

std::vector<std::string>& EffectJournal() {
    static std::vector<std::string> journal;
    return journal;
}

void PlainImageEffect::OnRenderImage(zorbel::Ref<Managed::OrvanEngine::RenderTexture> source,
    zorbel::Ref<Managed::OrvanEngine::RenderTexture> destination) {
    // The first word is made a std::string because two literals cannot be joined with +. A texture
    // and a null destination give "texture -> null".
    EffectJournal().push_back(std::string(zorbel::IsNull(source) ? "null" : "texture") + " -> " + (zorbel::IsNull(destination) ? "null" : "texture"));
}

ZORBEL_CLASS_BEGIN(PlainImageEffect, "Tests", "PlainImageEffect", ScriptsImage)
    ZORBEL_METHOD(OnRenderImage, zorbel::kPrivate)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(OpaqueAfterScaleImageEffect, "Tests", "OpaqueAfterScaleImageEffect", ScriptsImage)
    ZORBEL_METHOD(OnRenderImage, zorbel::kPrivate)
    ZORBEL_METHOD_ATTRIBUTE(Managed::OrvanEngine::ImageEffectAfterScale)
    ZORBEL_METHOD_ATTRIBUTE(Managed::OrvanEngine::ImageEffectOpaque)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(AfterScaleToLDRImageEffect, "Tests", "AfterScaleToLDRImageEffect", ScriptsImage)
    ZORBEL_METHOD(OnRenderImage, zorbel::kPrivate)
    ZORBEL_METHOD_ATTRIBUTE(Managed::OrvanEngine::ImageEffectAfterScale)
    ZORBEL_METHOD_ATTRIBUTE(Managed::OrvanEngine::ImageEffectTransformsToLDR)
ZORBEL_CLASS_END()

void FillImageEffectScripts(zorbel::ImageBuilder& b) {
    b.Add<PlainImageEffect>();
    b.Add<OpaqueAfterScaleImageEffect>();
    b.Add<AfterScaleToLDRImageEffect>();
}

}  // namespace ImageEffectScripts
