// The image graphic: draws a sprite inside its rect stretched, nine-sliced, tiled or partly filled; tests hits
// against the sprite's alpha and waits for sprite atlases that arrive after it.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/SpriteAtlases.h"
#include "Managed/UI/UiMasking.h"

namespace Managed::OrvanEngine::UI {

enum class UiImageMode : int32_t { Plain = 0, NineSlice = 1, Repeat = 2, Progress = 3 };
enum class ProgressShape : int32_t { Horizontal = 0, Vertical = 1, Arc90 = 2, Arc180 = 3, Arc360 = 4 };

class UiImage final : public MaskableUiGraphic, public RaycastHitFilter {
    ZORBEL_CLASS(UiImage, MaskableUiGraphic)
    Ref<Sprite> sprite;
    Ref<Sprite> overrideSprite;
    UiImageMode imageMode;
    bool preserveAspect;
    bool fillCentre;
    ProgressShape progressShape;
    float progressAmount;
    bool clockwise;
    int32_t progressOrigin;
    float alphaHitThreshold;
    bool tracked;
    bool useSpriteMesh;

    // The layouts cut their meshes in stack scratch (see UiImageGeometry), so no shared arrays are kept.
    static inline Ref<Material> alphaSplitUiMaterial;
    static inline Ref<UiList<Ref<UiImage>>> waitingForAtlas;
    static inline bool atlasHookInstalled = false;
    static inline Ref<U2D::SpriteAtlasManager::AtlasCallback> atlasHandler;

    void ctor();
    Ref<Sprite> GetSprite() { return sprite; }
    void SetSprite(Ref<Sprite> value);
    Ref<Sprite> OverrideSprite() { return overrideSprite; }
    void SetOverrideSprite(Ref<Sprite> value);
    // The override when it is a live object, else the sprite.
    Ref<Sprite> ActiveSprite();
    UiImageMode ImageMode() { return imageMode; }
    void SetImageMode(UiImageMode value);
    bool PreserveAspect() { return preserveAspect; }
    void SetPreserveAspect(bool value);
    bool FillCentre() { return fillCentre; }
    void SetFillCentre(bool value);
    ProgressShape Shape() { return progressShape; }
    // A new shape starts from origin 0.
    void SetShape(ProgressShape value);
    float ProgressAmount() { return progressAmount; }
    // Kept in 0..1.
    void SetProgressAmount(float value);
    bool Clockwise() { return clockwise; }
    void SetClockwise(bool value);
    int32_t ProgressOrigin() { return progressOrigin; }
    void SetProgressOrigin(int32_t value);
    bool UseSpriteMesh() { return useSpriteMesh; }
    void SetUseSpriteMesh(bool value);
    float AlphaHitThreshold() { return alphaHitThreshold; }
    void SetAlphaHitThreshold(float value) { alphaHitThreshold = value; }
    // The threshold as one minus it.
    float EventAlphaThreshold() { return 1.0f - alphaHitThreshold; }
    void SetEventAlphaThreshold(float value) { alphaHitThreshold = 1.0f - value; }
    bool Tracked() { return tracked; }

    Ref<Texture> MainTexture() override;
    Ref<Material> CurrentMaterial() override;
    void ApplyMaterial() override;
    void SizeToContent() override;
    void FillBuilder(Ref<MeshBuilder> builder) override;
    bool IsHitLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera) override;

    float PixelsPerUnit();
    bool HasBorder();
    float MinWidth() { return 0.0f; }
    float MinHeight() { return 0.0f; }
    float PreferredWidth();
    float PreferredHeight();
    float FlexibleWidth() { return -1.0f; }
    float FlexibleHeight() { return -1.0f; }
    int32_t LayoutPriority() { return 0; }
    void CalculateLayoutInputHorizontal() {}
    void CalculateLayoutInputVertical() {}
    void OnBeforeSerialize() {}
    // Out-of-range origins go back to 0 and the amount back into 0..1.
    void OnAfterDeserialize();

    void OnEnable() override;
    void OnDisable() override;

    void TrackSprite();
    void UntrackImage();
    static void AtlasRegistered(Ref<U2D::SpriteAtlas> atlas);
    // How many images wait for an atlas.
    static int32_t WaitingCount() { return waitingForAtlas ? waitingForAtlas->get_Count() : 0; }

private:
    void FillPlain(Ref<MeshBuilder> builder, Ref<Sprite> active, bool keepAspect);
    void FillSpriteMesh(Ref<MeshBuilder> builder, Ref<Sprite> active);
    void FillNineSlice(Ref<MeshBuilder> builder, Ref<Sprite> active);
    void FillRepeat(Ref<MeshBuilder> builder, Ref<Sprite> active);
    void FillProgress(Ref<MeshBuilder> builder, Ref<Sprite> active, bool keepAspect);
};

void RegisterUiImageGraphic(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::UiImageMode)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::ProgressShape)
