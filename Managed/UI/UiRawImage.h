// A graphic that draws any texture, or a uv rectangle of it, over its rect as one quad, without sprite data.
#pragma once
#include "Managed/UI/UiMasking.h"

namespace Managed::OrvanEngine::UI {

class UiRawImage final : public MaskableUiGraphic {
    ZORBEL_CLASS(UiRawImage, MaskableUiGraphic)
    Ref<Texture> texture;
    Rect uvRect;

    void ctor();
    Ref<Texture> GetTexture() { return texture; }
    void SetTexture(Ref<Texture> value);
    Rect UvRect() { return uvRect; }
    void SetUvRect(Rect value);
    // The texture when alive, else the material's main texture, else the white texture.
    Ref<Texture> MainTexture() override;
    void SizeToContent() override;
    void FillBuilder(Ref<MeshBuilder> builder) override;
};

void RegisterUiRawImage(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
