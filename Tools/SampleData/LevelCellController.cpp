/*
 * Builds the animator controller as a tree of constant records: one layer, one state machine, two
 * states with one transition each, and one bool parameter. The helpers fill records inside the
 * controller's own allocator and report a failed allocation with false, which
 * BuildHighlightConstant turns into null and AddLevelCellController into a logged error. States,
 * paths and the parameter are stored as IDs made from their names, so the same strings must be
 * used wherever one record refers to another. Clips are referred to by their position in the
 * controller's clip list.
 */
#include "Tools/SampleData/LevelCellController.h"

#include <cstring>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Runtime/Logging/LogAssert.h"
#include "Tools/SampleData/LevelClips.h"
#include "Tools/SampleData/SampleControllerConstants.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace cell_controller_detail
{
constexpr uint32_t kConditionIf = 1;
constexpr uint32_t kConditionIfNot = 2;
constexpr float kHighlightDuration = 0.25f;
constexpr const char* kLayerName = "Base Layer";
// One string feeds the transitions' conditions, the parameter's record and the name table. If they
// differed, the conditions would ask for a parameter the controller does not have.
constexpr const char* kParameterName = "Highlighted";

// A transition to destination when the parameter is (mode If) or is not (mode IfNot) set.
bool FillTransition(stridel::TransitionConstant& transition, uint32_t destination, uint32_t mode, const char* path,
    RuntimeBaseAllocator& alloc)
{
    if (!NewSampleRecordArray(transition.m_ConditionConstantArray, 1, alloc))
        return false;
    stridel::ConditionConstant& condition = *transition.m_ConditionConstantArray[0];
    condition.m_ConditionMode = mode;
    // The condition finds its parameter by this ID, which must equal the one stored in the value
    // array of BuildHighlightConstant.
    condition.m_EventID = SampleControllerNameID(kParameterName);
    transition.m_DestinationState = destination;
    transition.m_FullPathID = SampleControllerNameID(path);
    transition.m_ID = SampleControllerNameID(path);
    transition.m_TransitionDuration = kHighlightDuration;
    // Without an exit time the condition alone starts the transition, so a cell reacts without
    // waiting for its clip to reach a certain point.
    transition.m_HasExitTime = false;
    return true;
}

// A state playing clip index clip through a one-node blend tree.
bool FillState(stridel::StateConstant& state, const char* name, const char* fullPath, uint32_t clip, RuntimeBaseAllocator& alloc)
{
    // The name ID comes from the short name, such as "Off", and both path IDs from the full one,
    // such as "Base Layer.Off".
    state.m_NameID = SampleControllerNameID(name);
    state.m_PathID = SampleControllerNameID(fullPath);
    state.m_FullPathID = SampleControllerNameID(fullPath);
    auto* index = static_cast<int32_t*>(alloc.Allocate(sizeof(int32_t), 4));
    // Both allocations are checked before the index is written. Its value 0 selects the state's
    // only blend tree, and the single entry matches the machine's one synchronised layer.
    if (index == nullptr || !NewSampleRecordArray(state.m_BlendTreeConstantArray, 1, alloc))
        return false;
    *index = 0;
    state.m_BlendTreeConstantIndexArray.Set(index);
    state.m_BlendTreeConstantIndexCount = 1;
    stridel::BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0];
    void* nodes = alloc.Allocate(sizeof(stridel::OffsetPtr<stridel::BlendTreeNodeConstant>), 8);
    auto* node = stridel::NewStridelRecord<stridel::BlendTreeNodeConstant>(alloc);
    if (nodes == nullptr || node == nullptr)
        return false;
    // The allocation is raw memory, so the pointer slot is cleared before it is used as an offset
    // pointer.
    std::memset(nodes, 0, sizeof(stridel::OffsetPtr<stridel::BlendTreeNodeConstant>));
    // The array has to be attached first, because the node is then set through the tree's own slot
    // 0.
    tree.m_NodeArray.Set(static_cast<stridel::OffsetPtr<stridel::BlendTreeNodeConstant>*>(nodes));
    tree.m_NodeCount = 1;
    tree.m_NodeArray[0].Set(node);
    // This is a position in the list given to SetAnimationClipIDs, not an object ID: 0 plays
    // "CellOff" and 1 plays "CellOn".
    node->m_ClipID = clip;
    node->m_Duration = 1.0f;
    return true;
}

stridel::ControllerConstant* BuildHighlightConstant(RuntimeBaseAllocator& alloc)
{
    auto* root = stridel::NewStridelRecord<stridel::ControllerConstant>(alloc);
    if (root == nullptr || !NewSampleRecordArray(root->m_LayerArray, 1, alloc) || !NewSampleRecordArray(root->m_StateMachineArray, 1, alloc))
        return nullptr;
    stridel::LayerConstant& layer = *root->m_LayerArray[0];
    layer.m_Binding = SampleControllerNameID(kLayerName);
    layer.m_DefaultWeight = 1.0f;
    layer.m_BodyMask = stridel::HumanPoseFullMask();
    stridel::StateMachineConstant& machine = *root->m_StateMachineArray[0];
    machine.m_SynchronizedLayerCount = 1;
    // State 0 is "Off", which agrees with the parameter's default of 0, so a cell starts without
    // its highlight.
    machine.m_DefaultState = 0;
    if (!NewSampleRecordArray(machine.m_StateConstantArray, 2, alloc))
        return nullptr;
    stridel::StateConstant& off = *machine.m_StateConstantArray[0];
    stridel::StateConstant& on = *machine.m_StateConstantArray[1];
    // The order matters: each transition array must exist before its element 0 is dereferenced,
    // and the chain stops at the first failure. Destinations are indices into the state array.
    // Setting the bool in state 0 meets the If condition and leads to state 1; clearing it there
    // meets IfNot and leads back to state 0.
    if (!FillState(off, "Off", "Base Layer.Off", 0, alloc) || !FillState(on, "On", "Base Layer.On", 1, alloc) ||
        !NewSampleRecordArray(off.m_TransitionConstantArray, 1, alloc) || !NewSampleRecordArray(on.m_TransitionConstantArray, 1, alloc) ||
        !FillTransition(*off.m_TransitionConstantArray[0], 1, kConditionIf, "Base Layer.Off -> Base Layer.On", alloc) ||
        !FillTransition(*on.m_TransitionConstantArray[0], 0, kConditionIfNot, "Base Layer.On -> Base Layer.Off", alloc))
        return nullptr;
    // The parameter is split in two: m_Values says which ID and type it has, and m_DefaultValues
    // holds what it starts with.
    root->m_Values.Set(stridel::NewStridelRecord<stridel::ValueArrayConstant>(alloc));
    root->m_DefaultValues.Set(stridel::NewStridelRecord<stridel::ValueArray>(alloc));
    auto* parameter = static_cast<stridel::ValueConstant*>(alloc.Allocate(sizeof(stridel::ValueConstant), 4));
    auto* defaultValue = static_cast<uint8_t*>(alloc.Allocate(1, 1));
    if (root->m_Values.IsNull() || root->m_DefaultValues.IsNull() || parameter == nullptr || defaultValue == nullptr)
        return nullptr;
    *parameter = stridel::ValueConstant{SampleControllerNameID(kParameterName), stridel::kBoolType, 0};
    root->m_Values->m_ValueArray.Set(parameter);
    root->m_Values->m_Count = 1;
    *defaultValue = 0;
    // The parameter's record carries index 0, which is this array's first and only bool.
    root->m_DefaultValues->m_BoolValues.Set(defaultValue);
    root->m_DefaultValues->m_BoolCount = 1;
    return root;
}
}

void AddLevelCellController(SampleFileBuilder& file)
{
    using namespace cell_controller_detail;
    AnimatorController* controller = file.Create<AnimatorController>(kCellHighlightControllerLocalID);
    if (controller == nullptr)
    {
        ErrorString("The cells' animator controller could not be made.");
        return;
    }
    controller->SetName("CellHighlight");
    // The records are made in the controller's allocator because the controller is handed the
    // finished constant below.
    stridel::ControllerConstant* constant = BuildHighlightConstant(controller->GetAllocator());
    if (constant == nullptr)
    {
        ErrorString("The cells' controller constant could not be built.");
        return;
    }
    // Stored as the read will lay the block out, so the player reads it into one block.
    controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
    // The order is what ties states to clips: position 0 is local ID 8800, "CellOff", and position
    // 1 is 8801, "CellOn". Swapped, cells at rest would show the highlight.
    dynamic_array<int32_t> clips(kMemTempAlloc);
    clips.push_back(file.InstanceIDOf(kLevelClipsLocalID));
    clips.push_back(file.InstanceIDOf(kLevelClipsLocalID + 1));
    controller->SetAnimationClipIDs(clips);
    // The constant holds only IDs, so the controller also gets the names they were made from.
    for (const char* name : {kParameterName, kLayerName, "Off", "On", "Base Layer.Off", "Base Layer.On"})
        controller->SetStringForID(SampleControllerNameID(name), name);
}
}
