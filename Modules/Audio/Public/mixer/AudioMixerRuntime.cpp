/*
 * Builds, updates and destroys the live form of one mixer from a constant description. Creation
 * makes the channel groups, shares out the side-chain buffers, builds the effect units, adds the
 * fader units and then the dry connections; each of these steps relies on the ones before it.
 * Every update blends the start values towards the target snapshot, lays the exposed overrides on
 * top and pushes only the values that differ from those last applied. The update also puts an idle
 * mixer to sleep and wakes it when channels play. Units hold pointers into the runtime's fader and
 * effect arrays, so they must be released before that memory is freed.
 */
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Modules/Audio/Public/AudioFastMath.h"
#include "Modules/Audio/Public/AudioHeapAllocator.h"
#include "Modules/Audio/Public/mixer/AudioMixerEffects.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr const char* kRuntimeSourcePath = "./Modules/Audio/Public/mixer/audiomixerruntime.cpp";
// Minus infinity marks an exposed parameter without an override. The applied values start from it
// too, so any finite value counts as changed in the first update.
constexpr float kNoOverride = -std::numeric_limits<float>::infinity();

// Failed kit calls go to the console only; the step goes on with what the call left.
bool KitCall(int result, int line)
{
    if (result == audiokit::OK)
        return true;
    // The parentheses around the function name keep a function-like macro called ErrorString, if
    // one is defined, from expanding here.
    printf_console("FMOD error in %s line %d: code=%s (%d)\n", kRuntimeSourcePath, line, (audiokit::ErrorString)(result), result);
    return false;
}
#define MIXER_KIT(call) KitCall((call), __LINE__)

// Returns zeroed memory without running constructors, and null for a count of zero. The code that
// fills the runtime counts on the zeros: fader flags, countdowns and unit pointers are not cleared
// again.
template<class T>
T* Allocate(audio::memory::HeapAllocator& allocator, size_t count)
{
    if (count == 0)
        return nullptr;
    auto* array = static_cast<T*>(allocator.Allocate(sizeof(T) * count, 16));
    std::memset(static_cast<void*>(array), 0, sizeof(T) * count);
    return array;
}

void PostInstantiationFailure(int kitType)
{
    ErrorString(FormatString("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to "
                             "support it.\n",
                             kitType)
                    .c_str());
}

void PostPluginNotFound(const char* name)
{
    ErrorString(FormatString("Audio effect %s could not be found. Check that the project contains the correct native audio plugin "
                             "libraries and that the importer settings are set up correctly.",
                             name != nullptr ? name : "")
                    .c_str());
}

// Decides which effects own a side-chain buffer. A send is not among them, because BuildEffect
// lets it borrow the buffer of its target. Plug-ins qualify only when their registered definition
// carries the side-chain target flag.
bool TakesSideChain(const EffectConstant& effect, const AudioMixerConstant& constant)
{
    if (effect.type == kMixerEffectDuckVolume || effect.type == kMixerEffectReceive)
        return true;
    if (effect.type < kMixerEffectFirstPlugin)
        return false;
    const NativeEffectHandle* handle = FindNativeEffectDefinitionByName(constant.GetPluginEffectName(effect.type));
    return handle != nullptr && handle->record != nullptr && (handle->record->definition.flags & kNativeEffectSideChainTarget);
}

// Moves from s to e as t runs from 0 to 1; codes 0 to 5 all reach e at t = 1. From -20 to 0 at t =
// 0.25, linear gives -15, the smooth step -16.875, the square -18.75 and the square root -10. Code
// 4 jumps to e as soon as t leaves zero, code 5 holds s until the end, and an unknown code gives
// 0.
float Curve(uint32_t code, float s, float e, float t)
{
    switch (code)
    {
    case 0: return s + t * (e - s);
    case 1:
    {
        const float u = std::clamp(t, 0.0f, 1.0f);
        return s + (3.0f * u * u - 2.0f * u * u * u) * (e - s);
    }
    case 2: return s + t * t * (e - s);
    case 3: return s + std::sqrt(t) * (e - s);
    case 4: return t > 1e-9f ? e : s;
    case 5: return t < 1.0f ? s : e;
    default: return 0.0f;
    }
}

// A silent wet level, the group's switch or the effect's own switch asks for bypass, but only
// types of zero and above may follow all three. A send is bypassed only at level 0, so the bypass
// switches do not stop a send that is still audible. Other negative types always stay active.
bool ComputeBypass(const EffectConstant& effect, const GroupConstant& group, float level)
{
    const bool wanted = level == 0.0f || group.bypassEffects || effect.bypass;
    const bool allowed = effect.type >= 0 || (level == 0.0f && effect.type == kMixerEffectSend);
    return wanted && allowed;
}

// Asks for the present state first, so that the kit gets a change only when there is one.
void ApplyBypass(audiokit::DSP* unit, bool bypass)
{
    bool current = false;
    MIXER_KIT(unit->getBypass(&current));
    if (current != bypass)
        MIXER_KIT(unit->setBypass(bypass));
}

// The definition handle is created the first time a unit of this kind is needed and then shared by
// all units of that kind in this runtime. The data pointer is what ties the unit to its own fader
// or effect record.
audiokit::DSP* CreateInternalUnit(AudioMixerRuntime& runtime, audiokit::System* system, MixerInternalUnit kind, void* effectData,
                                  float* sideChain)
{
    NativeEffectHandle& handle = runtime.internalEffects[kind];
    if (handle.record == nullptr)
        NativeEffectHandle::Create(handle, GetMixerInternalDefinition(kind));
    return CreateNativeEffectInstance(handle, system, effectData, sideChain, nullptr, nullptr);
}

// Creates the unit for one effect and adds it to its group's chain. On failure the unit pointer
// stays null, and the later steps skip such an effect. The channel group must exist and all
// side-chain buffers must have been handed out.
void BuildEffect(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, audiokit::System* system, uint32_t index, float sampleRate)
{
    const EffectConstant& effect = constant.effects[index];
    EffectRuntime& live = runtime.effects[index];
    const uint32_t group = effect.groupConstantIndex;
    audiokit::ChannelGroup* chain = runtime.groupChannelGroups[group];
    int kitType = 1;
    switch (effect.type)
    {
    case kMixerEffectDuckVolume:
        live.unit = CreateInternalUnit(runtime, system, kMixerUnitDuckVolume, nullptr, live.sideChainBuffer);
        break;
    case kMixerEffectReceive:
        live.unit = CreateInternalUnit(runtime, system, kMixerUnitReceive, &live, live.sideChainBuffer);
        break;
    case kMixerEffectSend:
    {
        const uint32_t target = effect.sendTargetEffectIndex;
        if (target == kMixerNoIndex || runtime.effects[target].sideChainBuffer == nullptr)
            return;    // a send with nowhere to go is left out, without a message
        // The send shares the target's buffer and does not own it; the memory belongs to the
        // runtime's single side-chain storage.
        live.sideChainBuffer = runtime.effects[target].sideChainBuffer;
        live.unit = CreateInternalUnit(runtime, system, kMixerUnitSend, &live, live.sideChainBuffer);
        break;
    }
    case kMixerEffectEmbeddedFader:
    {
        // An embedded fader takes the group volume over from the fader at the end of the chain.
        // Exactly one of the two may carry the gain flag, otherwise the volume would be applied
        // twice or not at all.
        GroupFaderState& fader = runtime.embeddedFaderStates[group];
        InitGroupFaderState(fader, sampleRate);
        fader.flags |= kFaderApplyGain;
        runtime.vuFaderStates[group].flags &= ~kFaderApplyGain;
        live.unit = CreateInternalUnit(runtime, system, kMixerUnitEmbeddedFader, &fader, nullptr);
        break;
    }
    default:
        if (effect.type >= kMixerEffectFirstPlugin)
        {
            // Plug-ins have no kit type, so the failure message reports 0 for them.
            kitType = 0;
            const char* name = constant.GetPluginEffectName(effect.type);
            const NativeEffectHandle* handle = FindNativeEffectDefinitionByName(name);
            if (handle == nullptr)
            {
                PostPluginNotFound(name);
                return;
            }
            live.unit = CreateNativeEffectInstance(*handle, system, nullptr, live.sideChainBuffer, nullptr, nullptr);
            if (live.unit == nullptr)
                PostPluginNotFound(handle->record != nullptr ? handle->record->definition.name : name);
        }
        else if (effect.type != 0)
        {
            // A built-in unit of the kit: its plain mixer unit for the negative types without a unit of their own.
            kitType = effect.type < 0 ? audiokit::DSP_TYPE_MIXER : effect.type;
            if (!MIXER_KIT(system->createDSPByType(static_cast<audiokit::DSPType>(kitType), &live.unit)) || live.unit == nullptr)
            {
                live.unit = nullptr;
                ErrorString("Could not initialise internal audio effect");
            }
        }
        else
        {
            kitType = 0;    // names neither a kit unit nor a plug-in
        }
        break;
    }
    if (live.unit == nullptr)
    {
        PostInstantiationFailure(kitType);
        return;
    }
    // The mixer's internal units stay bypassed while the graph is still being wired;
    // CreateAudioMixerRuntime switches them on at the end.
    if (effect.type < 0 && effect.type >= kMixerEffectDuckVolume)
        MIXER_KIT(live.unit->setBypass(true));
    MIXER_KIT(chain->addDSP(live.unit, nullptr));
}
}

float MixerDecibelToGain(float decibels)
{
    // The factor 3.321928 is the base-2 logarithm of 10. At -6 dB the exponent is about -0.997 and
    // the gain about 0.501. The cut at -80 dB gives an exact zero, which ComputeBypass compares
    // against.
    return decibels <= -80.0f ? 0.0f : audio::fastmath::Exp2(decibels * 0.05f * 3.321928f);
}

float MixerDecibelToPowerRatio(float decibels)
{
    // There is no silence floor here, unlike in the gain conversion: -80 dB gives a ratio of about
    // 0.00000001, not zero.
    return audio::fastmath::Exp2(0.1f * 3.322996f * decibels);
}

// Sets only the rate-dependent factors and leaves flags, gains and countdown alone, so flags may
// be set before or after it. At 48000 Hz the mean-square factor is about 0.00032, the peak release
// about 0.999972 per sample, the hold decay about 0.999976, and the hold length is 96000.
void InitGroupFaderState(GroupFaderState& state, float r)
{
    // The fast powers: (1 - a)^(1/b) as 1 - OneMinusPowRate(a, b).
    state.meanSquareFactor = audio::fastmath::OneMinusPowRate(0.99f, 0.3f * r);    // 99 % of a step after 0.3 s
    state.peakReleaseFactor = 1.0f - audio::fastmath::OneMinusPowRate(0.9f, 1.7f * r);    // a tenth after 1.7 s
    state.holdDecayFactor = 1.0f - audio::fastmath::OneMinusPowRate(1.0f - 0.31622777f, r);    // 10^(-0.5) per second
    state.holdLength = static_cast<int32_t>(2.0f * r);
}

// Builds the whole runtime and returns it with the start snapshot already applied. The constant is
// kept by pointer and must outlive the runtime. It needs at least one group and one snapshot,
// since index 0 of both is used without a check.
AudioMixerRuntime* CreateAudioMixerRuntime(const AudioMixerConstant& constant, audiokit::System* system,
                                           audio::memory::HeapAllocator& allocator, int32_t startSnapshotIndex, bool suspendEnabled)
{
    const uint32_t groups = constant.groupCount;
    const uint32_t effects = constant.effectCount;
    auto* runtime = Allocate<AudioMixerRuntime>(allocator, 1);
    // The runtime is raw zeroed memory, so the handles are constructed in place;
    // DestroyAudioMixerRuntime resets them by hand for the same reason.
    for (NativeEffectHandle& handle : runtime->internalEffects)
        new (&handle) NativeEffectHandle();
    runtime->constant = &constant;

    const int32_t start = std::clamp(startSnapshotIndex, 0, static_cast<int32_t>(constant.snapshotCount) - 1);
    // The value count of snapshot 0 stands for all snapshots: updates read this many values from
    // whichever one is the target.
    const uint32_t parameters = constant.snapshots[0].valueCount;

    runtime->groupChannelGroups = Allocate<audiokit::ChannelGroup*>(allocator, groups);
    runtime->groupMeterUnits = Allocate<audiokit::DSP*>(allocator, groups);
    runtime->embeddedFaderStates = Allocate<GroupFaderState>(allocator, groups);
    runtime->vuFaderStates = Allocate<GroupFaderState>(allocator, groups);
    runtime->groupMutedFlags = Allocate<uint8_t>(allocator, groups);
    runtime->effects = Allocate<EffectRuntime>(allocator, effects);

    // A permanently muted group. GetGroupChannelGroup hands it out in place of a muted mixer
    // group.
    if (MIXER_KIT(system->createChannelGroup("MuteGroup", &runtime->muteChannelGroup)) && runtime->muteChannelGroup != nullptr)
        MIXER_KIT(runtime->muteChannelGroup->setMute(true));

    int rate = 0;
    int outputChannels = 0;
    // A failed call or a rate of zero falls back to 48000, because the fader factors are computed
    // from the rate.
    if (!MIXER_KIT(system->getSoftwareFormat(&rate, nullptr, &outputChannels, nullptr, nullptr, nullptr)) || rate <= 0)
        rate = 48000;
    if (outputChannels <= 0)
        outputChannels = 8;
    unsigned int blockLength = 0;
    if (!MIXER_KIT(system->getDSPBufferSize(&blockLength, nullptr)))
        blockLength = 0;
    const float sampleRate = static_cast<float>(rate);

    for (uint32_t i = 0; i < groups; ++i)
    {
        if (i == 0)
        {
            // Only the master fader keeps meters, so only this end-of-chain state gets its time
            // factors.
            InitGroupFaderState(runtime->vuFaderStates[0], sampleRate);
            runtime->vuFaderStates[0].flags |= kFaderKeepMeters;
        }
        // Each group starts with its end-of-chain fader applying the volume; BuildEffect clears
        // the flag where the group has an embedded fader.
        runtime->vuFaderStates[i].flags |= kFaderApplyGain;
        MIXER_KIT(system->createChannelGroup(constant.GetGroupName(i), &runtime->groupChannelGroups[i]));
    }
    // The master group is parked under the muted group until AttachMasterGroupToOutput gives it a
    // real output.
    if (runtime->muteChannelGroup != nullptr && runtime->groupChannelGroups[0] != nullptr)
        MIXER_KIT(runtime->muteChannelGroup->addGroup(runtime->groupChannelGroups[0]));
    // Group 0 is the root and has no parent. Linking waits until all groups are created, so a
    // parent may have a higher index than its child.
    for (uint32_t i = 1; i < groups; ++i)
    {
        audiokit::ChannelGroup* parent = runtime->groupChannelGroups[constant.groups[i].parentConstantIndex];
        if (parent != nullptr && runtime->groupChannelGroups[i] != nullptr)
            MIXER_KIT(parent->addGroup(runtime->groupChannelGroups[i]));
    }

    // One allocation holds every side-chain buffer. A constant that asks for more takers than buffers
    // leaves the extra takers without one rather than handing out memory past the storage.
    const size_t bufferLength = static_cast<size_t>(blockLength) * static_cast<size_t>(outputChannels);
    runtime->sideChainStorage = Allocate<float>(allocator, constant.numSideChainBuffers * bufferLength);
    uint32_t nextBuffer = 0;
    for (uint32_t e = 0; e < effects; ++e)
    {
        if (!TakesSideChain(constant.effects[e], constant) || nextBuffer >= constant.numSideChainBuffers || bufferLength == 0)
            continue;
        // Buffers lie back to back. With blocks of 1024 samples and 2 channels each takes 2048
        // floats, so the second taker starts at offset 2048.
        runtime->effects[e].sideChainBuffer = runtime->sideChainStorage + nextBuffer * bufferLength;
        ++nextBuffer;
    }

    // Runs after the buffer loop, so a send finds its target's buffer even when the target has a
    // higher index.
    for (uint32_t e = 0; e < effects; ++e)
        if (runtime->groupChannelGroups[constant.effects[e].groupConstantIndex] != nullptr)
            BuildEffect(constant, *runtime, system, e, sampleRate);

    // Comes after the effects because building them may move the gain to an embedded fader. A
    // group left with neither flag needs no unit here; the master keeps its meter flag and so
    // still gets one.
    for (uint32_t g = 0; g < groups; ++g)
    {
        GroupFaderState& fader = runtime->vuFaderStates[g];
        if ((fader.flags & (kFaderApplyGain | kFaderKeepMeters)) == 0 || runtime->groupChannelGroups[g] == nullptr)
            continue;
        audiokit::DSP* unit = CreateInternalUnit(*runtime, system, kMixerUnitVUFader, &fader, nullptr);
        if (unit == nullptr)
            continue;
        runtime->groupMeterUnits[g] = unit;
        MIXER_KIT(unit->setBypass(true));
        MIXER_KIT(runtime->groupChannelGroups[g]->addDSP(unit, nullptr));
    }

    for (uint32_t e = 0; e < effects; ++e)
    {
        EffectRuntime& live = runtime->effects[e];
        const EffectConstant& effect = constant.effects[e];
        live.wetConnection = nullptr;
        live.dryConnection = nullptr;
        // A level of 1 matches the untouched connections until the first update sets the real wet
        // level.
        live.level = live.unit != nullptr ? 1.0f : 0.0f;
        if (live.unit == nullptr || effect.wetMixLevelIndex == kMixerNoIndex || effect.type == kMixerEffectDuckVolume ||
            effect.type == kMixerEffectReceive || effect.type == kMixerEffectSend)
            continue;
        // The dry path is a second connection from the unit's input straight to its output, beside
        // the way through the unit. Neighbours are read from the finished chain; a unit inserted
        // afterwards would leave these connections at the wrong place.
        audiokit::DSP* input = nullptr;
        audiokit::DSP* output = nullptr;
        MIXER_KIT(live.unit->getInput(0, &input, nullptr));
        MIXER_KIT(live.unit->getOutput(0, &output, &live.wetConnection));
        if (input != nullptr && output != nullptr)
            MIXER_KIT(output->addInput(input, &live.dryConnection));
    }

    runtime->targetSnapshot = start;
    runtime->parameterCount = parameters;
    runtime->startValues = Allocate<float>(allocator, parameters);
    runtime->currentValues = Allocate<float>(allocator, parameters);
    runtime->appliedValues = Allocate<float>(allocator, parameters);
    runtime->changedFlags = Allocate<uint8_t>(allocator, parameters);
    runtime->exposedOverrides = Allocate<float>(allocator, constant.exposedParameterCount);
    std::fill(runtime->appliedValues, runtime->appliedValues + parameters, kNoOverride);
    std::fill(runtime->exposedOverrides, runtime->exposedOverrides + constant.exposedParameterCount, kNoOverride);
    runtime->transitionProgress = 1.0f;
    runtime->transitionTime = 0.0f;
    // The blend starts from snapshot 0, but with the progress at 1 the first update already lands
    // on the target snapshot.
    if (parameters > 0)
        std::memcpy(runtime->startValues, constant.snapshots[0].values.Get(), sizeof(float) * parameters);

    // The graph is complete now, so all units can start processing.
    for (uint32_t e = 0; e < effects; ++e)
        if (runtime->effects[e].unit != nullptr)
            MIXER_KIT(runtime->effects[e].unit->setBypass(false));
    for (uint32_t g = 0; g < groups; ++g)
        if (runtime->groupMeterUnits[g] != nullptr)
            MIXER_KIT(runtime->groupMeterUnits[g]->setBypass(false));

    if (suspendEnabled)
        runtime->vuFaderStates[0].flags |= kFaderTrackLevel;
    // A zero time step pushes every value once. The very high threshold lets a mixer with
    // suspending enabled and no playing channels go to sleep at once, provided its countdown is
    // still 0.
    UpdateAudioMixerRuntime(constant, *runtime, system, 0.0f, 10000.0f);
    return runtime;
}

// Advances the transition, works out all values, sends the changed ones to the kit and then
// decides about suspending. The order matters: overrides must follow the curves, and the change
// flags must be computed from the final values.
void UpdateAudioMixerRuntime(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, audiokit::System*, float deltaTime,
                             float suspendThreshold)
{
    // A step of 0.5 in a transition of 2 adds 0.25. A time of zero or less finishes the transition
    // at once.
    if (runtime.transitionTime > 0.0f)
        runtime.transitionProgress += deltaTime / runtime.transitionTime;
    else
        runtime.transitionProgress = 1.0f;
    runtime.transitionProgress = std::min(runtime.transitionProgress, 1.0f);

    const size_t parameters = static_cast<size_t>(runtime.parameterCount);
    const SnapshotConstant& target = constant.snapshots[runtime.targetSnapshot];
    const float t = runtime.transitionProgress;
    const float* end = target.values.Get();
    // All values are first blended linearly; the loop after this one recomputes those for which
    // the target snapshot names a curve of its own.
    for (size_t i = 0; i < parameters; ++i)
    {
        const float s = runtime.startValues[i];
        runtime.currentValues[i] = s == end[i] ? end[i] : Curve(0, s, end[i], t);
    }
    for (uint32_t k = 0; k < target.transitionCount; ++k)
    {
        const uint32_t i = target.transitionIndices[k];
        const float s = runtime.startValues[i];
        runtime.currentValues[i] = s == end[i] ? end[i] : Curve(target.transitionTypes[k], s, end[i], t);
    }
    // Overrides replace the blended value in the current values themselves, so a transition begun
    // later starts from the overridden value. Once an override is cleared, the next update returns
    // to the snapshot's value.
    for (uint32_t x = 0; x < constant.exposedParameterCount; ++x)
        if (runtime.exposedOverrides[x] != kNoOverride)
            runtime.currentValues[constant.exposedParameterIndices[x]] = runtime.exposedOverrides[x];
    for (size_t i = 0; i < parameters; ++i)
        runtime.changedFlags[i] = runtime.currentValues[i] != runtime.appliedValues[i];

    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        const GroupConstant& group = constant.groups[g];
        audiokit::ChannelGroup* channelGroup = runtime.groupChannelGroups[g];
        if (runtime.changedFlags[group.volumeIndex])
        {
            const float gain = MixerDecibelToGain(runtime.currentValues[group.volumeIndex]);
            // Both faders are visited, but only the one holding the gain flag takes the new
            // target.
            for (GroupFaderState* fader : {&runtime.embeddedFaderStates[g], &runtime.vuFaderStates[g]})
            {
                if ((fader->flags & kFaderApplyGain) == 0)
                    continue;
                // The kit's mixer thread reads the target while it mixes.
                std::atomic_ref<float>(fader->targetGain).store(gain, std::memory_order_relaxed);
                // The volume is applied inside a fader unit, so the group has to be told the
                // factor separately.
                if (channelGroup != nullptr)
                    MIXER_KIT(channelGroup->setAudibilityFactor(gain));
            }
        }
        if (runtime.changedFlags[group.pitchIndex] && channelGroup != nullptr)
            channelGroup->setPitch(runtime.currentValues[group.pitchIndex]);
    }

    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        EffectRuntime& live = runtime.effects[e];
        if (live.unit == nullptr)
            continue;
        if (effect.wetMixLevelIndex != kMixerNoIndex && runtime.changedFlags[effect.wetMixLevelIndex])
        {
            const float level = MixerDecibelToGain(runtime.currentValues[effect.wetMixLevelIndex]);
            // The stored level outlives this update: the next effect's dry mix, later bypass
            // decisions and the send unit's data all refer to it.
            live.level = level;
            if (live.wetConnection != nullptr)
                MIXER_KIT(live.wetConnection->setMix(level));
            if (live.dryConnection != nullptr)
            {
                // The dry connection leaves the previous unit beside that unit's wet connection,
                // so it must carry the previous level itself. With a level of 0.25 and a previous
                // level of 0.5 the dry mix is 0.75 * 0.5 = 0.375.
                float g = 1.0f;
                if (effect.prevEffectIndex != kMixerNoIndex && runtime.effects[effect.prevEffectIndex].dryConnection != nullptr)
                    g = runtime.effects[effect.prevEffectIndex].level;
                MIXER_KIT(live.dryConnection->setMix((1.0f - level) * g));
            }
            ApplyBypass(live.unit, ComputeBypass(effect, constant.groups[effect.groupConstantIndex], level));
        }
        for (uint32_t k = 0; k < effect.parameterCount; ++k)
        {
            // k is the parameter's number within the unit, while i is its place in the mixer's
            // value arrays.
            const uint32_t i = effect.parameterIndices[k];
            if (!runtime.changedFlags[i])
                continue;
            const int result = live.unit->setParameter(static_cast<int>(k), runtime.currentValues[i]);
            // A value the kit rejects as an invalid float is passed over silently; other failures
            // are printed.
            if (result != audiokit::ERR_INVALID_FLOAT)
                MIXER_KIT(result);
        }
    }

    if (parameters > 0)
        std::memcpy(runtime.appliedValues, runtime.currentValues, sizeof(float) * parameters);

    GroupFaderState& master = runtime.vuFaderStates[0];
    // While channels play, each update reloads the countdown through SetMixerSuspended. Sleep
    // needs no playing channel, a master level below the threshold and a countdown of exactly 0.
    // Setting it to -1 keeps the following idle updates from suspending again.
    if (HasPlayingChannels(runtime.groupChannelGroups[0]))
        SetMixerSuspended(runtime, false);
    else if ((master.flags & kFaderTrackLevel) && master.level < suspendThreshold && master.suspendCountdown == 0)
    {
        master.suspendCountdown = -1;
        SetMixerSuspended(runtime, true);
    }
}

// Takes everything down in reverse dependency order: units, their groups, then memory. The
// constant must be the one used for creation, since its counts bound the loops over the arrays.
void DestroyAudioMixerRuntime(AudioMixerRuntime* runtime, const AudioMixerConstant& constant, audiokit::System* system,
                              audio::memory::HeapAllocator& allocator)
{
    if (runtime == nullptr)
        return;
    for (uint32_t e = 0; e < constant.effectCount; ++e)
        if (runtime->effects[e].unit != nullptr)
            MIXER_KIT(runtime->effects[e].unit->release());
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        if (runtime->groupMeterUnits[g] != nullptr)
            MIXER_KIT(runtime->groupMeterUnits[g]->release());
        if (runtime->groupChannelGroups[g] != nullptr)
            MIXER_KIT(runtime->groupChannelGroups[g]->release());
    }
    if (runtime->muteChannelGroup != nullptr)
        MIXER_KIT(runtime->muteChannelGroup->release());
    // Lets the kit take in the releases before the fader and effect records the units pointed to
    // are freed.
    if (system != nullptr)
        MIXER_KIT(system->update());
    for (void* array : {static_cast<void*>(runtime->groupMutedFlags), static_cast<void*>(runtime->embeddedFaderStates),
                        static_cast<void*>(runtime->vuFaderStates), static_cast<void*>(runtime->groupChannelGroups),
                        static_cast<void*>(runtime->groupMeterUnits), static_cast<void*>(runtime->effects),
                        static_cast<void*>(runtime->startValues), static_cast<void*>(runtime->currentValues),
                        static_cast<void*>(runtime->appliedValues), static_cast<void*>(runtime->changedFlags),
                        static_cast<void*>(runtime->exposedOverrides), static_cast<void*>(runtime->sideChainStorage)})
        allocator.Deallocate(array);
    for (NativeEffectHandle& handle : runtime->internalEffects)
        NativeEffectHandle::Reset(handle);
    allocator.Deallocate(runtime);
}

// A new target starts from the values of the last update, so nothing jumps even in the middle of
// another transition. Naming the current target again keeps the progress and changes only the
// speed: halfway through, cutting the time from 2 to 1 leaves 0.5 seconds instead of 1.
void BeginSnapshotTransition(AudioMixerRuntime& runtime, int32_t snapshotIndex, float transitionTime)
{
    const int32_t last = static_cast<int32_t>(runtime.constant->snapshotCount) - 1;
    // The inner maximum keeps the clamp range valid even for a snapshot count of zero.
    snapshotIndex = std::clamp(snapshotIndex, 0, std::max(last, 0));
    if (snapshotIndex != runtime.targetSnapshot)
    {
        const size_t parameters = static_cast<size_t>(runtime.parameterCount);
        if (parameters > 0)
            std::memcpy(runtime.startValues, runtime.currentValues, sizeof(float) * parameters);
        runtime.transitionProgress = 0.0f;
        runtime.targetSnapshot = snapshotIndex;
    }
    runtime.transitionTime = transitionTime;
}

// Only records the value; the next update applies it. An index out of range is ignored, and
// passing minus infinity amounts to clearing the override.
void SetExposedParameterValue(AudioMixerRuntime& runtime, int32_t exposedIndex, float value)
{
    if (exposedIndex >= 0 && static_cast<uint32_t>(exposedIndex) < runtime.constant->exposedParameterCount)
        runtime.exposedOverrides[exposedIndex] = value;
}

void ClearExposedParameterValue(AudioMixerRuntime& runtime, int32_t exposedIndex)
{
    SetExposedParameterValue(runtime, exposedIndex, kNoOverride);
}

void ClearAllExposedParameterValues(const AudioMixerConstant& constant, AudioMixerRuntime& runtime)
{
    std::fill(runtime.exposedOverrides, runtime.exposedOverrides + constant.exposedParameterCount, kNoOverride);
}

// Returns null for an unknown identifier. For a muted group it returns the shared muted group, so
// the caller must ask again after the mute state changes.
audiokit::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant, const AudioMixerRuntime& runtime, const GUID& group)
{
    const int32_t index = constant.FindGroupIndexByGUID(group);
    if (index < 0)
        return nullptr;
    return runtime.groupMutedFlags[index] ? runtime.muteChannelGroup : runtime.groupChannelGroups[index];
}

void AttachMasterGroupToOutput(AudioMixerRuntime& runtime, audiokit::ChannelGroup* output)
{
    if (output != nullptr && runtime.groupChannelGroups[0] != nullptr)
        MIXER_KIT(output->addGroup(runtime.groupChannelGroups[0]));
}

// Records the state for GetGroupChannelGroup and marks the group's effects. Channels already
// playing in the group are not moved here.
void SetGroupMuted(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, uint32_t groupIndex, bool muted)
{
    if (groupIndex >= constant.groupCount)
        return;
    runtime.groupMutedFlags[groupIndex] = muted;
    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        if (effect.groupConstantIndex != groupIndex || effect.type < 0 || runtime.effects[e].unit == nullptr)
            continue;
        // The user data is read as a native effect state, so a unit of type zero or above must
        // hold either that or null there.
        void* userData = nullptr;
        runtime.effects[e].unit->getUserData(&userData);
        if (auto* state = static_cast<NativeEffectState*>(userData))
            state->flags = muted ? (state->flags | kNativeEffectStateMuted) : (state->flags & ~kNativeEffectStateMuted);
    }
}

// Re-evaluates every unit with its stored level. The update does this only when a wet level
// changes, so a changed bypass switch, or an effect without a wet level, needs this call.
void ApplyEffectBypassStates(const AudioMixerConstant& constant, AudioMixerRuntime& runtime)
{
    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const EffectRuntime& live = runtime.effects[e];
        if (live.unit != nullptr)
            ApplyBypass(live.unit, ComputeBypass(constant.effects[e], constant.groups[constant.effects[e].groupConstantIndex], live.level));
    }
}

// Searches depth first, the group's own channels before its children, and stops at the first
// playing one. A failed count is taken as nothing playing, and single channels or children that
// cannot be read are skipped.
bool HasPlayingChannels(audiokit::ChannelGroup* group)
{
    if (group == nullptr)
        return false;
    int channels = 0;
    if (!MIXER_KIT(group->getNumChannels(&channels)))
        return false;
    for (int i = 0; i < channels; ++i)
    {
        audiokit::Channel* channel = nullptr;
        bool playing = false;
        if (group->getChannel(i, &channel) == audiokit::OK && channel != nullptr && channel->isPlaying(&playing) == audiokit::OK && playing)
            return true;
    }
    int children = 0;
    if (!MIXER_KIT(group->getNumGroups(&children)))
        return false;
    for (int i = 0; i < children; ++i)
    {
        audiokit::ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == audiokit::OK && HasPlayingChannels(child))
            return true;
    }
    return false;
}

// Switches the head unit of the master group on or off. Without a master group or head unit it
// changes nothing, not even the countdown.
void SetMixerSuspended(AudioMixerRuntime& runtime, bool suspend)
{
    audiokit::ChannelGroup* master = runtime.groupChannelGroups[0];
    audiokit::DSP* head = nullptr;
    if (master == nullptr || master->getDSPHead(&head) != audiokit::OK || head == nullptr)
        return;
    // Any resume restarts the one-second countdown: a mixer woken from sleep (countdown -1) would otherwise never
    // reach the exact 0 that lets it sleep again.
    if (!suspend)
    {
        audiokit::System* system = nullptr;
        int rate = 0;
        if (master->getSystemObject(&system) == audiokit::OK && system != nullptr)
            system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Written before the head is activated, so the first block mixed after waking finds a full
        // countdown. The rate in samples per second makes it one second long; if the rate cannot
        // be read it is 0, and a quiet mixer may sleep again without waiting.
        runtime.vuFaderStates[0].suspendCountdown = rate;
    }
    MIXER_KIT(head->setActive(!suspend));
}
