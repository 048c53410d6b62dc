#pragma once
// The textures shaders fall back on: named defaults ("white", "bump", ...), the light attenuation
// curve and halo, dither masks, the random-rotation texture, the specular lookup and one default
// per texture dimension. Made once when the graphics resources start and kept for the process.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture;
class Texture2D;
class Cubemap;
class GfxDevice;

void CreateBuiltinTextures();
// Forgets every texture (the objects go with all run-time objects) so a later start makes new ones.
void ResetBuiltinTextures();
// Binds the 23 built-in texture properties on the device; a missing texture binds id 0.
void BindBuiltinTextureProperties(GfxDevice& device);

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetGreyTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCubeTexture();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();
// 0 when the device cannot have that dimension's default.
TextureID GetDefaultTextureID(int dimension);
// The texture a missing texture of a dimension stands for; with `extra2D` the separate 2D entry.
Texture* GetDefaultTextureForDimension(int dimension, bool extra2D);
// A built-in texture by its name, e.g. "OrvanDitherMask3D"; null when it was not made.
Texture* FindBuiltinTexture(const char* name);

// The generator the random-rotation texture draws from; its state lives for the process.
uint32_t NextBuiltinRandom();
