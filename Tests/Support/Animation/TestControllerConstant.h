#pragma once
// A controller constant laid out as the compiled controller is: layers, state machines with their states and
// per-motion-set blend trees, the parameters' value constant and their default values, all in one chained block
// that lives as long as this object.
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"

namespace orvan::test
{
struct TestLayerSpec
{
    uint32_t stateMachine = 0;
    uint32_t synchronizedLayer = 0;
    float defaultWeight = 1.0f;
};

// Per motion set: the leaf count of a direct blend tree over that many clips, or -1 for no tree.
struct TestStateSpec
{
    std::vector<int> leavesPerMotionSet;
};

struct TestStateMachineSpec
{
    uint32_t defaultState = 0;
    uint32_t motionSets = 1;
    std::vector<TestStateSpec> states;
};

struct TestParameterSpec
{
    uint32_t id = 0;
    uint32_t type = stridel::kFloatType;
};

class TestControllerConstant
{
public:
    TestControllerConstant(const std::vector<TestLayerSpec>& layers, const std::vector<TestStateMachineSpec>& machines,
        const std::vector<TestParameterSpec>& parameters);
    TestControllerConstant(const TestControllerConstant&) = delete;
    TestControllerConstant& operator=(const TestControllerConstant&) = delete;

    const stridel::ControllerConstant* Get() const { return m_Constant; }
    // The default values, to be set before memories are made.
    stridel::ValueArray& Defaults() { return *m_Constant->m_DefaultValues.Get(); }

private:
    template<class T>
    T* New();
    template<class T>
    void FillArray(stridel::ConstantArray<T>& array, uint32_t count);
    stridel::BlendTreeConstant* DirectTree(uint32_t leaves);

    stridel::memory::ChainedAllocator m_Block{4096, kMemAnimation};
    stridel::ControllerConstant* m_Constant = nullptr;
};
}
