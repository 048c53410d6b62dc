/*
 * Turns a system's particles into camera-facing triangle strips, drawn either through each
 * particle's stored points or through the particles themselves as ribbons. The record is
 * initialised first, the vertex count is computed to size the reservation, and then the job fills
 * it. Inside the job one TrailWriter carries the output cursor through the strips, while one
 * scratch block is refilled for each strip. Points are gathered with their styles, BuildLineStrip
 * converts them to view space, and EmitTrailStrip writes the vertices. Reserved space that no
 * strip used is zeroed at the end, because the whole reservation is drawn.
 */
#include "Runtime/ParticleSystem/Geometry/ParticleTrailGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Graphics/LineStripBuilder.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryJobs.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/Geometry/RibbonRecordSort.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleGradientEvaluation.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"

namespace
{
// The cast wraps modulo 2^32, so adding this constant to a particle's seed equals subtracting
// 19123109. The three seed offsets differ, which gives width, trail colour and lifetime colour
// separate random values from one particle seed.
constexpr uint32_t kTrailWidthSeed = static_cast<uint32_t>(-19123109);
constexpr uint32_t kTrailColorSeed = 1827843104u;
constexpr uint32_t kTrailLifetimeColorSeed = 1494990940u;
constexpr uint32_t kTrailWhite = 0xFFFFFFFFu;

// Returns a packed colour for gradient position t. The random value r blends the two-colour and
// two-gradient modes and replaces t in random-time mode; the remaining modes ignore it.
uint32_t EvaluateTrailGradient(const MinMaxGradient& gradient, float t, float r)
{
    auto fromGradient = [](const Gradient* g, float time) {
        // White is the neutral factor in MultiplyTrailColors, so an absent gradient leaves the
        // other colour unchanged.
        if (g == nullptr)
            return ColorRGBA32(kTrailWhite);
        // The evaluator works on four times at once; one time is repeated and the first result
        // taken.
        const float times[4] = {time, time, time, time};
        ColorRGBA32 out[4];
        GradientEvaluateColor32x4(*g, times, out);
        return out[0];
    };
    auto lerpBytes = [](ColorRGBA32 a, ColorRGBA32 b, float f) {
        uint32_t result = 0;
        for (int c = 0; c < 4; ++c)
        {
            const float x = float((a.rgba >> (8 * c)) & 255u);
            const float y = float((b.rgba >> (8 * c)) & 255u);
            // Adding 0.5 before the truncating cast rounds to the nearest byte: 0 to 255 at f =
            // 0.5 gives 127.5 + 0.5 = 128. The clamp keeps a channel from spilling into its
            // neighbour's bits.
            result |= uint32_t(std::clamp(x + (y - x) * f + 0.5f, 0.0f, 255.0f)) << (8 * c);
        }
        return ColorRGBA32(result);
    };
    switch (gradient.minMaxState)
    {
    case kMinMaxGradientGradient: return fromGradient(gradient.maxGradient, t).rgba;
    case kMinMaxGradientTwoColors: return lerpBytes(ColorRGBA32(gradient.minColor), ColorRGBA32(gradient.maxColor), r).rgba;
    case kMinMaxGradientTwoGradients: return lerpBytes(fromGradient(gradient.minGradient, t), fromGradient(gradient.maxGradient, t), r).rgba;
    // The particle's random value picks the position, so the colour stays constant along t.
    case kMinMaxGradientRandomTime: return fromGradient(gradient.maxGradient, r).rgba;
    default: return ColorRGBA32(gradient.maxColor).rgba;
    }
}

// Output state shared by all strips of one job. The cursor advances with each vertex, end lies one
// past the reservation, and vertexSize has to match the layout chosen by lit, since the room check
// counts in it.
struct TrailWriter
{
    const ParticleTrailJobRecord* record;
    const TrailModule* trail;
    bool lit;
    uint32_t vertexSize;
    uint8_t* cursor;
    uint8_t* end;
    Vector3f backAxis;
};

// Checked once per strip before anything is written, so a strip is written whole or not at all.
// Ten plain vertices, for example, need 10 x 24 = 240 free bytes.
bool HasRoom(const TrailWriter& w, uint32_t vertices) { return w.cursor + size_t(vertices) * w.vertexSize <= w.end; }

// The position is in camera space and goes along with the camera-to-world matrix, while the
// tangent must already be in world space. The plain layout drops the tangent.
void WriteTrailVertex(TrailWriter& w, const Vector3f& cameraPosition, const Vector3f& tangent, uint32_t color, float u, float v)
{
    const Matrix4x4f& toWorld = w.record->cameraToWorld;
    if (w.lit)
        w.cursor = WriteLineStripVertexLit(w.cursor, toWorld, cameraPosition, w.backAxis, tangent, color, u, v);
    else
        w.cursor = WriteLineStripVertexPlain(w.cursor, toWorld, cameraPosition, color, u, v);
}

// Advances the cursor over vertices that all lie at zero, so the triangles among them have no
// area.
void WriteBlankVertices(TrailWriter& w, uint32_t count)
{
    const Matrix4x4f identity = kParticleIdentityMatrix;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (w.lit)
            w.cursor = WriteLineStripVertexLit(w.cursor, identity, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), kTrailWhite, 0.0f, 0.0f);
        else
            w.cursor = WriteLineStripVertexPlain(w.cursor, identity, Vector3f(0.0f, 0.0f, 0.0f), kTrailWhite, 0.0f, 0.0f);
    }
}

// u and t of point i by texture mode.
void TrailTexture(int mode, const LineStrip& strip, float length, int i, float& u, float& t)
{
    const int n = strip.pointCount;
    const float along = strip.points[i].distance;
    // Strips whose points all coincide have zero length; they get 0 here instead of a division by
    // zero.
    const float normalized = length > 0.0f ? along / length : 0.0f;
    const float perSegment = n > 1 ? float(i) / float(n - 1) : 0.0f;
    switch (mode)
    {
    // The distance itself becomes u, so the texture repeats by length and does not stretch as the
    // trail grows; t still runs by share of the length.
    case 1: u = along; t = normalized; break;
    // Spaces the points evenly whatever their distances. With points at distances 0, 1 and 4, the
    // middle one gets 0.5 here but 1 / 4 = 0.25 in the default mode.
    case 2: u = perSegment; t = std::clamp(perSegment, 0.0f, 1.0f); break;
    // u rises by one whole unit per point, so each segment covers one full texture width.
    case 3: u = float(i); t = perSegment; break;
    default: u = normalized; t = std::clamp(normalized, 0.0f, 1.0f); break;
    }
}

// One strip: two vertices per point plus one doubled vertex at each end. styles[i] is the style
// of point i's particle.
void EmitTrailStrip(TrailWriter& w, LineStrip& strip, float length, const TrailParticleStyle* styles, float depthBias)
{
    const int n = strip.pointCount;
    for (int i = 0; i < n; ++i)
    {
        float u, t;
        TrailTexture(w.trail->textureMode, strip, length, i, u, t);
        const TrailParticleStyle& style = styles[i];
        // The curve is read at t, so the texture mode also decides where along the strip width and
        // colour are sampled. The particle's random value stays fixed along its own points.
        const float width = style.widthFactor * MinMaxCurveEvaluate(w.trail->widthOverTrail, t, style.widthRandom);
        const uint32_t color = MultiplyTrailColors(style.color, EvaluateTrailGradient(w.trail->colorOverTrail, t, style.colorRandom));
        const float f = width * 0.5f;
        Vector3f position = strip.points[i].position;
        // Shifts the point along the camera's z axis in proportion to its width. Ribbons pass a
        // bias of 0, and per-particle trails have a non-zero one only for shadow casters.
        position.z -= depthBias * width;
        // The direction spans both neighbours, with the indices clamped at the ends, so an end
        // point uses its single segment.
        const Vector3f ahead = strip.points[std::min(i + 1, n - 1)].position - strip.points[std::max(i - 1, 0)].position;
        const float aheadSq = SqrMagnitude(ahead);
        // Neighbours that coincide give a zero tangent; normalising them would divide by zero.
        Vector3f tangent = aheadSq > 1e-30f ? w.record->cameraToWorld.MultiplyVector3(ahead * (1.0f / std::sqrt(aheadSq))) : Vector3f(0.0f, 0.0f, 0.0f);
        // Every vertex pair runs from the side's negative to its positive end, so the strip
        // never twists between its ends and its middle.
        const Vector3f side = strip.points[i].side;
        const Vector3f low = position - side * f;
        const Vector3f high = position + side * f;
        // The doubled first and last vertices make the triangles between two strips degenerate.
        // Two points give low, low, high, low, high, high: 2 x 2 + 2 = 6 vertices. The count is
        // always even, so the next strip starts with the same winding.
        if (i == 0)
            WriteTrailVertex(w, low, tangent, color, u, 1.0f);
        WriteTrailVertex(w, low, tangent, color, u, 1.0f);
        WriteTrailVertex(w, high, tangent, color, u, 0.0f);
        if (i == n - 1)
            WriteTrailVertex(w, high, tangent, color, u, 0.0f);
    }
}

// Arrays carved from one block and reused by each strip. points, strip and styles run in parallel
// by point index; members and ribbon serve ribbons only.
struct TrailScratch
{
    Vector3f* points;
    LineStripPoint* strip;
    TrailParticleStyle* styles;
    uint32_t* members;
    RibbonSortRecord* ribbon;
    void* block;
};

// On failure the struct is left unfilled and must not be read. Per-particle trails pass 0
// particles, which makes the ribbon part empty.
bool AllocateTrailScratch(TrailScratch& s, size_t maxPoints, size_t particles)
{
    const size_t pointBytes = maxPoints * sizeof(Vector3f);
    const size_t stripBytes = maxPoints * sizeof(LineStripPoint);
    const size_t styleBytes = maxPoints * sizeof(TrailParticleStyle);
    const size_t memberBytes = maxPoints * sizeof(uint32_t);
    const size_t ribbonBytes = particles * sizeof(RibbonSortRecord);
    // Rounds each part up to 16 bytes so the next one starts aligned: 60 bytes take 64.
    auto align = [](size_t x) { return (x + 15) & ~size_t(15); };
    const size_t total = align(pointBytes) + align(stripBytes) + align(styleBytes) + align(memberBytes) + align(ribbonBytes);
    uint8_t* block = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemTempAlloc, std::max<size_t>(total, 16), 16));
    if (block == nullptr)
        return false;
    s.block = block;
    s.points = reinterpret_cast<Vector3f*>(block);
    block += align(pointBytes);
    s.strip = reinterpret_cast<LineStripPoint*>(block);
    block += align(stripBytes);
    s.styles = reinterpret_cast<TrailParticleStyle*>(block);
    block += align(styleBytes);
    s.members = reinterpret_cast<uint32_t*>(block);
    block += align(memberBytes);
    s.ribbon = reinterpret_cast<RibbonSortRecord*>(block);
    return true;
}

// Writes one ribbon through the listed particles in their given order. If it does not fit, it is
// skipped and the cursor stays put, so a shorter ribbon may still follow.
void EmitRibbon(TrailWriter& w, TrailScratch& s, const uint32_t* members, int memberCount, const ParticleBuffer& buffer, float scale, float referenceWidth)
{
    const ParticleTrailJobRecord& record = *w.record;
    const int pointCount = memberCount + (w.trail->attachRibbonsToTransform ? 1 : 0);
    if (!HasRoom(w, uint32_t(2 * pointCount + 2)))
        return;
    // A single point has no direction to build a strip from. Its 2 x 1 + 2 = 4 vertices are
    // written as blanks, which keeps the output at the usual count per strip.
    if (pointCount < 2)
    {
        WriteBlankVertices(w, uint32_t(2 * pointCount + 2));
        return;
    }
    for (int k = 0; k < memberCount; ++k)
    {
        const uint32_t i = members[k];
        s.points[k] = Vector3f(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
        ComputeTrailParticleStyle(s.styles[k], buffer, i, record, scale);
    }
    // The transform's position becomes the last point and borrows the style of the last particle.
    // At least two points exist here, so there is a particle before it.
    if (pointCount > memberCount)
    {
        s.points[memberCount] = record.origin;
        s.styles[memberCount] = s.styles[memberCount - 1];
    }
    LineStrip strip;
    strip.pointCount = pointCount;
    strip.points = s.strip;
    LineStripTotals totals;
    // Must run before EmitTrailStrip, which reads the positions, sides and distances that this
    // call stores in the strip.
    BuildLineStrip(strip, totals, record.viewMatrix, s.points, referenceWidth);
    EmitTrailStrip(w, strip, totals.length, s.styles, 0.0f);
}

// Sorts the particles by group and age, then deals them out to the ribbons.
void GenerateRibbons(TrailWriter& w, TrailScratch& s, const ParticleBuffer& buffer, float scale)
{
    const TrailModule& trail = *w.trail;
    const uint32_t n = uint32_t(buffer.GetParticleCount());
    // Group ids are read only when the buffer says it carries them; otherwise every particle falls
    // into group 0.
    const bool split = trail.splitSubEmitterRibbons && buffer.usesRibbonGroupId;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float reciprocal = buffer.startLifetimeReciprocal[i];
        // Percent divided by the reciprocal lifetime is proportional to age in time: 50 percent of
        // 4 seconds gives 50 / 0.25 = 200, and 50 percent of 2 seconds gives 100. Particles of
        // different lifetimes thus compare by real age.
        const float key = reciprocal != 0.0f ? buffer.lifePercent[i] / reciprocal : 0.0f;
        uint32_t keyBits;
        std::memcpy(&keyBits, &key, 4);
        const uint64_t group = split ? buffer.ribbonGroupId[i] : 0u;
        // The bits of non-negative floats order like unsigned integers, so one 64-bit comparison
        // ranks by group first and by age within the group.
        s.ribbon[i] = {i, (group << 32) | keyBits};
    }
    SortRibbonRecords(s.ribbon, s.ribbon + n, ptrdiff_t(n));
    float width = 1.0f;
    if (trail.sizeAffectsWidth && w.record->modules != nullptr)
    {
        const MinMaxCurve& startSize = w.record->modules->initial.startSize;
        width = std::max(startSize.scalar, startSize.minScalar);
    }
    // One reference width serves all ribbons of the system; it comes from the curves' scalars, not
    // from single particles.
    const float referenceWidth = width * scale * trail.widthOverTrail.scalar;
    const uint32_t K = uint32_t(std::max(trail.ribbonCount, 1));
    uint32_t r = 0;
    while (r < K && r < n)
    {
        int memberCount = 0;
        uint32_t lastRunStart = r;
        uint64_t previousGroup = 0;
        // Takes every K-th sorted particle. Without splitting, 5 particles and K = 2 give ribbons
        // 0, 2, 4 and 1, 3.
        for (uint32_t j = r; j < n; j += K)
        {
            const uint64_t group = s.ribbon[j].key >> 32;
            // A change of group closes the current ribbon, so particles of different groups are
            // never joined.
            if (split && memberCount > 0 && group != previousGroup)
            {
                EmitRibbon(w, s, s.members, memberCount, buffer, scale, referenceWidth);
                memberCount = 0;
                lastRunStart = j;
            }
            s.members[memberCount++] = s.ribbon[j].index;
            previousGroup = group;
        }
        EmitRibbon(w, s, s.members, memberCount, buffer, scale, referenceWidth);
        r = lastRunStart + 1;
    }
}

// Builds one strip per particle, from its current position back through its stored points to the
// oldest.
void GenerateParticleTrailStrips(TrailWriter& w, TrailScratch& s, const ParticleBuffer& buffer, float scale)
{
    const ParticleTrailJobRecord& record = *w.record;
    const ParticleTrailHistory& history = buffer.trailHistory;
    // Uses the same limit as ComputeParticleTrailVertexCount, so the particles visited here are
    // the ones counted there.
    const uint32_t n = uint32_t(std::min<uint64_t>(buffer.GetParticleCount(), history.GetParticleCapacity()));
    for (uint32_t i = 0; i < n; ++i)
    {
        const uint64_t h = history.count[i];
        if (h == 0)
            continue;
        const int pointCount = int(h + 1);
        // Stops at the first trail that does not fit, leaving out the later particles as well; the
        // caller zeroes what remains.
        if (!HasRoom(w, uint32_t(2 * pointCount + 2)))
            return;
        ParticleTrailHistory& ring = const_cast<ParticleTrailHistory&>(history);
        Vector3f current(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
        if (record.localToWorldPoints)
        {
            // Stored points are in world space here while the particle is in system space, so its
            // position is transformed. Past 100 percent of its life the newest stored point is
            // used instead, and the trail's head stays where it was last recorded.
            const ParticleTrailPoint& newest = ring.Entry(i, h - 1);
            current = buffer.lifePercent[i] > 100.0f ? Vector3f(newest.x, newest.y, newest.z) : record.localToWorld.MultiplyPoint3(current);
        }
        s.points[0] = current;
        for (uint64_t j = 0; j < h; ++j)
        {
            // Entry 0 is the oldest point, so this reads backwards: with h = 3 the strip is
            // current, entry 2, entry 1, entry 0.
            const ParticleTrailPoint& entry = ring.Entry(i, h - 1 - j);
            s.points[j + 1] = Vector3f(entry.x, entry.y, entry.z);
        }
        if (h >= 2)
        {
            // The oldest point slides toward the next one as it ages out, so the tail shortens
            // smoothly instead of dropping a whole segment when the point expires.
            const double oldTime = ring.Entry(i, 0).time, nextTime = ring.Entry(i, 1).time;
            // Time by which the oldest point has outlived its lifetime. With clock 10, lifetime 2,
            // oldest 7.5 and next 8.5, it is 0.5 over a span of 1, so the tail moves halfway.
            // Double precision keeps small differences accurate when the clock is large.
            const double expired = w.trail->clock - double(w.trail->PointLifetime(buffer, i)) - oldTime;
            const double span = nextTime - oldTime;
            // Two points with equal times have no span to divide by, so the tail jumps to its
            // neighbour once expired.
            const double f = span > 0.0 ? std::clamp(expired / span, 0.0, 1.0) : (expired > 0.0 ? 1.0 : 0.0);
            if (f > 0.0)
            {
                Vector3f& tail = s.points[h];
                tail = tail + (s.points[h - 1] - tail) * static_cast<float>(f);
            }
        }
        TrailParticleStyle style;
        ComputeTrailParticleStyle(style, buffer, i, record, scale);
        // EmitTrailStrip expects a style per point; here all points belong to one particle and
        // share its style.
        for (int k = 0; k < pointCount; ++k)
            s.styles[k] = style;
        LineStrip strip;
        strip.pointCount = pointCount;
        strip.points = s.strip;
        LineStripTotals totals;
        BuildLineStrip(strip, totals, record.viewMatrix, s.points, style.widthFactor);
        EmitTrailStrip(w, strip, totals.length, s.styles, record.shadowBias);
    }
}
}

// Adding 1 to b makes 255 an exact neutral factor: 200 x 256 >> 8 = 200, while b = 0 gives 0. The
// argument order can matter by one step: 1 by 254 gives 0, 254 by 1 gives 1.
uint32_t MultiplyTrailColors(uint32_t a, uint32_t b)
{
    uint32_t result = 0;
    for (int c = 0; c < 4; ++c)
    {
        const uint32_t x = (a >> (8 * c)) & 255u;
        const uint32_t y = (b >> (8 * c)) & 255u;
        result |= ((x * (y + 1u)) >> 8) << (8 * c);
    }
    return result;
}

// The reset also clears buffer and modules, which are not set here. They have to be assigned after
// this call, since GenerateParticleTrails writes nothing while either is null.
void InitParticleTrailJobRecord(ParticleTrailJobRecord& record, ParticleSystem* system, uint16_t renderMode, const ParticleGeometryJobRecord& geometry,
    bool shadowCaster)
{
    record = ParticleTrailJobRecord();
    if (system == nullptr || system->modules == nullptr)
        return;
    const TrailModule& trail = system->modules->trail;
    const bool worldSimulation = system->readOnlyState->moveWithTransform == 1;
    record.label = system->GetMemoryLabel();
    record.localToWorld = geometry.renderData.systemMatrix;
    record.cameraToWorld = geometry.renderData.cameraToWorld;
    record.renderScale = geometry.renderData.renderScale;
    record.shadowBias = shadowCaster ? trail.shadowBias : 0.0f;
    record.meshRendering = renderMode == 4 ? 1 : 0;
    // Set when the trail is kept in world space although the simulation is not, so that the
    // particle's own position still needs converting.
    record.localToWorldPoints = trail.mode == kTrailParticles && trail.worldSpace && !worldSimulation ? 1 : 0;
    const bool pointsInWorld = worldSimulation || record.localToWorldPoints;
    // The view matrix must match the space of the points: world points need only the camera,
    // system-space points go through the system matrix first.
    if (pointsInWorld)
        record.viewMatrix = geometry.renderData.worldToCamera;
    else
        MultiplyMatrices3x4(geometry.renderData.worldToCamera, geometry.renderData.systemMatrix, record.viewMatrix);
    // In system space the transform sits at zero.
    record.origin = worldSimulation ? system->state->localToWorld.GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Upper size for the reservation, summed in 64 bits and capped at the 32-bit maximum instead of
// wrapping.
uint32_t ComputeParticleTrailVertexCount(const ParticleBuffer& buffer, const TrailModule& trail)
{
    const uint64_t n = buffer.GetParticleCount();
    uint64_t total = 0;
    if (trail.mode == kTrailRibbon)
    {
        const uint64_t m = std::min<uint64_t>(n, uint64_t(std::max(trail.ribbonCount, 1)));
        // Each of m ribbons costs two extra vertices and each particle two. With 10 particles and
        // 3 ribbons that is 6 + 20 = 26; attaching adds 6 for 32, and splitting doubles it to 64.
        total = 2 * m + 2 * n;
        if (trail.attachRibbonsToTransform)
            total += 2 * m;
        if (trail.splitSubEmitterRibbons)
            total *= 2;
    }
    else
    {
        // Counted from the live rings: particles without history write nothing.
        const ParticleTrailHistory& history = buffer.trailHistory;
        const uint64_t slots = std::min<uint64_t>(n, history.GetParticleCapacity());
        for (uint64_t i = 0; i < slots; ++i)
            if (history.count[i] > 0)
                total += 2 * history.count[i] + 4;
    }
    return uint32_t(std::min<uint64_t>(total, UINT32_MAX));
}

// Derives width and colour values from the particle alone. The random values depend only on its
// seed, so they stay the same from frame to frame. record.modules must not be null.
void ComputeTrailParticleStyle(TrailParticleStyle& style, const ParticleBuffer& buffer, uint32_t i, const ParticleTrailJobRecord& record, float scale)
{
    const TrailModule& trail = record.modules->trail;
    const ParticleVectorChannel& sizes = buffer.usesCurrentSize ? buffer.currentSize : buffer.size;
    float factor = 1.0f;
    if (trail.sizeAffectsWidth)
    {
        factor = sizes.x[i];
        // Reduces separate axis sizes to one width by geometric mean: sizes 2 and 8 give 4, and
        // for mesh particles 2, 4 and 8 also give 4.
        if (buffer.uses3DSize)
            factor = record.meshRendering ? std::cbrt(sizes.x[i] * sizes.y[i] * sizes.z[i]) : std::sqrt(sizes.x[i] * sizes.y[i]);
    }
    style.widthFactor = factor * scale;
    const uint32_t seed = buffer.randomSeed[i];
    style.widthRandom = ParticleRandomValue(seed + kTrailWidthSeed);
    style.colorRandom = ParticleRandomValue(seed + kTrailColorSeed);
    const uint32_t base = trail.inheritParticleColor ? buffer.color[i] : kTrailWhite;
    // Particles past the end of their life keep the gradient's last colour: 250 percent clamps to
    // 1.
    const float age = std::clamp(buffer.lifePercent[i] * 0.01f, 0.0f, 1.0f);
    style.color = MultiplyTrailColors(base, EvaluateTrailGradient(trail.colorOverLifetime, age, ParticleRandomValue(seed + kTrailLifetimeColorSeed)));
}

void GenerateParticleTrails(const ParticleTrailJobRecord& record, void* vertices, uint32_t reservedCount)
{
    if (vertices == nullptr || record.buffer == nullptr || record.modules == nullptr)
        return;
    const ParticleBuffer& buffer = *record.buffer;
    const TrailModule& trail = record.modules->trail;
    TrailWriter w;
    w.record = &record;
    w.trail = &trail;
    w.lit = trail.generateLightingData;
    w.vertexSize = w.lit ? kTrailLitVertexSize : kTrailPlainVertexSize;
    w.cursor = static_cast<uint8_t*>(vertices);
    w.end = w.cursor + size_t(reservedCount) * w.vertexSize;
    w.backAxis = record.cameraToWorld.GetAxisZ();
    const size_t n = buffer.GetParticleCount();
    // Ribbons may hold every particle plus the transform's point; a trail holds a full ring plus
    // the current position.
    const size_t maxPoints = trail.mode == kTrailRibbon ? n + 1 : buffer.trailHistory.GetRingLength() + 1;
    // The cube root of the scale's volume stands for a uneven scale: 2, 4, 1 gives 2. The absolute
    // value keeps a mirrored scale from producing negative widths.
    const float scale = std::cbrt(std::fabs(record.renderScale.x * record.renderScale.y * record.renderScale.z));
    TrailScratch scratch;
    // If the scratch cannot be allocated, no strip is written and the fill below zeroes the whole
    // reservation.
    if (n > 0 && AllocateTrailScratch(scratch, maxPoints, trail.mode == kTrailRibbon ? n : 0))
    {
        if (trail.mode == kTrailRibbon)
            GenerateRibbons(w, scratch, buffer, scale);
        else
            GenerateParticleTrailStrips(w, scratch, buffer, scale);
        ORVAN_FREE(kMemTempAlloc, scratch.block);
    }
    // The rest of the reservation is drawn too: zero vertices join the last strip's doubled end
    // vertex only through degenerate triangles.
    if (w.cursor < w.end)
        std::memset(w.cursor, 0, size_t(w.end - w.cursor));
}

// Handles the record and output item at the same index. The particle buffer is released only after
// the strips are written, because they are read from it, and the pointer is then cleared so the
// record no longer refers to it.
void ParticleTrailGeometryJob(void* jobData, uint32_t index)
{
    const auto& view = *static_cast<ParticleJobBlock<ParticleTrailJobRecord>*>(jobData);
    ParticleTrailJobRecord& record = view.records[index];
    const GeometryJobItem& item = view.instructions[index];
    GenerateParticleTrails(record, item.vertexOutput, uint32_t(item.vertexCount));
    ReleaseSharedParticleBuffer(record.buffer, record.modules, record.label);
    record.buffer = nullptr;
}
