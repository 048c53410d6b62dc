// Shared, reference-counted copies of UI materials with their stencil and colour-mask properties set for masking:
// equal requests share one copy, and the copy is destroyed when its last holder releases it.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/UI/UiPools.h"

namespace Managed::OrvanEngine::UI {

// The render-state values the cache is asked with.
namespace StencilValues {
inline constexpr int32_t kKeep = 0;
inline constexpr int32_t kZero = 1;
inline constexpr int32_t kReplace = 2;
inline constexpr int32_t kEqual = 3;
inline constexpr int32_t kAlways = 8;
inline constexpr int32_t kColourAll = 15;
inline constexpr int32_t kColourNone = 0;
}  // namespace StencilValues

class StencilCacheEntry final : public System::Object {
    ZORBEL_CLASS(StencilCacheEntry, System::Object)
    Ref<Material> baseMaterial;
    Ref<Material> customMaterial;
    int32_t count;
    int32_t stencilId;
    int32_t operation;
    int32_t compareFunction;
    int32_t readMask;
    int32_t writeMask;
    bool useAlphaClip;
    int32_t colourMask;
    void ctor();
};

class StencilMaterialCache final : public System::Object {
    ZORBEL_CLASS(StencilMaterialCache, System::Object)
    static inline Ref<UiList<Ref<StencilCacheEntry>>> entries;

    // The shared copy, or the base material itself when no copy is needed or the base cannot be masked.
    static Ref<Material> StencilMaterialAdd(Ref<Material> baseMaterial, int32_t stencilId, int32_t operation,
                                            int32_t compareFunction, int32_t colourMask, int32_t readMask,
                                            int32_t writeMask);
    static Ref<Material> StencilMaterialAdd(Ref<Material> baseMaterial, int32_t stencilId, int32_t operation,
                                            int32_t compareFunction, int32_t colourMask) {
        return StencilMaterialAdd(baseMaterial, stencilId, operation, compareFunction, colourMask, 255, 255);
    }
    // Releases one reference to a copy the cache handed out; anything else is ignored.
    static void StencilMaterialRemove(Ref<Material> material);
    static int32_t EntryCount() { return zorbel::IsNull(entries) ? 0 : entries->get_Count(); }
    // The copies' hide flags: hidden, never saved.
    static constexpr int32_t kCopyHideFlags = 61;

private:
    static Ref<UiList<Ref<StencilCacheEntry>>> Entries();
};

void RegisterStencilMaterialCache(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
