#pragma once
// The environment realtime GI lights the scene with: a small cube of linear colours filled from
// the active scene's ambient settings, by rendering the skybox into its six faces, by painting the
// trilight colours or with one flat colour.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"

struct ImageReference;

// Faces +X, -X, +Y, -Y, +Z, -Z, each n rows of n texels of (R, G, B, A) floats. False with no
// output or when nothing could be rendered (nothing is written then); every device state it
// changes is restored on every path.
bool ProcessSkyboxForGI(uint32_t n, float* output);

struct EnvironmentConversion
{
    float* output = nullptr;
    float intensity = 1.0f;
};
// One read-back face (8-bit A R G B or float A R G B images; others are left alone) into face
// `face` of the output, alpha 1. gammaSource: the values are gamma-space, the intensity applies
// before the conversion; otherwise it applies in gamma space.
void ConvertFaceToLinear(const EnvironmentConversion& record, const ImageReference& image, int32_t face, bool gammaSource);
// Every texel of the six faces the colour made linear (alpha kept, no intensity).
void FillCubeWithColor(const ColorRGBAf& color, uint32_t n, float* output);

// Installs the environment faces step in the manager's services.
void InstallEnvironmentServices();
