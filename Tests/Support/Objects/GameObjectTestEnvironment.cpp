/*
 * Builds and tears down small GameObject hierarchies for tests on top of a once-only start-up.
 * EnsureGameObjectSystemStarted has to run before the helpers create anything. The helpers cast
 * without checking, so hierarchies passed to them must carry TestTransforms.
 */
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

void EnsureGameObjectSystemStarted()
{
    // The static's initialiser runs on the first call only; later calls do nothing.
    static bool started = [] {
        EnsureObjectSystemStarted();
        GetTypeRegistry()->CallInitializeClassCallbacks();
        // The handlers are registered before Build so that the built tables include them.
        RegisterTestComponentMessageHandlers();
        GetMessageHandlers().Build();
        InstallTestHierarchyWalk();
        return true;
    }();
    (void)started;
}

GameObject* MakeTestGameObject(const char* name, GameObject* parent, bool activate)
{
    GameObject* gameObject = CreateObject<GameObject>();
    gameObject->Reset();
    gameObject->SetName(name);
    TestTransform* transform = CreateObject<TestTransform>();
    gameObject->InsertTransformFirst(*transform);
    // The parent is linked before the awake and activation steps below, so both run with the
    // object already in its place in the hierarchy.
    if (parent != nullptr)
        transform->SetParentForTest(TestTransformOf(*parent));
    gameObject->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (activate)
        gameObject->Activate();
    return gameObject;
}

TestTransform* TestTransformOf(const GameObject& gameObject)
{
    return static_cast<TestTransform*>(gameObject.GetTransformComponent());
}

TestComponent* AddTestComponent(GameObject& gameObject, const char* label, const TypeDescriptor* type)
{
    // A given type must be TestComponent or derive from it, because the created object is cast
    // without a check.
    const TypeDescriptor* made = type ? type : TestComponent::GetClassTypeStatic();
    auto* component = static_cast<TestComponent*>(CreateObjectOfType(made, made, 0, kMemBaseObject, kCreateObjectDefault));
    component->label = label;
    gameObject.AppendComponent(*component);
    return component;
}

TestBehaviour* AddTestBehaviour(GameObject& gameObject, const char* label, int executionOrder, const TypeDescriptor* type)
{
    // As above, a given type must be TestBehaviour or derive from it.
    const TypeDescriptor* made = type ? type : TestBehaviour::GetClassTypeStatic();
    auto* behaviour = static_cast<TestBehaviour*>(CreateObjectOfType(made, made, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->label = label;
    behaviour->executionOrder = executionOrder;
    gameObject.AppendComponent(*behaviour);
    return behaviour;
}

// Works depth first: a child's whole subtree is gone before its parent loses any component. Null
// is accepted and ignored.
void DeleteTestHierarchy(GameObject* gameObject)
{
    if (gameObject == nullptr)
        return;
    if (TestTransform* transform = TestTransformOf(*gameObject))
    {
        // The list is read afresh each time because the recursive call detaches the child from
        // this transform; the loop relies on that to end.
        while (!transform->children.empty())
            DeleteTestHierarchy(transform->children.back()->GetGameObjectPtr());
        transform->SetParentForTest(nullptr);
    }
    while (gameObject->GetComponentCount() > 0)
    {
        // Goes from last to first, so with a transform followed by components A and B the order is
        // B, A, transform.
        Orvan::Component& component = gameObject->GetComponentAt(gameObject->GetComponentCount() - 1);
        gameObject->GetComponentContainerInternal().pop_back();
        // The link is cut on both sides before deletion, so neither object still refers to the
        // other.
        ComponentAccess::SetGameObjectInternal(component, nullptr);
        DeleteObject(&component);
    }
    DeleteObject(gameObject);
}
