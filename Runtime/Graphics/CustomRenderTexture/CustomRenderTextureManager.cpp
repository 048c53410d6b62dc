/*
 * Runs the per-frame work of custom render textures, from queued requests to draw calls on a
 * CustomRenderTextureDrawTarget. Add and the request methods only fill lists; Update then prepares
 * each texture, initialises, runs requested updates, runs realtime updates and empties the request
 * lists. Both update lists are put in dependency order by Sorted. The lists hold plain pointers
 * that the manager does not own, so a texture must be passed to Remove before its state is freed.
 */
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureManager.h"

#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace orvan::crt
{
namespace
{
const char* const kDependencyCycleText =
    "Custom render textures read one another in a cycle; those in the cycle are updated in list order.";

// Takes out every repeat, which matters for update requests, where one texture may be queued
// several times.
void EraseAll(std::vector<CustomRenderTextureState*>& list, const CustomRenderTextureState* texture)
{
    list.erase(std::remove(list.begin(), list.end(), texture), list.end());
}

bool Contains(const std::vector<CustomRenderTextureState*>& list, const CustomRenderTextureState* texture)
{
    return std::find(list.begin(), list.end(), texture) != list.end();
}

// x flags pixel-space zones, y is the target's position in the depth and z flags a volume. Slice 3
// of 8 gives y = 0.375; with a depth of 1, cube face 4 gives 4. The depth is raised to at least 1
// to avoid dividing by zero.
Vector4f ParametersFor(const CustomRenderTextureState& texture, int32_t targetIndex)
{
    const bool volume = texture.shape == TextureShape::k3D;
    const float depth = float(std::max(texture.size.depth, 1));
    return Vector4f(texture.zoneSpace == ZoneSpace::kPixel ? 1.0f : 0.0f, float(targetIndex) / depth, volume ? 1.0f : 0.0f, 0.0f);
}

Vector4f InfoFor(const CustomRenderTextureState& texture, int32_t targetIndex)
{
    return Vector4f(float(texture.size.width), float(texture.size.height), float(texture.size.depth), float(targetIndex));
}

UpdateTargetInput TargetInputFor(const CustomRenderTextureState& texture)
{
    UpdateTargetInput input;
    input.shape = texture.shape;
    input.faceMask = texture.faceMask;
    input.volumeDepth = texture.size.depth;
    input.pixelSpace = texture.zoneSpace == ZoneSpace::kPixel;
    input.hasZones = !texture.zones.empty();
    if (input.hasZones)
    {
        // The zones are reduced to one z range that encloses them all, gaps included: zones
        // spanning 0.4 to 0.6 and 0.7 to 0.9 give 0.4 to 0.9. The first zone seeds the range, so
        // the list must not be empty here.
        float low = texture.zones.front().center.z - texture.zones.front().size.z * 0.5f;
        float high = low + texture.zones.front().size.z;
        for (const CustomRenderTextureUpdateZone& zone : texture.zones)
        {
            const float zoneLow = zone.center.z - zone.size.z * 0.5f;
            low = std::min(low, zoneLow);
            high = std::max(high, zoneLow + zone.size.z);
        }
        input.zoneMinZ = low;
        input.zoneMaxZ = high;
    }
    return input;
}
} // namespace

// A texture named "Glow" gets "Glow_2".
core::string SecondTextureName(const core::string& textureName) { return FormatString("%s_2", textureName.c_str()); }

void CustomRenderTextureManager::Add(CustomRenderTextureState* texture)
{
    if (texture == nullptr || Contains(m_Textures, texture))
        return;
    m_Textures.push_back(texture);
    // Realtime textures go on the standing lists and need no request; the others are queued once
    // for the next Update.
    if (texture->initializationMode == UpdateMode::kRealtime)
        m_RealtimeInitializations.push_back(texture);
    else
        RequestInitialization(texture);
    if (texture->updateMode == UpdateMode::kRealtime)
    {
        m_RealtimeUpdates.push_back(texture);
        m_SortNeeded = true;
    }
    else
        RequestUpdate(texture, 1);
}

void CustomRenderTextureManager::Remove(CustomRenderTextureState* texture)
{
    EraseAll(m_Textures, texture);
    EraseAll(m_InitializationRequests, texture);
    EraseAll(m_RealtimeInitializations, texture);
    EraseAll(m_RealtimeUpdates, texture);
    EraseAll(m_UpdateRequests, texture);
}

// Repeats are kept on purpose, as each entry is one more update. A count of zero or less adds
// nothing.
void CustomRenderTextureManager::RequestUpdate(CustomRenderTextureState* texture, int32_t count)
{
    if (texture == nullptr || texture->updateMode == UpdateMode::kRealtime)
        return;
    for (int32_t i = 0; i < count; ++i)
        m_UpdateRequests.push_back(texture);
}

void CustomRenderTextureManager::RequestInitialization(CustomRenderTextureState* texture)
{
    if (texture == nullptr || texture->initializationMode == UpdateMode::kRealtime || Contains(m_InitializationRequests, texture))
        return;
    m_InitializationRequests.push_back(texture);
}

void CustomRenderTextureManager::ModesChanged(CustomRenderTextureState* texture)
{
    if (texture == nullptr || !Contains(m_Textures, texture))
        return;
    // Erasing first keeps a texture from being listed twice when its mode was realtime already.
    // Requests queued earlier stay queued, and leaving realtime mode queues no new one.
    EraseAll(m_RealtimeInitializations, texture);
    EraseAll(m_RealtimeUpdates, texture);
    if (texture->initializationMode == UpdateMode::kRealtime)
        m_RealtimeInitializations.push_back(texture);
    if (texture->updateMode == UpdateMode::kRealtime)
    {
        m_RealtimeUpdates.push_back(texture);
        m_SortNeeded = true;
    }
}

void CustomRenderTextureManager::SetDependencies(TextureDependencies dependencies)
{
    m_Dependencies = std::move(dependencies);
    m_SortNeeded = true;
}

// Sorts by instance ID, then maps the IDs back to textures by searching the list for each one,
// which costs quadratic time in the list's length.
std::vector<CustomRenderTextureState*> CustomRenderTextureManager::Sorted(const std::vector<CustomRenderTextureState*>& list)
{
    std::vector<int32_t> ids;
    ids.reserve(list.size());
    for (const CustomRenderTextureState* texture : list)
        ids.push_back(texture->instanceID);
    const UpdateOrder order = OrderByDependencies(ids, m_Dependencies);
    // A cycle is reported once in the manager's lifetime, since a sort can happen on many frames.
    if (order.hadCycle && !m_CycleReported)
    {
        m_CycleReported = true;
        ErrorString(kDependencyCycleText);
    }
    // Repeats of one ID stand for the same texture, so any entry with that ID will do.
    std::vector<CustomRenderTextureState*> sorted;
    sorted.reserve(list.size());
    for (int32_t id : order.order)
        for (CustomRenderTextureState* texture : list)
            if (texture->instanceID == id)
            {
                sorted.push_back(texture);
                break;
            }
    return sorted;
}

void CustomRenderTextureManager::OnGraphicsInitialized(CustomRenderTextureDrawTarget& target)
{
    // The arrays are zeroed at the full batch length, while later draws may set fewer entries.
    const std::vector<Vector4f> zeroVectors(kZonesPerBatch, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    const std::vector<float> zeroFloats(kZonesPerBatch, 0.0f);
    for (CustomRenderTextureState* texture : m_Textures)
    {
        target.SetMaterialVectorArray(*texture, kZoneCentersName, zeroVectors.data(), kZonesPerBatch);
        target.SetMaterialVectorArray(*texture, kZoneSizesAndRotationsName, zeroVectors.data(), kZonesPerBatch);
        target.SetMaterialFloatArray(*texture, kZonePrimitiveIdsName, zeroFloats.data(), kZonesPerBatch);
        // Both requests ignore realtime textures, which the next Update handles from their own
        // lists.
        RequestInitialization(texture);
        RequestUpdate(texture, 1);
    }
}

void CustomRenderTextureManager::Update(CustomRenderTextureDrawTarget& target, int32_t frame, float deltaTime, bool force)
{
    // A forced call within the same frame runs everything again, including adding deltaTime to
    // each texture's timer.
    if (frame == m_LastFrame && !force)
        return;
    m_LastFrame = frame;

    // All textures are prepared before any draw, so one that reads another finds it created
    // already.
    for (CustomRenderTextureState* texture : m_Textures)
        PrepareTexture(target, *texture, deltaTime);

    for (CustomRenderTextureState* texture : m_InitializationRequests)
        Initialize(target, *texture);
    for (CustomRenderTextureState* texture : m_RealtimeInitializations)
        Initialize(target, *texture);

    // Dependency order holds within each list, not between them: requested updates all run before
    // the realtime ones.
    for (CustomRenderTextureState* texture : Sorted(m_UpdateRequests))
        UpdateTexture(target, *texture);
    // The sorted realtime list is kept, so it is sorted again only after a texture joins it or the
    // dependencies change.
    if (m_SortNeeded)
        m_RealtimeUpdates = Sorted(m_RealtimeUpdates);
    for (CustomRenderTextureState* texture : m_RealtimeUpdates)
        UpdateTexture(target, *texture);

    m_UpdateRequests.clear();
    m_InitializationRequests.clear();
    m_SortNeeded = false;
}

void CustomRenderTextureManager::PrepareTexture(CustomRenderTextureDrawTarget& target, CustomRenderTextureState& texture, float deltaTime)
{
    texture.accumulatedTime += deltaTime;
    target.PrepareTextures(texture);
    // Zone arrays are rebuilt only when flagged, so code that changes the zones, their space,
    // wrapping, size or pass must set zonesDirty for the draws to follow.
    if (texture.zonesDirty)
    {
        RebuildZones(texture.arrays, texture.zones, texture.zoneSpace, texture.wrapZones, texture.size, texture.updatePass);
        texture.zonesDirty = false;
    }
}

void CustomRenderTextureManager::Initialize(CustomRenderTextureDrawTarget& target, CustomRenderTextureState& texture)
{
    const std::vector<int32_t> targets = InitializationTargets(texture.shape, texture.size.depth);
    // With the texture-and-colour source and no texture, a plain clear to the colour is enough;
    // the other cases need a full-screen draw.
    const auto draw = [&](int32_t index) {
        if (texture.initializationSource == InitializationSource::kMaterial)
            target.BlitInitialization(texture, ParametersFor(texture, index), InfoFor(texture, index));
        else if (!texture.hasInitializationTexture)
            target.ClearColor(texture.initializationColor);
        else
            target.BlitInitialization(texture, ParametersFor(texture, index), InfoFor(texture, index));
    };
    for (int32_t index : targets)
    {
        // With double buffering both textures get the same contents, because the first update
        // copies the second over the first before it draws.
        target.SetActive(texture, texture.doubleBuffered, index);
        draw(index);
        if (texture.doubleBuffered)
        {
            target.SetActive(texture, false, index);
            draw(index);
        }
    }
    if (!targets.empty())
        target.RestorePreviousTarget();
}

void CustomRenderTextureManager::UpdateTexture(CustomRenderTextureDrawTarget& target, CustomRenderTextureState& texture)
{
    // A realtime texture waits until its period has passed. With a period of 0.5 and steps of 0.2
    // it updates at 0.6, and the timer restarts from zero, dropping the extra 0.1. A period of
    // zero updates on every run.
    if (texture.updateMode == UpdateMode::kRealtime && texture.accumulatedTime < texture.updatePeriod)
        return;
    texture.accumulatedTime = 0.0f;
    // The last result lies in the second texture. Copying it into the first lets the shader read
    // it there while the new draws go to the second.
    if (texture.doubleBuffered)
        target.CopySecondIntoTexture(texture);

    const std::vector<int32_t> targets = UpdateTargets(TargetInputFor(texture));
    for (int32_t index : targets)
    {
        target.SetActive(texture, texture.doubleBuffered, index);
        DrawUpdate(target, texture, index);
    }
    // Counts the update even when there was no target or no material to draw with.
    ++texture.updateCount;
    if (!targets.empty())
        target.RestorePreviousTarget();
}

void CustomRenderTextureManager::DrawUpdate(CustomRenderTextureDrawTarget& target, CustomRenderTextureState& texture, int32_t targetIndex)
{
    // The target has been made active by now, but without a material its contents are left as they
    // were.
    if (!texture.hasUpdateMaterial)
        return;
    target.SetViewport(texture.size.width, texture.size.height);
    target.SetMaterialVector(texture, kInfoName, InfoFor(texture, targetIndex));
    target.SetMaterialVector(texture, kParametersName, ParametersFor(texture, targetIndex));
    const bool self = texture.doubleBuffered;
    // All three properties are set each time, so those of other shapes are cleared rather than
    // left holding an earlier texture.
    target.SetSelfTexture(texture, kSelfTexture2DName, self && texture.shape == TextureShape::k2D);
    target.SetSelfTexture(texture, kSelfTexture3DName, self && texture.shape == TextureShape::k3D);
    target.SetSelfTexture(texture, kSelfTextureCubeName, self && texture.shape == TextureShape::kCube);
    target.SetDepthState();

    const ZoneArrays& arrays = texture.arrays;
    // Start of the current batch in the zone arrays, which lie end to end: after a batch of 16,
    // the next starts at 16. Only the centres' length is checked below, so the three arrays must
    // be equally long.
    uint32_t first = 0;
    for (size_t b = 0; b < arrays.batches.size(); ++b)
    {
        const ZoneBatch& batch = arrays.batches[b];
        // A swap lets this batch read what earlier batches drew. The first batch needs none, since
        // UpdateTexture copied before drawing.
        if (b > 0 && batch.swap && texture.doubleBuffered)
            target.CopySecondIntoTexture(texture);
        const uint32_t count = uint32_t(batch.count);
        if (first + count > arrays.centers.size())
            break; // arrays and batches out of step: draw nothing past the zones that exist
        target.SetMaterialVectorArray(texture, kZoneCentersName, arrays.centers.data() + first, count);
        target.SetMaterialVectorArray(texture, kZoneSizesAndRotationsName, arrays.sizesAndRotations.data() + first, count);
        target.SetMaterialFloatArray(texture, kZonePrimitiveIdsName, arrays.primitiveIds.data() + first, count);
        // A pass of -1 means the texture's own update pass.
        target.ApplyPass(texture, batch.pass == -1 ? texture.updatePass : batch.pass);
        // No vertex buffer is bound to the draw; the vertex count alone tells how many zones are
        // drawn.
        target.DrawNullGeometryTriangles(count * kVerticesPerZone);
        first += count;
    }
}
} // namespace orvan::crt
