/*
 * Turns light and camera data in the job header into view, projection and world-to-texture
 * matrices, written back to the same header. For a directional light, the atlas layout fixes the
 * tile size first, each cascade is then fitted to its slice of the camera frustum, and a last pass
 * moves the valid ones into their tiles. Point and spot lights need no fitting: their matrices
 * follow from position, range and near plane. Stored projections keep the usual depth direction; a
 * reversed range enters only where a projection is combined with its view.
 */
#include "Runtime/RenderPaths/ShadowCascades.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/Geometry/FrustumCorners.h"
#include "Runtime/Geometry/ShadowCasterVolume.h"
#include "Runtime/RenderPaths/ShadowMapJobHeader.h"

namespace
{
// Row vectors of each cube face's rotation: right, up, back; faces +X, -X, +Y, -Y, +Z, -Z.
const Vector3f kCubeFaceAxes[6][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}},
    {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
    {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// Gives a times b; with column vectors b acts first, so chains of calls read from right to left.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result = a;
    result.MultiplyInPlace(b);
    return result;
}

// The projection with its depth row negated under a reversed depth range.
Matrix4x4f DeviceDepthProjection(const Matrix4x4f& projection, bool reversedZ)
{
    // Works on a copy, so the caller's projection stays unreversed. After the 0.5 scale and offset
    // a negated row turns depth d into 1 - d: the near plane, -1 before, lands on 1 and the far
    // plane on 0.
    Matrix4x4f p = projection;
    if (reversedZ)
        for (int c = 0; c < 4; ++c)
            p.Get(2, c) = -p.Get(2, c);
    return p;
}

// One percent of the range, at most 0.1 and not below the light's own near plane: range 5 gives
// 0.05, range 50 gives 0.1, and a light near plane of 0.2 overrides both.
float ShadowNearPlane(float lightNearPlane, float range) { return std::max(lightNearPlane, std::min(range * 0.01f, 0.1f)); }

bool IsEmptyBox(const MinMaxBox& box) { return box.IsEmpty(); }

// A cascade that is skipped or refused by FitCascade keeps these identity matrices instead of
// values from an earlier fit.
void ResetCascade(ShadowCascadeInfo& cascade)
{
    cascade = ShadowCascadeInfo();
    cascade.worldToShadowNoTile.SetIdentity();
    cascade.lightToWorld.SetIdentity();
    cascade.worldToLight.SetIdentity();
    cascade.projection.SetIdentity();
    cascade.viewProjection.SetIdentity();
}

// Fits cascade k; false when it cannot be fitted.
bool FitCascade(ShadowMapJobHeader& h, int k, const MinMaxBox& box, const Matrix4x4f& lightToWorld, ShadowCascadeInfo& cascade)
{
    const ShadowCullData& cull = h.cullData;
    const float nearPlane = cull.projectionNear;
    const float farPlane = cull.projectionFar;
    const float D = cull.shadowDistance;
    const bool stable = h.shadowProjection == kShadowProjectionStableFit;

    Matrix4x4f inverseProjection;
    inverseProjection.SetIdentity();
    // Share of the shadow distance that the camera depth may use. It stays 1 for the close fit and
    // when the corner's w is too near zero to divide by.
    float a = 1.0f;
    if (stable)
    {
        h.cameraProjection.InvertFull(inverseProjection);
        const Vector4f bottom = inverseProjection.GetRow(3);
        const float w = bottom.x + bottom.y + bottom.z + bottom.w;
        if (std::fabs(w) > 1e-7f)
        {
            const Vector4f corner = inverseProjection.MultiplyVector4(Vector4f(1, 1, 1, 1));
            const Vector3f q = Vector3f(corner.x, corner.y, corner.z) / w;
            const float ratio = Magnitude(q) / farPlane;
            const float F = ratio * ratio;
            const float s = GetShadowSphereFactor(cull.isOrthographic, cull.fieldOfView);
            // Positive root of F*a*a - 2*s*a - (1 - 2*s) = 0: the depth, in units of D, where the
            // ray to the frustum corner leaves a sphere centred at s on the view axis with radius
            // 1 - s. With s = 0 and F = 4 it is 2 / 4 = 0.5, so a shadow distance of 100 reaches
            // depth 50.
            a = (s + std::sqrt(s * s + (1 - s) * F * (1 - s) - s * F * s)) / F;
        }
    }
    const float s = (D * a - nearPlane) / (farPlane - nearPlane);
    // Written as a negated comparison so that NaN is refused along with ranges that end at or
    // before the near plane.
    if (!(s > 1e-5f))
        return false;

    Vector3f corners[8];
    // The stable fit gets corners in view space, the close fit in world space; that is why only
    // the sphere centre goes through cameraToWorld below.
    ExtractFrustumCorners(stable ? inverseProjection : cull.clipToWorld, corners);
    // Split fractions cover the shadowed part of the frustum, and s rescales them to the whole.
    // With near 1, far 101 and s = 0.5, a fraction of 0.2 becomes 0.1, which is distance 11.
    const float f0 = s * h.splitFractions[k];
    const float f1 = s * h.splitFractions[k + 1];
    Vector3f slice[8];
    SliceFrustumCorners(corners, slice, f0, f1);
    cascade.nearDistance = nearPlane + (farPlane - nearPlane) * f0;
    cascade.farDistance = nearPlane + (farPlane - nearPlane) * f1;

    dynamic_array<Vector3f> points(kMemTempJobAlloc);
    if (!stable)
    {
        CalculateCasterCullingPoints(slice, h.lightDirection, h.receiverBounds, points);
        if (points.empty())
            return false;
    }

    const Vector3f right = lightToWorld.GetAxisX();
    const Vector3f up = lightToWorld.GetAxisY();
    const Vector3f forward = lightToWorld.GetAxisZ();
    const Vector3f c = (box.m_Min + box.m_Max) * 0.5f;
    const float R = Magnitude(box.m_Max - box.m_Min) * 0.5f;
    // Only a reference origin: extents are measured from p and p is added back in m, so with
    // perpendicular unit axes its place does not shift the cascade.
    const Vector3f p = c - forward * (R * 1.2f);

    Vector3f lo, hi;
    if (stable)
    {
        Vector3f centre;
        float r;
        CalculateFrustumSliceSphere(slice, centre, r);
        cascade.farDistance = std::min(D, r + std::fabs(centre.z));
        const Vector3f world = h.cameraToWorld.MultiplyPoint3(centre);
        cascade.sphereCentre = world;
        cascade.sphereRadius = r;
        const Vector3f rel = world - p;
        const Vector3f local(Dot(rel, right), Dot(rel, up), Dot(rel, forward));
        // A cube around the sphere has the same size however the camera turns, so the texel size
        // holds still too; the close fit below follows its points and changes size.
        lo = local - Vector3f(r, r, r);
        hi = local + Vector3f(r, r, r);
    }
    else
    {
        lo = Vector3f(MathConstants::infinity);
        hi = -lo;
        for (const Vector3f& point : points)
        {
            const Vector3f rel = point - p;
            const Vector3f local(Dot(rel, right), Dot(rel, up), Dot(rel, forward));
            lo = Min(lo, local);
            hi = Max(hi, local);
        }
    }

    float W = hi.x - lo.x;
    float H = hi.y - lo.y;
    const float Z = hi.z - lo.z;
    if (h.cascadeCount >= 2)
    {
        // Five texels of margin on each side of a tile that has neighbours: W = 50 over 1000
        // texels grows to 50.5. The texel size is taken afterwards, as the wider extent shares the
        // same tile.
        W += W / float(h.tileWidth) * 10.0f;
        H += H / float(h.tileHeight) * 10.0f;
    }
    cascade.texelWidth = W / float(h.tileWidth);
    cascade.texelHeight = H / float(h.tileHeight);

    // Whole texels: the map's grid stays put in the world while the camera moves.
    const Vector3f middle = (lo + hi) * 0.5f;
    const Vector3f m = p + right * middle.x + up * middle.y + forward * middle.z;
    // Remainder past the last whole texel, with the sign of the coordinate: 10.3 at texel 0.25
    // leaves 0.05, and subtracting it puts the centre on 10.25.
    const double ox = std::fmod(double(Dot(m, right)), double(cascade.texelWidth));
    const double oy = std::fmod(double(Dot(m, up)), double(cascade.texelHeight));
    // The position sits 0.6 Z behind the middle, so content spans 0.1 Z to 1.1 Z. For Z = 100 that
    // is 10 to 110 between planes 5 and 115; an offset of 2 pulls the near plane back to -15, and
    // negative offsets count as zero.
    cascade.nearPlane = 0.1f * Z / 2.0f - 10.0f * std::max(h.nearPlaneOffset, 0.0f);
    cascade.farPlane = 2.3f * Z / 2.0f;
    const Vector3f position = m - right * float(ox) - up * float(oy) - forward * (Z / 2.0f * 1.2f);

    cascade.lightToWorld.SetIdentity();
    cascade.lightToWorld.SetColumn(0, Vector4f(right, 0.0f));
    cascade.lightToWorld.SetColumn(1, Vector4f(up, 0.0f));
    cascade.lightToWorld.SetColumn(2, Vector4f(forward, 0.0f));
    cascade.lightToWorld.SetColumn(3, Vector4f(position, 1.0f));
    cascade.projection.SetOrtho(-W / 2.0f, W / 2.0f, -H / 2.0f, H / 2.0f, cascade.nearPlane, cascade.farPlane);
    Matrix4x4f view = cascade.lightToWorld;
    // The view looks down negative z, so worldToLight is the inverse of this flipped copy and not
    // of lightToWorld.
    view.SetColumn(2, Vector4f(-forward, 0.0f));
    view.InvertFull(cascade.worldToLight);
    cascade.viewProjection = Multiply(DeviceDepthProjection(cascade.projection, h.reversedZ), cascade.worldToLight);
    cascade.worldToShadowNoTile = Multiply(ShadowScaleBiasMatrix(), cascade.viewProjection);
    return true;
}
}

void GetShadowCascadeAtlasLayout(int32_t cascadeCount, int32_t& columns, int32_t& rows)
{
    static const int32_t kColumns[4] = {1, 2, 1, 2};
    static const int32_t kRows[4] = {1, 1, 1, 2};
    if (cascadeCount >= 1 && cascadeCount <= 4)
    {
        columns = kColumns[cascadeCount - 1];
        rows = kRows[cascadeCount - 1];
    }
    else
        columns = rows = 1;
}

Matrix4x4f ShadowScaleBiasMatrix()
{
    Matrix4x4f s;
    s.SetIdentity();
    s.Get(0, 0) = s.Get(1, 1) = s.Get(2, 2) = 0.5f;
    s.Get(0, 3) = s.Get(1, 3) = s.Get(2, 3) = 0.5f;
    return s;
}

Matrix4x4f NeverShadowedMatrix(bool reversedZ)
{
    Matrix4x4f m;
    m.SetZero();
    // The other rows are zero, so every position gets the nearest depth of the range, and no
    // stored caster can lie in front of it.
    m.Get(2, 3) = reversedZ ? 1.0f : 0.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

void FitDirectionalShadowCascades(ShadowMapJobHeader& h, const MinMaxBox& box, const Matrix4x4f& lightToWorld)
{
    GetShadowCascadeAtlasLayout(h.cascadeCount, h.atlasColumns, h.atlasRows);
    h.tileWidth = h.width / h.atlasColumns;
    h.tileHeight = h.height / h.atlasRows;
    h.cascadesBuilt = 0;
    const int32_t count = std::min(h.cascadeCount, 4);
    // Tiles are filled row by row, so cascadesBuilt and the index in the second loop agree: in a 2
    // x 2 atlas, cascade 2 is row 1, column 0.
    for (int32_t row = 0; row < h.atlasRows; ++row)
        for (int32_t column = 0; column < h.atlasColumns; ++column)
        {
            const int32_t k = h.cascadesBuilt;
            if (k >= 4)
                break;
            ShadowCascadeInfo& cascade = h.cascades[k];
            ResetCascade(cascade);
            if (IsEmptyBox(box))
            {
                cascade.projection.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
                cascade.valid = false;
            }
            else if (k < count)
                cascade.valid = FitCascade(h, k, box, lightToWorld, cascade);
            // The squared radius lets a reader compare squared distances without a root. Only the
            // stable fit sets a sphere; otherwise the reset values go in.
            h.splitSpheres[k] = Vector4f(cascade.sphereCentre, cascade.sphereRadius * cascade.sphereRadius);
            h.cascadesBuilt += 1;
        }
    for (int32_t row = 0; row < h.atlasRows; ++row)
        for (int32_t column = 0; column < h.atlasColumns; ++column)
        {
            const int32_t k = row * h.atlasColumns + column;
            // An invalid cascade leaves its worldToShadow entry as it came in.
            if (k >= h.cascadesBuilt || !h.cascades[k].valid)
                continue;
            Matrix4x4f tile;
            tile.SetIdentity();
            tile.Get(0, 0) = 1.0f / float(h.atlasColumns);
            tile.Get(1, 1) = 1.0f / float(h.atlasRows);
            // Cascade 3 of a 2 x 2 atlas has scale 0.5 and offset 0.5 on both axes, so x = 0.2
            // moves to 0.6.
            tile.Get(0, 3) = float(column) / float(h.atlasColumns);
            tile.Get(1, 3) = float(row) / float(h.atlasRows);
            h.worldToShadow[k] = Multiply(tile, h.cascades[k].worldToShadowNoTile);
        }
}

void SetupPointLightShadowFaces(ShadowMapJobHeader& h)
{
    const float n = ShadowNearPlane(h.lightNearPlane, h.lightRange);
    const float f = h.lightRange * 1.01f;
    Matrix4x4f translate;
    translate.SetTranslate(-h.lightPosition);
    for (int i = 0; i < 6; ++i)
    {
        Matrix4x4f rotation;
        rotation.SetIdentity();
        for (int c = 0; c < 3; ++c)
        {
            rotation.Get(0, c) = kCubeFaceAxes[i][0][c];
            rotation.Get(1, c) = kCubeFaceAxes[i][1][c];
            rotation.Get(2, c) = kCubeFaceAxes[i][2][c];
        }
        h.faceViews[i] = Multiply(rotation, translate);
        // The third axis points backwards, so its negative is where the face looks: the first face
        // gives +X.
        h.faceDirections[i] = -kCubeFaceAxes[i][2];
        // Ninety degrees at aspect 1 makes the six faces meet without gap or overlap.
        h.faceProjections[i].SetPerspective(90.0f, 1.0f, n, f);
    }
}

void SetupSpotLightShadowMatrices(ShadowMapJobHeader& h, const Matrix4x4f& worldToLight, float spotCotangent)
{
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    h.spotView = Multiply(flip, worldToLight);
    const float n = ShadowNearPlane(h.lightNearPlane, h.lightRange);
    const float f = h.lightRange;
    Matrix4x4f& p = h.spotProjection;
    p.SetZero();
    p.Get(0, 0) = spotCotangent;
    p.Get(1, 1) = spotCotangent;
    // Maps -n to depth -1 and -f to 1 after the divide by w = -z. With n = 1 and f = 3 the two
    // terms are -2 and -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3.
    p.Get(2, 2) = (f + n) / (n - f);
    p.Get(2, 3) = 2.0f * f * n / (n - f);
    p.Get(3, 2) = -1.0f;
    h.worldToShadow[0] = Multiply(ShadowScaleBiasMatrix(), Multiply(DeviceDepthProjection(p, h.reversedZ), h.spotView));
}
