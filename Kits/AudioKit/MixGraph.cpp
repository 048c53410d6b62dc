/*
 * Mixes sound one block at a time by pulling samples back through a graph of units, starting at
 * the output unit. MixBlock ranks the voices first, because group mixing reads the isVirtual
 * flags, and then PullUnit sums a unit's active inputs recursively. GroupMix units resample and
 * pan their group's voices into the sum, and GroupHead units apply the group's volume. The clock
 * places delayed starts, ends and pauses inside the block, and blocksMixed tells which unit
 * buffers are already filled. Voices share the gain and frame scratch buffers, so they must be
 * mixed one after another.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Kits/AudioKit/KitObjects.h"
#include "Kits/AudioKit/SampleLoops.h"

namespace audiokit::detail
{
namespace
{
// One whole frame in the 32.32 fixed-point positions, that is 2 to the power 32.
constexpr double kFixedOne = 4294967296.0;

Vector Sub(const Vector& a, const Vector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector Cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The high 32 bits hold the frame and the low 32 the fraction: 6442450944 is frame 1.5 and gives
// 1. The shift rounds down, so a position just below zero gives -1, not 0.
int64_t FrameOf(int64_t position)
{
    return position >> 32;
}
}

float SystemState::GroupPitch(const GroupData* group) const
{
    float pitch = 1.0f;
    for (; group; group = group->parent)
        pitch *= group->pitch;
    return pitch;
}

// Used for ranking only. It leaves out distance and pan, and the gain heard comes from
// ChannelGains and the GroupHead units instead.
float SystemState::Audibility(const ChannelData* channel) const
{
    float audibility = channel->mute ? 0.0f : channel->volume;
    for (const GroupData* group = channel->group; group; group = group->parent)
        audibility *= group->mute ? 0.0f : group->volume * group->audibility;
    return audibility;
}

// The pan law: a mono sound pans at constant power (cos and sin of (pan + 1) * pi / 4); a sound of
// two or more channels keeps each channel on its own side and pans by balance, so at pan 0 every
// gain is exactly 1. A mono output takes the average of the sound's channels.
void SystemState::ChannelGains(const ChannelData* channel, float* gains) const
{
    // Fills in * out gains, where gains[k * out + o] is the share of sound channel k in output o.
    // The caller's array must have room for that many.
    const int out = OutputChannels();
    const int in = channel->sound ? channel->sound->layout.channels : channel->dspChannels;
    float volume = channel->mute ? 0.0f : channel->volume;
    float pan = channel->pan;
    if (channel->mode & MODE_3D)
    {
        const Vector toSound = Sub(channel->position3D, listenerPosition);
        const float distance = std::sqrt(Dot(toSound, toSound));
        if (rolloffCallback)
            volume *= rolloffCallback(channel->handle, distance);
        float pan3D = 0.0f;
        // With up (0, 1, 0) and forward (0, 0, 1) this gives (1, 0, 0), so positive x is to the
        // right.
        const Vector right = Cross(listenerUp, listenerForward);
        const float rightLength = std::sqrt(Dot(right, right));
        // The dot product over both lengths is the sine of the angle off centre: a sound at (3, 0,
        // 4) has distance 5 and pans to 0.6. A sound exactly at the listener has no direction and
        // stays at 0, which also avoids a division by zero.
        if (distance > 0.0f && rightLength > 0.0f)
            pan3D = std::clamp(Dot(toSound, right) / (distance * rightLength), -1.0f, 1.0f);
        // A wider spread pulls the sound towards the centre.
        pan3D *= 1.0f - channel->spread / 360.0f;
        // panLevel blends the two pans: 0 keeps the channel's own pan and 1 takes the 3D one. With
        // pan 0, pan3D 0.6 and panLevel 0.5 the result is 0.3.
        pan = std::clamp(pan * (1.0f - channel->panLevel) + pan3D * channel->panLevel, -1.0f, 1.0f);
    }
    std::fill(gains, gains + in * out, 0.0f);
    if (out == 1)
    {
        for (int k = 0; k < in; ++k)
            gains[k] = volume / static_cast<float>(in);
        return;
    }
    if (in == 1)
    {
        const double angle = (static_cast<double>(pan) + 1.0) * std::numbers::pi / 4.0;
        gains[0] = volume * static_cast<float>(std::cos(angle));
        gains[1] = volume * static_cast<float>(std::sin(angle));
        return;
    }
    // Balance lowers only the side being panned away from: pan 0.5 gives left 0.5 and right 1.
    const float left = pan <= 0.0f ? 1.0f : 1.0f - pan;
    const float right = pan >= 0.0f ? 1.0f : 1.0f + pan;
    for (int k = 0; k < in; ++k)
    {
        // Surplus sound channels wrap round the outputs. With two outputs, channels 0, 2 and 4 of
        // a six-channel sound go left and 1, 3 and 5 go right.
        const int o = k % out;
        gains[k * out + o] = volume * (o % 2 == 0 ? left : right);
    }
}

void SystemState::RankVoices()
{
    ranking.clear();
    for (ChannelData* channel : channels)
        if (!channel->ended && !channel->paused)
            ranking.push_back(channel);
    // Sorting matters only when there are more voices than softwareChannels; otherwise none
    // becomes virtual, whatever the order.
    if (static_cast<int>(ranking.size()) > softwareChannels)
    {
        std::sort(ranking.begin(), ranking.end(), [this](const ChannelData* a, const ChannelData* b) {
            // A lower priority number wins, then the louder voice, then the one started earlier.
            // The last test keeps equal voices from swapping places between blocks.
            if (a->priority != b->priority)
                return a->priority < b->priority;
            const float audibleA = Audibility(a);
            const float audibleB = Audibility(b);
            if (audibleA != audibleB)
                return audibleA > audibleB;
            return a->startOrder < b->startOrder;
        });
    }
    for (size_t i = 0; i < ranking.size(); ++i)
        ranking[i]->isVirtual = static_cast<int>(i) >= softwareChannels;
}

// Adds the voice to `into` for the part of the block in which it plays. With `audible` false
// nothing is added, but the position, end and pause still move on, so a virtual voice comes back
// at the right place.
void SystemState::MixChannel(ChannelData* channel, float* into, bool audible)
{
    if (channel->paused || channel->ended)
        return;
    const uint64_t blockStart = clock;
    const uint64_t length = blockLength;
    uint64_t first = 0;
    if (channel->delaySet[DELAYTYPE_DSPCLOCK_START])
    {
        const uint64_t startAt = channel->Delay(DELAYTYPE_DSPCLOCK_START);
        // The start lies in a later block, so the voice waits with its position untouched.
        if (startAt >= blockStart + length)
            return;
        // The first frame to play in this block: with the clock at 1024 and a start at 1100 it is
        // 76. A start already passed gives 0.
        first = startAt > blockStart ? startAt - blockStart : 0;
    }
    uint64_t last = length;
    uint64_t endAt = UINT64_MAX;
    uint64_t pauseAt = UINT64_MAX;
    if (channel->delaySet[DELAYTYPE_DSPCLOCK_END])
    {
        const uint64_t at = channel->Delay(DELAYTYPE_DSPCLOCK_END);
        // An end or pause at or before the first frame is moved up to it, so the range is empty
        // and the voice stops without playing. This also keeps `last` from falling below `first`.
        endAt = at > blockStart + first ? at - blockStart : first;
    }
    if (channel->delaySet[DELAYTYPE_DSPCLOCK_PAUSE])
    {
        const uint64_t at = channel->Delay(DELAYTYPE_DSPCLOCK_PAUSE);
        pauseAt = at > blockStart + first ? at - blockStart : first;
    }
    last = std::min({last, endAt, pauseAt});

    if (!channel->sound)
    {
        if (channel->dspSource)
            MixPulledFrames(channel, into, audible, first, last);
        else
            last = first;
        // When end and pause fall on the same frame, the end wins. A voice with neither a sound
        // nor a source unit ends at once.
        if (last == endAt || !channel->dspSource)
            EndInMixer(channel);
        else if (last == pauseAt)
        {
            channel->paused = true;
            channel->delaySet[DELAYTYPE_DSPCLOCK_PAUSE] = false;
        }
        return;
    }
    SoundData* sound = channel->sound;
    const int in = sound->layout.channels;
    const int out = OutputChannels();
    const int64_t frames = sound->frames;
    const bool loops = channel->Loops() && sound->loopEnd > sound->loopStart;
    const int64_t loopStart = sound->loopStart;
    const int64_t loopEnd = sound->loopEnd;
    // Shifted to fixed point, so that wrapping by it keeps the fraction: in a loop from 100 to
    // 200, position 200.5 becomes 100.5.
    const int64_t loopLength = (loopEnd - loopStart) << 32;
    const double rate = static_cast<double>(channel->frequency) * GroupPitch(channel->group) / sampleRate;
    // Source frames per output frame in fixed point: a 22050 Hz voice at pitch 1 in a 44100 Hz mix
    // steps by 0.5, stored as 2147483648.
    const int64_t step = static_cast<int64_t>(std::llround(rate * kFixedOne));
    float* gain = gains.data();
    ChannelGains(channel, gain);
    const float* samples = sound->samples.empty() ? nullptr : sound->samples.data();
    float* a = frameA.data();
    float* b = frameB.data();
    int64_t position = channel->position;
    // A sound without frames skips the loop and ends in this block.
    bool reachedEnd = frames == 0;

    for (uint64_t i = first; i < last && !reachedEnd; ++i)
    {
        const int64_t index = FrameOf(position);
        if (audible)
        {
            const uint32_t fraction = static_cast<uint32_t>(position);
            // Samples held in memory are read in place; otherwise ReadFrame fills the shared
            // scratch one frame at a time, and a failed read counts as silence.
            const float* frameA = samples ? samples + index * in : a;
            if (!samples && !sound->ReadFrame(static_cast<uint32_t>(index), a))
                std::fill(a, a + in, 0.0f);
            float* mixed = into + i * static_cast<uint64_t>(out);
            if (fraction == 0)
            {
                for (int k = 0; k < in; ++k)
                    for (int o = 0; o < out; ++o)
                        mixed[o] += frameA[k] * gain[k * out + o];
            }
            else
            {
                int64_t next = index + 1;
                // Interpolation across the loop's end must blend towards the loop's first frame,
                // or each pass would click. Without a loop, the frame after the last one is taken
                // as silence.
                if (loops && next >= loopEnd)
                    next = loopStart;
                const float* frameB = b;
                if (next >= frames)
                    std::fill(b, b + in, 0.0f);
                else if (samples)
                    frameB = samples + next * in;
                else if (!sound->ReadFrame(static_cast<uint32_t>(next), b))
                    std::fill(b, b + in, 0.0f);
                const float t = static_cast<float>(fraction * (1.0 / kFixedOne));
                for (int k = 0; k < in; ++k)
                {
                    const float v = frameA[k] + (frameB[k] - frameA[k]) * t;
                    for (int o = 0; o < out; ++o)
                        mixed[o] += v * gain[k * out + o];
                }
            }
        }
        position += step;
        if (loops)
        {
            // A loop rather than a single subtraction, because a large step can pass a short loop
            // more than once.
            while (FrameOf(position) >= loopEnd)
                position -= loopLength;
            // Only for backward playback: a voice running forwards may still be in the part before
            // loopStart and must be allowed to play through it.
            while (step < 0 && FrameOf(position) < loopStart)
                position += loopLength;
        }
        else if (FrameOf(position) >= frames || position < 0)
        {
            reachedEnd = true;
        }
    }
    channel->position = position;
    if (reachedEnd || last == endAt)
        EndInMixer(channel);
    else if (last == pauseAt)
    {
        channel->paused = true;
        // Cleared so that the voice does not pause again as soon as it is resumed.
        channel->delaySet[DELAYTYPE_DSPCLOCK_PAUSE] = false;
    }
}

// Runs the source unit until `pulled` covers `frame`, where `pulledFirst` is the frame number of
// its first entry. `wanted` is the frame number to fill up to, so one call can serve the rest of
// the block. The resize can move the data, so pointers into `pulled` must be taken after this
// call.
bool SystemState::PullSourceFrames(ChannelData* channel, int64_t frame, int64_t wanted)
{
    UnitData* unit = channel->dspSource;
    const int in = channel->dspChannels;
    while (channel->pulledFirst + channel->pulledCount <= frame)
    {
        // At least one frame, so the loop moves forward even if `wanted` is already reached.
        const int64_t missing = std::max<int64_t>(wanted - (channel->pulledFirst + channel->pulledCount), 1);
        const unsigned int length = static_cast<unsigned int>(std::min<int64_t>(missing, blockLength));
        const size_t held = size_t(channel->pulledCount) * size_t(in);
        const size_t samples = size_t(length) * size_t(in);
        channel->pulled.resize(held + samples);
        unit->scratch.resize(std::max(unit->scratch.size(), samples));
        // The scratch is the unit's input and is cleared for each read, since earlier use may have
        // left samples in it.
        std::fill(unit->scratch.begin(), unit->scratch.begin() + static_cast<std::ptrdiff_t>(samples), 0.0f);
        float* out = channel->pulled.data() + held;
        std::fill(out, out + samples, 0.0f);
        // A unit left without a read, bypassed or inactive passes its silent input.
        if (unit->active && !unit->bypass && unit->description.read)
            unit->description.read(&unit->state, unit->scratch.data(), out, length, in, in);
        channel->pulledCount += length;
    }
    return true;
}

void SystemState::MixPulledFrames(ChannelData* channel, float* into, bool audible, uint64_t first, uint64_t last)
{
    const int in = channel->dspChannels;
    const int out = OutputChannels();
    const double rate = static_cast<double>(channel->frequency) * GroupPitch(channel->group) / sampleRate;
    // A unit's output only runs forwards; no frequency stalls the voice.
    const int64_t step = rate > 0.0 ? static_cast<int64_t>(std::llround(rate * kFixedOne)) : 0;
    // The `first >= last` test must come before the unsigned `last - first - 1` below, which would
    // wrap round.
    if (step == 0 || first >= last)
        return;
    float* gain = gains.data();
    ChannelGains(channel, gain);
    int64_t position = channel->position;
    const int64_t lastPosition = position + step * static_cast<int64_t>(last - first - 1);
    // One past the frame after the last index, as interpolation needs that next frame. At rate 1
    // from position 0 over 512 frames the last index is 511 and this is 513; whole positions ask
    // for one less, exactly 512.
    const int64_t wanted = FrameOf(lastPosition) + 2;
    for (uint64_t i = first; i < last; ++i)
    {
        const int64_t index = FrameOf(position);
        const uint32_t fraction = static_cast<uint32_t>(position);
        PullSourceFrames(channel, fraction == 0 ? index : index + 1, fraction == 0 ? wanted - 1 : wanted);
        if (audible)
        {
            const float* frameA = channel->pulled.data() + size_t(index - channel->pulledFirst) * size_t(in);
            float* mixed = into + i * static_cast<uint64_t>(out);
            const float t = static_cast<float>(fraction * (1.0 / kFixedOne));
            for (int k = 0; k < in; ++k)
            {
                // The neighbour at k + in was pulled only when the fraction is not 0, so a whole
                // position must not touch it.
                const float v = fraction == 0 ? frameA[k] : frameA[k] + (frameA[k + in] - frameA[k]) * t;
                for (int o = 0; o < out; ++o)
                    mixed[o] += v * gain[k * out + o];
            }
        }
        position += step;
    }
    channel->position = position;
    // Frames the voice has passed are dropped; what is left moves to the front.
    const int64_t passed = std::min(FrameOf(position) - channel->pulledFirst, channel->pulledCount);
    if (passed > 0)
    {
        const size_t keep = size_t(channel->pulledCount - passed) * size_t(in);
        std::memmove(channel->pulled.data(), channel->pulled.data() + size_t(passed) * size_t(in), keep * sizeof(float));
        channel->pulled.resize(keep);
        channel->pulledFirst += passed;
        channel->pulledCount -= passed;
    }
}

void SystemState::MixGroupChannels(GroupData* group, float* into)
{
    const size_t samples = size_t(blockLength) * size_t(OutputChannels());
    for (size_t i = 0; i < group->channels.size(); ++i)
    {
        ChannelData* channel = group->channels[i];
        // A virtual voice takes this path even when it has units: it only advances, and its units
        // are not run.
        if (channel->effects.empty() || channel->isVirtual)
        {
            MixChannel(channel, into, !channel->isVirtual);
            continue;
        }
        // A voice with units of its own is mixed alone, run through them in order, then added to its group.
        voiceScratch.resize(samples);
        std::fill(voiceScratch.begin(), voiceScratch.end(), 0.0f);
        MixChannel(channel, voiceScratch.data(), true);
        const float* processed = voiceScratch.data();
        for (UnitData* unit : channel->effects)
        {
            unit->buffer.resize(samples);
            const int count = OutputChannels();
            std::copy(processed, processed + samples, unit->buffer.begin());
            // A unit that is bypassed, inactive, has no read or fails in it hands on its input, so
            // one bad unit does not silence the voice.
            if (unit->bypass || !unit->active || !unit->description.read
                || unit->description.read(&unit->state, const_cast<float*>(processed), unit->buffer.data(), blockLength, count, count) != OK)
                std::copy(processed, processed + samples, unit->buffer.begin());
            processed = unit->buffer.data();
        }
        AddSamples(into, processed, samples);
    }
}

float* SystemState::PullUnit(UnitData* unit)
{
    const size_t samples = size_t(blockLength) * size_t(OutputChannels());
    // A unit feeding several others is run once per block, and later callers get the same buffer.
    // Running it twice would advance its voices twice.
    if (unit->processedBlock == blocksMixed && unit->buffer.size() == samples)
        return unit->buffer.data();
    // Marked before the inputs are pulled, so a cycle of connections gets the buffer as it stands
    // instead of recursing forever.
    unit->processedBlock = blocksMixed;
    unit->buffer.resize(samples);
    const bool custom = unit->kind == UnitKind::Custom;
    if (custom)
        unit->scratch.resize(samples);
    // A custom unit needs its input and output apart, so its inputs are summed in scratch. The
    // other kinds work in place in their own buffer.
    float* input = custom ? unit->scratch.data() : unit->buffer.data();
    std::fill(input, input + samples, 0.0f);
    for (size_t c = 0; c < unit->inputs.size(); ++c)
    {
        ConnectionData* connection = unit->inputs[c];
        // An inactive input is not pulled at all, so voices reached only through it stand still.
        if (!connection->input->active)
            continue;
        const float mix = connection->mix;
        AddScaledSamples(input, PullUnit(connection->input), mix, samples);
    }
    switch (unit->kind)
    {
    case UnitKind::GroupMix: MixGroupChannels(unit->group, input); break;
    case UnitKind::GroupHead:
    {
        const float gain = unit->group->mute ? 0.0f : unit->group->volume;
        if (gain != 1.0f)
            ScaleSamples(input, gain, samples);
        break;
    }
    case UnitKind::Custom:
        if (unit->bypass || !unit->description.read)
            std::memcpy(unit->buffer.data(), input, samples * sizeof(float));
        else
        {
            const int channels = OutputChannels();
            // The output starts as the input: a read that leaves it alone passes the sound on.
            std::memcpy(unit->buffer.data(), input, samples * sizeof(float));
            if (unit->description.read(&unit->state, input, unit->buffer.data(), blockLength, channels, channels) != OK)
                std::memcpy(unit->buffer.data(), input, samples * sizeof(float));
        }
        break;
    case UnitKind::Output: break;
    }
    return unit->buffer.data();
}

void SystemState::MixBlock(float* out)
{
    const int channels = OutputChannels();
    const size_t samples = size_t(blockLength) * size_t(channels);
    // The widest sound the scratch buffers can hold; the Ogg decoder below refuses more than 8
    // channels as well.
    const int maxSound = 8;
    frameA.resize(maxSound);
    frameB.resize(maxSound);
    gains.resize(size_t(maxSound) * size_t(channels));
    RankVoices();
    const float* mixed = outputUnit && outputUnit->active ? PullUnit(outputUnit) : nullptr;
    if (mixed)
        std::memcpy(out, mixed, samples * sizeof(float));
    else
        std::fill(out, out + samples, 0.0f);
    // Both move on after the pull, because MixChannel takes `clock` as the block's start and
    // PullUnit compares with `blocksMixed`. They advance even when there is no active output, so
    // delays keep running through silence.
    clock += blockLength;
    ++blocksMixed;
}
}
