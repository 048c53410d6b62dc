#pragma once
// The billboard writers: every particle becomes a quad of four vertices (top-left, top-right,
// bottom-right, bottom-left) in the renderer's vertex layout; the triangles come from the shared
// quad index list. One template body serves the whole family; the member is chosen by render
// mode, alignment, 3D rotation and whether pivot terms apply.
#include <cstdint>

#include "Runtime/Math/Quaternion.h"

struct ParticleRenderData;
struct ParticleRenderSettings;
struct ParticleRenderScratch;
class ParticleBuffer;
class ParticleSystemModules;

enum BillboardWriterFamily : int
{
    kBillboardBasis = 0,
    kBillboardFacing = 1,
    kBillboardVelocity = 2,
    kBillboardPlaneHorizontal = 3,
    kBillboardPlaneVertical = 4,
    kBillboardStretched = 5,
};

struct BillboardWriterChoice
{
    BillboardWriterFamily family;
    bool rotation3D;
    bool pivot;
};

// The member the settings, flags, texture-sheet mode and particles select.
BillboardWriterChoice ChooseBillboardWriter(
    const ParticleRenderData& data, const ParticleRenderSettings& settings, const ParticleSystemModules* modules, const ParticleBuffer& buffer);

// Writes 4 × c4 vertices (c4 = particle count rounded up to 4) at destination.
void BillboardVertexWriter(void* destination, const ParticleRenderData& data, const ParticleRenderSettings& settings, const ParticleSystemModules* modules,
    const ParticleBuffer& buffer, const ParticleRenderScratch& scratch);

// The camera's twist about its viewing axis, in radians.
float ComputeCameraRoll(const Quaternionf& cameraRotation);

// cos and sin of theta from the writers' polynomial.
void BillboardSinCos(float theta, float& outCos, float& outSin);
