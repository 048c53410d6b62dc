/*
 * Keeps the per-particle arrays of a buffer at one common length and capacity, both read from
 * position.x. Resize, Reserve and CopyParticle reach the arrays through ForEachPresentArray, which
 * consults the uses flags, and then treat the bit sets and trail rings separately. An Enable
 * operation sets its flag and brings the channel to the current count and capacity, so it can be
 * called before or after particles exist. A new optional channel therefore needs a flag, an Enable
 * operation and an entry in ForEachPresentArray.
 */
#include "Runtime/ParticleSystem/ParticleBuffer.h"

#include <algorithm>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Overwrites the whole channel, not just new elements, so enabling a channel a second time resets
// its values.
template<class TArray, class TValue>
void FillChannel(TArray& array, size_t capacity, size_t count, TValue value)
{
    array.reserve(capacity, true);
    // The fill runs only when the resize reports success.
    if (array.resize_uninitialized(count, true))
        std::fill(array.begin(), array.end(), value);
}

void FillVectorChannel(ParticleVectorChannel& channel, size_t capacity, size_t count, float value)
{
    for (ParticleFloatChannel* array : {&channel.x, &channel.y, &channel.z})
        FillChannel(*array, capacity, count, value);
}

// Copies no more than src holds, so a source shorter than count is not read past its end.
void CopyChannel(ParticleFloatChannel& dst, const ParticleFloatChannel& src, size_t capacity, size_t count)
{
    dst.reserve(capacity, true);
    if (dst.resize_uninitialized(count, true))
        std::copy(src.begin(), src.begin() + std::min(count, src.size()), dst.begin());
}
}

// Optional channels receive the label too, so memory they take later is charged to the same label.
// The braced arrays list their elements by hand: raising kMaxBirthEmitCarry or kCustomDataStreams
// needs another initializer here.
ParticleBuffer::ParticleBuffer(MemLabelId memLabel)
    : label(memLabel)
    , position(memLabel)
    , velocity(memLabel)
    , moduleVelocity(memLabel)
    , inheritedEmitterVelocity(memLabel)
    , rotationAxis(memLabel)
    , rotation(memLabel)
    , angularVelocity(memLabel)
    , size(memLabel)
    , currentSize(memLabel)
    , color(memLabel)
    , randomSeed(memLabel)
    , ribbonGroupId(memLabel)
    , lifePercent(memLabel)
    , startLifetimeReciprocal(memLabel)
    , noiseTotal(memLabel)
    , noiseCurrent(memLabel)
    , speedModifier(memLabel)
    , birthEmitCarry{ParticleFloatChannel(memLabel), ParticleFloatChannel(memLabel)}
    , lightSelected(memLabel)
    , collisionEvents(memLabel)
    , triggerInsideList(memLabel)
    , triggerOutsideList(memLabel)
    , triggerEnterList(memLabel)
    , triggerExitList(memLabel)
    , triggerInside(memLabel)
    , trailHistory(memLabel)
    , customData{ParticleCustomDataChannel(memLabel), ParticleCustomDataChannel(memLabel)}
{
}

template<class F>
void ParticleBuffer::ForEachPresentArray(F&& f)
{
    for (ParticleVectorChannel* channel : {&position, &velocity, &moduleVelocity})
    {
        f(channel->x);
        f(channel->y);
        f(channel->z);
    }
    // Without 3D rotation, x and y are not kept at the particle count and must not be indexed; z
    // is present in either case.
    if (uses3DRotation)
    {
        f(rotation.x);
        f(rotation.y);
    }
    f(rotation.z);
    if (usesAngularVelocity)
    {
        if (uses3DRotation)
        {
            f(angularVelocity.x);
            f(angularVelocity.y);
        }
        f(angularVelocity.z);
    }
    for (auto [used, channel] : {std::pair{usesInheritedEmitterVelocity, &inheritedEmitterVelocity},
             std::pair{usesNoiseTotal, &noiseTotal}, std::pair{usesNoiseCurrent, &noiseCurrent}})
    {
        if (used)
        {
            f(channel->x);
            f(channel->y);
            f(channel->z);
        }
    }
    if (usesSpeedModifier)
        f(speedModifier);
    f(size.x);
    if (uses3DSize)
    {
        f(size.y);
        f(size.z);
    }
    // The y and z arrays here depend on two flags, usesCurrentSize and uses3DSize, which is why
    // enabling either one has to consider the other.
    if (usesCurrentSize)
    {
        f(currentSize.x);
        if (uses3DSize)
        {
            f(currentSize.y);
            f(currentSize.z);
        }
    }
    f(color);
    f(randomSeed);
    f(lifePercent);
    f(startLifetimeReciprocal);
    if (usesRotationAxis)
    {
        f(rotationAxis.x);
        f(rotationAxis.y);
        f(rotationAxis.z);
    }
    // Carry channels at or above the current count are skipped even if they were allocated
    // earlier.
    for (int i = 0; i < birthEmitCarryCount; ++i)
        f(birthEmitCarry[i]);
    if (usesRibbonGroupId)
        f(ribbonGroupId);
    for (int stream = 0; stream < kCustomDataStreams; ++stream)
    {
        if (usesCustomData[stream])
        {
            f(customData[stream].x);
            f(customData[stream].y);
            f(customData[stream].z);
            f(customData[stream].w);
        }
    }
}

// Changes the count. Most new elements are left uninitialized for the caller; only trail rings and
// custom data are prepared for new particles below.
void ParticleBuffer::Resize(size_t count)
{
    // Must be read before the arrays change, because the count is the length of position.x.
    const size_t oldCount = GetParticleCount();
    if (count == oldCount)
        return;
    ForEachPresentArray([count](auto& array) { array.resize_uninitialized(count, true); });
    // The bit sets only grow here. Shrinking the particle count leaves their length alone, so they
    // may be longer than the channels.
    for (ResizableBitSet* bits : {usesLightSelection ? &lightSelected : nullptr, tracksTriggerInside ? &triggerInside : nullptr})
        if (bits != nullptr && bits->GetBitCount() < count)
            bits->Resize(count, false);
    // A new particle must not continue the trail of an earlier one in the same slot. Going from 4
    // to 6 particles resets rings 4 and 5, limited to the rings that exist.
    if (usesTrailHistory)
        for (size_t i = oldCount; i < count && i < trailHistory.head.size(); ++i)
            trailHistory.ResetRing(i);
    // Custom data of new particles starts at zero: growing from 4 to 6 clears elements 4 and 5.
    // When shrinking from 6 to 4 the start is min(6, 4) = 4, which is the end, so nothing is
    // written.
    for (int stream = 0; stream < kCustomDataStreams; ++stream)
        if (usesCustomData[stream])
            for (ParticleFloatChannel* array : {&customData[stream].x, &customData[stream].y, &customData[stream].z, &customData[stream].w})
                std::fill(array->begin() + std::min(oldCount, count), array->end(), 0.0f);
}

// Never shrinks; a request at or below the present capacity returns at once. The particle count
// stays as it is.
void ParticleBuffer::Reserve(size_t capacity)
{
    if (GetCapacity() >= capacity)
        return;
    ForEachPresentArray([capacity](auto& array) { array.reserve(capacity, true); });
    // Rings exist only once a trail asks for them.
    if (usesTrailHistory)
        trailHistory.Resize(capacity, ParticleTrailHistory::kKeepRingLength);
    for (ResizableBitSet* bits : {usesLightSelection ? &lightSelected : nullptr, tracksTriggerInside ? &triggerInside : nullptr})
        if (bits != nullptr && bits->GetBitCount() < capacity)
            bits->Resize(capacity, false);
}

// Overwrites dst with src and leaves src unchanged. Both must be valid particle indices. Since it
// walks the same list as Resize, a channel added there is carried along without a change here.
void ParticleBuffer::CopyParticle(size_t dst, size_t src)
{
    ForEachPresentArray([dst, src](auto& array) { array[dst] = array[src]; });
    if (usesLightSelection)
        lightSelected.Set(dst, lightSelected.Test(src));
    // The was-inside bit belongs to the particle, wherever it moves.
    if (tracksTriggerInside && dst < triggerInside.GetBitCount() && src < triggerInside.GetBitCount())
        triggerInside.Set(dst, triggerInside.Test(src));
    if (usesTrailHistory)
        trailHistory.CopyParticle(dst, src);
}

void ParticleBuffer::EnableRotationAxis()
{
    usesRotationAxis = true;
    FillVectorChannel(rotationAxis, GetCapacity(), GetParticleCount(), 0.0f);
    // Raises y after the zero fill, so existing particles get the unit axis (0, 1, 0) rather than
    // a zero vector.
    std::fill(rotationAxis.y.begin(), rotationAxis.y.end(), 1.0f);
}

// Angular velocity and 3D rotation may be enabled in either order: this fills x and y if 3D
// rotation is already on, and Enable3DRotation calls back here if it comes second.
void ParticleBuffer::EnableAngularVelocity()
{
    usesAngularVelocity = true;
    const size_t capacity = GetCapacity(), count = GetParticleCount();
    if (uses3DRotation)
    {
        FillChannel(angularVelocity.x, capacity, count, 0.0f);
        FillChannel(angularVelocity.y, capacity, count, 0.0f);
    }
    FillChannel(angularVelocity.z, capacity, count, 0.0f);
}

// Values start at zero and hold no usable size until something writes them. The y and z arrays are
// handled here or, if 3D size comes later, in Enable3DSize.
void ParticleBuffer::EnableCurrentSize()
{
    usesCurrentSize = true;
    const size_t capacity = GetCapacity(), count = GetParticleCount();
    FillChannel(currentSize.x, capacity, count, 0.0f);
    if (uses3DSize)
    {
        FillChannel(currentSize.y, capacity, count, 0.0f);
        FillChannel(currentSize.z, capacity, count, 0.0f);
    }
}

void ParticleBuffer::Enable3DRotation()
{
    uses3DRotation = true;
    const size_t capacity = GetCapacity(), count = GetParticleCount();
    FillChannel(rotation.x, capacity, count, 0.0f);
    FillChannel(rotation.y, capacity, count, 0.0f);
    // The angular velocity channel had only z until now; this gives it the x and y arrays that the
    // flag just set makes ForEachPresentArray visit.
    if (usesAngularVelocity)
        EnableAngularVelocity();
}

void ParticleBuffer::Enable3DSize()
{
    uses3DSize = true;
    const size_t capacity = GetCapacity(), count = GetParticleCount();
    // Copies of x, so that the visible size of existing particles does not change.
    CopyChannel(size.y, size.x, capacity, count);
    CopyChannel(size.z, size.x, capacity, count);
    // The same applies to the current size, whose y and z would otherwise be visited without
    // having been set up.
    if (usesCurrentSize)
    {
        CopyChannel(currentSize.y, currentSize.x, capacity, count);
        CopyChannel(currentSize.z, currentSize.x, capacity, count);
    }
}

void ParticleBuffer::EnableInheritedEmitterVelocity()
{
    usesInheritedEmitterVelocity = true;
    FillVectorChannel(inheritedEmitterVelocity, GetCapacity(), GetParticleCount(), 0.0f);
}

void ParticleBuffer::EnableNoiseTotal()
{
    usesNoiseTotal = true;
    FillVectorChannel(noiseTotal, GetCapacity(), GetParticleCount(), 0.0f);
}

void ParticleBuffer::EnableNoiseCurrent()
{
    usesNoiseCurrent = true;
    FillVectorChannel(noiseCurrent, GetCapacity(), GetParticleCount(), 0.0f);
}

// Starts at 1, unlike the neighbouring channels, which start at 0.
void ParticleBuffer::EnableSpeedModifier()
{
    usesSpeedModifier = true;
    FillChannel(speedModifier, GetCapacity(), GetParticleCount(), 1.0f);
}

void ParticleBuffer::EnableLightSelection()
{
    usesLightSelection = true;
    // Emptying the set first makes the next call add every bit anew as false, so no earlier
    // selection survives. It is sized by capacity, which spares Resize from growing it while the
    // count stays within that.
    lightSelected.Resize(0, false);
    lightSelected.Resize(std::max(GetCapacity(), GetParticleCount()), false);
}

// Rings are allocated for the whole capacity, not just the live particles, and each is reset so
// that recording starts from an empty trail.
void ParticleBuffer::EnableTrailHistory()
{
    usesTrailHistory = true;
    trailHistory.Resize(GetCapacity(), ParticleTrailHistory::kKeepRingLength);
    for (size_t i = 0; i < trailHistory.head.size(); ++i)
        trailHistory.ResetRing(i);
}

void ParticleBuffer::EnableRibbonGroupId()
{
    usesRibbonGroupId = true;
    FillChannel(ribbonGroupId, GetCapacity(), GetParticleCount(), 0u);
}

void ParticleBuffer::EnableCustomData(int stream)
{
    // Checked before the flag is touched, because stream indexes both usesCustomData and
    // customData. An invalid stream changes nothing.
    if (stream < 0 || stream >= kCustomDataStreams)
    {
        ErrorString("Particle custom data stream out of range");
        return;
    }
    usesCustomData[stream] = true;
    const size_t capacity = GetCapacity(), count = GetParticleCount();
    ParticleCustomDataChannel& data = customData[stream];
    for (ParticleFloatChannel* array : {&data.x, &data.y, &data.z, &data.w})
        FillChannel(*array, capacity, count, 0.0f);
}

// Turning recording off also drops the events gathered so far, so readers do not see stale ones.
void ParticleBuffer::SetCollisionEventsEnabled(bool value)
{
    if (recordsCollisionEvents != value)
        recordsCollisionEvents = value;
    if (!recordsCollisionEvents)
        collisionEvents.clear();
}

void ParticleBuffer::SetTriggerInsideTracking(bool on)
{
    // Returning early keeps the recorded bits when tracking is turned on twice; going on would
    // clear them.
    if (tracksTriggerInside == on)
        return;
    tracksTriggerInside = on;
    triggerInside.Resize(0, false);
    if (on)
        triggerInside.Resize(GetParticleCount(), false);
}

// Clamps to 0 through kMaxBirthEmitCarry, so 5 becomes 2. Going from 0 to 2 zero-fills channels 0
// and 1. Going from 2 to 1 only stops channel 1 from being visited; its stale contents are zeroed
// when the count rises again.
void ParticleBuffer::SetBirthEmitCarryCount(int count)
{
    count = std::clamp(count, 0, (int)kMaxBirthEmitCarry);
    for (int i = birthEmitCarryCount; i < count; ++i)
        FillChannel(birthEmitCarry[i], GetCapacity(), GetParticleCount(), 0.0f);
    birthEmitCarryCount = count;
}

// Clears the caller's pointer whether or not this was the last reference, so each holder must pass
// its own pointer variable.
void ParticleBuffer::Release(ParticleBuffer*& buffer, MemLabelId memLabel)
{
    if (buffer == nullptr)
        return;
    // fetch_sub returns the value before the decrement, so 1 means this was the last holder. The
    // acquire-release order makes other holders' writes visible before the destructor runs.
    if (buffer->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(buffer, memLabel);
    buffer = nullptr;
}
