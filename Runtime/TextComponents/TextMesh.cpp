/*
 * Turns a component's text into a mesh of glyph quads and keeps the neighbouring mesh renderer
 * pointed at it. Loading, a changed text or colour, and a rebuild of all text meshes lead to
 * ApplyToMesh, which fetches a cached layout, scales and flips its vertices, and writes one
 * submesh per material. The mesh and fonts are held as instance IDs and looked up at each use, so
 * a destroyed object is noticed instead of leaving a dangling pointer. The mesh is created on
 * first need and destroyed with the component.
 */
#include "Runtime/TextComponents/TextMesh.h"

#include <cmath>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Core/UnicodeConversion.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/ObjectMemoryTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/TextComponents/ComponentTextRequest.h"
#include "Runtime/TextRendering/CachedTextGenerator.h"
#include "Runtime/TextRendering/Font.h"

namespace TextRenderingPrivate
{
using TextRendering::CachedTextGenerator;
using TextRendering::Font;
using TextRendering::GlyphVertex;

ORVAN_IMPLEMENT_CLASS(TextMesh, &TextMesh::InitializeClass, nullptr, nullptr)

namespace
{
constexpr uint32_t kHideAndDontSave = 61;
// At four vertices per glyph this allows 16384 quads.
constexpr uint32_t kMaxTextMeshVertices = 65536;

void OnTextMeshComponentAdded(Object* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
}

MeshRenderer* MeshRendererOf(const Orvan::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr;
}
}

void TextMesh::InitializeClass()
{
    // SetupMeshRenderer does nothing while there is no renderer, so it has to run again when a
    // component is added; a renderer that arrives after the text mesh then still gets its mesh.
    GetMessageHandlers().RegisterMessageHandler(GetClassTypeStatic(), kOnDidAddComponent, &OnTextMeshComponentAdded,
        GetClassType(kClassRow_Component));
}

TextMesh::TextMesh(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode), m_Text(kMemString) {}

TextMesh::~TextMesh() = default;

void TextMesh::CleanupBeforeDestroy()
{
    // The component owns its generated mesh and must destroy it here. The lookup by ID copes with
    // a mesh that is already gone, and clearing m_Mesh makes a second pass harmless.
    if (Object* mesh = m_Mesh != 0 ? InstanceIdToObject(m_Mesh) : nullptr)
        DestroyObjectImmediately(mesh);
    m_Mesh = 0;
    Orvan::Component::CleanupBeforeDestroy();
}

void TextMesh::Reset()
{
    Orvan::Component::Reset();
    m_OffsetZ = 0;
    m_Alignment = 0;
    m_Anchor = 0;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Orvan::Component::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    // An inactive object builds nothing at load, which saves the layout work until it is needed.
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

// Tries the component's own font, then the remembered default, then asks for the default again.
// The result can still be null, so callers must test it.
Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font != 0 ? dynamic_object_cast<Font>(InstanceIdToObject(m_Font)) : nullptr)
        return font;
    static int32_t defaultFontID = 0;
    if (Font* font = defaultFontID != 0 ? dynamic_object_cast<Font>(InstanceIdToObject(defaultFontID)) : nullptr)
        return font;
    Font* font = TextRendering::GetDefaultFont();
    defaultFontID = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

// Returns the private mesh, making a new one if none exists or the old ID no longer resolves. The
// ID is not serialized, so a loaded component starts without a mesh and cannot share another's.
Mesh* TextMesh::GetMesh()
{
    if (Mesh* mesh = m_Mesh != 0 ? dynamic_object_cast<Mesh>(InstanceIdToObject(m_Mesh)) : nullptr)
        return mesh;
    Mesh* mesh = CreateObject<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kHideAndDontSave);
    m_Mesh = mesh->GetInstanceID();
    return mesh;
}

void TextMesh::SetupMeshRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
    if (renderer == nullptr)
        return;
    renderer->SetSharedMesh(GetMesh()->GetInstanceID());
    // Slot 0 is filled just when its material does not resolve, so a material somebody assigned is
    // kept.
    if (renderer->GetMaterialCount() >= 1 && InstanceIdToObject(renderer->GetMaterialID(0)) == nullptr)
    {
        if (Font* font = GetFont())
            renderer->SetMaterialID(font->m_DefaultMaterial, 0);
    }
}

void TextMesh::SetText(const core::string& text)
{
    // An equal text skips the layout and mesh upload. Code that writes m_Text directly must call
    // ApplyToMesh itself.
    if (text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}

void TextMesh::SetColor(ColorRGBA32 color)
{
    if (color == m_Color)
        return;
    // Colour is stored per vertex in the mesh, so a new colour needs a full rebuild.
    m_Color = color;
    ApplyToMesh();
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    size_t bytes = m_Text.size();
    // The limit counts UTF-8 bytes, not characters: a text made of three-byte characters is cut
    // after 5461 of them (16383 / 3).
    if (bytes >= kMaxTextMeshBytes)
    {
        ErrorStringObject(FormatString("String too long for TextMesh (length %zu). Cutting off characters.", bytes).c_str(), GetInstanceID());
        bytes = kMaxTextMeshBytes - 1;
    }
    // The core's text buffer: code points from U+10000 on become U+FFFD, a sequence cut at the limit is dropped.
    UTF16String text(kMemTempAlloc);
    text.Assign(m_Text.c_str(), bytes);

    TextRendering::TextGeneratorRequest request = ComponentTextRequest(*this, text, false);
    CachedTextGenerator* generator = font != nullptr ? TextRendering::GetCachedTextGenerator(request, font) : nullptr;
    if (generator == nullptr)
    {
        // Without a font or layout the mesh is emptied, so the previous text does not stay on
        // screen.
        mesh->Clear(true);
        return;
    }

    const Rectf& bounds = generator->GetBounds();
    float w = bounds.width, h = bounds.height;
    Vector2f offset = generator->OffsetInRect(Rectf(0, 0, -w, 2 * h));
    // Alignment 1 moves the origin by half the text width and 2 by the whole width: for w = 80
    // that adds 40 or 80.
    if (m_Alignment == 1)
        offset.x += w / 2;
    else if (m_Alignment == 2)
        offset.x += w;
    // Layout y grows downwards and mesh y upwards, hence the negative factor. With k = 0.1 and
    // offset (0, 5), the point (30, 20, 0) lands at (3, -1.5, m_OffsetZ). The z offset is added
    // after scaling, so character size does not change it.
    float k = font->m_PixelScale * m_CharacterSize;
    auto place = [&](const Vector3f& p) { return Vector3f(k * (p.x + offset.x), -k * (p.y - offset.y), k * p.z + m_OffsetZ); };

    const dynamic_array<GlyphVertex>& glyphs = generator->GetVertices();
    const dynamic_array<int32_t>& perMaterial = generator->GetCharactersPerMaterial();
    uint32_t quads = uint32_t(glyphs.size() / 4);
    mesh->Clear(false);
    // The product is taken in 64 bits so it cannot wrap. Exactly 65536 vertices pass; one quad
    // more drops the whole text instead of shortening it.
    if (4 * uint64_t(quads) > kMaxTextMeshVertices)
    {
        ErrorStringObject("Text mesh generation is limited to 64K vertices!", GetInstanceID());
        quads = 0;
    }
    uint32_t vertexCount = quads * 4;
    mesh->ResizeVertices(vertexCount, TextRendering::TextVertexChannelMask());
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    dynamic_array<Vector2f> uvs(kMemTempAlloc);
    positions.resize_uninitialized(vertexCount);
    colors.resize_uninitialized(vertexCount);
    uvs.resize_uninitialized(vertexCount);
    // The layout interleaves position, colour and uv per vertex, while the mesh takes each channel
    // as its own array.
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        positions[v] = place(glyphs[v].position);
        colors[v] = glyphs[v].color;
        uvs[v] = glyphs[v].uv;
    }
    mesh->SetVertices(positions.data(), vertexCount);
    mesh->SetChannelValues(kShaderChannelColor, VertexChannelFormat{kVertexFormatColor, 4}, colors.data(), vertexCount);
    mesh->SetChannelValues(kShaderChannelTexCoord0, VertexChannelFormat{kVertexFormatFloat, 2}, uvs.data(), vertexCount);

    uint32_t submeshes = quads == 0 ? 0 : uint32_t(perMaterial.size());
    // The mesh keeps at least one submesh, even for an empty text.
    mesh->SetSubMeshCount(std::max(submeshes, 1u), false);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    // Quads lie grouped by material, and earlier counts those of the materials already done. With
    // counts 3 and 2, the second submesh starts at vertex 12.
    uint32_t earlier = 0;
    for (uint32_t material = 0; material < submeshes; ++material)
    {
        uint32_t count = uint32_t(perMaterial[material]);
        indices.resize_uninitialized(size_t(count) * 6);
        for (uint32_t q = 0; q < count; ++q)
        {
            uint32_t base = 4 * (earlier + q);
            uint32_t* quad = indices.data() + size_t(q) * 6;
            // Two triangles share the diagonal from base to base + 2 and wind the same way. For
            // base 4 the indices are 5, 6, 4 and 6, 7, 4.
            quad[0] = base + 1;
            quad[1] = base + 2;
            quad[2] = base;
            quad[3] = base + 2;
            quad[4] = base + 3;
            quad[5] = base;
        }
        mesh->SetIndices(indices.data(), count * 6, int(material), kPrimitiveTriangles, false, 0);
        earlier += count;
    }

    // The box comes from the layout bounds and not from the vertices. Its half size uses the
    // absolute scale because a negative character size would give negative extents: 40 by 20 at k
    // = -0.5 gives 10 and 5.
    Vector3f center = place(Vector3f(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2, 0));
    Vector3f extent(std::fabs(k) * bounds.width / 2, std::fabs(k) * bounds.height / 2, 0);
    mesh->SetLocalAABB(AABB(center, extent));
    // Users are told after the new box is set, so they read the current bounds.
    mesh->NotifyObjectUsers(kOnDidModifyMeshBounds);
    // GetMesh may have replaced a lost mesh, in which case the renderer still holds the old ID.
    if (MeshRenderer* renderer = MeshRendererOf(*this); renderer != nullptr && renderer->GetSharedMeshID() != mesh->GetInstanceID())
        renderer->SetSharedMesh(mesh->GetInstanceID());
}

void TextMesh::RegenerateAll()
{
    // The objects are gathered before any rebuild because ApplyToMesh can create new Mesh objects
    // along the way.
    dynamic_array<Object*> meshes(kMemTempAlloc);
    CollectLiveObjectsOfType(GetClassTypeStatic(), meshes, true);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}

template<class TTransfer>
void TextMesh::TransferFields(TTransfer& transfer)
{
    // One field list serves writing, reading, converting and the type tree, so its order is the
    // stored order. Alignment follows the variable-length string and the single bool to keep the
    // next field on its boundary.
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle", 0x800000);
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    TransferPPtr(transfer, m_Font, "m_Font", "PPtr<Font>");
    TransferColorRGBA32(transfer, m_Color, "m_Color");
}

void TextMesh::TransferWrite(StreamWriteTransfer& transfer)
{
    Orvan::Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void TextMesh::TransferRead(StreamReadTransfer& transfer)
{
    Orvan::Component::TransferRead(transfer);
    // After an error in the base data the stream position cannot be relied on, so the fields keep
    // their present values.
    if (!transfer.HadError())
        TransferFields(transfer);
}

void TextMesh::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Orvan::Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void TextMesh::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Orvan::Component::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void TextMesh::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Orvan::Component::TransferRemap(transfer);
    // The font is the one object reference among the stored fields, so it is the one remapped
    // here.
    transfer.TransferReference(m_Font, 0, nullptr);
}
}
