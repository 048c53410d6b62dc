/*
 * Turns gradient noise into a swirling push on particles. A launcher picked by kind splits a
 * particle range into job records, runs one kernel over them and returns only once they have
 * finished, because the records live in the launching call's temporary storage. For each group of
 * four particles the kernel takes three noise samples, combines their derivatives into a curl,
 * optionally remaps it, scales it by strength and adds the result to velocity and, where enabled,
 * to rotation and the noise channels. Dimension, fractal sum and separate axes are template
 * parameters, so these choices are settled at compile time and not inside the particle loop.
 */
#include "Runtime/ParticleSystem/Kernels/NoiseJobs.h"

#include <bit>
#include <cstdint>

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ParticleSystem/Kernels/GradientNoise.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"

namespace noise_kernel_detail
{
// The lowest frequency the kernels use (1.0e-6), so 1/R stays finite.
inline const float kLowestNoiseFrequency = std::bit_cast<float>(0x358637BDu);
// π/360 in single precision.
inline const float kNoiseRotationPerStep = 0.0087266462f;

// One curve the kernel evaluates, with its kind and the job's own generic-evaluation caches. The
// kind is taken from the curve's state word once per job: the settings cannot change while the
// module's jobs run.
struct NoiseCurveSlot
{
    // Keeps the curve's address and not a copy, so the module has to outlive the slot.
    explicit NoiseCurveSlot(const MinMaxCurve& c) : curve(&c), kind(SelectCurveKind(CurveStateWord(c))) {}
    Lane4 At(const Lane4& t, const Lane4& r) { return EvaluateCurveKind4(kind, *curve, t, r, caches); }

    const MinMaxCurve* curve;
    CurveEvalKind kind;
    CurveGenericCaches caches;
};

// Picks the sampler at compile time. All three coordinates are passed whatever the dimension, so
// the kernel can build its coordinate triples the same way for each member; without the fractal
// sum the octave arguments are ignored.
template<int kDimensions, bool kFractal>
NoiseDerivatives4 SampleNoise(const Lane4 (&c)[3], const Lane4& frequency, int32_t octaves, const Lane4& octaveScale, const Lane4& octaveMultiplier)
{
    if constexpr (kFractal)
        return FractalNoiseDerivatives<kDimensions>(c[0], c[1], c[2], frequency, octaves, octaveScale, octaveMultiplier);
    else if constexpr (kDimensions == 1)
        return NoiseDerivatives1D(c[0], c[1], c[2], frequency);
    else if constexpr (kDimensions == 2)
        return NoiseDerivatives2D(c[0], c[1], c[2], frequency);
    else
        return NoiseDerivatives3D(c[0], c[1], c[2], frequency);
}

// Channels that are added to.
inline void AddTo(ParticleFloatChannel& channel, size_t i, const Lane4& value)
{
    (Lane4::Load(channel.data() + i) + value).Store(channel.data() + i);
}

// A temporary array on the stack while its size plus alignment slack is at most 1999 bytes, else
// under the TempAlloc label; released when it goes out of scope.
template<class T>
class NoiseTemporaryArray
{
public:
    static constexpr size_t kStackBytes = 1999;

    // Provides raw storage only: no element is constructed, so each must be assigned before it is
    // read. With 64-byte NoiseJob records aligned to 16, 31 of them need 1984 + 15 = 1999 bytes
    // and still fit the stack buffer, while 32 go to the heap.
    explicit NoiseTemporaryArray(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        if (bytes + (alignof(T) - 1) <= kStackBytes)
        {
            // Rounds the buffer's address up to the next multiple of the alignment. This skips at
            // most alignof(T) - 1 bytes, which the size test above has already set aside.
            const uintptr_t at = (reinterpret_cast<uintptr_t>(m_Stack) + (alignof(T) - 1)) & ~uintptr_t(alignof(T) - 1);
            m_Data = reinterpret_cast<T*>(at);
        }
        else
        {
            m_Heap = ORVAN_MALLOC_ALIGNED(kMemTempAlloc, bytes, alignof(T));
            m_Data = static_cast<T*>(m_Heap);
        }
    }
    // Frees the block without running element destructors, so T must not own anything. A null
    // m_Heap means the stack buffer was used.
    ~NoiseTemporaryArray()
    {
        if (m_Heap != nullptr)
            ORVAN_FREE(kMemTempAlloc, m_Heap);
    }
    // m_Data may point into the object's own m_Stack, so a copied object would refer to the
    // source's buffer, and two copies of a heap case would free the same block twice.
    NoiseTemporaryArray(const NoiseTemporaryArray&) = delete;
    NoiseTemporaryArray& operator=(const NoiseTemporaryArray&) = delete;

    T& operator[](size_t i) { return m_Data[i]; }
    T* Data() { return m_Data; }

private:
    unsigned char m_Stack[kStackBytes];
    void* m_Heap = nullptr;
    T* m_Data = nullptr;
};
}

// Reads settings and curves once, then works through the range in groups. Channels are loaded and
// stored four lanes at a time, so two jobs whose ranges met inside a group would both write it;
// this is why a job's first index must be a multiple of 4.
template<int kDimensions, bool kFractal, bool kSeparateAxes>
void NoiseKernel(void* data)
{
    using namespace noise_kernel_detail;
    const NoiseJob& job = *static_cast<const NoiseJob*>(data);
    const NoiseModule& module = *job.module;
    ParticleBuffer& p = *job.particles;

    const Lane4 R = Lane4::Broadcast(ParticleMax(module.frequency, kLowestNoiseFrequency));
    const Lane4 invR = RcpRefined4(R);
    const Lane4 one = Lane4::Broadcast(1.0f);
    const Lane4 half = Lane4::Broadcast(0.5f);
    // The noise derivatives come back multiplied by the frequency. Damping multiplies by 1/R to
    // cancel that factor, so the strength of the push no longer grows with the frequency.
    const Lane4 damp = module.damping ? invR : one;
    const Lane4 remapIn = half * invR;
    const Lane4 twoR = R + R;
    const Lane4 hundred = Lane4::Broadcast(100.0f);
    // Offsets in [0, 1] become shifts of up to 100 units, so systems with different offsets read
    // different regions of the noise.
    const Lane4 ox = hundred * Lane4::Broadcast(job.offset[0]);
    const Lane4 oy = hundred * Lane4::Broadcast(job.offset[1]);
    const Lane4 oz = hundred * Lane4::Broadcast(job.offset[2]);
    const Lane4 scroll = Lane4::Broadcast(module.scrollOffset);
    const Lane4 deltaTime = Lane4::Load(job.deltaTime);
    // Includes the time step, so rotation is added as an amount per step: a push of 360 with a
    // rotation amount of 1 over 0.5 seconds adds π/2.
    const Lane4 rotFactor = deltaTime * Lane4::Broadcast(kNoiseRotationPerStep);
    const Lane4 octaveScale = Lane4::Broadcast(module.octaveScale);
    const Lane4 octaveMultiplier = Lane4::Broadcast(module.octaveMultiplier);
    const int32_t octaves = module.octaves;

    NoiseCurveSlot strength[3] = {NoiseCurveSlot(module.strength), NoiseCurveSlot(module.strengthY), NoiseCurveSlot(module.strengthZ)};
    // The remap loop indexes all three slots in every member, so with shared axes each slot is
    // given the same curve. Strength needs no such choice, because its shared branch reads slot 0
    // only.
    NoiseCurveSlot remap[3] = {NoiseCurveSlot(module.remap), NoiseCurveSlot(kSeparateAxes ? module.remapY : module.remap),
        NoiseCurveSlot(kSeparateAxes ? module.remapZ : module.remap)};
    NoiseCurveSlot position(module.positionAmount);
    NoiseCurveSlot rotation(module.rotationAmount);
    const bool rotates = module.rotationAmount.scalar != 0.0f;
    const bool remaps = module.remapEnabled;

    ForEachParticleGroup(job.first, job.end, p.GetParticleCount(), [&](size_t i) {
        const Lane4 t = LoadParticleTime4(p.lifePercent.data(), i);
        const UInt4 seeds = UInt4::Load(p.randomSeed.data() + i);
        Lane4 s[3];
        if constexpr (kSeparateAxes)
        {
            // Draws three successive random values, one per axis. The shared branch below uses the
            // first value of this same sequence, so the x strength draws the same random value in
            // both modes.
            ParticleRandom4 random(seeds, kNoiseStrengthRandomOffset);
            for (int a = 0; a < 3; ++a)
                s[a] = strength[a].At(t, random.Next());
        }
        else
            s[0] = s[1] = s[2] = strength[0].At(t, ParticleRandomFirst4(seeds, kNoiseStrengthRandomOffset));

        const Lane4 X = Lane4::Load(p.position.x.data() + i) + ox;
        const Lane4 Y = Lane4::Load(p.position.y.data() + i) + oy;
        const Lane4 Z = Lane4::Load(p.position.z.data() + i) + oz;
        Lane4 c1[3] = {Z, Y, X};
        // The shift of 100 on x keeps the second and third samples away from the coordinates of
        // the first; without it the three fields would be more closely related.
        Lane4 c2[3] = {X + hundred, Z, Y};
        Lane4 c3[3] = {Y, X + hundred, Z};
        // The scroll moves the last coordinate the member's noise reads.
        for (Lane4* c : {c1, c2, c3})
            c[kDimensions - 1] = c[kDimensions - 1] + scroll;
        // The coordinate order decides what the derivatives mean: P1 gives those along z and y, P2
        // along x and z, P3 along y and x. Changing the order of a triple breaks the curl below.
        const NoiseDerivatives4 P1 = SampleNoise<kDimensions, kFractal>(c1, R, octaves, octaveScale, octaveMultiplier);
        const NoiseDerivatives4 P2 = SampleNoise<kDimensions, kFractal>(c2, R, octaves, octaveScale, octaveMultiplier);
        const NoiseDerivatives4 P3 = SampleNoise<kDimensions, kFractal>(c3, R, octaves, octaveScale, octaveMultiplier);
        // The curl of the field (P1, P2, P3): ∂P3/∂y - ∂P2/∂z, ∂P1/∂z - ∂P3/∂x, ∂P2/∂x - ∂P1/∂y.
        // In one dimension each d2 is 0, so only the first term of each component remains.
        Lane4 n[3] = {P3.d1 - P2.d2, P1.d1 - P3.d2, P2.d1 - P1.d2};
        if (remaps)
        {
            for (int a = 0; a < 3; ++a)
            {
                // Maps -2R..2R to 0..1 by n / (4R) + 0.5 and clamps what lies outside: n = R gives
                // 0.75. The curve's output is then scaled by 2R to bring back the frequency
                // factor. The random argument is fixed at 1, so the remap does not vary between
                // particles.
                const Lane4 u = ParticleMin4(ParticleMax4((n[a] * remapIn) * half + half, 0.0f), 1.0f);
                n[a] = remap[a].At(u, one) * twoR;
            }
        }
        const Lane4 f[3] = {(damp * s[0]) * n[0], (damp * s[1]) * n[1], (damp * s[2]) * n[2]};

        // Drawn from the particle's seed with an offset constant for this curve, so a particle
        // keeps the same random value for as long as its seed is unchanged.
        const Lane4 amount = position.At(t, ParticleRandomFirst4(seeds, kNoisePositionRandomOffset));
        AddTo(p.moduleVelocity.x, i, amount * f[0]);
        AddTo(p.moduleVelocity.y, i, amount * f[1]);
        AddTo(p.moduleVelocity.z, i, amount * f[2]);
        if (rotates)
        {
            const Lane4 k = rotFactor * rotation.At(t, ParticleRandomFirst4(seeds, kNoiseRotationRandomOffset));
            // Particles without 3D rotation turn about z only, so their x and y channels are left
            // alone.
            if (p.uses3DRotation)
            {
                AddTo(p.rotation.x, i, k * f[0]);
                AddTo(p.rotation.y, i, k * f[1]);
            }
            AddTo(p.rotation.z, i, k * f[2]);
        }
        // The total accumulates the push over time, while the current value below is overwritten
        // on each run. Neither includes the position or rotation amount.
        if (p.usesNoiseTotal)
        {
            AddTo(p.noiseTotal.x, i, f[0] * deltaTime);
            AddTo(p.noiseTotal.y, i, f[1] * deltaTime);
            AddTo(p.noiseTotal.z, i, f[2] * deltaTime);
        }
        if (p.usesNoiseCurrent)
        {
            f[0].Store(p.noiseCurrent.x.data() + i);
            f[1].Store(p.noiseCurrent.y.data() + i);
            f[2].Store(p.noiseCurrent.z.data() + i);
        }
    });
}

// Builds one record for the whole range, cuts it into slices and hands each to the kernel. It must
// not return before the jobs end, since the slices they read are released on return.
void ScheduleNoiseJobsWith(JobFunction kernel, const NoiseModule& module, ParticleBuffer& particles, const ParticleSystemReadOnlyState& state,
    uint64_t first, uint64_t end, const float* deltaTime)
{
    using namespace noise_kernel_detail;
    // Testing end > first before subtracting stops an empty or reversed range from wrapping to a
    // huge unsigned count and logging this error. The limit also keeps the job count within the
    // int32_t passed to the scheduler.
    if (end > first && end - first > uint64_t(INT32_MAX))
    {
        ErrorString("A particle noise block of more than 2^31 - 1 particles cannot be split into jobs.");
        return;
    }
    const NoiseJobSplit split = SplitNoiseRange(first, end);
    if (split.count == 0)
        return;
    const NoiseJob whole = NoiseJobForRange(module, state, particles, first, end, deltaTime);
    NoiseTemporaryArray<JobFunctionAndData> entries(split.count);
    NoiseTemporaryArray<NoiseJob> slices(split.count);
    for (size_t j = 0; j < split.count; ++j)
        slices[j] = NoiseJobSlice(whole, split, j);
    // A single slice runs on the calling thread, with no job group to create or wait for.
    if (split.count == 1)
    {
        kernel(&slices[0]);
        return;
    }
    // Each entry points into slices, so that array must stay in place until the group has been
    // synced.
    for (size_t j = 0; j < split.count; ++j)
        entries[j] = JobFunctionAndData{kernel, &slices[j]};
    JobGroupHandle group;
    ScheduleMultipleJobs(group, entries.Data(), static_cast<int32_t>(split.count));
    if (!group.IsNull())
        SyncJobGroup(group);
}

// Only binds the kernel of this member; the splitting code is not a template and is shared by all
// members.
template<int kDimensions, bool kFractal, bool kSeparateAxes>
void ScheduleNoiseJobs(const NoiseModule& module, ParticleBuffer& particles, const ParticleSystemReadOnlyState& state, uint64_t first,
    uint64_t end, const float* deltaTime)
{
    ScheduleNoiseJobsWith(&NoiseKernel<kDimensions, kFractal, kSeparateAxes>, module, particles, state, first, end, deltaTime);
}

namespace noise_kernel_detail
{
// These three undo NoiseJobKind. Kind 6, for example, gives 6 / 4 + 1 = 2 dimensions, bit 2 set
// means a single octave, and bit 1 clear means separate axes.
template<int kKind>
constexpr int kMemberDimensions = kKind / 4 + 1;
template<int kKind>
constexpr bool kMemberFractal = (kKind & 2) == 0;
template<int kKind>
constexpr bool kMemberSeparate = (kKind & 1) == 0;

// Expands the kinds into two parallel arrays indexed by kind, so the list below must run upwards
// from 0 without gaps and hold kNoiseJobKindCount entries, the bound the getters check.
template<int... kKinds>
struct NoiseMemberTable
{
    static constexpr NoiseJobLauncher kLaunchers[] = {&ScheduleNoiseJobs<kMemberDimensions<kKinds>, kMemberFractal<kKinds>, kMemberSeparate<kKinds>>...};
    static constexpr JobFunction kKernels[] = {&NoiseKernel<kMemberDimensions<kKinds>, kMemberFractal<kKinds>, kMemberSeparate<kKinds>>...};
};
using NoiseMembers = NoiseMemberTable<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11>;
}

// Returns null for a kind outside the table, such as -1 or 12, so callers with an unchecked kind
// must test the result.
NoiseJobLauncher GetNoiseJobLauncher(int kind)
{
    return kind >= 0 && kind < kNoiseJobKindCount ? noise_kernel_detail::NoiseMembers::kLaunchers[kind] : nullptr;
}

JobFunction GetNoiseKernel(int kind)
{
    return kind >= 0 && kind < kNoiseJobKindCount ? noise_kernel_detail::NoiseMembers::kKernels[kind] : nullptr;
}

// The header only declares the templates, so each member is instantiated here for other source
// files to link against. A new combination needs a line below as well as a place in the table.
#define ORVAN_NOISE_MEMBER(D, F, S)                                                                                                      \
    template void NoiseKernel<D, F, S>(void*);                                                                                          \
    template void ScheduleNoiseJobs<D, F, S>(const NoiseModule&, ParticleBuffer&, const ParticleSystemReadOnlyState&, uint64_t, uint64_t, \
        const float*);
ORVAN_NOISE_MEMBER(1, true, true)
ORVAN_NOISE_MEMBER(1, true, false)
ORVAN_NOISE_MEMBER(1, false, true)
ORVAN_NOISE_MEMBER(1, false, false)
ORVAN_NOISE_MEMBER(2, true, true)
ORVAN_NOISE_MEMBER(2, true, false)
ORVAN_NOISE_MEMBER(2, false, true)
ORVAN_NOISE_MEMBER(2, false, false)
ORVAN_NOISE_MEMBER(3, true, true)
ORVAN_NOISE_MEMBER(3, true, false)
ORVAN_NOISE_MEMBER(3, false, true)
ORVAN_NOISE_MEMBER(3, false, false)
#undef ORVAN_NOISE_MEMBER
