/*
 * Builds an animation controller constant inside one chained block from plain specs of layers,
 * state machines and parameters. The constructor does the work: it sizes each record array through
 * FillArray, fills the records in place, gives each motion set that asks for one a tree from
 * DirectTree, and ends with the parameters' layout and default values. The records are never
 * released one by one; they last as long as the block does.
 */
#include "Tests/Support/Animation/TestControllerConstant.h"

#include <cstring>
#include <new>

namespace orvan::test
{
// Alignment is raised to at least 8, so a record of 4-byte fields also starts on an 8-byte
// boundary. The record is value-initialised, and its destructor is never run.
template<class T>
T* TestControllerConstant::New()
{
    return new (m_Block.Allocate(sizeof(T), alignof(T) < 8 ? 8 : alignof(T))) T();
}

template<class T>
void TestControllerConstant::FillArray(stridel::ConstantArray<T>& array, uint32_t count)
{
    array.m_Count = count;
    // With a count of zero nothing is allocated and m_Items is left as it was.
    if (count == 0)
        return;
    auto* items = static_cast<stridel::OffsetPtr<T>*>(m_Block.Allocate(sizeof(stridel::OffsetPtr<T>) * count, 8));
    for (uint32_t i = 0; i < count; ++i)
    {
        // The block hands out raw memory, so each pointer is constructed before it is assigned. It
        // is assigned in its final slot because it is relative.
        new (&items[i]) stridel::OffsetPtr<T>();
        items[i] = New<T>();
    }
    array.m_Items = items;
}

stridel::BlendTreeConstant* TestControllerConstant::DirectTree(uint32_t leaves)
{
    auto* tree = New<stridel::BlendTreeConstant>();
    // Node 0 is the root and leaf k sits on node k + 1. Two leaves give three nodes, child indices
    // {1, 2} and clips 0 and 1.
    tree->m_NodeCount = leaves + 1;
    auto* nodes = static_cast<stridel::OffsetPtr<stridel::BlendTreeNodeConstant>*>(
        m_Block.Allocate(sizeof(stridel::OffsetPtr<stridel::BlendTreeNodeConstant>) * (leaves + 1), 8));
    for (uint32_t i = 0; i <= leaves; ++i)
    {
        new (&nodes[i]) stridel::OffsetPtr<stridel::BlendTreeNodeConstant>();
        nodes[i] = New<stridel::BlendTreeNodeConstant>();
    }
    tree->m_NodeArray = nodes;
    stridel::BlendTreeNodeConstant* root = tree->m_NodeArray[0].Get();
    root->m_BlendType = stridel::kBlendDirect;
    root->m_ChildCount = leaves;
    // The spare element keeps the request above zero bytes for a tree without leaves; it is
    // neither counted nor written.
    auto* children = static_cast<uint32_t*>(m_Block.Allocate(sizeof(uint32_t) * (leaves + 1), 4));
    for (uint32_t k = 0; k < leaves; ++k)
    {
        children[k] = k + 1;
        tree->m_NodeArray[k + 1]->m_ClipID = k;
    }
    root->m_ChildIndices = children;
    auto* direct = New<stridel::BlendDirectDataConstant>();
    direct->m_ChildCount = leaves;
    auto* ids = static_cast<uint32_t*>(m_Block.Allocate(sizeof(uint32_t) * (leaves + 1), 4));
    for (uint32_t k = 0; k < leaves; ++k)
        ids[k] = stridel::kNoBlendTreeID;
    direct->m_ChildBlendEventIDArray = ids;
    root->m_BlendDirectData = direct;
    return tree;
}

TestControllerConstant::TestControllerConstant(const std::vector<TestLayerSpec>& layers, const std::vector<TestStateMachineSpec>& machines,
    const std::vector<TestParameterSpec>& parameters)
{
    m_Constant = New<stridel::ControllerConstant>();
    FillArray(m_Constant->m_LayerArray, static_cast<uint32_t>(layers.size()));
    for (uint32_t i = 0; i < layers.size(); ++i)
    {
        stridel::LayerConstant* layer = m_Constant->m_LayerArray[i];
        layer->m_StateMachineIndex = layers[i].stateMachine;
        layer->m_StateMachineSynchronizedLayerIndex = layers[i].synchronizedLayer;
        layer->m_DefaultWeight = layers[i].defaultWeight;
    }
    FillArray(m_Constant->m_StateMachineArray, static_cast<uint32_t>(machines.size()));
    for (uint32_t m = 0; m < machines.size(); ++m)
    {
        stridel::StateMachineConstant* machine = m_Constant->m_StateMachineArray[m];
        machine->m_DefaultState = machines[m].defaultState;
        machine->m_SynchronizedLayerCount = machines[m].motionSets;
        FillArray(machine->m_StateConstantArray, static_cast<uint32_t>(machines[m].states.size()));
        for (uint32_t s = 0; s < machines[m].states.size(); ++s)
        {
            const std::vector<int>& leaves = machines[m].states[s].leavesPerMotionSet;
            stridel::StateConstant* state = machine->m_StateConstantArray[s];
            const uint32_t sets = static_cast<uint32_t>(leaves.size());
            auto* indices = static_cast<int32_t*>(m_Block.Allocate(sizeof(int32_t) * (sets + 1), 4));
            // Trees are packed, so a motion set without one takes no slot. Leaf counts {2, -1, 0}
            // give indices {0, -1, 1} and two trees, the second being a root without children.
            uint32_t trees = 0;
            for (uint32_t k = 0; k < sets; ++k)
                indices[k] = leaves[k] < 0 ? -1 : static_cast<int32_t>(trees++);
            state->m_BlendTreeConstantIndexCount = sets;
            state->m_BlendTreeConstantIndexArray = indices;
            FillArray(state->m_BlendTreeConstantArray, trees);
            // FillArray has already put an empty tree in each slot. The slot is pointed at the
            // real tree here, and the empty one stays unused in the block.
            for (uint32_t k = 0; k < sets; ++k)
                if (leaves[k] >= 0)
                    state->m_BlendTreeConstantArray.m_Items[static_cast<uint32_t>(indices[k])] = DirectTree(static_cast<uint32_t>(leaves[k]));
        }
    }

    auto* values = New<stridel::ValueArrayConstant>();
    values->m_Count = static_cast<uint32_t>(parameters.size());
    if (!parameters.empty())
    {
        auto* records = static_cast<stridel::ValueConstant*>(m_Block.Allocate(sizeof(stridel::ValueConstant) * parameters.size(), 4));
        uint32_t floats = 0, ints = 0, bools = 0;
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const uint32_t type = parameters[i].type;
            // An index counts within its own type group: float, int, float become 0, 0, 1. A type
            // that is neither float nor int is numbered with the bools.
            const uint32_t index = type == stridel::kFloatType ? floats++ : type == stridel::kIntType ? ints++ : bools++;
            new (&records[i]) stridel::ValueConstant{parameters[i].id, type, index};
        }
        values->m_ValueArray = records;
    }
    m_Constant->m_Values = values;
    // The default values are created from the layout, so its count and records must be complete by
    // now.
    m_Constant->m_DefaultValues = stridel::CreateValueArray(values, m_Block);
}
}
