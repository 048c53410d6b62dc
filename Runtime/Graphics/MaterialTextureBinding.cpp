// Materials reach textures through these services: a texture by instance ID, and its values
// written into a material's property sheet.
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/TextureStreamingManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureIdRegistry.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialTextureServices.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/TexturePropertySource.h"

namespace
{
// What the property sheet reads of a texture, for the length of one call.
class TexturePropertySourceView final : public ITexturePropertySource
{
public:
    // Keeps a reference and copies nothing, so the texture must outlive the view. The setters
    // below build one on the stack for a single sheet call.
    explicit TexturePropertySourceView(const Texture& texture) : m_Texture(texture) {}

    TextureID GetTextureIDField() const override { return m_Texture.GetOwnTextureID(); }
    TextureID GetTextureID() const override { return m_Texture.GetTextureID(); }
    int32_t GetDimension() const override { return m_Texture.GetDimension(); }
    int32_t GetDepth() const override
    {
        // Only volume and array dimensions report a depth. For a plain 2D texture or a single cube
        // the sheet reads 0, even if GetDataDepth would answer 1.
        const int32_t dimension = m_Texture.GetDimension();
        return dimension == kTexDim3D || dimension == kTexDim2DArray || dimension == kTexDimCubeArray ? m_Texture.GetDataDepth() : 0;
    }
    int32_t GetBindTextureMS() const override { return m_Texture.GetBindTextureMS() ? 1 : 0; }
    bool IsSampledSurfaceMemoryless() const override { return m_Texture.IsMemoryless(); }
    int32_t GetWidth() const override { return m_Texture.GetWidth(); }
    int32_t GetHeight() const override { return m_Texture.GetHeight(); }
    int32_t GetDataWidth() const override { return m_Texture.GetDataWidth(); }
    int32_t GetDataHeight() const override { return m_Texture.GetDataHeight(); }
    float GetTexelSizeX() const override { return m_Texture.GetStoredTexelSize().x; }
    float GetTexelSizeY() const override { return m_Texture.GetStoredTexelSize().y; }
    int32_t GetUsageMode() const override { return m_Texture.GetUsageMode(); }
    int32_t GetStoredColorSpace() const override { return m_Texture.GetStoredColorSpace(); }

private:
    const Texture& m_Texture;
};

// The dynamic cast keeps an ID that names some other kind of object from being handed on as a
// texture. Callers must expect null, which both sheet setters below accept.
Texture* ResolveMaterialTextureObject(int32_t instanceID)
{
    return dynamic_object_cast<Texture>(InstanceIdToObject(instanceID));
}

// 0 stands for "no texture", so a null pointer can be stored as an ID without a separate flag.
int32_t InstanceIDOf(const Texture* texture)
{
    return texture != nullptr ? texture->GetInstanceID() : 0;
}

int SetSheetTexture(ShaderPropertySheet& sheet, const TexturePropertyNames& names, const Texture* texture)
{
    // The view holds a reference and cannot stand for a missing texture, so null goes to the sheet
    // as a null source.
    if (texture == nullptr)
        return sheet.SetTexture(names, nullptr, kSetTextureUseQueries);
    const TexturePropertySourceView view(*texture);
    // The view dies when this function returns. The sheet has to read what it needs during the
    // call and must not keep the pointer.
    return sheet.SetTexture(names, &view, kSetTextureUseQueries);
}

// Works as SetSheetTexture does, in one sheet call. Scale and offset are passed on even when the
// texture is null.
int SetSheetTextureAndScaleOffset(ShaderPropertySheet& sheet, const TexturePropertyNames& names, const Texture* texture,
    const Vector2f& scale, const Vector2f& offset)
{
    if (texture == nullptr)
        return sheet.SetTextureAndScaleOffset(names, nullptr, scale, offset, kSetTextureUseQueries);
    const TexturePropertySourceView view(*texture);
    return sheet.SetTextureAndScaleOffset(names, &view, scale, offset, kSetTextureUseQueries);
}

// Without a streaming manager (no Texture2D class in this process) say, while a quality level
// asks for streaming, that the material's renderer keeps its streaming data.
void NotifyTextureStreamingOfMaterial(const Material& material)
{
    if (TextureStreamingManager* streaming = GetTextureStreamingManagerPtr())
    {
        streaming->MaterialTexturesChanged(material.GetOwnerRendererID());
        return;
    }
    // The warning is held back when there are no quality settings, no current level, or a level
    // with streaming off: nobody asked for streaming then.
    QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
    if (level == nullptr || !level->streamingMipmapsActive)
        return;
    WarningStringObject("Texture mip streaming is not supported; the streaming data of the material's renderer is not refreshed.",
        material.GetInstanceID());
}

// An ID the registry does not know answers false, the same as a texture that is not memoryless.
bool IsRegisteredTextureMemoryless(uint32_t textureID)
{
    const Texture* texture = GetTextureIdRegistry().Find(textureID);
    return texture != nullptr && texture->IsMemoryless();
}

// Fills the shared service table with this file's functions, so material code can reach textures
// through pointers alone. A new service needs its line here, or its pointer keeps the table's
// default value.
void InstallMaterialTextureServices(void*)
{
    MaterialTextureServices& services = GetMaterialTextureServices();
    services.resolve = &ResolveMaterialTextureObject;
    services.instanceIDOf = &InstanceIDOf;
    services.setSheetTexture = &SetSheetTexture;
    services.setSheetTextureAndScaleOffset = &SetSheetTextureAndScaleOffset;
    services.materialTexturesChanged = &NotifyTextureStreamingOfMaterial;
    services.isTextureIDMemoryless = &IsRegisteredTextureMemoryless;
}

void RemoveMaterialTextureServices(void*)
{
    // Assigning a fresh table resets the fields together, including any added later.
    GetMaterialTextureServices() = MaterialTextureServices{};
}

// Constructing this static hands the install and remove pair to the runtime's initialisation;
// nothing else here refers to the two functions.
RuntimeInitRegistration s_MaterialTextureServices(&InstallMaterialTextureServices, &RemoveMaterialTextureServices, 0);
}
