/*
 * Holds a UI subtree's alpha and input flags, and broadcasts a message down the hierarchy when the
 * group's effect may have changed. Waking, a new alpha and a move in the hierarchy all end in
 * NotifyCanvasGroupChanged, while the flag setters only store their value. One field list serves
 * the stream and type tree passes. ComputeGroupAlpha stands apart from the messages: it walks the
 * transforms afresh on each call and caches nothing.
 */
#include "Runtime/UI/CanvasGroup.h"

#include <cmath>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Transform/Transform.h"

namespace UI
{
namespace
{
// Awake modes with both of these bits (loaded and created from code) stay silent.
constexpr int kSilentAwakeBits = 1 | 4;

float ClampAlpha(float value)
{
    // Comparisons with NaN are false, so without this test the clamp below would hand the NaN
    // back.
    if (std::isnan(value))
        return 0.0f;
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

void HandleHierarchyMoved(Object* receiver, int, MessageData&)
{
    auto* group = static_cast<CanvasGroup*>(receiver);
    // A disabled group adds nothing to ComputeGroupAlpha, so moving it needs no message.
    if (group->GetEnabled())
        group->NotifyCanvasGroupChanged();
}

void InitializeCanvasGroupClass()
{
    const TypeDescriptor* type = CanvasGroup::GetClassTypeStatic();
    GetMessageHandlers().RegisterMessageHandler(type, kOnTransformParentChanged, &HandleHierarchyMoved, nullptr);
    GetMessageHandlers().RegisterMessageHandler(type, kOnTransformChildrenChanged, &HandleHierarchyMoved, nullptr);
}
}

ORVAN_IMPLEMENT_CLASS(CanvasGroup, &InitializeCanvasGroupClass, nullptr, nullptr)

template<class TTransfer>
void CanvasGroup::TransferFields(TTransfer& transfer)
{
    // The order of these calls is the stream layout, shared by writing, reading and the type tree.
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_Interactable, "m_Interactable");
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
    transfer.Align();
}

void CanvasGroup::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void CanvasGroup::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void CanvasGroup::TransferRemap(ReferenceRemapTransfer& transfer)
{
    // The group's own fields are a float and three bools, with no object references to remap.
    Behaviour::TransferRemap(transfer);
}

void CanvasGroup::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void CanvasGroup::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void CanvasGroup::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Both bits must be set to stay silent: mode 5 sends nothing, while mode 1 or 4 alone still
    // notifies.
    if ((mode & kSilentAwakeBits) != kSilentAwakeBits)
        NotifyCanvasGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // Deserialized values bypass SetAlpha, so the range is restored here: a stored 1.5 becomes 1.
    m_Alpha = ClampAlpha(m_Alpha);
}

void CanvasGroup::SetAlpha(float value)
{
    if (value == m_Alpha)
        return;
    m_Alpha = ClampAlpha(value);
    // The value is stored even while disabled; EnterUpdateLists sends the message later.
    if (GetEnabled())
        NotifyCanvasGroupChanged();
}

void CanvasGroup::NotifyCanvasGroupChanged()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    if (auto* transform = dynamic_cast<Transform*>(gameObject->GetTransformComponent()))
    {
        MessageData data;
        transform->BroadcastMessage(kOnCanvasGroupChanged, data);
    }
}

float ComputeGroupAlpha(Transform* from, Transform* to, float start)
{
    float product = 1.0f;
    for (Transform* t = from; t != nullptr; t = t->GetParent())
    {
        if (GameObject* gameObject = t->GetGameObjectPtr())
        {
            CanvasGroup* group = gameObject->QueryComponent<CanvasGroup>();
            if (group != nullptr && group->GetEnabled())
            {
                product *= group->GetAlpha();
                // With alphas 0.5 and 0.8 and start 0.5 the result is 0.2; if the 0.8 group
                // ignores its parents, it is 0.4. Its own alpha is already in the product.
                if (group->GetIgnoreParentGroups())
                    return product;
            }
        }
        if (t == to)
            break;
    }
    return product * start;
}
}
