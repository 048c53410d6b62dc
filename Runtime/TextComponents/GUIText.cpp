/*
 * Draws a text element placed in viewport coordinates and reports the screen rectangle it covers.
 * Drawing and measuring follow the same path: resolve the font, fetch a cached layout, then map
 * layout units to the screen through the transform. In pixel-correct mode one layout unit is one
 * pixel and positions are rounded to whole pixels; otherwise the text scales with the viewport and
 * the transform. The two paths repeat the same position formulas, so a change to one has to be
 * made in the other. The transfer methods at the end save, load and remap the component's fields.
 */
#include "Runtime/TextComponents/GUIText.h"

#include <cmath>

#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/ObjectMemoryTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextComponents/ComponentTextRequest.h"
#include "Runtime/TextRendering/CachedTextGenerator.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/Transform.h"

namespace TextRenderingPrivate
{
using TextRendering::CachedTextGenerator;
using TextRendering::Font;

ORVAN_IMPLEMENT_CLASS(GUIText, nullptr, nullptr, nullptr)

namespace
{
// Not pixel-correct text is this many viewport units per font pixel-scale unit.
constexpr float kViewportTextScale = 0.05f;

// The default font and its material, fetched once; a failed fetch is tried again next time.
struct DefaultFontRecord
{
    // An instance ID, not a pointer: if the font is destroyed, the ID no longer resolves and the
    // font is fetched again.
    int32_t font = 0;
    // A fetch was tried.
    bool fetched = false;
};

DefaultFontRecord& DefaultFontState()
{
    static DefaultFontRecord record;
    return record;
}

// Viewport position and lossy scale of the element's transform.
Transform* TransformOf(GUIElement& element)
{
    GameObject* gameObject = element.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// Maps (x, y) to (sx * x + tx, sy * y + ty). Elements 12 and 13 are the x and y translation of a
// column-major matrix.
Matrix4x4f TranslateScale(float tx, float ty, float sx, float sy)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(sx, sy, 1));
    m[12] = tx;
    m[13] = ty;
    return m;
}
}

GUIText::GUIText(MemLabelId label, ObjectCreationMode mode) : GUIElement(label, mode), m_Text(kMemString) {}

GUIText::~GUIText() = default;

void GUIText::Reset()
{
    GUIElement::Reset();
    // In DrawInCameraRect, alignment 0 adds no shift, 1 adds half the text width and 2 the whole
    // width.
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelCorrect = true;
    m_PixelOffset = Vector2f(0, 0);
}

// Resolves the component's own font and material, then the font's default material, and last the
// default font and its material for whatever is still absent. Both results are null when the
// default font is needed but cannot be loaded, so callers must test them.
void GUIText::GetFontAndMaterial(Font*& font, Material*& material)
{
    font = m_Font != 0 ? dynamic_object_cast<Font>(InstanceIdToObject(m_Font)) : nullptr;
    material = m_Material != 0 ? dynamic_object_cast<Material>(InstanceIdToObject(m_Material)) : nullptr;
    if (font != nullptr && material == nullptr)
        material = dynamic_object_cast<Material>(InstanceIdToObject(font->m_DefaultMaterial));
    if (font != nullptr && material != nullptr)
        return;

    DefaultFontRecord& state = DefaultFontState();
    Font* defaultFont = state.font != 0 ? dynamic_object_cast<Font>(InstanceIdToObject(state.font)) : nullptr;
    if (defaultFont == nullptr)
    {
        // Only the first fetch reports a failure; later draws try again quietly.
        const bool firstFetch = !state.fetched;
        state.fetched = true;
        defaultFont = TextRendering::GetDefaultFont();
        if (defaultFont == nullptr)
        {
            if (firstFetch)
                ErrorString("Couldn't load default font!");
            // Clears the component's own font too, if it had one: without a material it could not
            // be drawn.
            font = nullptr;
            material = nullptr;
            return;
        }
        state.font = defaultFont->GetInstanceID();
        if (InstanceIdToObject(defaultFont->m_DefaultMaterial) == nullptr)
        {
            ErrorString("Couldn't load default font material!");
            font = nullptr;
            material = nullptr;
            return;
        }
    }
    // Only the absent half is replaced, so a component with its own font but no usable material
    // keeps that font and takes the default font's material.
    if (font == nullptr)
        font = defaultFont;
    if (material == nullptr)
        material = dynamic_object_cast<Material>(InstanceIdToObject(defaultFont->m_DefaultMaterial));
}

CachedTextGenerator* GUIText::FindGenerator(Font& font)
{
    UTF16String text(kMemTempAlloc);
    text.Assign(m_Text.c_str(), m_Text.size());
    // The request points into the temporary UTF-16 text, which therefore has to live until the
    // lookup below returns.
    TextRendering::TextGeneratorRequest request = ComponentTextRequest(*this, text, m_PixelCorrect);
    return TextRendering::GetCachedTextGenerator(request, &font);
}

// Places the layout relative to the element's position, in layout units. Drawing and
// ComputeScreenRect both start from this offset, which keeps the two in step.
Vector2f GUIText::LayoutOffset(const CachedTextGenerator& generator) const
{
    const Rectf& bounds = generator.GetBounds();
    return generator.OffsetInRect(Rectf(0, 0, -bounds.width, 2 * bounds.height));
}

void GUIText::DrawInCameraRect(const Rectf& cameraRect, ShaderPassContext& passContext)
{
    if (m_Text.empty())
        return;
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    GfxDevice* device = GetGfxDeviceInstancePointer();
    Transform* transform = TransformOf(*this);
    if (font == nullptr || material == nullptr || device == nullptr || transform == nullptr)
        return;
    CachedTextGenerator* generator = FindGenerator(*font);
    // Only submesh 0 is drawn below, so a layout with no characters for the first material has
    // nothing to show.
    if (generator == nullptr || generator->GetCharactersPerMaterial().empty() || generator->GetCharactersPerMaterial()[0] == 0)
        return;

    DeviceMatricesState saved;
    // Every early return lies above this line. One added between here and RestoreDeviceMatrices
    // would leave the text's matrices loaded on the device.
    SaveDeviceMatrices(saved, *device);
    const float w = generator->GetBounds().width;
    Vector2f offset = LayoutOffset(*generator);
    if (m_Alignment == 2)
        offset.x += w;
    else if (m_Alignment == 1)
        offset.x += m_PixelCorrect ? std::floor(w / 2 + 0.5f) : w / 2;

    Vector3f p = transform->GetPosition();
    Matrix4x4f projection, identity, world;
    identity.SetIdentity();
    if (m_PixelCorrect)
    {
        // The projection spans the camera rectangle in pixels, so the viewport position is
        // multiplied by its size.
        projection.SetOrtho(0, cameraRect.width, 0, cameraRect.height, -1, 100);
        // Adding 0.5 before floor rounds to the nearest pixel: position 0.5 in a width of 1025
        // with no pixel offset gives 512.5, which becomes 513.
        float tx = std::floor(p.x * cameraRect.width + m_PixelOffset.x + 0.5f);
        float ty = std::floor(p.y * cameraRect.height + m_PixelOffset.y + 0.5f);
        // (x, y) goes to (tx + ox + x, ty + oy - y): one layout unit per screen pixel, y upward.
        world = TranslateScale(tx + offset.x, ty + offset.y, 1, -1);
    }
    else
    {
        // The projection spans 0 to 1, so the transform's position is used directly. The pixel
        // offset has no effect in this mode.
        projection.SetOrtho(0, 1, 0, 1, -1, 100);
        Vector3f s = transform->GetLossyScale();
        float sx = s.x * font->m_PixelScale * kViewportTextScale;
        // Negative because layout y and viewport y run in opposite directions. This is also why
        // the offset is subtracted below: with sy = -0.005 and an offset of 10, the text moves up
        // by 0.05.
        float sy = s.y * font->m_PixelScale * -kViewportTextScale;
        world = TranslateScale(p.x + offset.x * sx, p.y - offset.y * sy, sx, sy);
    }
    device->LoadProjectionMatrix(projection);
    device->LoadViewMatrix(identity);
    device->LoadWorldMatrix(world);
    int32_t passes = material->GetPassCount();
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        int32_t channels = ApplyMaterialPass(material, pass, &passContext, 0);
        // A result of -1 means there is nothing to draw for this pass; any other value is the set
        // of vertex channels passed on to the draw.
        if (channels != -1)
            generator->DrawSubmesh(*device, uint32_t(channels), 0);
    }
    RestoreDeviceMatrices(saved);
}

// Ignores the rectangle it is given and measures against the whole screen. The result is empty for
// empty text or when the font, transform or layout cannot be had.
Rectf GUIText::ComputeScreenRect(const Rectf&)
{
    Font* font = nullptr;
    Material* material = nullptr;
    if (m_Text.empty())
        return Rectf(0, 0, 0, 0);
    GetFontAndMaterial(font, material);
    Transform* transform = TransformOf(*this);
    // The material is not tested, as measuring needs only the font.
    if (font == nullptr || transform == nullptr)
        return Rectf(0, 0, 0, 0);
    CachedTextGenerator* generator = FindGenerator(*font);
    if (generator == nullptr)
        return Rectf(0, 0, 0, 0);
    const float w = generator->GetBounds().width, h = generator->GetBounds().height;
    Vector2f offset = LayoutOffset(*generator);
    ScreenManager* screen = GetScreenManagerPointer();
    // Without a screen manager the size counts as 0, so the viewport position adds nothing to the
    // result.
    float screenWidth = float(screen != nullptr ? screen->GetWidth() : 0);
    float screenHeight = float(screen != nullptr ? screen->GetHeight() : 0);
    Vector3f p = transform->GetPosition();
    if (m_PixelCorrect)
    {
        float tx = std::floor(p.x * screenWidth + m_PixelOffset.x + 0.5f);
        float ty = std::floor(p.y * screenHeight + m_PixelOffset.y + 0.5f);
        // The text hangs down from its top edge while screen y points up, so the height is
        // subtracted: a top at 100 and a height of 20 give a rectangle from 80 to 100.
        return Rectf(offset.x + tx, offset.y + ty - h, w, h);
    }
    Vector3f s = transform->GetLossyScale();
    float sx = s.x * font->m_PixelScale * kViewportTextScale;
    float sy = s.y * font->m_PixelScale * -kViewportTextScale;
    Rectf r((p.x + offset.x * sx) * screenWidth, (p.y - offset.y * sy) * screenHeight, w * sx * screenWidth, h * sy * screenHeight);
    // sy is negative for an upright element, so the height comes out negative. Moving y to the
    // lower edge gives the usual form: y 100 with height -20 becomes y 80 with height 20.
    if (r.height < 0)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

// One field list serves writing, both kinds of reading and the type tree, so they cannot drift
// apart. The order and names here define the saved layout; moving a field changes how existing
// data is read. The Align calls pad after the variable-length text and after the closing booleans.
template<class TTransfer>
void GUIText::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    TransferVector2f(transfer, m_PixelOffset, "m_PixelOffset", 0x200000);
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    TransferPPtr(transfer, m_Font, "m_Font", "PPtr<Font>");
    TransferPPtr(transfer, m_Material, "m_Material", "PPtr<Material>");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle", 0x800000);
    TransferColorRGBA32(transfer, m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
}

void GUIText::TransferWrite(StreamWriteTransfer& transfer)
{
    GUIElement::TransferWrite(transfer);
    TransferFields(transfer);
}

void GUIText::TransferRead(StreamReadTransfer& transfer)
{
    GUIElement::TransferRead(transfer);
    // After a failed base read the stream position cannot be relied on, so the component's own
    // fields keep their values.
    if (!transfer.HadError())
        TransferFields(transfer);
}

void GUIText::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GUIElement::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void GUIText::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GUIElement::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

// Visits only the references to other objects, since plain values need no remapping. A new
// reference field has to be added here as well as in TransferFields.
void GUIText::TransferRemap(ReferenceRemapTransfer& transfer)
{
    GUIElement::TransferRemap(transfer);
    transfer.TransferReference(m_Font, 0, nullptr);
    transfer.TransferReference(m_Material, 0, nullptr);
}
}
