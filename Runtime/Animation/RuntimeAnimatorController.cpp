/*
 * Maintains a controller's links to its users and clips, and frees a single-motion controller
 * constant. Users hear of changes through a message sent to each linked object, while clips are
 * linked by adding this controller's link list to their own users. Cleanup sends a last message
 * while those links still exist, then breaks them and fires the invalidation callbacks.
 */
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(RuntimeAnimatorController, nullptr, nullptr, nullptr)

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Users(this)
    , m_ClipLinks(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    m_InvalidationCallbacks.Clear();
    m_ClipLinks.Clear();
    m_Users.Clear();
}

void SendMessageToControllerUsers(RuntimeAnimatorController& controller, const MessageIdentifier& message)
{
    controller.GetUsers().ForEachUserFromLast([&](Object* user) {
        if (user == nullptr)
            return;
        // Each user gets fresh message data, so nothing one handler leaves in it reaches the next.
        MessageData data;
        SendMessageToObject(*user, message, data);
    });
}

void RuntimeAnimatorController::CleanupBeforeDestroy()
{
    // This must come before the lists are cleared: it walks the user list, and an empty one would
    // reach nobody.
    SendMessageToControllerUsers(*this, kOnDidModifyAnimatorController);
    m_ClipLinks.Clear();
    m_Users.Clear();
    m_InvalidationCallbacks.Fire();
    NamedObject::CleanupBeforeDestroy();
}

void RuntimeAnimatorController::UpdateControllerClipLinks()
{
    const dynamic_array<int32_t> clips = CopyAnimationClipIDs();
    // Old links go first, so a clip that left the list no longer reaches this controller and
    // repeated calls do not pile up links.
    m_ClipLinks.Clear();
    for (int32_t id : clips)
        if (AnimationClip* clip = dynamic_object_cast<AnimationClip>(InstanceIdToObject(id)))
            clip->AddObjectUser(m_ClipLinks);
}

void RuntimeAnimatorController::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    transfer.BeginField("Base", "NamedObject", this, 0);
    NamedObject::TransferTypeTree(transfer);
    transfer.EndField();
}

void RuntimeAnimatorController::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    if (transfer.BeginField("Base", "NamedObject", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    NamedObject::TransferConvertingRead(transfer);
    transfer.EndField();
}

void ReleaseSingleMotionControllerConstant(stridel::ControllerConstant* constant, RuntimeBaseAllocator& alloc)
{
    using stridel::FreeStridelBlock;
    if (constant == nullptr)
        return;
    // The child pointers are read out first, because the arrays holding them are freed further
    // down. Only index 0 is visited, so further layers or state machines would not be released. A
    // null machine gives a null state, and both blocks below are then skipped.
    stridel::LayerConstant* layer = constant->m_LayerArray[0];
    stridel::StateMachineConstant* machine = constant->m_StateMachineArray[0];
    stridel::StateConstant* state = machine != nullptr ? machine->m_StateConstantArray[0] : nullptr;
    if (state != nullptr)
    {
        stridel::DestroyBlendTreeConstant(state->m_BlendTreeConstantArray[0], alloc);
        // Frees the transition array's own block, not any transitions its entries point to.
        FreeStridelBlock(state->m_TransitionConstantArray.m_Items.Get(), alloc);
        FreeStridelBlock(state->m_BlendTreeConstantIndexArray.Get(), alloc);
        FreeStridelBlock(state->m_BlendTreeConstantArray.m_Items.Get(), alloc);
        alloc.Deallocate(state);
    }
    if (machine != nullptr)
    {
        FreeStridelBlock(machine->m_StateConstantArray.m_Items.Get(), alloc);
        FreeStridelBlock(machine->m_AnyStateTransitionConstantArray.m_Items.Get(), alloc);
        FreeStridelBlock(machine->m_SelectorStateConstantArray.m_Items.Get(), alloc);
        alloc.Deallocate(machine);
    }
    FreeStridelBlock(layer, alloc);
    stridel::DestroyValueArray(constant->m_DefaultValues.Get(), alloc);
    stridel::DestroyValueArrayConstant(constant->m_Values.Get(), alloc);
    FreeStridelBlock(constant->m_LayerArray.m_Items.Get(), alloc);
    FreeStridelBlock(constant->m_StateMachineArray.m_Items.Get(), alloc);
    alloc.Deallocate(constant);
}
