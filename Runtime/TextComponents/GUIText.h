#pragma once
// Screen text: a GUI element placed by its transform in viewport coordinates (0..1 across the
// camera) and drawn over the camera's image each frame from a cached layout. It keeps no mesh.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/RenderPaths/GUIElements.h"

class Material;
namespace TextRendering
{
class Font;
class CachedTextGenerator;
}

namespace TextRenderingPrivate
{
class GUIText final : public GUIElement
{
    ORVAN_DECLARE_OBJECT_CLASS(GUIText)
public:
    static constexpr int kVersion = 3;

    GUIText(MemLabelId label, ObjectCreationMode mode);
    ~GUIText() override;

    void Reset() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    void DrawInCameraRect(const Rectf& cameraRect, ShaderPassContext& passContext) override;
    Rectf ComputeScreenRect(const Rectf& cameraRect) override;

    // Either may come back null; missing ones are the default font and its material.
    void GetFontAndMaterial(TextRendering::Font*& font, Material*& material);
    void SetText(const core::string& text) { m_Text = text; }
    const core::string& GetText() const { return m_Text; }

    core::string m_Text;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_PixelCorrect = true;
    bool m_RichText = true;
    Vector2f m_PixelOffset{0, 0};
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    int32_t m_Font = 0;
    int32_t m_Material = 0;

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    TextRendering::CachedTextGenerator* FindGenerator(TextRendering::Font& font);
    Vector2f LayoutOffset(const TextRendering::CachedTextGenerator& generator) const;
};
}
