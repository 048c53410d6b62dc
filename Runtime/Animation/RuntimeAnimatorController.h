#pragma once
// The base of everything an Animator can play (controllers and override controllers). It keeps who uses it
// (Animators, override controllers; linked both ways and told "OnDidModifyAnimatorController", the last user
// first), links to the user lists of the clips it plays (so a changed clip reaches it), and the run-time users
// (controller playables) that hear event 1 when it goes away.
#include <cstdint>

#include "Runtime/Animation/ControllerDependencies.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"

class MessageIdentifier;
class RuntimeBaseAllocator;
struct ClipSetBindings;
struct StateMachineBehaviourVectorDescription;
namespace stridel
{
struct ControllerConstant;
}

class RuntimeAnimatorController : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(RuntimeAnimatorController)
public:
    RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode);
    ~RuntimeAnimatorController() override;

    // Tells every user once more, unlinks clips and users, then the run-time users hear event 1.
    void CleanupBeforeDestroy() override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    virtual stridel::ControllerConstant* GetControllerConstant(bool build) = 0;
    virtual ClipSetBindings* GetClipSetBindings() = 0;
    virtual const dynamic_array<int32_t>& GetAnimationClipIDs() = 0;
    virtual core::string StringFromID(uint32_t id) const = 0;
    virtual const dynamic_array<int32_t>& GetStateMachineBehaviours() = 0;
    virtual const StateMachineBehaviourVectorDescription* GetBehaviourVectorDescription() = 0;
    virtual bool IsMultiThreadedStateMachine() = 0;
    virtual const void* GetOverrideData() const { return nullptr; }
    // Relinks the clip links with the clips of the current clip list; IDs that resolve to no clip are skipped.
    virtual void UpdateControllerClipLinks();
    virtual dynamic_array<int32_t> CopyAnimationClipIDs() = 0;

    ControllerUserList& GetUsers() { return m_Users; }
    ControllerUserList& GetClipLinks() { return m_ClipLinks; }
    ControllerInvalidationCallbacks& GetInvalidationCallbacks() { return m_InvalidationCallbacks; }

private:
    ControllerUserList m_Users;
    ControllerUserList m_ClipLinks;
    ControllerInvalidationCallbacks m_InvalidationCallbacks;
};

// Sends the message to every user, the last one first; a user removed by a handler is not visited again.
void SendMessageToControllerUsers(RuntimeAnimatorController& controller, const MessageIdentifier& message);

// Frees a controller constant of one layer, one state machine and one state through the allocator that built it:
// the state's blend tree, the state and its arrays, the state machine and its arrays, the layer, the default values,
// the value constant, then the layer and state-machine arrays and the constant. Null is ignored.
void ReleaseSingleMotionControllerConstant(stridel::ControllerConstant* constant, RuntimeBaseAllocator& alloc);
