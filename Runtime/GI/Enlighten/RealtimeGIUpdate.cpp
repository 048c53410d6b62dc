// The per-frame GI update and what it sends to the kit: lighting settings and the environment.
#include <cstring>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIElapsedTime.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Graphics/GlobalIlluminationQueries.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// The rebuild queue length seen by the previous frame, and how many frames deferred the rest.
int32_t g_PreviousRebuildQueueLength = 0;
// Counts frames that left rebuilds unfinished, shrinking queues included; it goes back to zero
// only when the rest is let through.
int32_t g_DeferralCount = 0;

size_t EnvironmentBytes(uint32_t resolution)
{
    // Resolution 32 gives 98304 bytes: the 24 floats per texel position that SetEnvironmentData
    // expects, at 4 bytes each.
    return size_t(resolution) * size_t(resolution) * 96u;
}
}

// Runs one frame of GI in a fixed order: albedo rebuilds, then environment, lights and settings,
// then queued albedo, then the kit's update, and last the textures and probes that came out of it.
// The inputs go first so that the update works with this frame's values.
void EnlightenRuntimeManager::UpdateRealtimeGI()
{
    if (!IsRealtimeGIActive() || updateManager == nullptr)
        return;
    if (NeedsUpdateManagerRecreate(*this))
        CreateUpdateManager(*this);
    if (suspended || updateManager == nullptr)
        return;
    // Outside synchronous mode a full queue skips the whole frame before the rebuild queue length
    // is recorded, so the next comparison uses the last frame that got this far.
    if (updateManager->IsUpdateQueueFull() && !synchronousMode)
        return;

    const RealtimeGIServices& services = GetRealtimeGIServices();
    const GISettings* settings = GetGISettings();
    const int32_t budget = settings != nullptr ? settings->m_FrameBudgetMilliseconds : 8;
    const int32_t length = int32_t(albedoRebuildQueue.size());
    const int32_t previous = g_PreviousRebuildQueueLength;
    g_PreviousRebuildQueueLength = length;

    const bool rebuilt = services.processAlbedoRebuildQueue == nullptr || services.processAlbedoRebuildQueue(*this, budget);
    if (!rebuilt)
    {
        // While rebuilds keep the queue shrinking they get the frame; after five deferred frames
        // of a queue that stopped shrinking, the rest runs anyway.
        ++g_DeferralCount;
        // A queue stuck at 10 with the count at 0 returns on four frames; on the fifth the count
        // reaches 5, and the frame goes on and starts counting again. A shrinking queue returns
        // whatever the count is.
        if (length < previous || g_DeferralCount < 5)
            return;
        g_DeferralCount = 0;
    }

    UpdateEnvironment();
    if (services.updateLights != nullptr)
        services.updateLights(*this);
    SyncLightingSettingsToUpdater(false);

    if (albedoApplyQueue.size() != 0)
    {
        // The clock starts afresh, so with a budget of 8 this loop may use 8 ms on top of what the
        // rebuilds took. Time is checked after each entry, so at least one is tried per frame.
        const uint64_t start = GetMonotonicTicks();
        for (;;)
        {
            if (albedoApplyQueue.size() == 0)
            {
                // The loop tells the kit once, when the queue has run empty; if the budget ends it
                // with entries left, the notice waits for the frame that finishes the queue.
                updateManager->NotifyInputsChanged();
                break;
            }
            const SystemGuid guid = albedoApplyQueue.Guids()[0];
            if (services.applyAlbedo != nullptr && services.applyAlbedo(*this, guid))
                albedoApplyQueue.Erase(guid);
            else
                ErrorString("Failed to issue albedo update.");
            if (GIElapsedMilliseconds(start) >= budget)
            {
                if (albedoApplyQueue.size() == 0)
                    updateManager->NotifyInputsChanged();
                break;
            }
        }
    }

    if (!synchronousMode)
        updateManager->RunUpdate();
    else
    {
        if (services.forceSystemUpdates != nullptr)
            services.forceSystemUpdates(*this);
        // Synchronous mode repeats the update until no system is forced any more; with no systems
        // a single pass runs.
        do
            updateManager->RunUpdate();
        while (!systemsByGuid.empty() && services.anySystemForced != nullptr && services.anySystemForced(*this));
    }

    bool texturesChanged = services.uploadDirtyAtlasTextures != nullptr && services.uploadDirtyAtlasTextures(*this);
    bool probesChanged = false;
    for (auto& entry : probeSetsByGuid)
    {
        const int32_t counter = services.probeSetUpdateCounter != nullptr ? services.probeSetUpdateCounter(entry.second.kitProbeSet) : 0;
        if (counter != entry.second.lastUpdateCounter)
            probesChanged = true;
        // Stored for each set even after a change was found; leaving the loop early would report
        // the remaining changes again next frame.
        entry.second.lastUpdateCounter = counter;
    }
    if (services.releaseUnusedAtlasTextures != nullptr)
        services.releaseUnusedAtlasTextures(*this);
    // No module of this build listens for GI output changes; probe changes go to the callbacks.
    (void)texturesChanged;
    if (probesChanged)
        GetGlobalCallbacks().lightProbesChanged.Invoke();
}

void EnlightenRuntimeManager::SyncLightingSettingsToUpdater(bool force)
{
    float bounceScale = 1.0f;
    float factor = 1.0f;
    float indirectScale = 1.0f;
    if (const GISettings* settings = GetGISettings())
    {
        bounceScale = settings->m_BounceScale;
        factor = settings->m_UpdaterFactor;
        indirectScale = settings->m_IndirectOutputScale;
    }
    if (updateManager == nullptr)
        return;
    Enlighten::UpdateManagerWorkerProperties& properties = updaterProperties;
    // The 2 is compared as well, so properties that do not hold it yet are sent even when the
    // three settings match.
    if (!force && properties.bounceScale == bounceScale && properties.indirectOutputScale == indirectScale && properties.settingsFactor == factor &&
        properties.maxPendingUpdates == 2)
        return;
    properties.inputThreshold = 0.2f;
    properties.bounceScale = bounceScale;
    properties.settingsFactor = factor;
    properties.indirectOutputScale = indirectScale;
    properties.maxPendingUpdates = 2;
    updateManager->SetWorkerProperties(properties);
    updateManager->RequestFullUpdate(-1);
}

Hash128 EnlightenRuntimeManager::ComputeEnvironmentHash() const
{
    const RealtimeGIServices& services = GetRealtimeGIServices();
    if (!IsRealtimeGIInUse() || services.hashEnvironment == nullptr)
        return Hash128();
    return services.hashEnvironment();
}

bool EnlightenRuntimeManager::EnsureEnvironmentBuffer()
{
    const size_t bytes = EnvironmentBytes(environmentResolution);
    if (environmentBuffer != nullptr && size_t(environmentBufferSize) == bytes)
        return true;
    // The old contents are not carried over, so the caller has to fill the buffer again. If the
    // allocation fails, pointer and size are both reset and the next call tries anew.
    if (environmentBuffer != nullptr)
        ORVAN_FREE(kMemGI, environmentBuffer);
    environmentBuffer = static_cast<float*>(::AllocateWithLabelAndOptions(bytes, 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    environmentBufferSize = environmentBuffer != nullptr ? int32_t(bytes) : 0;
    return environmentBuffer != nullptr;
}

void EnlightenRuntimeManager::UpdateEnvironment()
{
    const Hash128 hash = ComputeEnvironmentHash();
    // Without an update manager the new hash is not stored, so the change is still noticed once
    // there is one.
    if (hash == environmentHash || updateManager == nullptr)
        return;
    const RealtimeGIServices& services = GetRealtimeGIServices();
    if (hash != Hash128())
    {
        const bool filled = EnsureEnvironmentBuffer() && services.processSkybox != nullptr && services.processSkybox(environmentBuffer, environmentResolution);
        if (!filled || !updateManager->SetEnvironmentFaces(environmentGuid, int32_t(environmentResolution), environmentBuffer))
            updateManager->ClearEnvironment(environmentGuid);
    }
    else
        updateManager->ClearEnvironment(environmentGuid);
    updateManager->NotifyInputsChanged();
    // Stored even when filling or handing over failed, so the cleared state stays until the
    // environment changes instead of being retried each frame.
    environmentHash = hash;
}

bool EnlightenRuntimeManager::SetEnvironmentData(const float* values, size_t count)
{
    if (count == 0)
    {
        // With the hash forgotten, the next UpdateEnvironment builds the environment again if
        // there is one.
        environmentHash = Hash128();
        return true;
    }
    const size_t expected = size_t(environmentResolution) * size_t(environmentResolution) * 24u;
    if (values == nullptr || count != expected)
        return false;
    if (environmentBuffer == nullptr && !EnsureEnvironmentBuffer())
        return false;
    std::memcpy(environmentBuffer, values, count * sizeof(float));
    if (updateManager != nullptr)
    {
        updateManager->SetEnvironmentFaces(environmentGuid, int32_t(environmentResolution), environmentBuffer);
        updateManager->NotifyInputsChanged();
    }
    // Recorded as current, so the next UpdateEnvironment sees no change and leaves the given
    // values in place.
    environmentHash = ComputeEnvironmentHash();
    return true;
}
