#pragma once
// A clip muscle constant held in place for the root-motion and clip-pose cases: its curve table mapped group by
// group onto value slots, value arrays of the previous and current sample, and the start and stop deltas.
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Animation/Stridel/Clip.h"

namespace orvan::test
{
class TestClipConstant
{
public:
    static constexpr int kValueCount = 210;

    TestClipConstant();
    TestClipConstant(const TestClipConstant&) = delete;
    TestClipConstant& operator=(const TestClipConstant&) = delete;

    stridel::ClipMuscleConstant& operator*() { return *constant; }
    stridel::ClipMuscleConstant* operator->() { return constant; }

    // Curve positions group .. group + 6 read value slots group .. group + 6.
    void MapGroup(int group);
    void MapCurve(int position) { constant->m_IndexArray[position] = position; }
    // Writes an xform into the group's slots of a value array, of the start or the stop deltas.
    static void Write(float* values, int group, const stridel::xform& x);
    void WriteStart(int group, const stridel::xform& x);
    void WriteStop(int group, const stridel::xform& x);

    std::vector<float> previous;
    std::vector<float> current;
    std::vector<stridel::ValueDelta> deltas;

private:
    struct alignas(16) Storage
    {
        unsigned char bytes[sizeof(stridel::ClipMuscleConstant)];
    };
    std::unique_ptr<Storage> m_Storage;

public:
    stridel::ClipMuscleConstant* constant;
};

stridel::xform XformOf(float x, float y, float z, const stridel::float4& q = {0.0f, 0.0f, 0.0f, 1.0f});
stridel::float4 YawTurn(float angle);
}
