/*
 * Integrates one cube face against the nine second-order basis functions, weighting each texel by
 * the solid angle it covers. The sums build up in a local, are scaled per coefficient and are then
 * normalised by the total weight, so the result does not grow with the face's resolution.
 */
#include "Runtime/GfxDevice/CubeFaceHarmonics.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Math/ColorUtility.h"

void AddCubeFaceToSH(SphericalHarmonicsL2& harmonics, const ImageReference& face, const Vector3f& faceCenter, const Vector3f& columnAxis,
                     const Vector3f& rowAxis, bool linearize)
{
    if (face.data == nullptr || (face.format != kTexFormatARGB32 && face.format != kTexFormatARGBFloat))
        return;
    // The width counts both rows and columns; the face must be square.
    const int32_t n = face.width;
    SphericalHarmonicsL2 sum;
    sum.SetZero();
    float weightSum = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const uint8_t* row = face.data + static_cast<ptrdiff_t>(i) * face.rowBytes;
        for (int32_t j = 0; j < n; ++j)
        {
            // Texel centres mapped to -1..1: with n = 4 they lie at -0.75, -0.25, 0.25 and 0.75.
            const float s = 2.0f * (i + 0.5f) / n - 1.0f;
            const float t = 2.0f * (j + 0.5f) / n - 1.0f;
            const float h = 1.0f + s * s + t * t;
            // Solid angle falls with the cube of the distance: the weight is 4 at the face centre
            // and nears 0.77 at a corner, where h is 3.
            const float weight = 4.0f / (h * std::sqrt(h));
            const Vector3f d = Normalize(faceCenter + columnAxis * t + rowAxis * s);
            float color[3];
            // Alpha comes first in both formats, so reading starts one channel in.
            if (face.format == kTexFormatARGB32)
                for (int c = 0; c < 3; ++c)
                    color[c] = row[j * 4 + 1 + c] * 0.003921569f;
            else
                std::memcpy(color, row + j * 16 + 4, sizeof(color));
            if (linearize)
                for (float& channel : color)
                    channel = GammaToLinearSpace(channel);
            const float basis[9] = {0.282095f,
                                    -0.488603f * d.y,
                                    0.488603f * d.z,
                                    -0.488603f * d.x,
                                    1.092548f * d.x * d.y,
                                    -1.092548f * d.y * d.z,
                                    0.946175f * (d.z * d.z - 1.0f / 3.0f),
                                    -1.092548f * d.x * d.z,
                                    0.546274f * (d.x * d.x - d.y * d.y)};
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 9; ++k)
                    sum.Get(c, k) += basis[k] * weight * color[c];
            weightSum += weight;
        }
    }
    // The basis constants times 1, 2/3 and 1/4 by band, the cosine-lobe factors: 0.488603 * 2/3 =
    // 0.325735.
    static constexpr float kScale[9] = {0.2820948f, -0.325735f, 0.325735f, -0.325735f, 0.2731371f, -0.2731371f, 0.0788479f, -0.2731371f, 0.1365685f};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            sum.Get(c, k) *= kScale[k];
    // Scales the weights to one sixth of the sphere's 4 pi. A face of width 0 has no weight and is
    // skipped.
    if (weightSum > 0.0f)
        harmonics.AddWeighted(sum, 12.566371f / weightSum / 6.0f);
}
