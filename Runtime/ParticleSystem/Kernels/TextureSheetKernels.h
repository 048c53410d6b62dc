#pragma once
// The texture-sheet kernels: every particle's place on the sheet, a value in [0, 1) that the
// renderer turns into a frame, from its age, its speed or frames per second. One straight loop per
// combination of time mode, layout (whole sheet or sprite list, single row) and the evaluation
// kinds of "frameOverTime" (lifetime mode only) and "startFrame"; a sheet every particle shares is
// computed once and written to all.
//
//     TextureSheetUpdate(module, buffer, frames);   // frames: count rounded up to four
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/Kernels/ParticleSpeedRange.h"

class ParticleBuffer;
class UVModule;

// The largest float below 1: positions never reach the frame past the last.
inline const float kLastSheetPosition = std::bit_cast<float>(0x3F7FFFFFu);
// cycles × 0.999999 in speed mode, so the top speed shows the last frame.
inline const float kSpeedCycleScale = std::bit_cast<float>(0x3F7FFFEFu);

// Values shared by every group of one call.
struct TextureSheetSettings
{
    float rate = 1.0f;
    SpeedScaleOffset mapping{1.0f, 0.0f};
    float tilesY = 1.0f;
    // Height of one row as a share of the sheet, and the fixed row's start.
    float rowHeight = 1.0f;
    float fixedRowStart = 0.0f;
    int32_t lastRow = 0;
    bool randomRow = false;
};

struct TextureSheetSelection
{
    int32_t timeMode = 0;
    bool singleRow = false;
    // "frameOverTime" takes part in lifetime mode only; Constant otherwise.
    CurveEvalKind frameKind = CurveEvalKind::Constant;
    CurveEvalKind startKind = CurveEvalKind::Constant;
    // Every particle gets the same position.
    bool uniform = false;
};

TextureSheetSettings BuildTextureSheetSettings(const UVModule& module);
TextureSheetSelection SelectTextureSheetKernel(const UVModule& module);
// Writes the positions of particles [0, count rounded up to four).
void TextureSheetUpdate(const UVModule& module, const ParticleBuffer& buffer, float* frames);
// Runs the loop of one combination, whatever the module's own settings say (tests and benchmarks).
void RunTextureSheetKernel(const TextureSheetSelection& selection, const UVModule& module, const ParticleBuffer& buffer, float* frames);
// How many distinct loops the kernel table holds.
size_t TextureSheetKernelLoopCount();

// One particle's position written straight from the rules, for tests and benchmarks.
float TextureSheetPositionReference(const UVModule& module, const ParticleBuffer& buffer, size_t i);
// f − floor(f) kept in [0, kLastSheetPosition]; NaN and infinities give 0.
float SheetFraction(float f);
