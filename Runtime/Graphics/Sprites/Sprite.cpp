/*
 * Implements the sprite object: its link to an atlas, its geometry queries and its serialization.
 * On load the sprite finds its atlas, by reference or by tags, and copies the atlas placement into
 * m_RD; UpdateRenderData later turns that into UVs and, on request, uploads the buffers. Objects
 * using the sprite sit in m_Users and are told when the atlas is set or the sprite is destroyed.
 * The plain write and read, the type tree and the converting read describe the same fields, so a
 * change to one has to be carried through the others.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

// Registers the class with the object system.
ORVAN_IMPLEMENT_CLASS(Sprite, nullptr, nullptr, nullptr)

namespace
{
// One generator serves all sprites; an id taken in AwakeAfterLoad goes back to it in
// CleanupBeforeDestroy.
RuntimeStatic<RecycledIdAllocator> s_SpriteIDGenerator(kMemResource, "Rendering", "SpriteIDGenerator");
// Function pointers through which sprites reach the atlas code. Either may be null, and
// LoadAtlasRenderData then skips that step.
SpriteAtlasServices s_AtlasServices;

// The inner "data" of outline points and the bones' positions are marked for the type tree.
constexpr uint32_t kVectorDataMetaFlag = 0x200000;

// Shared by the type tree and the converting read, because the words are found again by these
// names.
const char* const kGuidFieldNames[4] = {"data[0]", "data[1]", "data[2]", "data[3]"};

// Describes a struct of 4-byte floats. The names have to match those given to ConvertFloats for
// the same field, or the stored values are not found.
void DescribeFloats(TypeTreeBuilderTransfer& transfer, const char* name, const char* type, std::initializer_list<const char*> fields,
    uint32_t metaFlags)
{
    transfer.BeginField(name, type, nullptr, metaFlags);
    for (const char* field : fields)
        transfer.TransferValue(field, "float", nullptr, 4, 0);
    transfer.EndField();
}

void ConvertFloats(ConvertingReadTransfer& transfer, const char* name, const char* type, std::initializer_list<const char*> fields, float* values)
{
    // An absent field was not opened, so it must not reach EndField.
    if (transfer.BeginField(name, type, true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    int i = 0;
    for (const char* field : fields)
        transfer_detail::ReadStoredValue(transfer, field, "float", values[i++]);
    transfer.EndField();
}

void WriteString(StreamWriteTransfer& transfer, const core::string& text)
{
    transfer.Transfer(text, "data");
}

// Gives null for id 0 and for an object that is not a texture, so callers need just one test.
Texture* ResolveTexture(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<Texture>(InstanceIdToObject(instanceID)) : nullptr;
}

// The UV generator reads a texture's data size.
class SpriteTextureSizes final : public SpriteTextureQuery
{
public:
    bool GetTextureSize(int32_t textureInstanceID, int& width, int& height) const override
    {
        const Texture* texture = ResolveTexture(textureInstanceID);
        // On failure width and height are left untouched.
        if (texture == nullptr)
            return false;
        width = texture->GetDataWidth();
        height = texture->GetDataHeight();
        return true;
    }
};
}

// Returns false, with nothing generated, when the texture cannot be resolved, unless the settings
// allow preparing without one. With apply false the UVs are made but no upload is started here.
bool Sprite::UpdateRenderData(bool apply)
{
    if (ResolveTexture(m_RD.texture) == nullptr && (m_RD.settingsRaw & kSpriteSettingPrepareWithoutTexture) == 0)
        return false;
    m_RD.GenerateUVs(SpriteTextureSizes(), false, m_Pivot, m_Rect);
    if (apply)
        m_RD.UploadIfDirty();
    return true;
}

// Returns the table by reference so that its function pointers can be set from outside.
SpriteAtlasServices& GetSpriteAtlasServices()
{
    return s_AtlasServices;
}

RecycledIdAllocator& GetSpriteIDGenerator()
{
    return *s_SpriteIDGenerator;
}

Sprite::Sprite(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_AtlasTags(label)
{
}

// Only unlinks the users. They are told earlier, in CleanupBeforeDestroy, while the sprite is
// still whole.
Sprite::~Sprite()
{
    m_Users.clear();
}

// Tells the users first, while the render data and the id still exist, and leaves the base class
// cleanup for last.
void Sprite::CleanupBeforeDestroy()
{
    // Users may unlink themselves while they are told.
    while (ListNode<SpriteUser>* node = m_Users.first())
    {
        SpriteUser* user = node->GetData();
        // Unlinked before the call, so the loop moves on whatever the callback does with its node,
        // which is not touched again. Starting from first() each time also copes with callbacks
        // that unlink other users.
        node->RemoveFromList();
        if (user != nullptr)
            user->OnSpriteDestroyed(*this);
    }
    m_RD.Invalidate();
    if (m_SpriteID != 0)
    {
        GetSpriteIDGenerator().Release(m_SpriteID);
        // Zero marks the id as given back, so a second cleanup does not release it twice.
        m_SpriteID = 0;
    }
    NamedObject::CleanupBeforeDestroy();
}

// May run more than once on a sprite: the atlas data is loaded again, but an id once assigned is
// kept.
void Sprite::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    // The tested bit of the mode turns off just the search by tags; an atlas already referenced is
    // still asked for its data.
    LoadAtlasRenderData((static_cast<int>(mode) & 4) == 0);
    if (m_SpriteID == 0)
        m_SpriteID = RecycledIdAllocator::IdOf(GetSpriteIDGenerator().Allocate());
}

// Finds the atlas if needed, then overwrites the placement part of m_RD with the atlas's values.
void Sprite::LoadAtlasRenderData(bool searchByTags)
{
    // A reference to an atlas that is gone counts as none: the tags may find its replacement.
    const bool atlasLive = m_SpriteAtlas != 0 && InstanceIdToObject(m_SpriteAtlas) != nullptr;
    if (searchByTags && !atlasLive && !m_AtlasTags.empty() && s_AtlasServices.findAtlasForSprite != nullptr)
    {
        // A search that finds nothing returns 0 and leaves the old reference in place.
        if (const int32_t atlas = s_AtlasServices.findAtlasForSprite(*this))
            m_SpriteAtlas = atlas;
    }
    SpriteAtlasRenderData data;
    // On this exit m_RD keeps the placement it had, be it the sprite's own or that of an earlier
    // atlas.
    if (m_SpriteAtlas == 0 || s_AtlasServices.getRenderData == nullptr || !s_AtlasServices.getRenderData(m_SpriteAtlas, m_RenderDataKey, data))
        return;
    m_RD.texture = data.texture;
    m_RD.alphaTexture = data.alphaTexture;
    m_RD.textureRect = data.textureRect;
    m_RD.textureRectOffset = data.textureRectOffset;
    m_RD.atlasRectOffset = data.atlasRectOffset;
    m_RD.uvTransform = data.uvTransform;
    m_RD.downscaleMultiplier = data.downscaleMultiplier;
    m_RD.settingsRaw = data.settingsRaw;
    // The atlas's placement makes the mesh's coordinates and buffers stale.
    m_RD.Invalidate();
}

// Passing 0 does not have to end with no atlas: a sprite with tags searches again and may pick one
// up. The users are told even if the render data stayed the same.
void Sprite::SetAtlas(int32_t atlas)
{
    m_SpriteAtlas = atlas;
    LoadAtlasRenderData(true);
    for (ListNode<SpriteUser>* node = m_Users.first(); node != nullptr && node != m_Users.end();)
    {
        // Read before the call, because the user may unlink its own node in the callback. It must
        // leave the following node in the list.
        ListNode<SpriteUser>* next = node->GetNext();
        if (SpriteUser* user = node->GetData())
            user->OnSpriteRenderDataChanged(*this);
        node = next;
    }
}

// Works in units around the pivot and returns the box as centre and half size.
AABB Sprite::CalculateBounds(bool flipX, bool flipY, bool ignoreOffset) const
{
    const float w = m_Rect.width / m_PixelsToUnits;
    const float h = m_Rect.height / m_PixelsToUnits;
    float sx = 0.5f, sy = 0.5f, ox = 0.0f, oy = 0.0f;
    if (ignoreOffset)
    {
        // Makes the box symmetric about the pivot and wide enough for the farther side. With pivot
        // 0.2 and width 2 the factor is 0.8, giving -1.6 to 1.6, which holds the real span of -0.4
        // to 1.6. Flipping then changes nothing.
        sx = std::fabs(m_Pivot.x - 0.5f) + 0.5f;
        sy = std::fabs(m_Pivot.y - 0.5f) + 0.5f;
    }
    else
    {
        // The offset is in pixels and shifts the box the opposite way: width 2 with an offset of
        // 30 at 100 pixels per unit gives -1.3 to 0.7.
        ox = m_Offset.x / m_PixelsToUnits;
        oy = m_Offset.y / m_PixelsToUnits;
    }
    float x0 = -w * sx - ox, x1 = w * sx - ox;
    float y0 = -h * sy - oy, y1 = h * sy - oy;
    if (flipX)
    {
        // Mirroring negates both ends and swaps them, so x0 stays the lower one: -1.3 to 0.7
        // becomes -0.7 to 1.3.
        const float a = -x1, b = -x0;
        x0 = a;
        x1 = b;
    }
    if (flipY)
    {
        const float a = -y1, b = -y0;
        y0 = a;
        y1 = b;
    }
    // The fixed z range gives the flat sprite a box with some depth.
    const Vector3f minimum(std::min(x0, x1), std::min(y0, y1), -0.1f);
    const Vector3f maximum(std::max(x0, x1), std::max(y0, y1), 0.1f);
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

// The pixels between the sprite's rect and the part kept in the texture, as left, bottom, right,
// top. A rect 100 wide with 80 kept at offset 5 has 5 on the left and 15 on the right.
Vector4f Sprite::GetPadding() const
{
    const Vector2f& o = m_RD.textureRectOffset;
    const Rectf& r = m_RD.textureRect;
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + r.width), m_Rect.height - (o.y + r.height));
}

// The texture rect as UV corners, or the full 0 to 1 range without a texture. The downscale
// multiplier converts the rect to the texture's real pixels: with a texel of 1/512 and a
// multiplier of 0.5, x 128 and width 256 give u 0.125 to 0.375.
Vector4f Sprite::GetOuterUVs() const
{
    const Texture* texture = ResolveTexture(m_RD.texture);
    if (texture == nullptr)
        return Vector4f(0, 0, 1, 1);
    const Vector2f texel = texture->GetTexelSize();
    const float d = m_RD.downscaleMultiplier;
    const Rectf& r = m_RD.textureRect;
    return Vector4f(d * texel.x * r.x, d * texel.y * r.y, d * texel.x * (r.x + r.width), d * texel.y * (r.y + r.height));
}

// UV corners of the area inside the borders. Without a texture it gives the same full range as
// GetOuterUVs.
Vector4f Sprite::GetInnerUVs() const
{
    const Texture* texture = ResolveTexture(m_RD.texture);
    if (texture == nullptr)
        return Vector4f(0, 0, 1, 1);
    const Vector2f texel = texture->GetTexelSize();
    const float d = m_RD.downscaleMultiplier;
    const Rectf& r = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    const Vector4f& b = m_Border;
    // Borders are measured from the sprite's rect, while the texture rect may be trimmed, so the
    // padding on each side is taken off first. A left border of 12 with 5 pixels trimmed lies 7
    // pixels into the texture rect; a right border of 20 with 15 trimmed lies 5 pixels in from its
    // right edge.
    return Vector4f(d * texel.x * (r.x + b.x - o.x), d * texel.y * (r.y + b.y - o.y),
        d * texel.x * (r.x + r.width - (b.z - (m_Rect.width - (o.x + r.width)))),
        d * texel.y * (r.y + r.height - (b.w - (m_Rect.height - (o.y + r.height)))));
}

// Keeps the value above zero, since CalculateBounds and the sliced mesh divide by it. Both reading
// methods call this last.
void Sprite::CheckPixelsToUnits()
{
    // Written as a test for the good case so that NaN, which fails any comparison, is replaced
    // too.
    if (m_PixelsToUnits > 0.0f)
        return;
    // Logged before the assignment, so the message shows the value that was stored.
    ErrorStringObject(FormatString("Sprite '%s' has %g pixels per unit; it needs more than 0 and uses 100", GetName(), m_PixelsToUnits).c_str(),
        GetInstanceID());
    m_PixelsToUnits = 100.0f;
}

// Writes the fields one after another. Order, widths and alignment must match TransferRead and the
// type tree, or whatever follows is read from the wrong place.
void Sprite::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    for (float v : {m_Rect.x, m_Rect.y, m_Rect.width, m_Rect.height})
        transfer.Transfer(v, "v");
    TransferVector2f(transfer, m_Offset, "m_Offset");
    TransferVector4f(transfer, m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    TransferVector2f(transfer, m_Pivot, "m_Pivot");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    for (uint32_t word : m_RenderDataKey.guid)
        transfer.Transfer(word, "data");
    transfer.Transfer(m_RenderDataKey.id, "second");
    // The tags go out by hand as count, strings and alignment; TransferRead takes the whole block
    // with one Transfer of m_AtlasTags.
    transfer.WriteInt32(static_cast<int32_t>(m_AtlasTags.size()));
    for (const core::string& tag : m_AtlasTags)
        WriteString(transfer, tag);
    transfer.Align();
    TransferPPtr(transfer, m_SpriteAtlas, "m_SpriteAtlas", "PPtr<SpriteAtlas>");
    transfer.Align();
    m_RD.Write(transfer);
    transfer.Align();
    // Nested layout: the number of paths, then for each path its point count, its points and an
    // alignment.
    transfer.WriteInt32(static_cast<int32_t>(m_PhysicsShape.size()));
    for (dynamic_array<Vector2f>& path : m_PhysicsShape)
    {
        transfer.WriteInt32(static_cast<int32_t>(path.size()));
        for (Vector2f& point : path)
            TransferVector2f(transfer, point, "data");
        transfer.Align();
    }
    transfer.Align();
    transfer.WriteInt32(static_cast<int32_t>(m_Bones.size()));
    for (SpriteBone& bone : m_Bones)
    {
        WriteString(transfer, bone.name);
        for (float v : {bone.position.x, bone.position.y, bone.position.z, bone.rotation.x, bone.rotation.y, bone.rotation.z, bone.rotation.w,
                 bone.length})
            transfer.Transfer(v, "v");
        transfer.Transfer(bone.parentId, "parentId");
    }
    transfer.Align();
}

// Mirrors TransferWrite step by step. A failure is marked on the transfer and reading goes on, so
// the members end up in a defined state.
void Sprite::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    for (float* v : {&m_Rect.x, &m_Rect.y, &m_Rect.width, &m_Rect.height})
        transfer.Transfer(*v, "v");
    TransferVector2f(transfer, m_Offset, "m_Offset");
    TransferVector4f(transfer, m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    TransferVector2f(transfer, m_Pivot, "m_Pivot");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    for (uint32_t& word : m_RenderDataKey.guid)
        transfer.Transfer(word, "data");
    transfer.Transfer(m_RenderDataKey.id, "second");
    transfer.Transfer(m_AtlasTags, "m_AtlasTags");
    TransferPPtr(transfer, m_SpriteAtlas, "m_SpriteAtlas", "PPtr<SpriteAtlas>");
    transfer.Align();
    if (!m_RD.Read(transfer))
        transfer.MarkFailed();
    transfer.Align();
    int32_t pathCount = 0;
    // The count is checked before it sizes the array; 4 is the size of the point count that opens
    // a path.
    if (transfer.ReadInt32(pathCount) && CheckStoredCount(transfer, pathCount, 4))
    {
        m_PhysicsShape.assign(static_cast<size_t>(pathCount), dynamic_array<Vector2f>(kMemDynamicArray));
        for (dynamic_array<Vector2f>& path : m_PhysicsShape)
        {
            int32_t pointCount = 0;
            // A point takes 8 bytes, two floats. If a path fails, the loop stops and the paths
            // after it stay empty.
            if (!transfer.ReadInt32(pointCount) || !CheckStoredCount(transfer, pointCount, 8) ||
                !path.resize_initialized(static_cast<size_t>(pointCount), true))
            {
                transfer.MarkFailed();
                break;
            }
            for (Vector2f& point : path)
                TransferVector2f(transfer, point, "data");
            transfer.Align();
        }
    }
    else
    {
        // Drops shapes from an earlier read, so that old data is not mistaken for loaded data.
        m_PhysicsShape.clear();
        transfer.MarkFailed();
    }
    transfer.Align();
    int32_t boneCount = 0;
    // 40 bytes is what a bone with an empty name takes: 4 for the name's length, 32 for eight
    // floats and 4 for parentId.
    if (transfer.ReadInt32(boneCount) && CheckStoredCount(transfer, boneCount, 40) && m_Bones.resize_initialized(static_cast<size_t>(boneCount), true))
    {
        for (SpriteBone& bone : m_Bones)
        {
            transfer.Transfer(bone.name, "name");
            for (float* v : {&bone.position.x, &bone.position.y, &bone.position.z, &bone.rotation.x, &bone.rotation.y, &bone.rotation.z,
                     &bone.rotation.w, &bone.length})
                transfer.Transfer(*v, "v");
            transfer.Transfer(bone.parentId, "parentId");
        }
    }
    else
    {
        m_Bones.clear();
        transfer.MarkFailed();
    }
    transfer.Align();
    // Runs after a failed read as well, so the divisor is usable either way.
    CheckPixelsToUnits();
}

// Lists the members that refer to other objects. They are plain integer ids, so a new reference
// has to be added here by hand to be remapped.
void Sprite::TransferRemap(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemap(transfer);
    transfer.TransferReference(m_SpriteAtlas, 0, nullptr);
    transfer.TransferReference(m_RD.texture, 0, nullptr);
    transfer.TransferReference(m_RD.alphaTexture, 0, nullptr);
}

// Describes names, types and sizes in the order in which TransferWrite stores them.
// TransferConvertingRead looks fields up by these names, so renaming one here means renaming it
// there.
void Sprite::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    DescribeFloats(transfer, "m_Rect", "Rectf", {"x", "y", "width", "height"}, 0);
    TransferVector2f(transfer, m_Offset, "m_Offset");
    TransferVector4f(transfer, m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    TransferVector2f(transfer, m_Pivot, "m_Pivot");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    // The key is stored flat, but described as a pair of a four-word GUID and a 64-bit id.
    transfer.BeginField("m_RenderDataKey", "pair", &m_RenderDataKey, 0);
    transfer.BeginField("first", "GUID", nullptr, 0);
    for (const char* name : kGuidFieldNames)
        transfer.TransferValue(name, "unsigned int", nullptr, 4, 0);
    transfer.EndField();
    transfer.TransferValue("second", "SInt64", nullptr, 8, 0);
    transfer.EndField();
    transfer.Transfer(m_AtlasTags, "m_AtlasTags");
    TransferPPtr(transfer, m_SpriteAtlas, "m_SpriteAtlas", "PPtr<SpriteAtlas>");
    transfer.Align();
    transfer.BeginField("m_RD", "SpriteRenderData", &m_RD, 0);
    m_RD.DescribeFields(transfer);
    transfer.EndField();
    transfer.Align();
    // Describes the type of one element, whatever the number of paths, so no data pointer is
    // passed. The outer element is itself a vector, of points.
    transfer.TransferContainer("m_PhysicsShape", "vector", nullptr, 0, [&transfer]() {
        transfer.TransferContainer("data", "vector", nullptr, 0,
            [&transfer]() { DescribeFloats(transfer, "data", "Vector2f", {"x", "y"}, kVectorDataMetaFlag); });
    });
    transfer.TransferContainer("m_Bones", "vector", nullptr, 0, [&transfer]() {
        transfer.BeginField("data", "SpriteBone", nullptr, 0);
        transfer.TransferStringField("name", nullptr, 0);
        DescribeFloats(transfer, "position", "Vector3f", {"x", "y", "z"}, kVectorDataMetaFlag);
        DescribeFloats(transfer, "rotation", "Quaternionf", {"x", "y", "z", "w"}, 0);
        transfer.TransferValue("length", "float", nullptr, 4, 0);
        transfer.TransferValue("parentId", "int", nullptr, 4, 0);
        transfer.EndField();
    });
}

// Reads data whose stored layout may differ from the present one, finding fields by name. Absent
// fields keep their current values, and EndField is called just for those that were opened.
void Sprite::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    ConvertFloats(transfer, "m_Rect", "Rectf", {"x", "y", "width", "height"}, &m_Rect.x);
    TransferVector2f(transfer, m_Offset, "m_Offset");
    TransferVector4f(transfer, m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    TransferVector2f(transfer, m_Pivot, "m_Pivot");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    if (transfer.BeginField("m_RenderDataKey", "pair", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        if (transfer.BeginField("first", "GUID", true) != ConvertingReadTransfer::kFieldAbsent)
        {
            for (int i = 0; i < 4; ++i)
                transfer_detail::ReadStoredValue(transfer, kGuidFieldNames[i], "unsigned int", m_RenderDataKey.guid[i]);
            transfer.EndField();
        }
        transfer_detail::ReadStoredValue(transfer, "second", "SInt64", m_RenderDataKey.id);
        transfer.EndField();
    }
    transfer.Transfer(m_AtlasTags, "m_AtlasTags");
    TransferPPtr(transfer, m_SpriteAtlas, "m_SpriteAtlas", "PPtr<SpriteAtlas>");
    if (transfer.BeginField("m_RD", "SpriteRenderData", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        m_RD.ConvertingRead(transfer);
        transfer.EndField();
    }
    if (transfer.BeginField("m_PhysicsShape", "vector", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        // Takes three callbacks: one sizes the array, one gives an element's address and one reads
        // an element.
        transfer_detail::ConvertingReadArray(
            transfer, m_PhysicsShape.size(), "vector", 0,
            [this](size_t n) {
                // Assigning, unlike resizing, also replaces paths left from before, so no old
                // points remain.
                m_PhysicsShape.assign(n, dynamic_array<Vector2f>(kMemDynamicArray));
                return true;
            },
            [this](int32_t i) -> void* { return &m_PhysicsShape[static_cast<size_t>(i)]; },
            [this, &transfer](int32_t i) {
                dynamic_array<Vector2f>& path = m_PhysicsShape[static_cast<size_t>(i)];
                // The same scheme one level down; path refers to an element of m_PhysicsShape,
                // which must not be resized while its points are read.
                transfer_detail::ConvertingReadArray(
                    transfer, path.size(), "Vector2f", 0, [&path](size_t n) { return path.resize_initialized(n, true); },
                    [&path](int32_t j) -> void* { return &path[static_cast<size_t>(j)]; },
                    [&path, &transfer](int32_t j) {
                        Vector2f& point = path[static_cast<size_t>(j)];
                        transfer_detail::ReadStoredValue(transfer, "x", "float", point.x);
                        transfer_detail::ReadStoredValue(transfer, "y", "float", point.y);
                    });
            });
        transfer.EndField();
    }
    if (transfer.BeginField("m_Bones", "vector", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        transfer_detail::ConvertingReadArray(
            transfer, m_Bones.size(), "SpriteBone", 0, [this](size_t n) { return m_Bones.resize_initialized(n, true); },
            [this](int32_t i) -> void* { return &m_Bones[static_cast<size_t>(i)]; },
            [this, &transfer](int32_t i) {
                SpriteBone& bone = m_Bones[static_cast<size_t>(i)];
                transfer.Transfer(bone.name, "name");
                // Depends on x, y and z, and in the next call x to w, being adjacent members in
                // this order.
                ConvertFloats(transfer, "position", "Vector3f", {"x", "y", "z"}, &bone.position.x);
                ConvertFloats(transfer, "rotation", "Quaternionf", {"x", "y", "z", "w"}, &bone.rotation.x);
                transfer_detail::ReadStoredValue(transfer, "length", "float", bone.length);
                transfer_detail::ReadStoredValue(transfer, "parentId", "int", bone.parentId);
            });
        transfer.EndField();
    }
    CheckPixelsToUnits();
}
