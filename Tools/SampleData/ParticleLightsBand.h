#pragma once
// The particle-kernels stage's bottom band (y in [-5, -2.5]), local IDs 4000-4999:
// - "LitPanel", a sprite on the left half drawn with "Sample/ParticleLit" (flat grey-blue, dark
//   without light), just behind the particles;
// - "ParticleLightTemplate", a disabled point light (range 5, intensity 2) that only serves as the
//   lights module's template;
// - "Glow", orange particles rising slowly over the panel, half of them carrying a light (at most 4),
//   so the panel is lit around them;
// - on the right half, "Shell" sends a particle up every half second that dies after 0.8 s, and its
//   death sub-emitter "ShellBurst" bursts green particles where it died.
#include <cstdint>

class PreloadData;

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kLitPanelLocalID = 4000;
// In the global assets file.
inline constexpr int64_t kLitPanelShaderLocalID = 4005;
inline constexpr int64_t kLitPanelMaterialLocalID = 4006;
inline constexpr int64_t kParticleLightTemplateLocalID = 4010;
inline constexpr int64_t kGlowParticlesLocalID = 4100;
inline constexpr int64_t kShellParticlesLocalID = 4200;
inline constexpr int64_t kShellBurstParticlesLocalID = 4300;

// The panel: centre, size (world units) and depth behind the particles' plane z = 0.
inline constexpr float kLitPanelCentre[2] = {-1.35f, -3.75f};
inline constexpr float kLitPanelSize[2] = {2.6f, 2.3f};
inline constexpr float kLitPanelDepth = 0.4f;
// The panel's colour, the glow particles' colour.
inline constexpr float kLitPanelColor[3] = {0.8f, 0.8f, 0.9f};
inline constexpr float kGlowColor[3] = {1.0f, 0.6f, 0.2f};
inline constexpr float kGlowOrigin[2] = {-1.35f, -4.6f};
inline constexpr float kShellOrigin[2] = {1.35f, -4.8f};
inline constexpr float kShellSpeed = 2.0f;
inline constexpr float kShellLifetime = 0.8f;

// The panel's shader and material, in the global assets file (at the local IDs below) and on its
// preload list, so the shader is parsed before the scene's material needs it.
bool AddParticleLightsBandAssets(SampleFileBuilder& assets, PreloadData& preload);
void AddParticleLightsBand(SampleFileBuilder& file);
}
