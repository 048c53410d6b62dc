/*
 * Cached instance IDs are resolved to live objects on request, and an ID that resolves to nothing
 * leads to a new object or a new lookup whose ID replaces it. The four material getters share
 * MaterialOf, which also ensures the clip texture whenever it has had to make a material, so
 * asking for a material is enough to get the texture bound. The skin and the built-in font go
 * through Resolve and the built-in resources, while the default font is only an ID stored and
 * handed back. ResetGUIResourceCaches, registered as the run-time clean-up, returns every cache to
 * its empty state.
 */
#include "Modules/IMGUI/GUIResources.h"

#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/PlayerLoop/BuiltinResources.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/TextRendering/Font.h"

namespace
{
constexpr uint32_t kGUIMaterialHideFlags = 61;
constexpr uint32_t kGUIClipTextureHideFlags = 125;
constexpr int32_t kGUIClipTextureSize = 16;
constexpr int32_t kAlpha8Format = 1;

// Cached by instance ID, so an object destroyed in between (a clean-up) is made again rather than used.
struct GUIMaterialSlot
{
    const char* shaderName;
    // When set, MaterialOf writes "_ManualTex2SRGB" on the new material; the text material is the
    // one that goes without it.
    bool manualSRGB;
    int32_t material;
};

GUIMaterialSlot s_Blit{"Hidden/Internal-GUITextureBlit", true, 0};
GUIMaterialSlot s_Clip{"Hidden/Internal-GUITextureClip", true, 0};
GUIMaterialSlot s_ClipText{"Hidden/Internal-GUITextureClipText", false, 0};
GUIMaterialSlot s_RoundedRect{"Hidden/Internal-GUIRoundedRect", true, 0};
int32_t s_ClipTexture = 0;
int32_t s_DefaultFontID = 0;
int32_t s_BuiltinFontID = 0;
int32_t s_DefaultSkinID = 0;
// Every GUI pass asks for the default skin: without one in the built-in resources the error is told
// once until the caches are reset, not at every pass of every frame.
bool s_MissingSkinReported = false;

Material* MaterialOf(GUIMaterialSlot& slot)
{
    // The cast makes the type part of the check: an ID that names an object of another type counts
    // as a miss, just like a destroyed one.
    Material* material = slot.material != 0 ? dynamic_object_cast<Material>(FindLiveObject(slot.material)) : nullptr;
    if (material == nullptr)
    {
        const ScriptMapper* mapper = GetScriptMapperPtr();
        // Without a script mapper the shader is null and creation is still attempted. If no
        // material results, the slot keeps 0, so the next request tries again instead of
        // remembering the failure.
        Shader* shader = mapper != nullptr ? mapper->FindShader(core::string(slot.shaderName)) : nullptr;
        material = CreateMaterialForShader(shader, kGUIMaterialHideFlags);
        slot.material = material != nullptr ? material->GetInstanceID() : 0;
        if (material != nullptr && slot.manualSRGB)
        {
            // The property name is built once, on the first material that needs it, and shared by
            // the later ones.
            static const FastPropertyName manualSRGB = [] {
                FastPropertyName name;
                InitFastPropertyName(name, "_ManualTex2SRGB");
                return name;
            }();
            // Written only while the material is being made: 1 in linear colour space, 0
            // otherwise. A cached material keeps the value it was given.
            material->SetFloat(manualSRGB, GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.0f);
        }
        EnsureGUIClipTexture();
    }
    return material;
}

// A cached ID that still names a live object of the type, else null.
template<class T>
T* Resolve(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<T>(InstanceIdToObject(instanceID)) : nullptr;
}

// The caches start empty; the run-time clean-up forgets them.
RuntimeInitRegistration s_GUIResourceCleanup([](void*) {}, [](void*) { ResetGUIResourceCaches(); }, kRuntimeInitOrderDefault);
}  // namespace

Material* GetGUIBlitMaterial() { return MaterialOf(s_Blit); }
Material* GetGUIClipMaterial() { return MaterialOf(s_Clip); }
Material* GetGUIClipTextMaterial() { return MaterialOf(s_ClipText); }
Material* GetGUIRoundedRectMaterial() { return MaterialOf(s_RoundedRect); }

Texture2D* GetGUIClipTexture()
{
    return s_ClipTexture != 0 ? dynamic_object_cast<Texture2D>(FindLiveObject(s_ClipTexture)) : nullptr;
}

// Creation runs in a fixed order: size and format, pixels, upload, sampling settings, then the
// cached ID and the global binding. A live cached texture returns at once and none of these steps
// is repeated.
Texture2D* EnsureGUIClipTexture()
{
    if (Texture2D* existing = GetGUIClipTexture())
        return existing;
    Texture2D* texture = CreateObject<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kGUIClipTextureHideFlags);
    if (!texture->InitTexture(kGUIClipTextureSize, kGUIClipTextureSize, kAlpha8Format, 0, 1))
    {
        // The object already exists when its initialisation fails, so it is deleted here. No ID
        // has been stored yet, and the next call starts afresh.
        DeleteObject(texture);
        return nullptr;
    }
    texture->SetName("OrvanGUIClip");
    ImageReference image;
    if (texture->GetWritableImage(image, 0, 0))
    {
        for (int32_t y = 0; y < kGUIClipTextureSize; ++y)
        {
            // Rows are stepped by the image's own row size, which need not equal the 16 bytes of
            // pixels in a row.
            uint8_t* row = static_cast<uint8_t*>(image.data) + size_t(y) * size_t(image.rowBytes);
            // Only the outermost ring is 0. With size 16, x and y from 1 to 14 give 255, while 0
            // and 15 give 0, so (1, 14) is opaque and (15, 7) is transparent.
            for (int32_t x = 0; x < kGUIClipTextureSize; ++x)
                row[x] = (x > 0 && x < kGUIClipTextureSize - 1 && y > 0 && y < kGUIClipTextureSize - 1) ? 255 : 0;
        }
    }
    texture->Apply(false, false);
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    s_ClipTexture = texture->GetInstanceID();

    FastPropertyName name;
    InitFastPropertyName(name, "_GUIClipTexture");
    const TextureBindingRecord binding = MakeTextureBindingRecord(texture);
    // The binding goes into the shared pass context's properties, so shaders find the texture by
    // name without each material holding it.
    if (ShaderPassContext* context = GetSharedPassContext())
        context->properties.SetTextureFromBinding(TexturePropertyNames(name), &binding);
    return texture;
}

ScriptingObjectRef FindBuiltinDefaultSkin()
{
    Object* skin = Resolve<Object>(s_DefaultSkinID);
    if (skin == nullptr)
    {
        // The looked-up ID overwrites the cached one even when it resolves to nothing, so a
        // missing skin is searched for again on each call; only the error is held back by the
        // flag.
        s_DefaultSkinID = GetBuiltinResourceInstanceID(FindTypeByName("MonoBehaviour"), "GameSkin/GameSkin.guiskin");
        skin = Resolve<Object>(s_DefaultSkinID);
    }
    if (skin == nullptr)
    {
        if (!s_MissingSkinReported)
            ErrorString("Failed to find default skin in editor resources!");
        s_MissingSkinReported = true;
        return nullptr;
    }
    return WrapperOrNull(skin);
}

void SetGUIDefaultSkinID(int32_t instanceID)
{
    // The ID is not checked here. FindBuiltinDefaultSkin tries it first and, if it names no
    // object, replaces it with the built-in skin's ID.
    s_DefaultSkinID = instanceID;
}

void SetGUIDefaultFontID(int32_t instanceID)
{
    s_DefaultFontID = instanceID;
}

int32_t GetGUIDefaultFontID()
{
    return s_DefaultFontID;
}

TextRendering::Font* GetGUIBuiltinFont()
{
    TextRendering::Font* font = Resolve<TextRendering::Font>(s_BuiltinFontID);
    if (font == nullptr)
    {
        s_BuiltinFontID = GetBuiltinResourceInstanceID(TextRendering::Font::GetClassTypeStatic(), "Arial.ttf");
        font = Resolve<TextRendering::Font>(s_BuiltinFontID);
    }
    if (font == nullptr)
        LogString("Couldn't load default font or font material!");
    return font;
}

void ResetGUIResourceCaches()
{
    // Only IDs are cleared and nothing is destroyed. The error flag is cleared with them, so a
    // skin still missing afterwards is reported once more.
    s_Blit.material = s_Clip.material = s_ClipText.material = s_RoundedRect.material = 0;
    s_ClipTexture = 0;
    s_DefaultFontID = 0;
    s_BuiltinFontID = 0;
    s_DefaultSkinID = 0;
    s_MissingSkinReported = false;
}
