// OrvanEngine.CustomRenderTexture, a render texture whose contents its update material computes, zone by
// zone, once on load, every frame (realtime) or when asked; and OrvanEngine.CustomRenderTextureUpdateZone.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Zorbel/Corlib/Array.h"

namespace Managed::OrvanEngine {

// One update zone: where (normalised or in pixels, as the texture's zone space says) and with which pass
// (-1: the texture's own); needSwap first copies the double buffer's second texture into the texture.
struct CustomRenderTextureUpdateZone {
    ZORBEL_STRUCT(CustomRenderTextureUpdateZone)
    Vector3 center;
    Vector3 size;
    float rotation;
    int32_t pass;
    bool needSwap;
};
static_assert(sizeof(CustomRenderTextureUpdateZone) == 36, "the engine reads 36 bytes per zone");
static_assert(offsetof(CustomRenderTextureUpdateZone, rotation) == 24 && offsetof(CustomRenderTextureUpdateZone, needSwap) == 32);

class CustomRenderTexture final : public RenderTexture {
    ZORBEL_CLASS(CustomRenderTexture, RenderTexture)
    // Update and initialisation modes.
    static constexpr int32_t kOnLoad = 0;
    static constexpr int32_t kRealtime = 1;
    static constexpr int32_t kOnDemand = 2;

    void ctor(int32_t width, int32_t height, RenderTextureFormat format, RenderTextureReadWrite readWrite);
    void ctor(int32_t width, int32_t height, RenderTextureFormat format) { ctor(width, height, format, RenderTextureReadWrite::Default); }
    void ctor(int32_t width, int32_t height) { ctor(width, height, RenderTextureFormat::Default, RenderTextureReadWrite::Default); }

    static void Internal_CreateCustomRenderTexture(Ref<CustomRenderTexture> mono);

    // 0 on load, 1 realtime, 2 on demand.
    int32_t get_updateMode();
    void set_updateMode(int32_t value);
    int32_t get_initializationMode();
    void set_initializationMode(int32_t value);
    Ref<Material> get_updateMaterial();
    void set_updateMaterial(Ref<Material> value);
    int32_t get_updatePass();
    void set_updatePass(int32_t value);
    // 0: the initialisation colour, over the initialisation texture when there is one; 1: the initialisation material.
    int32_t get_initializationSource();
    void set_initializationSource(int32_t value);
    Ref<Material> get_initializationMaterial();
    void set_initializationMaterial(Ref<Material> value);
    Ref<Texture> get_initializationTexture();
    void set_initializationTexture(Ref<Texture> value);
    Color get_initializationColor();
    void set_initializationColor(Color value);
    // Seconds between realtime updates.
    float get_updatePeriod();
    void set_updatePeriod(float value);
    // 0 normalised, 1 pixels.
    int32_t get_updateZoneSpace();
    void set_updateZoneSpace(int32_t value);
    // Bit i: cube face i is updated.
    int32_t get_cubemapFaceMask();
    void set_cubemapFaceMask(int32_t value);
    bool get_doubleBuffered();
    void set_doubleBuffered(bool value);
    bool get_wrapUpdateZones();
    void set_wrapUpdateZones(bool value);
    // Updates drawn so far.
    int32_t get_updateCount();

    // Null clears the zones: the whole texture is one zone.
    void SetUpdateZones(Ref<System::Array<CustomRenderTextureUpdateZone>> updateZones);
    int32_t GetUpdateZoneCount();
    // count more updates this frame; a realtime texture ignores requests.
    void RequestUpdate(int32_t count);
    void RequestUpdate() { RequestUpdate(1); }
    // Initialised again this frame, unless it initialises in realtime.
    void RequestInitialization();
};

void RegisterCustomRenderTextureTypes(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine
