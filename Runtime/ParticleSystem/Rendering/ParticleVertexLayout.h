#pragma once
// How a particle renderer's stream list becomes a vertex layout: the streams actually used this
// frame, the channels they go to, the bytes per vertex and a key that tells layouts apart.
//
//     ParticleVertexLayoutInput in;           // render mode, stream list, mesh 0's channels
//     ParticleVertexLayout layout;
//     BuildParticleVertexLayout(in, layout);  // layout.stride == 36 for plain billboards
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"

constexpr uint32_t kParticleLayoutKeySeed = 0x8f37154bu;
constexpr int kParticleStreamListBytes = kParticleStreamKindCount;

struct ParticleVertexLayoutInput
{
    const uint8_t* userStreams = nullptr; // the stored list, ended by 45
    bool customStreams = false;
    uint16_t renderMode = 0;
    bool hasMesh = false;
    // Mesh 0: texture-coordinate sets counted up to the highest present one (0-4), and channels.
    uint32_t meshUVSets = 0;
    bool meshNormals = false;
    bool meshTangents = false;
    // Mesh mode drawn with procedural instancing.
    bool instancing = false;
};

struct ParticleVertexLayout
{
    uint8_t activeStreams[kParticleStreamListBytes] = {};
    uint32_t stride = 0;
    // Bytes of the streams past the four fixed ones.
    uint32_t extraBytes = 0;
    uint32_t uvStreamCount = 0;
    bool noiseSumStreams = false;
    bool noiseImpulseStreams = false;
    VertexChannelsInfo channels{};
    uint32_t channelMask = 0;
    uint32_t key = 0;
};

// Logs "Unexpected Particle System vertex stream (%d)" once per invalid entry.
void BuildParticleVertexLayout(const ParticleVertexLayoutInput& input, ParticleVertexLayout& out);
uint32_t ParticleVertexLayoutKey(const uint8_t* activeStreams);

// Instanced mesh particles: bytes per instance record (position as a 3 x 4 matrix, colour, then
// every per-particle stream) and the bytes past matrix and colour.
uint32_t ComputeParticleInstanceStride(const uint8_t* activeStreams, uint32_t& extraBytes);
