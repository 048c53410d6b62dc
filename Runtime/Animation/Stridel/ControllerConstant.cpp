/*
 * Finds a state's blend tree through an index table, and registers pairs of field names for four
 * constant types with the renamed-field registry.
 */
#include "Runtime/Animation/Stridel/ControllerConstant.h"

#include "Runtime/Serialize/RenamedFieldRegistry.h"

namespace stridel
{
const BlendTreeConstant* StateConstant::BlendTreeOf(uint32_t motionSet) const
{
    if (motionSet >= m_BlendTreeConstantIndexCount)
        return nullptr;
    // A negative index marks a motion set without a tree: with indices {0, -1}, set 0 gives tree
    // 0, while sets 1 and 2 give null.
    const int32_t index = m_BlendTreeConstantIndexArray[motionSet];
    return index < 0 ? nullptr : m_BlendTreeConstantArray[static_cast<uint32_t>(index)];
}

void RegisterControllerConstantRenamedFields()
{
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterRenamedField("LayerConstant", "m_StateMachineMotionSetIndex", "m_StateMachineSynchronizedLayerIndex");
    RegisterRenamedField("StateConstant", "m_ID", "m_PathID");
    RegisterRenamedField("StateConstant", "m_MotionSetCount", "m_SynchronizedLayerCount");
    RegisterRenamedField("StateMachineConstant", "m_MotionSetCount", "m_SynchronizedLayerCount");
}
}
