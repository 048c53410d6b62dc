/*
 * Turns one flare's draw record into coloured, textured quads, one per element. BuildFlareGeometry
 * brings the source into view space, dims the brightness by fog, and places the elements along the
 * line from the source through the view axis, with texture cells from GetFlareImageRect and
 * colours from PackColor. Mono quads come out in view space and stereo quads in world space, so
 * the caller must load matching matrices. The caller also provides room for four vertices and six
 * indices per element.
 */
#include "Runtime/Cameras/FlareGeometry.h"

#include <cmath>

namespace
{
FlareImageRect Cell(float u0, float v0, float width, float height, int32_t column, int32_t row, float h, float k)
{
    const float umin = u0 + column * width;
    const float vmin = v0 + row * height;
    return FlareImageRect{umin + h, vmin + k, umin + width - h, vmin + height - k};
}

FlareImageRect UnflippedRect(int32_t layout, int32_t image, float h, float k)
{
    if (layout == 0)
    {
        if (image <= 0)
            return FlareImageRect{h, k, 1.0f - h, 0.5f - k};
        const int32_t j = image - 1;
        // The small images fill v from 0.5 to 1 in rows of two: image 2 has j = 1, so it is column
        // 1, row 0, from (0.5, 0.5) to (1, 0.75) before the inset.
        return Cell(0.0f, 0.5f, 0.5f, 0.25f, j % 2, j / 2, h, k);
    }
    if (layout == 1)
    {
        if (image <= 0)
            return FlareImageRect{0.0f, 0.0f, 1.0f - h, 0.5f - k};
        if (image == 1)
            return FlareImageRect{0.0f, 0.5f, 0.5f - h, 0.75f - k};
        if (image == 2)
            return FlareImageRect{0.0f, 0.75f, 0.5f - h, 1.0f - k};
        const int32_t j = image - 3;
        return Cell(0.5f, 0.5f, 0.25f, 0.125f, j % 2, j / 2, h, k);
    }
    // Layout 3 has 2 x 2 cells of size 0.5, so image 3 is column 1, row 1. A negative image number
    // falls back to the first cell.
    const int32_t cells = layout - 1;
    const float size = 1.0f / float(cells);
    const int32_t j = image < 0 ? 0 : image;
    return Cell(0.0f, 0.0f, size, size, j % cells, j / cells, h, k);
}

ColorRGBAf Scale(const ColorRGBAf& c, float s) { return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s); }
ColorRGBAf Modulate(const ColorRGBAf& a, const ColorRGBAf& b) { return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

ColorRGBA32 PackColor(ColorRGBAf color, bool linearColorSpace)
{
    // Rounding to 8 bits comes first, so the linear path decodes the same quantised value that the
    // gamma path returns.
    ColorRGBA32 packed(color);
    if (!linearColorSpace)
        return packed;
    // The packed value is what the shader sees in gamma space; a linear project reads it back
    // through the sRGB curve.
    const auto back = [](uint8_t channel) { return FlareSRGBToLinear(channel / 255.0f); };
    return ColorRGBA32(ColorRGBAf(back(packed.r()), back(packed.g()), back(packed.b()), back(packed.a())));
}

// An orthonormal basis facing the camera for the world-space quads of stereo drawing.
void FacingBasis(const Vector3f& towardsCamera, const Vector3f& secondary, Vector3f& right, Vector3f& up)
{
    Vector3f r = Cross(secondary, towardsCamera);
    // A secondary axis parallel to the view direction gives a zero cross product. X is tried next,
    // and if that is parallel as well, Z must be perpendicular.
    if (SqrMagnitude(r) < 1e-10f)
        r = Cross(Vector3f(1, 0, 0), towardsCamera);
    if (SqrMagnitude(r) < 1e-10f)
        r = Cross(Vector3f(0, 0, 1), towardsCamera);
    right = Normalize(r);
    up = Cross(towardsCamera, right);
}
}

float FlareLinearToSRGB(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 1.0f / 2.2f);
}

float FlareSRGBToLinear(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

FlareImageRect GetFlareImageRect(int32_t layout, int32_t image, float halfU, float halfV)
{
    FlareImageRect rect = UnflippedRect(layout, image, halfU, halfV);
    // Kept because the flip swaps the two edges: v from 0.5 to 0.75 becomes 0.25 to 0.5.
    const float vmin = rect.vmin;
    rect.vmin = 1.0f - rect.vmax;
    rect.vmax = 1.0f - vmin;
    return rect;
}

void BuildFlareGeometry(const FlareDrawRecord& record, FlareVertex* vertices, uint16_t* indices, uint16_t baseVertex)
{
    // A directional flare's position holds the light's forward direction, so the negated product
    // leads back towards the source, farValue away.
    const Vector3f point = record.directional ? record.view.MultiplyVector3(record.position * -record.farValue)
                                              : record.view.MultiplyPoint3(record.position);
    const float gx = point.x, gy = point.y, f = point.z;
    const float length = std::sqrt(gx * gx + gy * gy);
    // A source on the view axis gives no direction, so +x is used and the divide by zero is
    // avoided.
    const float nx = length > 0.00001f ? gx / length : 1.0f;
    const float ny = length > 0.00001f ? gy / length : 0.0f;
    float brightness = record.brightness;
    if (record.useFog)
    {
        const float fog = record.fogDensity * f;
        brightness *= std::exp(-(fog * fog));
    }
    const float srgbBrightness = FlareLinearToSRGB(brightness);

    for (uint32_t i = 0; i < record.elementCount; ++i)
    {
        const FlareElement& element = record.elements[i];
        const float cx = (1.0f - element.position) * gx;
        const float cy = (1.0f - element.position) * gy;
        // Size is a percentage of depth, which keeps the apparent size the same at any distance.
        // In front of the camera f is negative and so is s: corner 0 then lies on the right, where
        // umax belongs.
        const float s = f * element.size * (element.zoom ? brightness * 0.01f : 0.01f);
        const float ex = element.rotate ? 1.4f * s * nx : s;
        const float ey = element.rotate ? 1.4f * s * ny : s;
        // With s = 1 and direction (1, 0), a rotated element gets corners (-1.4, 0), (0, -1.4),
        // (1.4, 0) and (0, 1.4): the plain square turned by 45 degrees, 1.4 being close to the
        // square root of 2.
        const float offsets[4][2] = {{-ex, -ey}, {ey, -ex}, {ex, ey}, {-ey, ex}};
        const FlareImageRect image = GetFlareImageRect(record.textureLayout, element.imageIndex, record.halfTexelU, record.halfTexelV);
        const float uvs[4][2] = {{image.umax, image.vmin}, {image.umin, image.vmin}, {image.umin, image.vmax}, {image.umax, image.vmax}};

        ColorRGBAf color = element.color;
        // The fade flag matters just for elements that take the light's colour; the others are
        // scaled by brightness regardless.
        if (element.useLightColor)
        {
            color = Modulate(color, record.color);
            if (element.fade)
                color = Scale(color, srgbBrightness);
        }
        else
            color = Scale(color, srgbBrightness);
        const ColorRGBA32 packed = PackColor(color, record.linearColorSpace);

        Vector3f right(1, 0, 0), up(0, 1, 0), centre(cx, cy, f);
        if (record.stereo)
        {
            centre = record.inverseView.MultiplyPoint3(centre);
            const Vector3f towards = SqrMagnitude(record.cameraPosition - centre) > 0.0f ? Normalize(record.cameraPosition - centre) : Vector3f(0, 0, 1);
            FacingBasis(towards, element.rotate ? Vector3f(0, 1, 0) : record.cameraUp, right, up);
        }
        FlareVertex* quad = vertices + i * 4;
        for (int c = 0; c < 4; ++c)
        {
            const Vector3f corner = record.stereo ? centre + right * offsets[c][0] + up * offsets[c][1]
                                                  : Vector3f(cx + offsets[c][0], cy + offsets[c][1], f);
            quad[c] = FlareVertex{corner.x, corner.y, corner.z, packed, uvs[c][0], uvs[c][1]};
        }
        // The base vertex plus four per element must stay within 65536, or the index wraps.
        const uint16_t first = uint16_t(baseVertex + i * 4);
        uint16_t* quadIndices = indices + i * 6;
        const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k)
            quadIndices[k] = uint16_t(first + order[k]);
    }
}
