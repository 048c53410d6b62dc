/*
 * Inverts a 3x3 matrix A through its singular value decomposition A = U S V^T and returns V S^-1
 * U^T, which exists for singular input too. Jacobi rotations diagonalise A^T A and build V, the
 * columns of B = A V are sorted by length, and Givens rotations then reduce B to the diagonal S
 * while building U. V and U are accumulated as quaternions, so both stay proper rotations and a
 * negative determinant shows up as a negative last singular value.
 */
#include "Runtime/Math/Simd/PseudoInverse3x3Svd.h"

#include <cmath>
#include <utility>

#include "Runtime/Math/Simd/SimdApproximations.h"

using simd_approx::Reciprocal;
using simd_approx::ReciprocalSqrt;

namespace
{
// Row-major 3x3 scratch matrix: m[row][column].
struct Mat3
{
    float m[3][3];
};

// Quaternion as (x, y, z, w).
struct Quat
{
    float v[4];
};

// Hamilton product: the matrix of Multiply(a, b) is the matrix of a times the matrix of b, so a
// rotation appended on the right here matches one multiplied on the right of a Mat3.
Quat Multiply(const Quat& a, const Quat& b)
{
    const float ax = a.v[0], ay = a.v[1], az = a.v[2], aw = a.v[3];
    const float bx = b.v[0], by = b.v[1], bz = b.v[2], bw = b.v[3];
    return Quat{{aw * bx + ax * bw + ay * bz - az * by,
                 aw * by + ay * bw + az * bx - ax * bz,
                 aw * bz + az * bw + ax * by - ay * bx,
                 aw * bw - ax * bx - ay * by - az * bz}};
}

// Expects a unit quaternion; for any other length the 1 - 2(...) diagonal no longer gives a
// rotation.
Mat3 ToMatrix(const Quat& q)
{
    const float x = q.v[0], y = q.v[1], z = q.v[2], w = q.v[3];
    Mat3 r;
    r.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    r.m[1][0] = 2.0f * (x * y + w * z);
    r.m[2][0] = 2.0f * (x * z - w * y);
    r.m[0][1] = 2.0f * (x * y - w * z);
    r.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    r.m[2][1] = 2.0f * (y * z + w * x);
    r.m[0][2] = 2.0f * (x * z + w * y);
    r.m[1][2] = 2.0f * (y * z - w * x);
    r.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

Mat3 Multiply(const Mat3& a, const Mat3& b)
{
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

// a^T * b.
Mat3 MultiplyTransposed(const Mat3& a, const Mat3& b)
{
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[0][i] * b.m[0][j] + a.m[1][i] * b.m[1][j] + a.m[2][i] * b.m[2][j];
    return r;
}

// Quaternion with `value` in the element of axis k and cosine part ch.
Quat AxisQuaternion(int k, float value, float ch)
{
    Quat q{{0.0f, 0.0f, 0.0f, ch}};
    q.v[k] = value;
    return q;
}

void SwapColumns(Mat3& b, float* lengths, int i, int j)
{
    // Exchanging two columns and negating the one now at j is a proper rotation of the basis.
    for (int r = 0; r < 3; ++r)
    {
        const float t = b.m[r][i];
        b.m[r][i] = b.m[r][j];
        b.m[r][j] = -t;
    }
    // Negation does not change a squared length, so exchanging the two entries is enough to keep
    // lengths in step with b.
    std::swap(lengths[i], lengths[j]);
}

// Givens rotation (ch, sh) that zeroes a2 against the pivot a1.
void QRGivens(float a1, float a2, float& ch, float& sh)
{
    const float kTiny = 1e-15f;
    // The result is a half-angle pair. For a1 = 3, a2 = 4: rho = 5, sh = 4, ch = 8, normalised to
    // 0.447 and 0.894, which is a turn with cosine 0.6 and sine 0.8 that makes the pivot 5.
    const float rho = std::sqrt(a1 * a1 + a2 * a2);
    sh = rho > kTiny ? a2 : 0.0f;
    // The kTiny floor keeps ch positive when both inputs are zero, so normalising yields the
    // identity rather than dividing by zero.
    ch = std::fabs(a1) + std::fmax(rho, kTiny);
    // For a negative pivot the swap selects the half angle whose turn makes the pivot positive.
    if (a1 < 0.0f)
        std::swap(ch, sh);
    const float w = ReciprocalSqrt(ch * ch + sh * sh);
    ch *= w;
    sh *= w;
}
}

float3x3Columns PseudoInverse3x3Svd(const float3x3Columns& input)
{
    Mat3 a;
    const float4* columns[3] = {&input.c0, &input.c1, &input.c2};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            a.m[r][c] = (*columns[c])[r];

    // Jacobi eigen-analysis of A^T A; V accumulates the rotations.
    Mat3 s = MultiplyTransposed(a, a);
    Quat v{{0.0f, 0.0f, 0.0f, 1.0f}};
    const float kGamma = 5.8284273f;
    const float kCosPiOver8 = 0.9238795f;
    const float kSinPiOver8 = 0.38268343f;
    // Each row is p, q and the axis k perpendicular to their plane. The cyclic order makes a
    // positive turn about k lead from p to q, so no sign correction is needed.
    static const int kPairs[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (int sweep = 0; sweep < 5; ++sweep)
    {
        for (const auto& pair : kPairs)
        {
            const int p = pair[0], q = pair[1], k = pair[2];
            // Approximate half angle that shrinks s[p][q]. With a diagonal difference of 1 and
            // s[p][q] = 0.1, ch = 2 and sh = 0.1, a turn of about 0.0999 radians where the exact
            // one is 0.0987.
            float ch = 2.0f * (s.m[p][p] - s.m[q][q]);
            float sh = s.m[p][q];
            // The test holds while |sh / ch| is below tan(pi/8), about 0.414. Otherwise a fixed 45
            // degree turn is used, which also covers ch = sh = 0, where normalising would divide
            // by zero.
            if (ch * ch > kGamma * sh * sh)
            {
                const float w = ReciprocalSqrt(ch * ch + sh * sh);
                ch *= w;
                sh *= w;
            }
            else
            {
                ch = kCosPiOver8;
                sh = kSinPiOver8;
            }
            const Quat rotation = AxisQuaternion(k, sh, ch);
            const Mat3 r = ToMatrix(rotation);
            // s becomes R^T S R and v gains the same R on the right; the two updates must stay
            // paired for v to describe the basis in which s is nearly diagonal.
            s = MultiplyTransposed(r, Multiply(s, r));
            v = Multiply(v, rotation);
        }
    }

    Mat3 b = Multiply(a, ToMatrix(v));

    // Order the columns by decreasing length.
    float lengths[3];
    for (int c = 0; c < 3; ++c)
        lengths[c] = b.m[0][c] * b.m[0][c] + b.m[1][c] * b.m[1][c] + b.m[2][c] * b.m[2][c];
    const float kHalfSqrt2 = 0.70710677f;
    // Three compare-and-swap steps sort the lengths. Short or zero columns must come last: a zero
    // first column would leave later columns with entries off the diagonal after the QR steps.
    if (lengths[1] > lengths[0])
    {
        SwapColumns(b, lengths, 0, 1);
        // The quarter turn about z that matches SwapColumns(0, 1). The y turn below is negative
        // because moving column 2 into column 0 runs against the cyclic axis order.
        v = Multiply(v, Quat{{0.0f, 0.0f, kHalfSqrt2, kHalfSqrt2}});
    }
    if (lengths[2] > lengths[0])
    {
        SwapColumns(b, lengths, 0, 2);
        v = Multiply(v, Quat{{0.0f, -kHalfSqrt2, 0.0f, kHalfSqrt2}});
    }
    if (lengths[2] > lengths[1])
    {
        SwapColumns(b, lengths, 1, 2);
        v = Multiply(v, Quat{{kHalfSqrt2, 0.0f, 0.0f, kHalfSqrt2}});
    }

    // QR decomposition by Givens rotations: zero B10, B20, then B21.
    Quat u{{0.0f, 0.0f, 0.0f, 1.0f}};
    struct Step
    {
        int pivotRow, pivotColumn, row, axis;
        float axisSign;
    };
    // Row 1 and row 2 of column 0 are cleared first, so the last step, which mixes only rows 1 and
    // 2, cannot bring them back. The y axis takes a minus sign for the 0 to 2 direction.
    static const Step kSteps[3] = {{0, 0, 1, 2, 1.0f}, {0, 0, 2, 1, -1.0f}, {1, 1, 2, 0, 1.0f}};
    for (const Step& step : kSteps)
    {
        float ch, sh;
        QRGivens(b.m[step.pivotRow][step.pivotColumn], b.m[step.row][step.pivotColumn], ch, sh);
        const Quat rotation = AxisQuaternion(step.axis, step.axisSign * sh, ch);
        b = MultiplyTransposed(ToMatrix(rotation), b);
        u = Multiply(u, rotation);
    }

    float inverseSigma[3];
    for (int i = 0; i < 3; ++i)
    {
        const float sigma = b.m[i][i];
        // The cutoff is absolute, not relative to the largest value: the identity scaled by 1e-7
        // gives a zero matrix. The magnitude is tested because the last value may be negative.
        inverseSigma[i] = std::fabs(sigma) < 0.000001f ? 0.0f : Reciprocal(sigma);
    }

    const Mat3 vm = ToMatrix(v);
    const Mat3 um = ToMatrix(u);
    float3x3Columns result;
    float4* out[3] = {&result.c0, &result.c1, &result.c2};
    for (int j = 0; j < 3; ++j)
    {
        float4 column(0.0f);
        for (int i = 0; i < 3; ++i)
        {
            // Column j of V S^-1 U^T: the columns of V weighted by row j of U over the singular
            // values, so a dropped value contributes nothing.
            const float factor = um.m[j][i] * inverseSigma[i];
            column.x = column.x + vm.m[0][i] * factor;
            column.y = column.y + vm.m[1][i] * factor;
            column.z = column.z + vm.m[2][i] * factor;
        }
        column.w = 0.0f;
        *out[j] = column;
    }
    return result;
}
