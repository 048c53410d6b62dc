// The Metal device's texture slots: uploads, deletion, sampler settings and stage bindings, thin
// over TexturesMetal.
#include "Host/Metal/Encoders.h"
#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Logging/ConsolePrint.h"

// The common path of the full uploads. The dimension argument replaces the one in the description,
// on a copy because the caller's is const.
void GfxDeviceMetal::UploadTexture(TextureID texture, const TextureUploadDesc& desc, int32_t dimension)
{
    TextureUploadDesc upload = desc;
    upload.dimension = static_cast<TextureDimension>(dimension);
    m_Textures->UploadTexture(texture, upload);
}

void GfxDeviceMetal::LoadTexture2D(TextureID texture, const TextureUploadDesc& desc)
{
    UploadTexture(texture, desc, desc.dimension);
}

// Cube faces are square, so the width also serves as the height and the caller's height is
// ignored: a width of 256 uploads 256 by 256 faces.
void GfxDeviceMetal::LoadTextureCube(TextureID texture, const TextureUploadDesc& desc)
{
    TextureUploadDesc cube = desc;
    cube.height = desc.width;
    UploadTexture(texture, cube, kTexDimCUBE);
}

void GfxDeviceMetal::LoadTexture3D(TextureID texture, const TextureUploadDesc& desc) { UploadTexture(texture, desc, kTexDim3D); }
void GfxDeviceMetal::LoadTexture2DArray(TextureID texture, const TextureUploadDesc& desc) { UploadTexture(texture, desc, kTexDim2DArray); }

// Goes straight to TexturesMetal instead of through UploadTexture, since a region carries its own
// mip level and position and names no dimension.
void GfxDeviceMetal::LoadTexture2DRegion(TextureID texture, const TextureRegionUploadDesc& desc)
{
    m_Textures->UploadTextureSubData(texture, desc.data, desc.dataSize, desc.mipLevel, desc.x, desc.y, desc.width, desc.height,
                                     GetTextureFormat(desc.format));
}

void GfxDeviceMetal::ReleaseTexture(TextureID texture) { m_Textures->DeleteTexture(texture); }
void* GfxDeviceMetal::QueryNativeTexture(TextureID texture) { return m_Textures->GetNativeTexturePointer(texture); }

void GfxDeviceMetal::AttachNativeTexture(TextureID texture, void* nativeTexture, uint32_t)
{
    // Turns the plain pointer into shared ownership. Locking gives null when no shared pointer
    // owns the object, but the pointer itself must still refer to a live texture, because the
    // object is read to find out.
    std::shared_ptr<host::metal::Texture> native =
        nativeTexture != nullptr ? static_cast<host::metal::Texture*>(nativeTexture)->weak_from_this().lock() : nullptr;
    if (!native)
    {
        printf_console("Metal: texture %u was given no texture of this device\n", texture);
        // The slot keeps whatever it held before.
        return;
    }
    m_Textures->SetTextureEntryTexture(texture, std::move(native));
}

// Detaching removes the slot's entry just as ReleaseTexture does; nothing from before the attach
// is put back.
void GfxDeviceMetal::DetachNativeTexture(TextureID texture) { m_Textures->DeleteTexture(texture); }

void GfxDeviceMetal::LoadTextureCubeArray(TextureID texture, const TextureUploadDesc& desc)
{
    // Six square faces per cube, the cube count as depth, the faces one slice size apart.
    TextureUploadDesc cubes = desc;
    cubes.height = desc.width;
    UploadTexture(texture, cubes, kTexDimCubeArray);
}

void GfxDeviceMetal::ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler)
{
    m_Textures->SetTextureParams(texture, sampler);
}

void GfxDeviceMetal::BindStageTextures(int stage, int count, const GfxTextureBinding* bindings)
{
    if (bindings == nullptr)
        return;
    // All slots are recorded before anything is applied, so the encoder gets the whole set in one
    // call.
    for (int i = 0; i < count; ++i)
        m_Textures->SetTexture(stage, bindings[i].bindIndex, bindings[i].samplerIndex, bindings[i].textureID);
    // Without an encoder the bindings are only recorded; this call sends nothing.
    if (m_State.renderEncoder)
        m_Textures->ApplyBindings(stage, stage, *m_State.renderEncoder, false);
}
