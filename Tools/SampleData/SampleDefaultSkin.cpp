/*
 * Builds the built-in GUI skin out of generated textures and a table of slot looks. AddDefaultSkin
 * paints the textures, makes the skin's script and behaviour, lets the managed skin create its
 * styles, and then writes each listed look into the native style behind its slot. Looks name their
 * images by the texture table's names, which DefaultSkinTextureLocalID turns into local IDs. The
 * textures must therefore exist before the looks are applied, and the default font must already be
 * in the same resources file.
 */
#include "Tools/SampleData/SampleDefaultSkin.h"

#include <cstring>

#include "Managed/Engine/IMGUIModule/GUISkin.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/GUIStyleRecord.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Tools/SampleData/LevelScriptRefs.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleFont.h"

namespace orvan::sample
{
// Greys for the plain images, blue for a button that is on, green for a toggle that is on; pressed images darker
// and hovered ones lighter than the normal one.
const DefaultSkinTexture kDefaultSkinTextures[kDefaultSkinTextureCount] = {
    {"GameSkin/box.png", {70, 70, 80, 255}, {150, 150, 160, 255}},
    {"GameSkin/button active.png", {50, 50, 60, 255}, {110, 110, 120, 255}},
    {"GameSkin/button hover.png", {90, 90, 100, 255}, {200, 200, 210, 255}},
    {"GameSkin/button on hover.png", {60, 110, 170, 255}, {160, 200, 240, 255}},
    {"GameSkin/button on.png", {40, 90, 150, 255}, {140, 180, 220, 255}},
    {"GameSkin/button.png", {80, 80, 90, 255}, {180, 180, 190, 255}},
    {"GameSkin/horizontal scrollbar thumb.png", {90, 90, 100, 255}, {170, 170, 180, 255}},
    {"GameSkin/horizontal scrollbar.png", {60, 60, 70, 255}, {100, 100, 110, 255}},
    {"GameSkin/horizontalslider.png", {60, 60, 70, 255}, {100, 100, 110, 255}},
    {"GameSkin/slider thumb active.png", {50, 50, 60, 255}, {120, 120, 130, 255}},
    {"GameSkin/slider thumb.png", {80, 80, 90, 255}, {190, 190, 200, 255}},
    {"GameSkin/slidert humb hover.png", {90, 90, 100, 255}, {210, 210, 220, 255}},
    {"GameSkin/toggle active.png", {50, 50, 60, 255}, {110, 110, 120, 255}},
    {"GameSkin/toggle hover.png", {90, 90, 100, 255}, {200, 200, 210, 255}},
    {"GameSkin/toggle on hover.png", {50, 110, 50, 255}, {100, 190, 100, 255}},
    {"GameSkin/toggle on.png", {40, 90, 40, 255}, {80, 170, 80, 255}},
    {"GameSkin/toggle on active.png", {30, 70, 30, 255}, {60, 140, 60, 255}},
    {"GameSkin/toggle.png", {80, 80, 90, 255}, {180, 180, 190, 255}},
    {"GameSkin/vertical scrollbar thumb.png", {90, 90, 100, 255}, {170, 170, 180, 255}},
    {"GameSkin/vertical scrollbar.png", {60, 60, 70, 255}, {100, 100, 110, 255}},
    {"GameSkin/verticalslider.png", {60, 60, 70, 255}, {100, 100, 110, 255}},
    {"GameSkin/window on.png", {50, 50, 60, 255}, {210, 210, 215, 255}},
    {"GameSkin/window.png", {70, 70, 80, 255}, {200, 200, 205, 255}},
    {"GameSkin/textfield.png", {70, 70, 80, 255}, {245, 245, 245, 255}},
    {"GameSkin/textfield on.png", {40, 90, 150, 255}, {250, 250, 250, 255}},
    {"GameSkin/textfield hover.png", {90, 90, 100, 255}, {250, 250, 250, 255}},
};

// The place in the table decides the ID: "GameSkin/box.png" at index 0 is 11001 and
// "GameSkin/button.png" at index 5 is 11006. Moving an entry or putting one in between renumbers
// the textures after it.
int64_t DefaultSkinTextureLocalID(const char* name)
{
    for (int32_t i = 0; i < kDefaultSkinTextureCount; ++i)
        if (std::strcmp(kDefaultSkinTextures[i].name, name) == 0)
            return kFirstDefaultSkinTextureLocalID + i;
    // ApplyLook reads this 0 as no image, so no texture may ever be stored under it.
    return 0;
}

namespace
{
// One slot's look: the image of each state (normal, hover, active, focused, then the same four when on; null for
// none), the offsets and the text.
struct SkinSlotLook
{
    // The number handed to GUISkin::GetSlot to find the style.
    int32_t slot;
    // A list shorter than the state count leaves the rest null. The on states start at index 4,
    // which is why the window look spells out three nulls before its second image.
    const char* images[kGUIStateCount];
    // One width for all four sides, as with the margin below; only the padding can differ from
    // side to side.
    int32_t border;
    int32_t margin;
    RectOffsetRecord padding;
    int32_t alignment;
    // Picks one text colour for all states of the slot: near white when true, near black when
    // false.
    bool lightText;
};

// Each value is row times three plus column, counted from the upper left: the middle row is 1, so
// its centre is 1 * 3 + 1 = 4.
constexpr int32_t kUpperLeft = 0, kUpperCenter = 1, kMiddleLeft = 3, kMiddleCenter = 4;
constexpr int32_t kEdge = kDefaultSkinTextureBorder;

// Slots by number (box 1, button 2, toggle 3, label 4, field 5, text block 6, window 7, sliders 8-11, scroll
// bars 12-19, scroll area 20); the slots not listed keep the plain style.
constexpr SkinSlotLook kSlotLooks[] = {
    {1, {"GameSkin/box.png"}, kEdge, 4, {4, 4, 4, 4}, kUpperCenter, true},
    {2,
        {"GameSkin/button.png", "GameSkin/button hover.png", "GameSkin/button active.png", nullptr, "GameSkin/button on.png",
            "GameSkin/button on hover.png", "GameSkin/button active.png", nullptr},
        kEdge, 4, {6, 6, 3, 3}, kMiddleCenter, false},
    {3,
        {"GameSkin/toggle.png", "GameSkin/toggle hover.png", "GameSkin/toggle active.png", nullptr, "GameSkin/toggle on.png",
            "GameSkin/toggle on hover.png", "GameSkin/toggle on active.png", nullptr},
        kEdge, 4, {6, 6, 3, 3}, kMiddleCenter, false},
    {4, {}, 0, 4, {3, 3, 3, 3}, kUpperLeft, true},
    {5,
        {"GameSkin/textfield.png", "GameSkin/textfield hover.png", nullptr, "GameSkin/textfield on.png", "GameSkin/textfield on.png",
            nullptr, nullptr, nullptr},
        kEdge, 4, {4, 4, 3, 3}, kMiddleLeft, false},
    {6,
        {"GameSkin/textfield.png", "GameSkin/textfield hover.png", nullptr, "GameSkin/textfield on.png", "GameSkin/textfield on.png",
            nullptr, nullptr, nullptr},
        kEdge, 4, {4, 4, 3, 3}, kUpperLeft, false},
    {7, {"GameSkin/window.png", nullptr, nullptr, nullptr, "GameSkin/window on.png"}, kEdge * 2, 0, {8, 8, 20, 8}, kUpperCenter, false},
    {8, {"GameSkin/horizontalslider.png"}, kEdge, 4, {}, kUpperLeft, false},
    {9, {"GameSkin/slider thumb.png", "GameSkin/slidert humb hover.png", "GameSkin/slider thumb active.png"}, kEdge, 0, {}, kUpperLeft, false},
    {10, {"GameSkin/verticalslider.png"}, kEdge, 4, {}, kUpperLeft, false},
    {11, {"GameSkin/slider thumb.png", "GameSkin/slidert humb hover.png", "GameSkin/slider thumb active.png"}, kEdge, 0, {}, kUpperLeft, false},
    {12, {"GameSkin/horizontal scrollbar.png"}, kEdge, 4, {}, kUpperLeft, false},
    {13, {"GameSkin/horizontal scrollbar thumb.png"}, kEdge, 0, {}, kUpperLeft, false},
    {16, {"GameSkin/vertical scrollbar.png"}, kEdge, 4, {}, kUpperLeft, false},
    {17, {"GameSkin/vertical scrollbar thumb.png"}, kEdge, 0, {}, kUpperLeft, false},
};

// Names the texture, allocates its pixels and paints a frame around a filled inside. False means
// that the pixels could not be had; the name and settings are changed by then.
bool FillSkinTexture(Texture2D& texture, const DefaultSkinTexture& look)
{
    // The stored name drops the folder and the extension, so "GameSkin/box.png" becomes "box".
    // Each name in the table must have both parts, because the pointer is moved and the length cut
    // without looking.
    const char* name = look.name + std::strlen("GameSkin/");
    texture.SetName(core::string(name, std::strlen(name) - std::strlen(".png")).c_str());
    GLTextureSettings& settings = texture.GetSettingsForWriting();
    settings.m_FilterMode = 0;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    const int32_t size = kDefaultSkinTextureSize;
    // The pixel store is asked for only after this call has set the size and format. For 12 by 12
    // texels of four bytes it has to hold 576 bytes.
    if (!texture.InitTexture(size, size, kTexFormatRGBA32, 0, 1))
        return false;
    TexturePixelStore* store = texture.GetTexData();
    // A larger store is accepted, and the loop then writes just its first 576 bytes.
    if (store == nullptr || store->pixels.size() < size_t(size) * size_t(size) * 4)
        return false;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            // With a size of 12 and an edge of 3, x and y from 3 to 8 are inside, a block of 6 by
            // 6 texels; the rest is frame.
            const bool edge = x < kEdge || y < kEdge || x >= size - kEdge || y >= size - kEdge;
            // Rows follow each other without padding: texel (3, 3) starts at byte (3 * 12 + 3) * 4
            // = 156.
            std::memcpy(store->pixels.data() + (size_t(y) * size_t(size) + size_t(x)) * 4, edge ? look.border : look.inside, 4);
        }
    return true;
}

// Overwrites the images, text colours, offsets and alignment of a native style; its other fields
// stay as RefreshStyles left them.
void ApplyLook(::GUIStyle& style, const SkinSlotLook& look, SampleFileBuilder& resources)
{
    for (int32_t state = 0; state < kGUIStateCount; ++state)
    {
        // The name becomes a local ID and then the instance ID that the style stores. A name that
        // is not in the table ends up like null, with no background and no error, so spelling has
        // to match to the letter, "slidert humb hover" included.
        const int64_t image = look.images[state] != nullptr ? DefaultSkinTextureLocalID(look.images[state]) : 0;
        style.states[state].background = image != 0 ? resources.InstanceIDOf(image) : 0;
        style.states[state].textColor = look.lightText ? ColorRGBAf(0.92f, 0.92f, 0.92f, 1.0f) : ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f);
    }
    // For most looks the border is the 3 texels of the painted frame. The window's 6 reaches the
    // middle of the 12-texel image from every side, so nothing is left between its borders.
    style.offsets[kGUIOffsetBorder] = {look.border, look.border, look.border, look.border};
    style.offsets[kGUIOffsetMargin] = {look.margin, look.margin, look.margin, look.margin};
    style.offsets[kGUIOffsetPadding] = look.padding;
    style.alignment = look.alignment;
}
}

// Returns false at the first object that cannot be made and leaves those already created in
// resources, so the caller must not write the file after a failure.
bool AddDefaultSkin(SampleFileBuilder& resources)
{
    // The textures come first because ApplyLook asks for their instance IDs further down.
    for (int32_t i = 0; i < kDefaultSkinTextureCount; ++i)
    {
        Texture2D* texture = resources.Create<Texture2D>(kFirstDefaultSkinTextureLocalID + i);
        if (texture == nullptr || !FillSkinTexture(*texture, kDefaultSkinTextures[i]))
            return false;
    }
    const zorbel::Class& klass = Managed::OrvanEngine::GUISkin::StaticClass();
    MonoScript* script = resources.Create<MonoScript>(kDefaultSkinScriptLocalID);
    MonoBehaviour* behaviour = resources.Create<MonoBehaviour>(kDefaultSkinLocalID);
    if (script == nullptr || behaviour == nullptr)
        return false;
    // The script gets its class and cache before the behaviour is pointed at it, as the managed
    // skin fetched next is an instance of that class.
    script->InitFromClass(&klass);
    script->SetName(klass.name);
    script->RebuildCache(&klass);
    behaviour->SetName("GameSkin");
    behaviour->GetScriptReference().SetScript(*behaviour, script->GetInstanceID());
    auto* skin = LevelScriptAs<Managed::OrvanEngine::GUISkin>(ManagedMonoBehaviourRef::GetInstance(*behaviour));
    if (skin == nullptr)
    {
        ErrorString("The default skin needs the managed runtime, which did not start.");
        return false;
    }
    // The font is looked up by its local ID in this same file, so it has to be added before the
    // skin.
    skin->m_Font = LevelWrapperAs<Managed::OrvanEngine::Font>(InstanceIdToObject(resources.InstanceIDOf(kDefaultFontLocalID)));
    // Every slot gets its style and name.
    skin->RefreshStyles();
    // Runs after RefreshStyles, which would otherwise have made no styles to change. Slots without
    // an entry are left alone.
    for (const SkinSlotLook& look : kSlotLooks)
    {
        zorbel::Ref<Managed::OrvanEngine::GUIStyle> style = skin->GetSlot(look.slot);
        // The managed style keeps the address of its native record as a number, and 0 means that
        // there is none to write to.
        if (zorbel::IsNull(style) || style->m_Ptr.value == 0)
            return false;
        // The look goes straight into the native record that the managed style points to, so
        // nothing has to be copied back into the skin.
        ApplyLook(*reinterpret_cast<::GUIStyle*>(style->m_Ptr.value), look, resources);
    }
    // The shared error style the lookup made is not stored; dropped, so the scripting manager's end finalises it.
    Managed::OrvanEngine::GUISkin::ResetStatics();
    return true;
}
}
