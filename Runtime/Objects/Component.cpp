/*
 * Implements the parts of a component that depend on its GameObject. Name, active state and
 * messages are forwarded through the back reference, and each method handles a null one, the
 * detached state, itself.
 */
#include "Runtime/Objects/Component.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"

namespace Orvan
{
ORVAN_IMPLEMENT_CLASS(Component, nullptr, nullptr, nullptr)

void Component::SetEnabled(bool)
{
    core::string message = FormatString("Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.",
        GetTypeDescriptor()->className);
    WarningStringObject(message.c_str(), GetInstanceID());
}

void Component::CheckConsistency()
{
    // A detached component has no list to be missing from, so only an attached one that its
    // GameObject cannot find goes on to the repair.
    if (m_GameObject == nullptr || m_GameObject->FindComponentIndex(this) != -1)
        return;
    core::string message = FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetTypeDescriptor()->className);
    // Logged against the GameObject's ID, as its list is what gets changed.
    ErrorStringObject(message.c_str(), m_GameObject->GetInstanceID());
    m_GameObject->AppendComponent(*this);
}

const char* Component::GetName() const
{
    return m_GameObject ? m_GameObject->GetName() : GetTypeDescriptor()->className;
}

void Component::SetName(const char* name)
{
    if (m_GameObject)
        m_GameObject->SetName(name);
}

bool Component::IsActive() const
{
    return m_GameObject != nullptr && m_GameObject->IsActiveInHierarchy();
}

int32_t Component::GetGameObjectInstanceID() const
{
    // 0 stands for no GameObject.
    return m_GameObject ? m_GameObject->GetInstanceID() : 0;
}

void Component::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    if (m_GameObject)
        SendMessageToComponents(*m_GameObject, message, data);
}
}
