/*
 * Creates, copies, checks and frees counted light records, and computes the values derived from
 * their plain fields. A new record has one reference and no falloff table; resetting it fills in
 * the defaults and acquires the table. Validation has to run before the derived values are
 * computed, because its clamps keep the spot trigonometry finite, and before the cookie is bound,
 * because it may drop the cookie ID. Command buffers sit in two parallel lists per event, where a
 * buffer and its pass mask share an index. The cookie resolver and the GI hooks are global state,
 * read without a lock.
 */
#include "Runtime/Cameras/LightSharedSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/LightFalloff.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Handed out by reference, so the hook can be installed or removed at any time. It is read only
// when a record is reset; records that already hold a table keep it.
LightGIServices gGIServices;

// Default resolver. It writes `out` only on success, so callers must not use the info after a
// false result. An ID that names an object of another type fails the cast and counts as no
// texture.
bool ResolveCookieObject(int32_t instanceID, LightCookieInfo& out)
{
    if (instanceID == 0)
        return false;
    Texture* texture = dynamic_object_cast<Texture>(InstanceIdToObject(instanceID));
    if (texture == nullptr)
        return false;
    out.texture = texture->GetTextureID();
    out.dimension = int32_t(texture->GetDimension());
    out.width = texture->GetDataWidth();
    out.height = texture->GetDataHeight();
    return true;
}

// Never null: the setter puts the default back when it is given null, so validation and binding
// call it without a check.
LightCookieResolver gCookieResolver = &ResolveCookieObject;

// Does nothing without the hook, just like the release below. The two hooks must be present or
// absent together, or the buffer counts drift.
void RetainCommandBuffer(RenderingCommandBuffer* buffer)
{
    if (GetCameraServices().retainCommandBuffer != nullptr)
        GetCameraServices().retainCommandBuffer(buffer);
}

void ReleaseCommandBuffer(RenderingCommandBuffer* buffer)
{
    if (GetCameraServices().releaseCommandBuffer != nullptr)
        GetCameraServices().releaseCommandBuffer(buffer);
}

// Assigning a default value clears the state number along with the pointer, so a second call finds
// no table and releases nothing.
void ReleaseGIFalloff(LightGIFalloff& falloff)
{
    if (falloff.table != nullptr)
        falloff.table->Release();
    falloff = LightGIFalloff();
}

// Frees under the record's current label, so it must run while that label is still the one the
// block was allocated with. `CopyLightSharedSettings` changes the label and therefore handles its
// block by hand.
void FreeExtraBlock(LightSharedSettings& settings)
{
    if (settings.extraBlock != nullptr)
        ORVAN_FREE(settings.memoryLabel, settings.extraBlock);
    settings.extraBlock = nullptr;
}

template<class T>
T ClampSetting(T value, T low, T high)
{
    return std::min(std::max(value, low), high);
}
}

LightGIServices& GetLightGIServices() { return gGIServices; }

void SetLightCookieResolver(LightCookieResolver resolver) { gCookieResolver = resolver != nullptr ? resolver : &ResolveCookieObject; }

// Returns null when the allocation fails. The caller owns the single reference and gives it back
// through `ReleaseLightSharedSettings`.
LightSharedSettings* CreateLightSharedSettings(MemLabelId label)
{
    LightSharedSettings* settings = ORVAN_NEW(LightSharedSettings, label);
    if (settings == nullptr)
        return nullptr;
    settings->memoryLabel = label;
    settings->refCount.store(1, std::memory_order_relaxed);
    settings->ownerInstanceID = 0;
    settings->bakingOutput = LightBakingOutput();
    settings->bakingOutput.mixedLightingMode = 2;
    settings->cookie = 0;
    settings->cookieTexture = LightTextureBinding();
    settings->shadows = LightShadowSettings();
    settings->extraBlock = nullptr;
    settings->description = LightDescription();
    settings->lightToWorld.SetIdentity();
    settings->worldToLight.SetIdentity();
    settings->giFalloff = LightGIFalloff();
    return settings;
}

// Leaves the count, owner, label, cookie ID, baking output, culling mask, matrices, description
// and command buffers as they are; only the cookie's binding is cleared, not its ID.
void ResetLightSharedSettings(LightSharedSettings& settings)
{
    settings.color = ColorRGBAf(1, 1, 1, 1);
    settings.auxIndex = -1;
    settings.type = kLightPoint;
    settings.intensity = 1.0f;
    settings.range = 10.0f;
    settings.areaSize = Vector2f(1.0f, 1.0f);
    settings.spotAngle = 30.0f;
    settings.cookieSize = 10.0f;
    // Must match the spot angle above: half of 30 degrees is 15, whose cotangent is 3.7320507 and
    // whose inverse cosine is 1.0352762.
    settings.spotCotangent = 3.7320507f;
    settings.spotInvCosine = 1.0352762f;
    settings.renderMode = kLightRenderModeAuto;
    settings.lightmapping = kLightmappingRealtime;
    settings.shadowCasterMode = 0;
    settings.drawHalo = false;
    settings.cookieTexture = LightTextureBinding();
    settings.colorTemperature = 6570.0f;
    settings.useColorTemperature = false;
    settings.shadows = LightShadowSettings();
    settings.finalColor = ColorRGBAf(1, 1, 1, 1);
    // What `UpdateLightDerivedValues` gives for intensity 1 and a 1 by 1 area: sqrt(1 / 0.005 - 1)
    // * 1 * 0.5 = sqrt(199) / 2 = 7.053368.
    settings.areaRange = 7.053368f;
    settings.bounceIntensity = 1.0f;
    FreeExtraBlock(settings);
    ReleaseGIFalloff(settings.giFalloff);
    // The hook returns a table that already carries a reference for this record, so no `Retain`
    // follows. The old table was released just above.
    if (gGIServices.acquireFalloffTable != nullptr)
        settings.giFalloff.table = gGIServices.acquireFalloffTable();
}

// Makes the destination an independent record with the same values. Its count is forced to 1, so
// it must not have other holders when this is called.
void CopyLightSharedSettings(LightSharedSettings& destination, const LightSharedSettings& source)
{
    // A self-copy would otherwise release the buffers and the table before reading them.
    if (&destination == &source)
        return;
    ClearLightCommandBuffers(destination);
    // The source holds its own reference, so even when both records share one table this release
    // cannot be the last one.
    ReleaseGIFalloff(destination.giFalloff);

    // Saved before the label is overwritten, because the old block can only be freed under the
    // label it was allocated with.
    void* keptBlock = destination.extraBlock;
    const MemLabelId keptLabel = destination.memoryLabel;
    destination.memoryLabel = source.memoryLabel;
    destination.ownerInstanceID = source.ownerInstanceID;
    destination.color = source.color;
    destination.auxIndex = source.auxIndex;
    destination.type = source.type;
    destination.intensity = source.intensity;
    destination.range = source.range;
    destination.areaSize = source.areaSize;
    destination.spotAngle = source.spotAngle;
    destination.cookieSize = source.cookieSize;
    destination.spotCotangent = source.spotCotangent;
    destination.spotInvCosine = source.spotInvCosine;
    destination.renderMode = source.renderMode;
    destination.bakingOutput = source.bakingOutput;
    destination.lightmapping = source.lightmapping;
    destination.shadowCasterMode = source.shadowCasterMode;
    destination.drawHalo = source.drawHalo;
    destination.cookie = source.cookie;
    destination.cookieTexture = source.cookieTexture;
    destination.colorTemperature = source.colorTemperature;
    destination.useColorTemperature = source.useColorTemperature;
    destination.shadows = source.shadows;
    destination.description = source.description;
    destination.finalColor = source.finalColor;
    destination.areaRange = source.areaRange;
    destination.lightToWorld = source.lightToWorld;
    destination.worldToLight = source.worldToLight;
    destination.bounceIntensity = source.bounceIntensity;
    destination.cullingMask = source.cullingMask;
    destination.refCount.store(1, std::memory_order_relaxed);

    // The copy gets copies of its own (one reference each, the listing's), with the same masks.
    // Without the command-buffer service (no scripting) it lists the same buffers instead.
    auto copyBuffer = GetCameraServices().copyCommandBuffer;
    for (int event = 0; event < kLightEventCount; ++event)
        for (size_t i = 0; i < source.commandBuffers[event].size(); ++i)
        {
            RenderingCommandBuffer* buffer = source.commandBuffers[event][i];
            const int32_t mask = source.commandBufferMasks[event][i];
            if (copyBuffer == nullptr)
            {
                // Adding takes a new reference, so both records can later release the same buffer
                // independently.
                AddLightCommandBuffer(destination, event, buffer, mask);
                continue;
            }
            // A buffer that could not be copied is skipped together with its mask, which keeps the
            // two lists the same length.
            if (RenderingCommandBuffer* copy = copyBuffer(buffer))
            {
                // Pushed directly because the copy arrives with its reference; going through
                // `AddLightCommandBuffer` would count it twice and leak it.
                destination.commandBuffers[event].push_back(copy);
                destination.commandBufferMasks[event].push_back(mask);
            }
        }

    // The assignment copies only the pointer, so the count is raised separately for the
    // destination.
    destination.giFalloff = source.giFalloff;
    if (destination.giFalloff.table != nullptr)
        destination.giFalloff.table->Retain();

    // The block is the copy's own: reused when it has one, freed when the source has none.
    if (source.extraBlock == nullptr)
    {
        if (keptBlock != nullptr)
            ORVAN_FREE(keptLabel, keptBlock);
        destination.extraBlock = nullptr;
    }
    else
    {
        // A block from another label cannot be reused, since later frees use the record's new
        // label.
        if (keptBlock != nullptr && !(keptLabel == destination.memoryLabel))
        {
            ORVAN_FREE(keptLabel, keptBlock);
            keptBlock = nullptr;
        }
        if (keptBlock == nullptr)
            keptBlock = ORVAN_MALLOC(destination.memoryLabel, kLightExtraBlockSize);
        // If the allocation failed, the copy simply ends up without a block.
        if (keptBlock != nullptr)
            std::memcpy(keptBlock, source.extraBlock, kLightExtraBlockSize);
        destination.extraBlock = keptBlock;
    }
}

void DestroyLightSharedSettings(LightSharedSettings& settings)
{
    ClearLightCommandBuffers(settings);
    ReleaseGIFalloff(settings.giFalloff);
    FreeExtraBlock(settings);
}

// Relaxed order is enough, because the caller must already hold a reference and nothing is
// published by the increment.
void RetainLightSharedSettings(LightSharedSettings& settings) { settings.refCount.fetch_add(1, std::memory_order_relaxed); }

void ReleaseLightSharedSettings(LightSharedSettings* settings)
{
    if (settings == nullptr)
        return;
    // `fetch_sub` returns the count before the decrement: with two holders the first release sees
    // 2 and leaves, the second sees 1 and goes on. The acquire-release order makes the other
    // holders' earlier accesses complete before the record is torn down.
    if (settings->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemLabelId label = settings->memoryLabel;
    DestroyLightSharedSettings(*settings);
    ORVAN_DELETE(settings, label);
}

void ClearLightCommandBuffers(LightSharedSettings& settings)
{
    for (dynamic_array<RenderingCommandBuffer*>& list : settings.commandBuffers)
    {
        for (RenderingCommandBuffer* buffer : list)
            ReleaseCommandBuffer(buffer);
        list.clear_dealloc();
    }
    for (dynamic_array<int32_t>& masks : settings.commandBufferMasks)
        masks.clear_dealloc();
}

// Events outside 0 to 5 and null buffers are ignored silently. The same buffer may be listed more
// than once; each entry holds its own reference.
void AddLightCommandBuffer(LightSharedSettings& settings, int event, RenderingCommandBuffer* buffer, int32_t passMask)
{
    if (event < 0 || event >= kLightEventCount || buffer == nullptr)
        return;
    RetainCommandBuffer(buffer);
    settings.commandBuffers[event].push_back(buffer);
    settings.commandBufferMasks[event].push_back(passMask);
}

// Brings the plain fields into range in place. Order matters: the type is clamped before the area
// light test, and the range before the shadow near plane that depends on it.
void ValidateLightSharedSettings(LightSharedSettings& settings)
{
    LightCookieInfo cookie;
    if (gCookieResolver(settings.cookie, cookie))
    {
        const bool isCube = cookie.dimension == kTexDimCUBE;
        // A point light needs a cube cookie and the other types need one that is not a cube; a
        // mismatch drops the cookie. An ID that does not resolve is kept.
        if ((settings.type == kLightPoint) != isCube)
            settings.cookie = 0;
        else if (settings.type == kLightSpot && cookie.width != cookie.height)
        {
            DebugStringToFile("Spotlight cookies must be square (width and height must be equal)", __FILE__, __LINE__, 1,
                settings.ownerInstanceID);
            settings.cookie = 0;
        }
    }

    settings.type = ClampSetting<int32_t>(settings.type, kLightSpot, kLightDisc);

    // The valid modes are 1, 2 and 4, so a plain clamp would let 3 through.
    if (settings.lightmapping != kLightmappingMixed && settings.lightmapping != kLightmappingBaked &&
        settings.lightmapping != kLightmappingRealtime)
        settings.lightmapping = kLightmappingRealtime;
    // Area lights are forced to baked whatever was stored. A stored type of 9, for example, has
    // just become disc (4) and ends up baked.
    if (IsAreaLightType(settings.type))
        settings.lightmapping = kLightmappingBaked;

    settings.range = std::max(settings.range, 0.0f);
    settings.intensity = std::max(settings.intensity, 0.0f);
    settings.areaSize.x = std::max(settings.areaSize.x, 0.0f);
    settings.areaSize.y = std::max(settings.areaSize.y, 0.0f);
    settings.cookieSize = std::max(settings.cookieSize, 0.0f);
    settings.bounceIntensity = std::max(settings.bounceIntensity, 0.0f);
    // Keeps the half angle between 0.5 and 89.5 degrees, so neither the sine nor the cosine that
    // the derived values divide by is zero.
    settings.spotAngle = ClampSetting(settings.spotAngle, 1.0f, 179.0f);

    LightShadowSettings& shadows = settings.shadows;
    shadows.bias = ClampSetting(shadows.bias, 0.0f, 10.0f);
    shadows.normalBias = ClampSetting(shadows.normalBias, 0.0f, 3.0f);
    shadows.strength = ClampSetting(shadows.strength, 0.0f, 1.0f);
    // The lower limit is 1% of the range, at most 0.1, and the upper limit is 10. With range 2 a
    // near plane of 0 becomes 0.02; with range 50 it becomes 0.1.
    shadows.nearPlane = std::max(std::min(settings.range * 0.01f, 0.1f), std::min(shadows.nearPlane, 10.0f));
}

float UpdateLightDerivedValues(LightSharedSettings& settings, bool useLinearIntensity)
{
    const ColorRGBAf& c = settings.color;
    const float intensity = settings.intensity;
    // The branches differ in where intensity enters. For a channel of 0.5 and intensity 2, the
    // linear branch converts 0.5 and then doubles the result, while the other converts 1.0. Colour
    // temperature counts only in the linear branch.
    if (useLinearIntensity)
    {
        const ColorRGBAf temperature = settings.useColorTemperature ? ColorTemperatureToRGB(settings.colorTemperature) : ColorRGBAf(1, 1, 1, 1);
        settings.finalColor = ColorRGBAf(GammaToLinearSpace(c.r) * temperature.r * intensity, GammaToLinearSpace(c.g) * temperature.g * intensity,
            GammaToLinearSpace(c.b) * temperature.b * intensity, temperature.a * c.a * intensity);
    }
    else
    {
        settings.finalColor = ColorRGBAf(GammaToLinearSpace(c.r * intensity), GammaToLinearSpace(c.g * intensity),
            GammaToLinearSpace(c.b * intensity), c.a * intensity);
    }

    // Half the spot angle in radians: 30 degrees gives 15 degrees, about 0.2618.
    const float halfAngle = settings.spotAngle * 0.5f / 360.0f * 2.0f * 3.14159265358979f;
    settings.spotCotangent = std::cos(halfAngle) / std::sin(halfAngle);
    settings.spotInvCosine = 1.0f / std::cos(halfAngle);

    PrecalcLightDescription(settings, settings.description);

    // Below the threshold intensity the area light reaches nothing: max(0, ...) keeps the root real.
    const float reach = std::max(0.0f, settings.intensity / 0.005f - 1.0f);
    // Intensity 4 on a 2 by 1 area gives sqrt(799) * 2 * 0.5, about 28.27. It is computed for
    // every type; `GetEffectiveRange` decides whether it is used.
    settings.areaRange = std::sqrt(reach) * std::max(settings.areaSize.x, settings.areaSize.y) * 0.5f;
    return settings.areaRange;
}

void UpdateLightTransformFromMatrix(LightSharedSettings& settings, const Matrix4x4f& localToWorldNoScale)
{
    settings.lightToWorld = localToWorldNoScale;
    // A matrix that cannot be inverted leaves the identity as the inverse, so the two matrices are
    // then no longer a pair.
    if (!localToWorldNoScale.InvertAffine(settings.worldToLight))
        settings.worldToLight.SetIdentity();
}

void UpdateLightTransform(LightSharedSettings& settings, Transform& transform)
{
    settings.lightToWorld = transform.GetLocalToWorldMatrixNoScale();
    settings.worldToLight = transform.GetWorldToLocalMatrixNoScale();
}

void UpdateCookieBinding(LightSharedSettings& settings)
{
    LightCookieInfo cookie;
    if (!gCookieResolver(settings.cookie, cookie))
    {
        settings.cookieTexture = LightTextureBinding();
        return;
    }
    settings.cookieTexture.texture = cookie.texture;
    settings.cookieTexture.dimension = cookie.dimension;
    // A size of zero or less counts as 1 to avoid dividing by zero. A 256 by 128 cookie gives
    // (1/256, 1/128, 256, 128).
    const float w = cookie.width > 0 ? float(cookie.width) : 1.0f;
    const float h = cookie.height > 0 ? float(cookie.height) : 1.0f;
    settings.cookieTexture.texelSize = Vector4f(1.0f / w, 1.0f / h, w, h);
    settings.cookieTexture.hdrDecode = Vector4f(1, 1, 0, 0);
}
