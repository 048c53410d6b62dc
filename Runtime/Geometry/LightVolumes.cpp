#include "Runtime/Geometry/LightVolumes.h"

#include "Runtime/Math/Vector4.h"

namespace
{
// The largest polygon a byte count allows; each clip at most doubles it.
constexpr int kMaxSourceVertices = 255;

// One pass against the half-space selected by Distance (w, or z + w): keeps inside vertices and
// adds the crossing point on every edge whose ends lie on opposite sides.
template<typename Distance>
int ClipAgainst(const Vector4f* in, int count, Vector4f* out, Distance distance)
{
    int emitted = 0;
    for (int j = 0; j < count; ++j)
    {
        const Vector4f& p = in[j];
        const Vector4f& q = in[j + 1 < count ? j + 1 : 0];
        const float dp = distance(p);
        const float dq = distance(q);
        if (dp >= 0.0f)
            out[emitted++] = p;
        if (dp * dq < 0.0f)
        {
            const float t = dp / (dp - dq);
            out[emitted++] = p + (q - p) * t;
        }
    }
    return emitted;
}
}

void CalculateClipSpaceBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount, const Matrix4x4f& worldToClip, MinMaxBox& out)
{
    out = MinMaxBox::Empty();

    // Polygons are clipped one at a time into buffers sized for the worst case, so no polygon or
    // vertex count can overrun them.
    Vector4f transformed[kMaxSourceVertices];
    Vector4f clippedW[2 * kMaxSourceVertices];
    Vector4f clippedZ[4 * kMaxSourceVertices];

    const Vector3f* source = vertices;
    for (int polygon = 0; polygon < polygonCount; ++polygon)
    {
        const int count = counts[polygon];
        for (int i = 0; i < count; ++i)
            transformed[i] = worldToClip.MultiplyVector4(Vector4f(source[i], 1.0f));
        source += count;

        const int afterW = ClipAgainst(transformed, count, clippedW, [](const Vector4f& p) { return p.w; });
        const int afterZ = ClipAgainst(clippedW, afterW, clippedZ, [](const Vector4f& p) { return p.z + p.w; });
        for (int i = 0; i < afterZ; ++i)
        {
            const Vector4f& p = clippedZ[i];
            const float inverseW = 1.0f / p.w;
            out.Encapsulate(Vector3f(p.x * inverseW, p.y * inverseW, p.z * inverseW));
        }
    }

    if (out.m_Min.x > 1.0f || out.m_Min.y > 1.0f || out.m_Min.z > 1.0f ||
        out.m_Max.x < -1.0f || out.m_Max.y < -1.0f || out.m_Max.z < -1.0f)
    {
        out = MinMaxBox::Empty();
    }
    out.m_Min = Max(out.m_Min, Vector3f(-1.0f, -1.0f, -1.0f));
    out.m_Max = Min(out.m_Max, Vector3f(1.0f, 1.0f, 1.0f));
}

void CalculateSpotPyramid(const Matrix4x4f& lightToWorld, float distance, float k, Vector3f out[5])
{
    const Vector3f p = lightToWorld.GetPosition();
    const Vector3f x = lightToWorld.GetAxisX();
    const Vector3f y = lightToWorld.GetAxisY();
    const Vector3f z = lightToWorld.GetAxisZ();
    const float h = distance / k;
    out[0] = p;
    out[1] = p - x * h - y * h + z * distance;
    out[2] = p + x * h - y * h + z * distance;
    out[3] = p + x * h + y * h + z * distance;
    out[4] = p - x * h + y * h + z * distance;
}

bool SphereContainsCapsuleEnds(const Capsule& capsule, const Sphere& sphere)
{
    const float outer = sphere.m_Radius * sphere.m_Radius;
    const float inner = capsule.m_Radius * capsule.m_Radius;
    return outer > inner + SqrMagnitude(sphere.m_Center - capsule.m_Start) &&
           outer > inner + SqrMagnitude(sphere.m_Center - capsule.m_End);
}
