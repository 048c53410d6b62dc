#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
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
        MessageData data;
        SendMessageToObject(*user, message, data);
    });
}

void RuntimeAnimatorController::CleanupBeforeDestroy()
{
    SendMessageToControllerUsers(*this, kOnDidModifyAnimatorController);
    m_ClipLinks.Clear();
    m_Users.Clear();
    m_InvalidationCallbacks.Fire();
    NamedObject::CleanupBeforeDestroy();
}

void RuntimeAnimatorController::UpdateControllerClipLinks()
{
    const dynamic_array<int32_t> clips = CopyAnimationClipIDs();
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
