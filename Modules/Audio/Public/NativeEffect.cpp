/*
 * Turns the effect definitions of registered native plug-ins into units of the audio kit. A
 * refresh asks each plug-in for its definitions and keeps one handle per name; the handle's record
 * holds a kit description whose callbacks are the Bridge functions. Creating an instance attaches
 * a NativeEffectState to the unit as user data, and each bridge call fetches that state and
 * forwards to the plug-in's own callback. The handle and its instances share the record by
 * reference count, so a handle can go while its units still run. Looking up definitions refreshes
 * the list and may delete handles.
 */
#include "Modules/Audio/Public/NativeEffect.h"

#include <algorithm>
#include <cstring>

#include "Modules/Audio/Public/AudioEffectHostState.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
using audiokit::DSPState;
using audiokit::Result;

AudioEffectHostState gHostState;

// Built on first use, so a plug-in can register during static initialization, whatever the order
// of the source files.
dynamic_array<NativeAudioPluginGetDefinitions>& Plugins()
{
    static dynamic_array<NativeAudioPluginGetDefinitions> plugins(kMemAudio);
    return plugins;
}

// Drops one reference: a handle with two live instances counts 3, and the record goes with the
// last of them. The description texts are freed by hand because the record holds them as raw
// pointers.
void ReleaseRecord(NativeEffectKitRecord* record)
{
    if (record == nullptr || --record->referenceCount > 0)
        return;
    for (char* text : record->descriptionTexts)
        ORVAN_FREE(kMemAudio, text);
    ORVAN_DELETE(record, kMemAudio);
}

// Copies the host's values into the state before the plug-in sees it. The loads are relaxed, so
// each value is whole, but they may stem from different host updates.
void RefreshFromHost(NativeEffectState& state)
{
    const AudioEffectHostState& host = *state.hostState;
    const uint32_t hostFlags = host.flags.load(std::memory_order_relaxed);
    // Only the updated and paused bits come from the host; the others, such as the side-chain bit
    // set at creation, are kept.
    state.flags = (state.flags & ~(kNativeEffectStateUpdated | kNativeEffectStatePaused)) |
                  (hostFlags & (kNativeEffectStateUpdated | kNativeEffectStatePaused));
    state.currentDSPTick = host.dspTick.load(std::memory_order_relaxed);
    state.sampleRate = static_cast<uint32_t>(host.sampleRate.load(std::memory_order_relaxed));
    state.dspBufferSize = static_cast<uint32_t>(host.dspBufferSize.load(std::memory_order_relaxed));
}

// The instance state behind a kit unit, or the kit's code for why there is none.
Result StateOf(DSPState* kitState, NativeEffectState*& state)
{
    void* userData = nullptr;
    if (Result r = kitState->instance->getUserData(&userData))
        return r;
    state = static_cast<NativeEffectState*>(userData);
    // User data is null once BridgeRelease has run, so a later callback gets an error instead of a
    // freed state.
    return state != nullptr ? audiokit::OK : audiokit::ERR_INVALID_HANDLE;
}

// Plug-in callbacks return 0 for success; any other code becomes ERR_UNSUPPORTED. The bridges pass
// 0 for a callback the plug-in does not provide, so a missing one counts as success.
Result FromCallback(int result)
{
    return result == 0 ? audiokit::OK : audiokit::ERR_UNSUPPORTED;
}

const NativeEffectDefinition& DefinitionOf(const NativeEffectState& state)
{
    return state.record->definition;
}

// Runs inside createDSP, before state->unit is set, so the plug-in's create callback finds no unit
// there. On failure the state is not freed here; CreateNativeEffectInstance does that.
Result BridgeCreate(DSPState* kitState)
{
    NativeEffectState* state = nullptr;
    if (Result r = StateOf(kitState, state))
        return r;
    // Done first, so the create callback can already read the sample rate and buffer size.
    RefreshFromHost(*state);
    if (DefinitionOf(*state).flags & kNativeEffectSpatializer)
    {
        auto* block = static_cast<float*>(ORVAN_MALLOC_ALIGNED(kMemAudio, kNativeEffectSpatialDataSize, 8));
        std::memset(block, 0, kNativeEffectSpatialDataSize);
        // Sets both 4x4 matrices to identity: 0, 5, 10 and 15 are the diagonal of the first, and
        // the same indices plus 16 that of the second.
        for (int i : {0, 5, 10, 15, 16, 21, 26, 31})
            block[i] = 1.0f;
        state->spatialData = block;
        // Tells FreeState to free this block; a block shared by the manager leaves the flag false.
        state->ownsSpatialData = true;
    }
    const int result = DefinitionOf(*state).create ? DefinitionOf(*state).create(state) : 0;
    kitState->pluginData = state;
    return FromCallback(result);
}

// The plug-in's release callback must have run before this, as it may still read the spatial block
// and the definition.
void FreeState(NativeEffectState* state)
{
    if (state->ownsSpatialData)
        ORVAN_FREE(kMemAudio, state->spatialData);
    ReleaseRecord(state->record);
    ORVAN_FREE(kMemAudio, state);
}

Result BridgeRelease(DSPState* kitState)
{
    NativeEffectState* state = nullptr;
    if (Result r = StateOf(kitState, state))
        return r;
    // Cleared before the state is freed, so no later callback can reach it. The state is freed
    // even if the plug-in's release reports an error.
    kitState->instance->setUserData(nullptr);
    const int result = DefinitionOf(*state).release ? DefinitionOf(*state).release(state) : 0;
    FreeState(state);
    return FromCallback(result);
}

Result BridgeReset(DSPState* kitState)
{
    NativeEffectState* state = nullptr;
    if (Result r = StateOf(kitState, state))
        return r;
    return FromCallback(DefinitionOf(*state).reset ? DefinitionOf(*state).reset(state) : 0);
}

// Clears length samples for each input channel: 1024 samples and 2 channels make 2048 floats. A
// negative channel count clears nothing.
void ClearSideChain(const NativeEffectState& state, unsigned int length, int inChannels)
{
    std::memset(state.sideChainBuffer, 0, sizeof(float) * length * static_cast<size_t>(std::max(inChannels, 0)));
}

Result BridgeRead(DSPState* kitState, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    NativeEffectState* state = nullptr;
    if (Result r = StateOf(kitState, state))
        return r;
    RefreshFromHost(*state);
    const bool sideChain = state->sideChainBuffer != nullptr && (state->flags & kNativeEffectStateSideChainTarget);
    // After skipped blocks the buffer holds samples of a block long gone: clear it first; otherwise
    // clear it after processing, so senders fill it again for the next block.
    const bool stale = sideChain && state->currentDSPTick - state->previousDSPTick > length;
    // With a length of 1024 and a previous tick of 4096, tick 5120 is the next block and not
    // stale, while tick 6144 is 2048 ahead and means a block was skipped.
    if (stale)
        ClearSideChain(*state, length, inChannels);
    const int result = DefinitionOf(*state).process
                           ? DefinitionOf(*state).process(state, in, out, length, inChannels, outChannels)
                           : 0;
    if (sideChain && !stale)
        ClearSideChain(*state, length, inChannels);
    // Recorded even if processing failed or there is no side chain, so the next gap is measured
    // from this block.
    state->previousDSPTick = state->currentDSPTick;
    return FromCallback(result);
}

Result BridgeSetPosition(DSPState* kitState, unsigned int position)
{
    NativeEffectState* state = nullptr;
    if (Result r = StateOf(kitState, state))
        return r;
    return FromCallback(DefinitionOf(*state).setPosition ? DefinitionOf(*state).setPosition(state, position) : 0);
}

// The index is passed on as it comes; checking its range is up to the plug-in.
Result BridgeSetParameter(DSPState* kitState, int index, float value)
{
    NativeEffectState* state = nullptr;
    if (Result r = StateOf(kitState, state))
        return r;
    return FromCallback(DefinitionOf(*state).setFloatParameter ? DefinitionOf(*state).setFloatParameter(state, index, value)
                                                               : 0);
}

Result BridgeGetParameter(DSPState* kitState, int index, float* value, char* valueText)
{
    NativeEffectState* state = nullptr;
    if (Result r = StateOf(kitState, state))
        return r;
    return FromCallback(DefinitionOf(*state).getFloatParameter
                            ? DefinitionOf(*state).getFloatParameter(state, index, value, valueText)
                            : 0);
}

// Null text becomes an empty string, so the kit gets a valid pointer. The copy belongs to the
// record and does not depend on the plug-in's memory.
char* CopyText(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    auto* copy = static_cast<char*>(ORVAN_MALLOC(kMemAudio, length + 1));
    if (length > 0)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}
}

AudioEffectHostState& GetAudioEffectHostState()
{
    return gHostState;
}

// Fills the handle with one reference to a new record, or leaves it invalid. The handle's record
// must be null or live on entry, because Reset releases it.
void NativeEffectHandle::Create(NativeEffectHandle& handle, const NativeEffectDefinition& definition)
{
    Reset(handle);
    // A definition of another layout would be misread field by field: it stays unusable.
    if (definition.structSize != sizeof(NativeEffectDefinition) || definition.paramStructSize != sizeof(NativeEffectParameter))
        return;
    auto* record = ORVAN_NEW(NativeEffectKitRecord, kMemAudio);
    record->definition = definition;
    // A plug-in may fill the whole array without a terminator, and the name is later read as a C
    // string.
    record->definition.name[sizeof(record->definition.name) - 1] = '\0';
    // The parameters are copied, so the record does not rely on the plug-in's array. A count
    // without an array is set to 0, which keeps the count and the copy in agreement.
    if (definition.numParameters > 0 && definition.parameters != nullptr)
        record->parameters.assign(definition.parameters, definition.parameters + definition.numParameters);
    else
        record->definition.numParameters = 0;
    record->definition.parameters = record->parameters.data();

    audiokit::DSPDescription& description = record->description;
    std::memset(&description, 0, sizeof(description));
    std::memcpy(description.name, record->definition.name, sizeof(description.name));
    description.create = &BridgeCreate;
    description.release = &BridgeRelease;
    description.reset = &BridgeReset;
    description.read = &BridgeRead;
    description.setPosition = &BridgeSetPosition;
    description.setParameter = &BridgeSetParameter;
    description.getParameter = &BridgeGetParameter;
    for (const NativeEffectParameter& parameter : record->parameters)
    {
        audiokit::DSPParameterDesc kit{};
        kit.min = parameter.min;
        kit.max = parameter.max;
        kit.defaultValue = parameter.defaultValue;
        std::memcpy(kit.name, parameter.name, sizeof(kit.name));
        kit.name[sizeof(kit.name) - 1] = '\0';
        std::memcpy(kit.label, parameter.unit, sizeof(kit.label));
        kit.label[sizeof(kit.label) - 1] = '\0';
        record->descriptionTexts.push_back(CopyText(parameter.description));
        kit.description = record->descriptionTexts.back();
        record->kitParameters.push_back(kit);
    }
    description.numParameters = static_cast<int>(record->kitParameters.size());
    // Taken after the loop, because push_back may move the array while it grows.
    description.paramDesc = record->kitParameters.empty() ? nullptr : record->kitParameters.data();
    record->referenceCount = 1;
    handle.record = record;
    handle.invalid = 0;
    handle.kitType = 0;
}

// Gives up only the handle's own reference; live units keep the record until they are released.
void NativeEffectHandle::Reset(NativeEffectHandle& handle)
{
    ReleaseRecord(handle.record);
    handle.record = nullptr;
    handle.invalid = 1;
}

// Returns a new unit, or null on failure. outSpatialData is written only if the instance has a
// spatial block, so callers set it to null beforehand.
audiokit::DSP* CreateNativeEffectInstance(const NativeEffectHandle& handle, audiokit::System* system, void* effectData,
                                          float* sideChainBuffer, void* creatorData, void** outSpatialData)
{
    if (system == nullptr)
        return nullptr;
    audiokit::DSP* unit = nullptr;
    if (handle.kitType != 0)
    {
        // The kit's own unit of that type stands in for a plug-in: no state, no bridge.
        if (system->createDSPByType(static_cast<audiokit::DSPType>(handle.kitType), &unit) != audiokit::OK)
            return nullptr;
        return unit;
    }
    if (handle.record == nullptr)
        return nullptr;
    NativeEffectKitRecord& record = *handle.record;
    auto* state = static_cast<NativeEffectState*>(ORVAN_MALLOC_ALIGNED(kMemAudio, sizeof(NativeEffectState), 8));
    // Fields not set below must read as null or zero, spatialData and ownsSpatialData among them.
    std::memset(state, 0, sizeof(NativeEffectState));
    state->structSize = 80;
    state->effectData = effectData;
    state->sideChainBuffer = sideChainBuffer;
    state->creatorData = creatorData;
    state->hostState = &gHostState;
    state->hostApiVersion = kNativeEffectHostApiVersion;
    state->record = &record;
    // Taken before createDSP, so that FreeState can give it back on the failure path as well.
    ++record.referenceCount;
    if (record.definition.flags & kNativeEffectSideChainTarget)
        state->flags |= kNativeEffectStateSideChainTarget;
    // The description is shared by all instances of the record, so it carries this state only
    // during the call. Two creations from one record must not overlap.
    record.description.userData = state;
    const Result r = system->createDSP(&record.description, &unit);
    record.description.userData = nullptr;
    if (r != audiokit::OK || unit == nullptr)
    {
        // A failing create callback leaves nothing behind in the kit; the state is still ours.
        FreeState(state);
        return nullptr;
    }
    state->unit = unit;
    // Runs after creation, so an effect using the shared block does not see it in its create
    // callback. ownsSpatialData stays false, and FreeState leaves the block alone.
    if (state->spatialData == nullptr && (record.definition.flags & kNativeEffectUseSharedSpatialData))
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            state->spatialData = manager->GetSharedSpatialData();
    }
    if (outSpatialData != nullptr && state->spatialData != nullptr)
        *outSpatialData = state->spatialData;
    return unit;
}

// Null and repeated registrations are ignored. The effects appear at the next refresh of the list.
void RegisterNativeAudioPlugin(NativeAudioPluginGetDefinitions plugin)
{
    auto& plugins = Plugins();
    if (plugin != nullptr && std::find(plugins.begin(), plugins.end(), plugin) == plugins.end())
        plugins.push_back(plugin);
}

// Handles of the plug-in stay listed until the next refresh finds them unseen.
void UnregisterNativeAudioPlugin(NativeAudioPluginGetDefinitions plugin)
{
    auto& plugins = Plugins();
    auto kept = std::remove(plugins.begin(), plugins.end(), plugin);
    plugins.resize_uninitialized(static_cast<size_t>(kept - plugins.begin()));
}

// Marks the handles that the plug-ins still report, adds new ones, then deletes the unmarked.
void RefreshNativeEffectList(dynamic_array<NativeEffectHandle*>& list)
{
    if (list.capacity() < 1024)
        list.reserve(1024);
    // Handles for kit types come from no plug-in, so they start as seen and survive the sweep.
    for (NativeEffectHandle* handle : list)
        handle->seen = handle->kitType != 0;
    for (NativeAudioPluginGetDefinitions plugin : Plugins())
    {
        NativeEffectDefinition** definitions = nullptr;
        const int count = plugin(&definitions);
        for (int i = 0; i < count && definitions != nullptr; ++i)
        {
            const NativeEffectDefinition* definition = definitions[i];
            if (definition == nullptr)
                continue;
            // Matching is by name alone: a listed effect keeps its old record even if the plug-in
            // now reports other contents, and of two effects with one name the first is kept.
            auto listed = std::find_if(list.begin(), list.end(), [&](const NativeEffectHandle* h) {
                return h->record != nullptr && std::strncmp(h->record->definition.name, definition->name,
                                                            sizeof(definition->name)) == 0;
            });
            if (listed != list.end())
            {
                (*listed)->seen = 1;
                continue;
            }
            auto* handle = ORVAN_NEW(NativeEffectHandle, kMemAudio);
            NativeEffectHandle::Create(*handle, *definition);
            if (handle->invalid)
            {
                NativeEffectHandle::Reset(*handle);
                ORVAN_DELETE(handle, kMemAudio);
                continue;
            }
            handle->seen = 1;
            list.push_back(handle);
        }
    }
    for (size_t i = 0; i < list.size();)
    {
        if (list[i]->seen)
        {
            ++i;
            continue;
        }
        NativeEffectHandle::Reset(*list[i]);
        ORVAN_DELETE(list[i], kMemAudio);
        // The last handle fills the gap, so i stays put to check it next: with three handles and
        // the first unseen, the third moves to slot 0. List order is not kept.
        list[i] = list.back();
        list.pop_back();
    }
}

// Refreshes the list before returning it, so the array and its handles hold only until the next
// call. Without a manager, audio or kit system the result is null and the count 0.
NativeEffectHandle* const* GetNativeEffectDefinitions(int* count)
{
    if (count != nullptr)
        *count = 0;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return nullptr;
    dynamic_array<NativeEffectHandle*>& list = manager->GetNativeEffectList();
    RefreshNativeEffectList(list);
    if (count != nullptr)
        *count = static_cast<int>(list.size());
    return list.data();
}

NativeEffectHandle* FindNativeEffectDefinitionByName(const char* name)
{
    int count = 0;
    NativeEffectHandle* const* handles = GetNativeEffectDefinitions(&count);
    // A null name finds nothing, though the list has been refreshed by then.
    for (int i = 0; i < count && name != nullptr; ++i)
    {
        if (handles[i]->record != nullptr &&
            std::strncmp(handles[i]->record->definition.name, name, sizeof(handles[i]->record->definition.name)) == 0)
            return handles[i];
    }
    return nullptr;
}

// Appends each definition that has at least one bit of the mask, so a mask of 0 collects none.
// Kit-type handles without a record are skipped.
void CollectNativeEffectDefinitions(dynamic_array<NativeEffectHandle*>& out, uint64_t flagMask)
{
    int count = 0;
    NativeEffectHandle* const* handles = GetNativeEffectDefinitions(&count);
    for (int i = 0; i < count; ++i)
    {
        if (handles[i]->record != nullptr && (handles[i]->record->definition.flags & flagMask) != 0)
            out.push_back(handles[i]);
    }
}
