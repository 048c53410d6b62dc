#pragma once
// The base of animation clips: what depends on a motion (Animators and controllers, linked both
// ways) and the run-time users that must hear when it goes away.
#include "Runtime/Animation/ControllerDependencies.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/NamedObject.h"

class AnimationClip;
class MessageIdentifier;

class Motion : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(Motion)
public:
    Motion(MemLabelId label, ObjectCreationMode mode);
    ~Motion() override;

    // Unlinks every user, then tells each registered run-time user (event 1) and unregisters it.
    void CleanupBeforeDestroy() override;

    virtual float GetLength() const = 0;
    virtual float GetAverageAngularSpeed() const = 0;
    virtual Vector3f GetAverageSpeed() const = 0;
    virtual float GetApparentSpeed() const = 0;
    virtual bool IsHumanMotion() const = 0;
    virtual bool IsLooping() const = 0;
    virtual void GetAnimationClips(dynamic_array<AnimationClip*>& clips) = 0;
    virtual bool IsLegacy() const = 0;

    // Links the given user list with this motion's users, both ways.
    void AddObjectUser(ControllerUserList& user) { m_Users.AddUser(user); }
    ControllerUserList& GetUsers() { return m_Users; }
    ControllerInvalidationCallbacks& GetInvalidationCallbacks() { return m_InvalidationCallbacks; }

private:
    ControllerInvalidationCallbacks m_InvalidationCallbacks;
    ControllerUserList m_Users;
};

// Sends the message to every object linked with the motion's users, from the last one.
void SendToMotionUsers(Motion& motion, const MessageIdentifier& message);
