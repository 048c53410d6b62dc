#pragma once
// What the components drawing a sprite read of the sprite asset, and how they find one by
// instance ID. The asset implements the interface; the resolver is installed with it.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

class SpriteRenderData;
class SpriteUserList;

class SpriteSource
{
public:
    virtual ~SpriteSource() = default;

    virtual SpriteRenderData& GetRenderData() = 0;
    virtual const SpriteRenderData& GetRenderData() const = 0;
    // The sprite's rectangle and border in pixels, its normalised pivot and its pixels per unit.
    virtual Rectf GetRect() const = 0;
    virtual Vector4f GetBorder() const = 0;
    virtual Vector2f GetPivot() const = 0;
    virtual float GetPixelsToUnits() const = 0;
    // Equal run-time IDs mean the same sprite.
    virtual int32_t GetSpriteID() const = 0;
    // The sprite's local box mirrored by the flips; centred on the pivot when asked, depth ±0.1.
    virtual AABB CalculateBounds(bool flipX, bool flipY, bool pivotCentred) const = 0;
    // Regenerates the UVs and, with upload, the device buffers; false when the render data cannot
    // be prepared (its texture is missing and the settings do not allow that).
    virtual bool PrepareRenderingData(bool upload) = 0;
    virtual SpriteUserList& GetUsers() = 0;
};

// A texture as a sprite renderer's property sheet shows it.
struct SpriteTextureInfo
{
    TextureID textureID{};
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
};

class SpriteSourceResolver
{
public:
    virtual ~SpriteSourceResolver() = default;
    // The loaded sprite with the instance ID, loaded on demand; null when there is none.
    virtual SpriteSource* ResolveSprite(int32_t instanceID) = 0;
    // False when the instance ID is not a loaded texture.
    virtual bool GetTextureInfo(int32_t textureInstanceID, SpriteTextureInfo& info) = 0;
};

// Null until the sprite asset's module installs itself; without a resolver no sprite resolves.
SpriteSourceResolver* GetSpriteSourceResolver();
void SetSpriteSourceResolver(SpriteSourceResolver* resolver);
