/*
 * Cuts a motion's ties to its users before it is destroyed, and passes messages on to the users
 * still linked.
 */
#include "Runtime/Animation/Motion.h"

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(Motion, nullptr, nullptr, nullptr)

Motion::Motion(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Users(this)
{
}

Motion::~Motion() = default;

void Motion::CleanupBeforeDestroy()
{
    // Unlinking comes first, so the callbacks fired next run when SendToMotionUsers no longer
    // finds these users.
    m_Users.Clear();
    m_InvalidationCallbacks.Fire();
    NamedObject::CleanupBeforeDestroy();
}

void SendToMotionUsers(Motion& motion, const MessageIdentifier& message)
{
    motion.GetUsers().ForEachUserFromLast([&](Object* user) {
        if (user == nullptr)
            return;
        MessageData data;
        SendMessageToObject(*user, message, data);
    });
}
