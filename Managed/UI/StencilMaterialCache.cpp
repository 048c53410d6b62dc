/*
 * Hands out masked copies of UI materials and tracks them in one static list. An add returns the
 * base material untouched, raises the count of an entry whose request is identical, or builds a
 * copy, writes the stencil properties into it and stores an entry with count 1. A remove looks the
 * entry up by its copy, lowers the count and destroys the copy when it reaches zero. An add that
 * returned a copy therefore has to be balanced by one remove with that same copy.
 */
#include "Managed/UI/StencilMaterialCache.h"

#include <cstdio>
#include <string>

#include "Managed/Engine/CoreModule/Debug.h"

namespace Managed::OrvanEngine::UI {

namespace stencil_cache_detail {
// The UI shaders' property names, in the order a base material is checked for them.
inline constexpr const char* kStencilId = "_Stencil";
inline constexpr const char* kStencilOp = "_StencilOp";
inline constexpr const char* kStencilComp = "_StencilComp";
inline constexpr const char* kStencilReadMask = "_StencilReadMask";
inline constexpr const char* kStencilWriteMask = "_StencilWriteMask";
inline constexpr const char* kColourMask = "_ColorMask";
inline constexpr const char* kAlphaClipProperty = "_UseUiAlphaClip";
inline constexpr const char* kAlphaClipKeyword = "ORVAN_UI_ALPHACLIP";

Ref<System::String> Text(const char* s) { return System::String::FromUtf8(s); }
// A material whose name is null gives an empty string, so the callers can concatenate the result
// without a test.
std::string NameOf(Ref<Material> m) {
    Ref<System::String> name = m->get_name();
    return zorbel::IsNull(name) ? std::string() : name->ToUtf8();
}
}  // namespace stencil_cache_detail

// 0 is kKeep and 8 is kAlways: a fresh entry describes a test that passes every pixel and leaves
// the stencil buffer alone.
void StencilCacheEntry::ctor() {
    operation = 0;
    compareFunction = 8;
    System::Object::ctor();
}

// Creates the list on first use. StencilMaterialRemove reads the field directly instead, so a
// release before the first add creates nothing.
Ref<UiList<Ref<StencilCacheEntry>>> StencilMaterialCache::Entries() {
    if (zorbel::IsNull(entries)) entries = zorbel::New<UiList<Ref<StencilCacheEntry>>>();
    return entries;
}

Ref<Material> StencilMaterialCache::StencilMaterialAdd(Ref<Material> baseMaterial, int32_t stencilId, int32_t operation,
                                                       int32_t compareFunction, int32_t colourMask, int32_t readMask,
                                                       int32_t writeMask) {
    namespace d = stencil_cache_detail;
    // An id of 0 or less together with the full colour mask of 15 asks for no masking, so no copy
    // is made. Id 0 with colour mask 0 does go on, since hiding the colour needs a changed
    // material.
    if ((stencilId <= 0 && colourMask == StencilValues::kColourAll) || !OrvanEngine::Object::EngineObjectIsAlive(baseMaterial.Get()))
        return baseMaterial;
    // The check runs before the list is touched, so a refused base leaves no entry behind. The
    // first missing property ends the call, which gives one warning even if several are missing.
    for (const char* property : {d::kStencilId, d::kStencilOp, d::kStencilComp, d::kStencilReadMask,
                                 d::kStencilWriteMask, d::kColourMask}) {
        if (baseMaterial->HasProperty(d::Text(property))) continue;
        const std::string text = "Material " + d::NameOf(baseMaterial) + " doesn't have " + property +
                                 " property; it cannot be used for UI masking.";
        Debug::LogWarning(Ref<System::Object>(d::Text(text.c_str())), Ref<OrvanEngine::Object>(baseMaterial));
        return baseMaterial;
    }
    Ref<UiList<Ref<StencilCacheEntry>>> list = Entries();
    for (int32_t i = 0; i < list->get_Count(); ++i) {
        Ref<StencilCacheEntry> e = list->get_Item(i);
        // All seven request values must match. useAlphaClip is not compared because it follows
        // from operation and writeMask.
        if (OrvanEngine::Object::EngineObjectCompare(e->baseMaterial, baseMaterial) && e->stencilId == stencilId &&
            e->operation == operation && e->compareFunction == compareFunction && e->readMask == readMask &&
            e->writeMask == writeMask && e->colourMask == colourMask) {
            ++e->count;
            return e->customMaterial;
        }
    }
    Ref<StencilCacheEntry> e = zorbel::New<StencilCacheEntry>();
    e->count = 1;
    e->baseMaterial = baseMaterial;
    e->customMaterial = zorbel::New<Material>(baseMaterial);
    e->customMaterial->set_hideFlags(kCopyHideFlags);
    e->stencilId = stencilId;
    e->operation = operation;
    e->compareFunction = compareFunction;
    e->readMask = readMask;
    e->writeMask = writeMask;
    e->colourMask = colourMask;
    // Clipping is wanted only when the stencil buffer is written: kReplace with write mask 255
    // gives true, while kKeep, or a write mask of 0, gives false.
    e->useAlphaClip = operation != StencilValues::kKeep && writeMask > 0;
    // The fixed text takes 71 characters, six integers at most 11 each and "False" 5, so 142 at
    // the longest. The base name has no such bound and is therefore appended through std::string
    // below.
    char name[160];
    std::snprintf(name, sizeof name, "Stencil Id:%d, Op:%d, Comp:%d, WriteMask:%d, ReadMask:%d, ColorMask:%d AlphaClip:%s (",
                  stencilId, operation, compareFunction, writeMask, readMask, colourMask,
                  e->useAlphaClip ? "True" : "False");
    e->customMaterial->set_name(d::Text((std::string(name) + d::NameOf(baseMaterial) + ")").c_str()));
    Ref<Material> copy = e->customMaterial;
    copy->SetInt(d::Text(d::kStencilId), stencilId);
    copy->SetInt(d::Text(d::kStencilOp), operation);
    copy->SetInt(d::Text(d::kStencilComp), compareFunction);
    copy->SetInt(d::Text(d::kStencilReadMask), readMask);
    copy->SetInt(d::Text(d::kStencilWriteMask), writeMask);
    copy->SetInt(d::Text(d::kColourMask), colourMask);
    // The clip property is optional, unlike the six checked above: a material without it still
    // gets its copy, and only this write is skipped.
    if (copy->HasProperty(d::Text(d::kAlphaClipProperty)))
        copy->SetInt(d::Text(d::kAlphaClipProperty), e->useAlphaClip ? 1 : 0);
    // The keyword is set explicitly both ways, so the copy does not depend on the state it started
    // with.
    if (e->useAlphaClip)
        copy->EnableKeyword(d::Text(d::kAlphaClipKeyword));
    else
        copy->DisableKeyword(d::Text(d::kAlphaClipKeyword));
    list->Add(e);
    return copy;
}

void StencilMaterialCache::StencilMaterialRemove(Ref<Material> material) {
    if (zorbel::IsNull(material) || zorbel::IsNull(entries)) return;
    for (int32_t i = 0; i < entries->get_Count(); ++i) {
        Ref<StencilCacheEntry> e = entries->get_Item(i);
        if (!OrvanEngine::Object::EngineObjectCompare(e->customMaterial, material)) continue;
        // Two equal adds leave the count at 2: the first remove makes it 1 and returns here, the
        // second makes it 0 and goes on to destroy the copy.
        if (--e->count > 0) return;
        OrvanEngine::Object::Destroy(e->customMaterial);
        e->baseMaterial = nullptr;
        // Removal shifts the later entries down by one, so the loop ends here instead of going on
        // with a stale index.
        entries->RemoveAt(i);
        return;
    }
}

ZORBEL_CLASS_BEGIN(StencilCacheEntry, "OrvanEngine.UI", "StencilCacheEntry", UiPackageImage)
    ZORBEL_FIELD(baseMaterial, zorbel::kPublic)
    ZORBEL_FIELD(customMaterial, zorbel::kPublic)
    ZORBEL_FIELD(count, zorbel::kPublic)
    ZORBEL_FIELD(stencilId, zorbel::kPublic)
    ZORBEL_FIELD(operation, zorbel::kPublic)
    ZORBEL_FIELD(compareFunction, zorbel::kPublic)
    ZORBEL_FIELD(readMask, zorbel::kPublic)
    ZORBEL_FIELD(writeMask, zorbel::kPublic)
    ZORBEL_FIELD(useAlphaClip, zorbel::kPublic)
    ZORBEL_FIELD(colourMask, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(StencilMaterialCache, "OrvanEngine.UI", "StencilMaterialCache", UiPackageImage)
    ZORBEL_STATIC_FIELD(entries, zorbel::kPrivate)
    ZORBEL_METHOD_SIG(StencilMaterialAdd, Ref<Material> (*)(Ref<Material>, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD(StencilMaterialRemove, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterStencilMaterialCache(zorbel::ImageBuilder& b) {
    b.Add<StencilCacheEntry>();
    b.Add<StencilMaterialCache>();
    b.AddGenericInstance<UiList<Ref<StencilCacheEntry>>>();
}

}  // namespace Managed::OrvanEngine::UI
