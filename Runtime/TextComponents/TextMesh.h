#pragma once
// The component that turns a string into a mesh in the scene: it fills a private mesh from a
// cached layout whenever its text or colour changes and hands it to the mesh renderer beside it.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Objects/Component.h"

class Mesh;
namespace TextRendering
{
class Font;
}

namespace TextRenderingPrivate
{
// Texts this long or longer are cut to one byte less.
inline constexpr size_t kMaxTextMeshBytes = 16384;

class TextMesh final : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(TextMesh)
public:
    static constexpr int kVersion = 3;

    TextMesh(MemLabelId label, ObjectCreationMode mode);
    ~TextMesh() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    void ApplyToMesh();
    void SetText(const core::string& text);
    const core::string& GetText() const { return m_Text; }
    void SetColor(ColorRGBA32 color);
    ColorRGBA32 GetColor() const { return m_Color; }
    Mesh* GetMesh();
    TextRendering::Font* GetFont() const;
    void SetupMeshRenderer();

    static void InitializeClass();
    // Every live text mesh builds its mesh again (after the glyph texture was rebuilt).
    static void RegenerateAll();

    core::string m_Text;
    int32_t m_Font = 0;
    float m_OffsetZ = 0;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_RichText = true;

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    int32_t m_Mesh = 0;
};
}
