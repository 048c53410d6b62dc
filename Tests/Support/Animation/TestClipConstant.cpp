/*
 * Builds a default clip constant inside its own aligned storage and ties it to the delta array,
 * which the start and stop writers then fill seven slots at a time.
 */
#include "Tests/Support/Animation/TestClipConstant.h"

#include <cmath>

namespace orvan::test
{
TestClipConstant::TestClipConstant()
    : previous(kValueCount, 0.0f), current(kValueCount, 0.0f), deltas(kValueCount), m_Storage(std::make_unique<Storage>())
{
    constant = stridel::CreateDefaultClipMuscleConstant(m_Storage->bytes);
    constant->m_ValueArrayCount = kValueCount;
    // The constant keeps this raw pointer, so deltas must not be resized afterwards.
    constant->m_ValueArrayDelta.Set(deltas.data());
    constant->m_KeepOriginalPositionY = false;
}

void TestClipConstant::MapGroup(int group)
{
    for (int k = 0; k < 7; ++k)
        constant->m_IndexArray[group + k] = group + k;
}

// A group is laid out as translation x, y, z, then rotation x, y, z, w, so group + 6 must stay
// below kValueCount.
void TestClipConstant::Write(float* values, int group, const stridel::xform& x)
{
    const float parts[7] = {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w};
    for (int k = 0; k < 7; ++k)
        values[group + k] = parts[k];
}

void TestClipConstant::WriteStart(int group, const stridel::xform& x)
{
    // A full-size scratch array lets Write use the same offsets; only the group's seven slots are
    // copied out.
    float values[kValueCount] = {};
    Write(values, group, x);
    for (int k = 0; k < 7; ++k)
        deltas[static_cast<size_t>(group + k)].m_Start = values[group + k];
}

void TestClipConstant::WriteStop(int group, const stridel::xform& x)
{
    float values[kValueCount] = {};
    Write(values, group, x);
    for (int k = 0; k < 7; ++k)
        deltas[static_cast<size_t>(group + k)].m_Stop = values[group + k];
}

stridel::xform XformOf(float x, float y, float z, const stridel::float4& q)
{
    stridel::xform r;
    r.t = {x, y, z, 0.0f};
    r.q = q;
    return r;
}

stridel::float4 YawTurn(float angle)
{
    // A turn about the y axis in radians, built from the half angle: pi gives about (0, 1, 0, 0).
    return {0.0f, std::sin(0.5f * angle), 0.0f, std::cos(0.5f * angle)};
}
}
