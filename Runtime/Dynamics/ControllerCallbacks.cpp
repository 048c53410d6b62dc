/*
 * Answers two questions for character controllers: whether two of them may collide, and which hits
 * are worth recording. The filter checks layers and then ignored collider pairs, letting a pair
 * through when the data for a check is absent. The hit report turns shape and controller hits into
 * one kind of record and appends it to a shared list, but only if something on the moving object
 * handles the message. Both reach engine objects through the kit's user data pointers.
 */
#include "Runtime/Dynamics/ControllerCallbacks.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace
{
// The controller's user data must have been stored as an Orvan::Component pointer, since the cast
// from void can't verify or adjust it.
Orvan::Component* ComponentOf(const physkit::Controller& controller)
{
    return static_cast<Orvan::Component*>(controller.getUserData());
}

// The first shape of the controller's actor, or null.
physkit::Shape* FirstShape(const physkit::Controller& controller)
{
    physkit::RigidDynamic* actor = controller.getActor();
    physkit::Shape* shape = nullptr;
    // Asks for at most one shape, so one pointer is room enough; an actor without shapes writes
    // none and gives null.
    return actor != nullptr && actor->getShapes(&shape, 1) == 1 ? shape : nullptr;
}

bool AnyComponentHandles(GameObject& gameObject, const MessageIdentifier& message)
{
    const MessageHandlers& handlers = GetMessageHandlers();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Orvan::Component& component = gameObject.GetComponentAt(i);
        if (handlers.WillHandleMessage(component.GetCachedTypeIndex(), &component, message))
            return true;
    }
    return false;
}

Vector3f ToVector3(const physkit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
}

bool ControllerFilterCallback::filter(const physkit::Controller& a, const physkit::Controller& b)
{
    const Orvan::Component* componentA = ComponentOf(a);
    const Orvan::Component* componentB = ComponentOf(b);
    const PhysicsManager* settings = GetPhysicsManagerPtr();
    if (settings != nullptr && componentA != nullptr && componentB != nullptr && componentA->GetGameObjectPtr() != nullptr &&
        componentB->GetGameObjectPtr() != nullptr &&
        settings->GetIgnoreLayerCollision(componentA->GetGameObject().GetLayer(), componentB->GetGameObject().GetLayer()))
        return false;
    const physkit::Shape* shapeA = FirstShape(a);
    const physkit::Shape* shapeB = FirstShape(b);
    if (shapeA == nullptr || shapeB == nullptr)
        return true;
    const physkit::FilterData wordsA = shapeA->getQueryFilterData();
    const physkit::FilterData wordsB = shapeB->getQueryFilterData();
    // A second layer check, on the shapes' own filter data. The low byte of word0 is the layer:
    // 0x105 gives 5.
    if (settings != nullptr && settings->GetIgnoreLayerCollision(static_cast<int32_t>(wordsA.word0 & 0xFFu), static_cast<int32_t>(wordsB.word0 & 0xFFu)))
        return false;
    const Collider* colliderA = Collider::FromFilterWords(wordsA.word1, wordsA.word3);
    const Collider* colliderB = Collider::FromFilterWords(wordsB.word1, wordsB.word3);
    // Words 1 and 3 lead back to the collider. If either lookup gives null there is no ignore rule
    // to apply and the pair is kept.
    return colliderA == nullptr || colliderB == nullptr || !colliderA->IsIgnoring(*colliderB);
}

void ControllerHitReport::onShapeHit(const physkit::ControllerShapeHit& hit)
{
    // The shape's user data is taken to be a Collider pointer; a hit without a shape is still
    // passed on, with a null component.
    Record(hit, hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr);
}

void ControllerHitReport::onControllerHit(const physkit::ControllersHit& hit)
{
    Record(hit, hit.other != nullptr ? ComponentOf(*hit.other) : nullptr);
}

// The component is what was hit, while the handler test looks at the mover's game object. A hit
// whose mover has no game object or no handler is dropped, which spares building records nobody
// receives.
void ControllerHitReport::Record(const physkit::ControllerHit& hit, Orvan::Component* component)
{
    const Orvan::Component* mover = hit.controller != nullptr ? ComponentOf(*hit.controller) : nullptr;
    GameObject* gameObject = mover != nullptr ? mover->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr || !AnyComponentHandles(*gameObject, kOnControllerColliderHit))
        return;
    const Vector3f point(static_cast<float>(hit.worldPos.x), static_cast<float>(hit.worldPos.y), static_cast<float>(hit.worldPos.z));
    m_Hits.push_back(ControllerColliderHitRecord{component, point, ToVector3(hit.worldNormal), ToVector3(hit.dir), hit.length});
}

ControllerFilterCallback& GetControllerFilterCallback()
{
    static ControllerFilterCallback instance;
    return instance;
}

ControllerHitReport& GetControllerHitReport()
{
    // One instance is created on first use and shared by all callers, so their hits collect in the
    // same list.
    static ControllerHitReport instance;
    return instance;
}
