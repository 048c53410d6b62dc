/*
 * Turns a particle's age, speed or seconds lived into a position in [0, 1) along the sheet, four
 * particles at a time. A call reduces the module to a selection (time mode, layout, curve kinds)
 * and to settings such as rate and row height, then fills the output with one shared position or
 * runs the loop a table holds for that selection. A loop adds a start offset to rate times
 * progress, keeps the fraction and, for a single row, scales it into that row. The scalar
 * functions mirror this arithmetic for one particle, so a change to one side belongs in both.
 */
#include "Runtime/ParticleSystem/Kernels/TextureSheetKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace texture_sheet_kernels_detail
{
using SheetLoop = void (*)(const UVModule&, const TextureSheetSettings&, const ParticleBuffer&, float*);

// The lower bound comes first because its comparison fails for NaN and yields 0. A fraction that
// rounded up to 1 comes out as kLastSheetPosition.
inline Lane4 KeepOnSheet4(const Lane4& position)
{
    return ParticleMin4(ParticleMax4(position, 0.0f), kLastSheetPosition);
}
inline float KeepOnSheet(float position)
{
    return ParticleMin(ParticleMax(position, 0.0f), kLastSheetPosition);
}

// A true floor for every finite lane: below 2^23 by truncation corrected downwards; from 2^23
// on every float is whole. NaN lanes stay NaN.
inline Lane4 Floor4(const Lane4& f)
{
    const Mask4 small = Lane4::Broadcast(8388608.0f) > Abs4(f);
    const Lane4 zero = Lane4::Broadcast(0.0f);
    // NaN and large lanes are zeroed before the integer conversion, which cannot represent them
    // all; the final Select restores their original value.
    const Lane4 safe = Select(small, f, zero);
    const Lane4 truncated{__builtin_convertvector(__builtin_convertvector(safe.v, Int4Vector), Float4Vector)};
    // Truncation moves negative values up: −1.25 becomes −1, which is greater, so 1 is taken off
    // to give −2.
    const Lane4 floored = truncated - Select(truncated > safe, Lane4::Broadcast(1.0f), zero);
    return Select(small, floored, f);
}

template<CurveEvalKind kKind>
constexpr bool kKindReadsSeed = KindNeedsRandom(kKind);

template<int kTimeMode, bool kSingleRow, CurveEvalKind kFrame, CurveEvalKind kStart>
void SheetKernelLoop(const UVModule& module, const TextureSheetSettings& s, const ParticleBuffer& buffer, float* frames)
{
    constexpr bool kFrameUsed = kTimeMode == kAnimationTimeLifetime;
    // A single-row loop loads seeds even for a fixed row, since randomRow is known only at run
    // time. A random draw not covered here would use seed 0 for every particle.
    constexpr bool kReadsSeed = (kFrameUsed && kKindReadsSeed<kFrame>) || kKindReadsSeed<kStart> || kSingleRow;
    // Call-local caches: the pass may run on a worker while another reads the module's curves.
    CurveGenericCaches frameCaches, startCaches;
    const size_t count = buffer.GetParticleCount();
    const float* age = buffer.lifePercent.data();
    const float* inverseLifetime = buffer.startLifetimeReciprocal.data();
    const uint32_t* seedChannel = buffer.randomSeed.data();
    const Lane4 zero = Lane4::Broadcast(0.0f);
    const Lane4 rate = Lane4::Broadcast(s.rate);
    // With 5 particles the second group covers indices 4 to 7, so the channels it loads and frames
    // must extend to the next multiple of four.
    for (size_t i = 0; i < count; i += 4)
    {
        UInt4 seeds = UInt4::Broadcast(0u);
        if constexpr (kReadsSeed)
            seeds = UInt4::Load(seedChannel + i);
        // Progress before the rate applies: the curve's value, the mapped speed, or seconds lived.
        // For the last, 50% of a 4 s lifetime gives 0.5 / 0.25 = 2.
        Lane4 u;
        if constexpr (kTimeMode == kAnimationTimeLifetime)
        {
            const Lane4 t = KindNeedsTime(kFrame) ? LoadParticleTime4(age, i) : zero;
            const Lane4 w = KindNeedsRandom(kFrame) ? ParticleRandomFirst4(seeds, kUVFrameOverTimeRandomOffset) : zero;
            u = EvaluateCurve4<kFrame>(module.frameOverTime, t, w, frameCaches);
        }
        else if constexpr (kTimeMode == kAnimationTimeSpeed)
            u = MapSpeed4(s.mapping, ParticleSpeed4(buffer, i));
        else
            u = LoadParticleTime4(age, i) / Lane4::Load(inverseLifetime + i);
        const Lane4 v = KindNeedsRandom(kStart) ? ParticleRandomFirst4(seeds, kUVStartFrameRandomOffset) : zero;
        // The start curve is read at time 0 whatever the age, so a particle's offset does not
        // drift as it gets older.
        const Lane4 sf = EvaluateCurve4<kStart>(module.startFrame, zero, v, startCaches);
        const Lane4 f = sf + rate * u;
        // Whole cycles drop out: 2.75 and −0.25 both give 0.75. A tiny negative f can round to
        // exactly 1 here, and an infinite f gives NaN; the clamp handles both.
        const Lane4 p = KeepOnSheet4(f - Floor4(f));
        Lane4 position = p;
        if constexpr (kSingleRow)
        {
            const Lane4 h = Lane4::Broadcast(s.rowHeight);
            Lane4 rowStart = Lane4::Broadcast(s.fixedRowStart);
            if (s.randomRow)
            {
                const Lane4 q = ParticleRandomFirst4(seeds, kUVRandomRowOffset);
                // The random number can be exactly 1: with 4 rows that gives row 4, which the
                // minimum brings back to 3.
                const Lane4 row = ParticleMin4(Floor4(Lane4::Broadcast(s.tilesY) * q), float(s.lastRow));
                rowStart = h * row;
            }
            const Lane4 rowEnd = rowStart + h;
            // The rounded end minus start can differ from h in the last bits, and RowPosition uses
            // the same form. With h = 0.25 and row 2, p = 0.5 lands on 0.5 + 0.5 × 0.25 = 0.625.
            position = rowStart + p * (rowEnd - rowStart);
        }
        // The last row's end can round to 1, hence a second clamp.
        KeepOnSheet4(position).Store(frames + i);
    }
}

// A slot's number is the CurveEvalKind value it was built from, and FindLoop indexes by that
// value, so the enumerators must stay contiguous from 0.
template<int kTimeMode, bool kSingleRow, CurveEvalKind kFrame, size_t... kStart>
constexpr std::array<SheetLoop, sizeof...(kStart)> StartKindLoops(std::index_sequence<kStart...>)
{
    return {&SheetKernelLoop<kTimeMode, kSingleRow, kFrame, CurveEvalKind(kStart)>...};
}

template<int kTimeMode, bool kSingleRow, size_t... kFrame>
constexpr std::array<std::array<SheetLoop, kCurveEvalKindCount>, sizeof...(kFrame)> LifetimeLoops(std::index_sequence<kFrame...>)
{
    return {StartKindLoops<kTimeMode, kSingleRow, CurveEvalKind(kFrame)>(std::make_index_sequence<kCurveEvalKindCount>())...};
}

// [layout][frame kind][start kind] in lifetime mode, [layout][start kind] in the other two.
constexpr auto kEvalKinds = std::make_index_sequence<kCurveEvalKindCount>();
constexpr std::array<std::array<SheetLoop, kCurveEvalKindCount>, kCurveEvalKindCount> kLifetimeLoops[2] = {
    LifetimeLoops<kAnimationTimeLifetime, false>(kEvalKinds), LifetimeLoops<kAnimationTimeLifetime, true>(kEvalKinds)};
// The frame curve is not evaluated in speed and FPS modes, so its kind is pinned to Constant and
// needs no table dimension.
constexpr std::array<SheetLoop, kCurveEvalKindCount> kSpeedLoops[2] = {
    StartKindLoops<kAnimationTimeSpeed, false, CurveEvalKind::Constant>(kEvalKinds),
    StartKindLoops<kAnimationTimeSpeed, true, CurveEvalKind::Constant>(kEvalKinds)};
constexpr std::array<SheetLoop, kCurveEvalKindCount> kFrameRateLoops[2] = {
    StartKindLoops<kAnimationTimeFPS, false, CurveEvalKind::Constant>(kEvalKinds),
    StartKindLoops<kAnimationTimeFPS, true, CurveEvalKind::Constant>(kEvalKinds)};

SheetLoop FindLoop(const TextureSheetSelection& selection)
{
    const int layout = selection.singleRow ? 1 : 0;
    const size_t start = size_t(selection.startKind);
    if (selection.timeMode == kAnimationTimeSpeed)
        return kSpeedLoops[layout][start];
    if (selection.timeMode == kAnimationTimeFPS)
        return kFrameRateLoops[layout][start];
    return kLifetimeLoops[layout][size_t(selection.frameKind)][start];
}

float RowStartOf(const TextureSheetSettings& s, uint32_t seed)
{
    if (!s.randomRow)
        return s.fixedRowStart;
    const float q = ParticleRandomReference(seed, kUVRandomRowOffset, 0);
    return s.rowHeight * ParticleMin(std::floor(s.tilesY * q), float(s.lastRow));
}

float RowPosition(const TextureSheetSettings& s, float rowStart, float p)
{
    const float rowEnd = rowStart + s.rowHeight;
    return rowStart + p * (rowEnd - rowStart);
}
}

float SheetFraction(float f)
{
    const float p = f - std::floor(f);
    return texture_sheet_kernels_detail::KeepOnSheet(p);
}

TextureSheetSettings BuildTextureSheetSettings(const UVModule& module)
{
    TextureSheetSettings s;
    // At least one tile each way keeps the divisors nonzero and lastRow at 0 or more, as the row
    // index clamp requires.
    const int32_t tilesX = std::max(module.tilesX, 1), tilesY = std::max(module.tilesY, 1);
    // The grid's frame count in 64 bits: a wrapped product would make the rate infinite.
    const int64_t frameCount = int64_t(tilesX) * int64_t(tilesY);
    // At 10 fps on a 4 x 4 sheet the rate is 10 / 16 = 0.625 cycles per second, so 2 s advance f
    // by 1.25.
    if (module.timeMode == kAnimationTimeFPS)
        s.rate = module.fps / float(frameCount);
    else if (module.timeMode == kAnimationTimeSpeed)
        s.rate = module.cycles * kSpeedCycleScale;
    else
        s.rate = module.cycles;
    // A range of 2 to 10 gives scale 0.125 and offset −0.25, so speed 4 maps to 0.25.
    if (module.timeMode == kAnimationTimeSpeed)
        s.mapping = SpeedRangeToScaleOffset(module.speedRange);
    s.tilesY = float(tilesY);
    s.rowHeight = float(tilesX) * (1.0f / (float(tilesX) * float(tilesY)));
    s.lastRow = tilesY - 1;
    // The fixed row as an integer: the float round trip through the row height lands on the row
    // before for many grids (5 x 5 among them).
    s.fixedRowStart = s.rowHeight * float(std::clamp(module.rowIndex, 0, s.lastRow));
    s.randomRow = module.randomRow;
    return s;
}

TextureSheetSelection SelectTextureSheetKernel(const UVModule& module)
{
    TextureSheetSelection selection;
    selection.timeMode = std::clamp(module.timeMode, 0, 2);
    selection.singleRow = module.mode != kAnimationSprites && module.animationType == kAnimationSingleRow;
    if (selection.timeMode == kAnimationTimeLifetime)
        selection.frameKind = SelectGroupKind({&module.frameOverTime});
    selection.startKind = SelectGroupKind({&module.startFrame});
    // Two constants blend by a per-particle random number, so they are not uniform; a random row
    // matters only in the single-row layout.
    selection.uniform = selection.timeMode == kAnimationTimeLifetime && selection.frameKind == CurveEvalKind::Constant &&
                        selection.startKind == CurveEvalKind::Constant && !(selection.singleRow && module.randomRow);
    return selection;
}

// The uniform flag is taken as given and reads just the two curves' scalar fields, so it holds
// only when both are constant.
void RunTextureSheetKernel(const TextureSheetSelection& selection, const UVModule& module, const ParticleBuffer& buffer, float* frames)
{
    using namespace texture_sheet_kernels_detail;
    const size_t count = buffer.GetParticleCount();
    if (frames == nullptr || count == 0)
        return;
    const TextureSheetSettings s = BuildTextureSheetSettings(module);
    if (selection.uniform)
    {
        const float p = SheetFraction(module.startFrame.scalar + s.rate * module.frameOverTime.scalar);
        const float position = selection.singleRow ? KeepOnSheet(RowPosition(s, s.fixedRowStart, p)) : p;
        std::fill(frames, frames + ((count + 3) & ~size_t(3)), position);
        return;
    }
    FindLoop(selection)(module, s, buffer, frames);
}

void TextureSheetUpdate(const UVModule& module, const ParticleBuffer& buffer, float* frames)
{
    RunTextureSheetKernel(SelectTextureSheetKernel(module), module, buffer, frames);
}

size_t TextureSheetKernelLoopCount()
{
    using namespace texture_sheet_kernels_detail;
    std::vector<SheetLoop> loops;
    for (const auto& layout : kLifetimeLoops)
        for (const auto& frameKind : layout)
            loops.insert(loops.end(), frameKind.begin(), frameKind.end());
    for (const auto* table : {kSpeedLoops, kFrameRateLoops})
        for (int layout = 0; layout < 2; ++layout)
            loops.insert(loops.end(), table[layout].begin(), table[layout].end());
    // Sorting puts equal pointers side by side for unique; std::less<> guarantees a total order on
    // pointers, which plain < does not. The tables have 50 + 10 + 10 = 70 slots.
    std::sort(loops.begin(), loops.end(), std::less<>());
    return size_t(std::unique(loops.begin(), loops.end()) - loops.begin());
}

float TextureSheetPositionReference(const UVModule& module, const ParticleBuffer& buffer, size_t i)
{
    using namespace texture_sheet_kernels_detail;
    const TextureSheetSelection selection = SelectTextureSheetKernel(module);
    const TextureSheetSettings s = BuildTextureSheetSettings(module);
    const uint32_t seed = buffer.randomSeed[i];
    const float age = buffer.lifePercent[i] * kAgePercentToTime;
    float u = 0.0f;
    if (selection.timeMode == kAnimationTimeLifetime)
        u = EvaluateCurveReference(selection.frameKind, module.frameOverTime, age, ParticleRandomReference(seed, kUVFrameOverTimeRandomOffset, 0));
    else if (selection.timeMode == kAnimationTimeSpeed)
    {
        const Vector3f velocity(buffer.velocity.x[i], buffer.velocity.y[i], buffer.velocity.z[i]);
        const Vector3f animated(buffer.moduleVelocity.x[i], buffer.moduleVelocity.y[i], buffer.moduleVelocity.z[i]);
        // Takes s² × (1 / √s²) as the loops do, since √s² can differ in the last bit.
        u = MapSpeed(s.mapping, ParticleSpeedBlockReference(SquaredParticleSpeed(velocity, animated)));
    }
    else
        u = age / buffer.startLifetimeReciprocal[i];
    const float sf = EvaluateCurveReference(selection.startKind, module.startFrame, 0.0f, ParticleRandomReference(seed, kUVStartFrameRandomOffset, 0));
    const float p = SheetFraction(sf + s.rate * u);
    if (!selection.singleRow)
        return p;
    return KeepOnSheet(RowPosition(s, RowStartOf(s, seed), p));
}
