/*
 * Computes analytic derivatives of gradient noise in one, two or three dimensions, along the first
 * two coordinates at most, with an optional sum over octaves. Coordinates times frequency are
 * split into a lattice cell and a fraction. The cell is hashed through the permutation to pick
 * corner gradients, and the fraction drives the fade and the blend, which are differentiated by
 * the product rule. The bodies are templates over the lane type, so the four-lane functions and
 * the scalar references evaluate the same expressions in the same order. Regrouping a sum can
 * change its rounding. The tables are constant, so calls share no mutable state.
 */
#include "Runtime/ParticleSystem/Kernels/GradientNoise.h"

#include <array>
#include <cmath>
#include <type_traits>

#include <emmintrin.h>

namespace
{
// The reference permutation of improved noise.
constexpr int32_t kReferencePermutation[256] = {151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103,
    30, 69, 142, 8, 99, 37, 240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177,
    33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229,
    122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208,
    89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147,
    118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163,
    70, 221, 153, 101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97, 228,
    251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31, 181, 199, 106, 157,
    184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215,
    61, 156, 180};

// Doubling the table lets nested lookups skip a wrap. With cell indices up to 255, an entry plus
// an index plus one corner step reaches at most 255 + 255 + 1 = 511, and entry 256 repeats entry
// 0.
constexpr std::array<int32_t, 512> TwiceReferencePermutation()
{
    std::array<int32_t, 512> table{};
    for (int i = 0; i < 512; ++i)
        table[i] = kReferencePermutation[i & 255];
    return table;
}
}

// Built at compile time, so it is ready even for code that runs during static initialisation.
constinit const std::array<int32_t, 512> NoisePermutation = TwiceReferencePermutation();
// Slopes picked by the lowest bit of the hash.
const float NoiseGradients1D[2] = {1.0f, -1.0f};
// s = 0.70710677 (bit pattern 0x3F3504F3).
const float NoiseGradients2D[8][2] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}, {0.70710677f, 0.70710677f},
    {-0.70710677f, 0.70710677f}, {0.70710677f, -0.70710677f}, {-0.70710677f, -0.70710677f}};
// The twelve cube-edge directions, then four of them again.
const float NoiseGradients3D[16][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};

namespace
{
// √2 rounded to single precision.
inline const float kNoiseSqrt2 = std::bit_cast<float>(0x3FB504F3u);

// Lane access, so that one body serves the four-lane functions and their references.
template<class T>
struct NoiseLanes;
// With a single lane the index is ignored and the per-lane loops run once.
template<>
struct NoiseLanes<float>
{
    static constexpr int kCount = 1;
    static float Splat(float c) { return c; }
    static float Get(const float& x, int) { return x; }
    static void Set(float& x, int, float v) { x = v; }
};
template<>
struct NoiseLanes<Lane4>
{
    static constexpr int kCount = 4;
    static Lane4 Splat(float c) { return Lane4::Broadcast(c); }
    static float Get(const Lane4& x, int i) { return x[i]; }
    static void Set(Lane4& x, int i, float v) { x[i] = v; }
};

// The lattice cell of each lane: the fraction above floor(x) and the cell index for hashing. The
// conversion saturates (NaN to 0), so far or NaN positions still index inside the table.
template<class T>
struct NoiseCell
{
    // Normally from 0 up to 1. A tiny negative x can give exactly 1, since x + 1 rounds there, and
    // an infinite x gives NaN.
    T t;
    int32_t index[NoiseLanes<T>::kCount];
};

// floor of four lanes without a library call per lane. Below 2^23 in magnitude the truncation is
// exact and one step down fixes the negative non-integers; floor keeps the sign of its argument
// (-0 stays -0), and larger magnitudes, infinities and NaN are their own floor.
inline Lane4 NoiseFloor4(const Lane4& x)
{
    const __m128 v = x.v;
    const __m128 sign = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(int32_t(0x80000000u))));
    const __m128 magnitude = _mm_andnot_ps(sign, v);
    // The comparison is false for NaN, so NaN lanes take the pass-through branch below along with
    // the large ones.
    const __m128 exact = _mm_cmplt_ps(magnitude, _mm_set1_ps(8388608.0f));
    // Lanes too large for an integer convert to a meaningless value here, which the final select
    // discards.
    const __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
    // Truncation goes toward zero, so -2.5 becomes -2, which is greater than -2.5 and is lowered
    // to -3. For 2.5 the result 2 is already the floor.
    const __m128 below = _mm_sub_ps(truncated, _mm_and_ps(_mm_cmpgt_ps(truncated, v), _mm_set1_ps(1.0f)));
    // Truncating -0 gives +0, so the sign bit is put back. For other negative inputs the floor
    // already has it set.
    const __m128 floored = _mm_or_ps(below, sign);
    return Lane4{_mm_or_ps(_mm_and_ps(exact, floored), _mm_andnot_ps(exact, v))};
}

template<class T>
NoiseCell<T> LatticeCell(const T& x)
{
    using L = NoiseLanes<T>;
    NoiseCell<T> cell;
    if constexpr (std::is_same_v<T, Lane4>)
    {
        const Lane4 lower = NoiseFloor4(x);
        // The mask also wraps negative cells: -1 has all bits set in two's complement, so it
        // becomes the mask value itself, the last cell.
        for (int l = 0; l < L::kCount; ++l)
            cell.index[l] = SaturatingFloatToInt(lower[l]) & kNoiseLatticeMask;
        cell.t = x - lower;
        return cell;
    }
    T lower{};
    for (int l = 0; l < L::kCount; ++l)
    {
        // The scalar path takes the library floor, which gives the same values as NoiseFloor4,
        // including for -0 and NaN.
        const float below = std::floor(L::Get(x, l));
        L::Set(lower, l, below);
        cell.index[l] = SaturatingFloatToInt(below) & kNoiseLatticeMask;
    }
    cell.t = x - lower;
    return cell;
}

// F(t) = t³·(t·(6t − 15) + 10) and F'(t) = 30t²·(t·(t − 2) + 1).
template<class T>
T NoiseFade(const T& t)
{
    using L = NoiseLanes<T>;
    // Runs from 0 at t = 0 to 1 at t = 1. At t = 0.5 it is 0.125 × (0.5 × (3 − 15) + 10) = 0.5.
    return ((t * t) * t) * (t * (t * L::Splat(6.0f) - L::Splat(15.0f)) + L::Splat(10.0f));
}
template<class T>
T NoiseFadeDerivative(const T& t)
{
    using L = NoiseLanes<T>;
    // Zero at both t = 0 and t = 1, which makes the derivatives meet across cell borders. At t =
    // 0.5 it is 7.5 × 0.25 = 1.875.
    return (L::Splat(30.0f) * (t * t)) * (t * (t - L::Splat(2.0f)) + L::Splat(1.0f));
}

template<class T>
NoiseDerivativePair<T> NoiseDerivatives1DBody(const T& c1, const T& f)
{
    using L = NoiseLanes<T>;
    const NoiseCell<T> cell = LatticeCell(c1 * f);
    T g0{}, g1{};
    for (int l = 0; l < L::kCount; ++l)
    {
        const int32_t i = cell.index[l];
        L::Set(g0, l, NoiseGradients1D[NoisePermutation[i] & 1]);
        // The right end of this cell is the left end of the next, so both cells read the same
        // gradient there and the noise joins up.
        L::Set(g1, l, NoiseGradients1D[NoisePermutation[i + 1] & 1]);
    }
    const T& t = cell.t;
    // Derivative of the blend of two ramps, g0·t and g1·(t − 1): the blended slopes plus the
    // fade's slope times the ramps' difference. With g0 = 1, g1 = -1 and t = 0.5 both parts are 0,
    // because the noise peaks there.
    const T d = (g0 + NoiseFade(t) * (g1 - g0)) + NoiseFadeDerivative(t) * (g1 * (t - L::Splat(1.0f)) - g0 * t);
    // The factor 2 lifts that peak from 0.5 to 1, and f comes from the chain rule, as the cell
    // coordinate is c1·f. There is no second coordinate, so its derivative is 0.
    return {(L::Splat(2.0f) * f) * d, L::Splat(0.0f)};
}

// The bilinear blend a + u·(b − a) + w·(c − a) + u·w·(a − b − c + d) of corners 00, 10, 01, 11.
template<class T>
struct BilinearTerms
{
    // Coefficients of 1, u, w and u·w. Keeping them apart lets the derivative code reuse ku, kw
    // and kuw.
    T k0, ku, kw, kuw;
};
template<class T>
BilinearTerms<T> BilinearOf(const T q[4])
{
    return {q[0], q[1] - q[0], q[2] - q[0], ((q[0] - q[1]) - q[2]) + q[3]};
}
template<class T>
T BilinearBlend(const BilinearTerms<T>& k, const T& u, const T& w)
{
    // At u = w = 1 the terms cancel down to q[3], the far corner.
    return ((k.k0 + u * k.ku) + w * k.kw) + (u * w) * k.kuw;
}

template<class T>
NoiseDerivativePair<T> NoiseDerivatives2DBody(const T& c1, const T& c2, const T& f)
{
    using L = NoiseLanes<T>;
    const NoiseCell<T> cx = LatticeCell(c1 * f);
    const NoiseCell<T> cy = LatticeCell(c2 * f);
    // Corner a + 2b at offset (a, b).
    T gx[4] = {}, gy[4] = {};
    for (int l = 0; l < L::kCount; ++l)
    {
        const int32_t i = cx.index[l], j = cy.index[l];
        for (int corner = 0; corner < 4; ++corner)
        {
            // The hash chains x into y, so the order of the lookups decides which gradient a
            // corner gets. The low bit of the corner steps x and the next bit steps y, and the
            // mask picks one of the eight directions.
            const int32_t hash = NoisePermutation[NoisePermutation[i + (corner & 1)] + j + (corner >> 1)] & 7;
            L::Set(gx[corner], l, NoiseGradients2D[hash][0]);
            L::Set(gy[corner], l, NoiseGradients2D[hash][1]);
        }
    }
    const T& tx = cx.t;
    const T& ty = cy.t;
    const T one = L::Splat(1.0f);
    const T tx1 = tx - one, ty1 = ty - one;
    // Each corner's gradient dotted with the offset from that corner to the point, so a far corner
    // uses t − 1 on its axis.
    const T q[4] = {gx[0] * tx + gy[0] * ty, gx[1] * tx1 + gy[1] * ty, gx[2] * tx + gy[2] * ty1, gx[3] * tx1 + gy[3] * ty1};
    const BilinearTerms<T> k = BilinearOf(q);
    const T u = NoiseFade(tx), w = NoiseFade(ty);
    // Product rule. A corner's dot product changes with x by its gx, so the gx values are blended
    // like the noise itself. The second term is the fade's slope times the blend's derivative by
    // u, ku + w·kuw.
    const T dx = BilinearBlend(BilinearOf(gx), u, w) + NoiseFadeDerivative(tx) * (k.ku + w * k.kuw);
    const T dy = BilinearBlend(BilinearOf(gy), u, w) + NoiseFadeDerivative(ty) * (k.kw + u * k.kuw);
    // The noise's own scale, with f from the chain rule.
    const T scale = L::Splat(kNoiseSqrt2) * f;
    return {scale * dx, scale * dy};
}

// The trilinear blend of corners a + 2b + 4c in expanded form: k0 + u·ku + v·kv + w·kw + u·v·kuv
// + v·w·kvw + u·w·kuw + u·v·w·kuvw.
template<class T>
struct TrilinearTerms
{
    // One coefficient per product of fades, where u, v and w belong to the first, second and third
    // coordinate.
    T k0, ku, kv, kw, kuv, kvw, kuw, kuvw;
};
template<class T>
TrilinearTerms<T> TrilinearOf(const T q[8])
{
    // The order must match the fields above. The last coefficient is set so that at u = v = w = 1
    // the sum of all eight leaves only q[7].
    return {q[0], q[1] - q[0], q[2] - q[0], q[4] - q[0], ((q[0] - q[1]) - q[2]) + q[3], ((q[0] - q[2]) - q[4]) + q[6],
        ((q[0] - q[1]) - q[4]) + q[5], ((((((q[1] + q[2]) + q[4]) + q[7]) - q[0]) - q[3]) - q[5]) - q[6]};
}
template<class T>
T TrilinearBlend(const TrilinearTerms<T>& k, const T& u, const T& v, const T& w)
{
    return ((((((k.k0 + u * k.ku) + v * k.kv) + w * k.kw) + (u * v) * k.kuv) + (v * w) * k.kvw) + (u * w) * k.kuw) + ((u * v) * w) * k.kuvw;
}

template<class T>
NoiseDerivativePair<T> NoiseDerivatives3DBody(const T& c1, const T& c2, const T& c3, const T& f)
{
    using L = NoiseLanes<T>;
    // The third coordinate selects the cell and weights the blend, but no derivative along it is
    // returned.
    const NoiseCell<T> c[3] = {LatticeCell(c1 * f), LatticeCell(c2 * f), LatticeCell(c3 * f)};
    T g[3][8] = {};
    if constexpr (std::is_same_v<T, Lane4>)
    {
        // The same hashes with the shared first and second lookups taken once, and each gradient
        // vector built from its four lanes at once rather than lane by lane through memory.
        int32_t hash[8][4];
        for (int l = 0; l < 4; ++l)
        {
            const int32_t i = c[0].index[l], j = c[1].index[l], k = c[2].index[l];
            for (int a = 0; a < 2; ++a)
            {
                // Sharing lookups takes 2 + 4 + 8 = 14 table reads per lane, against 24 when each
                // of the eight corners repeats its three.
                const int32_t first = NoisePermutation[i + a];
                for (int b = 0; b < 2; ++b)
                {
                    const int32_t second = NoisePermutation[first + j + b];
                    // Corner bits are x, y, z from the lowest, the numbering that TrilinearOf and
                    // the offsets below rely on.
                    hash[a + 2 * b][l] = NoisePermutation[second + k] & 15;
                    hash[a + 2 * b + 4][l] = NoisePermutation[second + k + 1] & 15;
                }
            }
        }
        for (int corner = 0; corner < 8; ++corner)
        {
            const int32_t* h = hash[corner];
            for (int axis = 0; axis < 3; ++axis)
                g[axis][corner] = Lane4{Float4Vector{NoiseGradients3D[h[0]][axis], NoiseGradients3D[h[1]][axis], NoiseGradients3D[h[2]][axis],
                    NoiseGradients3D[h[3]][axis]}};
        }
    }
    else
    {
        for (int l = 0; l < L::kCount; ++l)
        {
            const int32_t i = c[0].index[l], j = c[1].index[l], k = c[2].index[l];
            for (int corner = 0; corner < 8; ++corner)
            {
                const int32_t a = corner & 1, b = (corner >> 1) & 1, cc = corner >> 2;
                // The mask fits the sixteen-entry gradient table, where four directions repeat so
                // that no remainder by twelve is needed.
                const int32_t hash = NoisePermutation[NoisePermutation[NoisePermutation[i + a] + j + b] + k + cc] & 15;
                for (int axis = 0; axis < 3; ++axis)
                    L::Set(g[axis][corner], l, NoiseGradients3D[hash][axis]);
            }
        }
    }
    const T one = L::Splat(1.0f);
    const T t[3] = {c[0].t, c[1].t, c[2].t};
    const T t1[3] = {t[0] - one, t[1] - one, t[2] - one};
    T q[8];
    for (int corner = 0; corner < 8; ++corner)
    {
        // A set corner bit means the far side of the cell on that axis, so its offset is t − 1
        // instead of t.
        const T& dx = (corner & 1) ? t1[0] : t[0];
        const T& dy = (corner & 2) ? t1[1] : t[1];
        const T& dz = (corner & 4) ? t1[2] : t[2];
        q[corner] = (g[0][corner] * dx + g[1][corner] * dy) + g[2][corner] * dz;
    }
    const TrilinearTerms<T> k = TrilinearOf(q);
    const T u = NoiseFade(t[0]), v = NoiseFade(t[1]), w = NoiseFade(t[2]);
    // Derivative of the trilinear blend by u: the coefficients containing u, with u divided out.
    // The next line does the same for v.
    const T du = ((k.ku + v * k.kuv) + w * k.kuw) + (v * w) * k.kuvw;
    const T dv = ((k.kv + u * k.kuv) + w * k.kvw) + (u * w) * k.kuvw;
    // Product rule as in two dimensions: the blended gradient components plus the fade's slope
    // times the change of the blend.
    const T d1 = TrilinearBlend(TrilinearOf(g[0]), u, v, w) + NoiseFadeDerivative(t[0]) * du;
    const T d2 = TrilinearBlend(TrilinearOf(g[1]), u, v, w) + NoiseFadeDerivative(t[1]) * dv;
    // Only the chain-rule factor applies here, without the extra constant used in one and two
    // dimensions.
    return {f * d1, f * d2};
}

template<int kDimensions, class T>
NoiseDerivativePair<T> NoiseDerivativesBody(const T& c1, const T& c2, const T& c3, const T& f)
{
    // Chosen at compile time, and a value other than 1 or 2 takes the three-dimensional body.
    if constexpr (kDimensions == 1)
        return NoiseDerivatives1DBody(c1, f);
    else if constexpr (kDimensions == 2)
        return NoiseDerivatives2DBody(c1, c2, f);
    else
        return NoiseDerivatives3DBody(c1, c2, c3, f);
}

template<int kDimensions, class T>
NoiseDerivativePair<T> FractalNoiseDerivativesBody(const T& c1, const T& c2, const T& c3, const T& f, int32_t octaves, const T& octaveScale,
    const T& octaveMultiplier)
{
    using L = NoiseLanes<T>;
    // The first octave is computed outside the loop at amplitude 1, so an octave count of 1 or
    // less still gives plain noise.
    NoiseDerivativePair<T> sum = NoiseDerivativesBody<kDimensions>(c1, c2, c3, f);
    T frequency = f, amplitude = L::Splat(1.0f), total = L::Splat(1.0f);
    for (int32_t octave = 1; octave < octaves; ++octave)
    {
        // Only the frequency changes between octaves. Each body multiplies by the frequency it is
        // given, so the summed derivatives need no further chain factor.
        frequency = octaveScale * frequency;
        amplitude = amplitude * octaveMultiplier;
        // The sum of amplitudes, per lane. Three octaves with a multiplier of 0.5 give 1 + 0.5 +
        // 0.25 = 1.75.
        total = total + amplitude;
        const NoiseDerivativePair<T> next = NoiseDerivativesBody<kDimensions>(c1, c2, c3, frequency);
        sum.d1 = sum.d1 + amplitude * next.d1;
        sum.d2 = sum.d2 + amplitude * next.d2;
    }
    // Dividing by the total turns the sum into a weighted average, so adding octaves does not by
    // itself scale up the noise.
    return {sum.d1 / total, sum.d2 / total};
}
}


// The unused coordinates keep the signature equal to that of the two- and three-dimensional
// functions.
NoiseDerivatives4 NoiseDerivatives1D(const Lane4& c1, const Lane4&, const Lane4&, const Lane4& f)
{
    return NoiseDerivatives1DBody(c1, f);
}
NoiseDerivatives4 NoiseDerivatives2D(const Lane4& c1, const Lane4& c2, const Lane4&, const Lane4& f)
{
    return NoiseDerivatives2DBody(c1, c2, f);
}
NoiseDerivatives4 NoiseDerivatives3D(const Lane4& c1, const Lane4& c2, const Lane4& c3, const Lane4& f)
{
    return NoiseDerivatives3DBody(c1, c2, c3, f);
}

template<int kDimensions>
NoiseDerivatives4 FractalNoiseDerivatives(const Lane4& c1, const Lane4& c2, const Lane4& c3, const Lane4& f, int32_t octaves,
    const Lane4& octaveScale, const Lane4& octaveMultiplier)
{
    return FractalNoiseDerivativesBody<kDimensions>(c1, c2, c3, f, octaves, octaveScale, octaveMultiplier);
}
// The template is defined in this source file, so code elsewhere can link only to the dimensions
// instantiated here.
template NoiseDerivatives4 FractalNoiseDerivatives<1>(const Lane4&, const Lane4&, const Lane4&, const Lane4&, int32_t, const Lane4&, const Lane4&);
template NoiseDerivatives4 FractalNoiseDerivatives<2>(const Lane4&, const Lane4&, const Lane4&, const Lane4&, int32_t, const Lane4&, const Lane4&);
template NoiseDerivatives4 FractalNoiseDerivatives<3>(const Lane4&, const Lane4&, const Lane4&, const Lane4&, int32_t, const Lane4&, const Lane4&);

// The references run the same bodies with T = float, one position per call.
NoiseDerivatives1 NoiseDerivatives1DReference(float c1, float, float, float f)
{
    return NoiseDerivatives1DBody(c1, f);
}
NoiseDerivatives1 NoiseDerivatives2DReference(float c1, float c2, float, float f)
{
    return NoiseDerivatives2DBody(c1, c2, f);
}
NoiseDerivatives1 NoiseDerivatives3DReference(float c1, float c2, float c3, float f)
{
    return NoiseDerivatives3DBody(c1, c2, c3, f);
}

template<int kDimensions>
NoiseDerivatives1 FractalNoiseDerivativesReference(float c1, float c2, float c3, float f, int32_t octaves, float octaveScale,
    float octaveMultiplier)
{
    return FractalNoiseDerivativesBody<kDimensions>(c1, c2, c3, f, octaves, octaveScale, octaveMultiplier);
}
// Instantiated for the same three dimensions as the four-lane version, so each has its scalar
// counterpart.
template NoiseDerivatives1 FractalNoiseDerivativesReference<1>(float, float, float, float, int32_t, float, float);
template NoiseDerivatives1 FractalNoiseDerivativesReference<2>(float, float, float, float, int32_t, float, float);
template NoiseDerivatives1 FractalNoiseDerivativesReference<3>(float, float, float, float, int32_t, float, float);
