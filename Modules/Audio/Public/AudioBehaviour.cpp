/*
 * Decides whether an audio object's velocity is updated per fixed step or per frame.
 */
#include "Modules/Audio/Public/AudioBehaviour.h"

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(AudioBehaviour, nullptr, nullptr, nullptr)

void AudioBehaviour::ResolveVelocityUpdateMode(int32_t& mode) const
{
    if (mode != kVelocityUndecided)
        return;
    // Per frame is the default, and it stands when there is no game object or no body is found.
    mode = kVelocityPerFrame;
    if (GetGameObjectPtr() == nullptr)
        return;
    const TypeDescriptor* rigidbody = GetClassType(kClassRow_Rigidbody);
    // Starts at the object's own transform and climbs to the root.
    for (Transform* t = GetGameObject().GetTransformPtr(); t != nullptr; t = t->GetParent())
    {
        if (t->GetGameObjectPtr() != nullptr && t->GetGameObject().QueryComponentByType(rigidbody) != nullptr)
        {
            mode = kVelocityFixedStep;
            return;
        }
    }
}
