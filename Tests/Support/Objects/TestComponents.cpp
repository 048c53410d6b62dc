/*
 * Writes what happens to test components into one shared journal, so a test can compare the order
 * of events across objects. The lifecycle overrides add their lines directly, while messages
 * arrive through handlers that RegisterTestComponentMessageHandlers puts in the handler table. On
 * both paths the line is written first and the test's optional action runs after it, so lines
 * caused by the action come later in the journal.
 */
#include "Tests/Support/Objects/TestComponents.h"

#include <string>

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/MessageIdentifiers.h"

ORVAN_IMPLEMENT_EXTRA_CLASS(TestComponent, "TestComponent", kTestComponentID, Orvan::Component::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(OtherTestComponent, "OtherTestComponent", kOtherTestComponentID, TestComponent::GetClassTypeStatic(), false)

std::vector<std::string>& TestJournal()
{
    // Built on first use and kept for the rest of the process, so lines from one test remain until
    // something clears them.
    static std::vector<std::string> journal;
    return journal;
}

void TestComponent::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // The mode is written as its number, so renumbering the enum would change the lines tests
    // expect.
    TestJournal().push_back("Awake " + std::to_string(static_cast<int>(mode)) + " " + label);
    if (onAwake)
        onAwake(*this);
}

void TestComponent::Deactivate(DeactivateReason reason)
{
    TestJournal().push_back("Deactivate " + std::to_string(static_cast<int>(reason)) + " " + label);
    if (onDeactivate)
        onDeactivate(*this);
}

void TestComponent::NotifyDestroying()
{
    TestJournal().push_back("Destroying " + label);
    if (onDestroying)
        onDestroying(*this);
}

namespace
{
// The name is looked up by index, which lets one function serve many messages. The cast in it
// holds because the handlers are registered just for TestComponent and for OtherTestComponent,
// which derives from it.
void JournalMessage(Object* receiver, int messageIndex, MessageData&)
{
    TestComponent& component = *static_cast<TestComponent*>(receiver);
    TestJournal().push_back(std::string(GetMessageIdentifier(messageIndex)->name) + " " + component.label);
    if (component.onMessage)
        component.onMessage(component, messageIndex);
}

// The animator's IK callback names its layer.
void JournalLayerMessage(Object* receiver, int messageIndex, MessageData& data)
{
    TestComponent& component = *static_cast<TestComponent*>(receiver);
    // The int parameter travels in data.data and ends the line: layer 2 on a component labelled A
    // gives a line ending in "A 2".
    TestJournal().push_back(std::string(GetMessageIdentifier(messageIndex)->name) + " " + component.label + " " + std::to_string(data.data));
    if (component.onMessage)
        component.onMessage(component, messageIndex);
}
}

void RegisterTestComponentMessageHandlers()
{
    MessageHandlers& handlers = GetMessageHandlers();
    const TypeDescriptor* type = TestComponent::GetClassTypeStatic();
    handlers.RegisterMessageHandler(type, kOnLayersChanged, &JournalMessage, nullptr);
    // The last argument is the type of the message's parameter, here a component; messages
    // registered without one pass null.
    handlers.RegisterMessageHandler(type, kOnDidRemoveComponent, &JournalMessage, Orvan::Component::GetClassTypeStatic());
    handlers.RegisterMessageHandler(type, kOnDidAddComponent, &JournalMessage, Orvan::Component::GetClassTypeStatic());
    handlers.RegisterMessageHandler(type, kOnTransformChildrenChanged, &JournalMessage, nullptr);
    handlers.RegisterMessageHandler(type, kOnRectTransformDimensionsChange, &JournalMessage, nullptr);
    handlers.RegisterMessageHandler(type, kOnRectTransformRemoved, &JournalMessage, nullptr);
    handlers.RegisterMessageHandler(type, kOnBecameVisible, &JournalMessage, nullptr);
    handlers.RegisterMessageHandler(type, kOnBecameInvisible, &JournalMessage, nullptr);
    handlers.RegisterMessageHandler(type, kOnWillRenderObject, &JournalMessage, nullptr);
    handlers.RegisterMessageHandler(type, kOnPreCull, &JournalMessage, nullptr);
    handlers.RegisterMessageHandler(type, kOnPreRender, &JournalMessage, nullptr);
    handlers.RegisterMessageHandler(type, kOnPostRender, &JournalMessage, nullptr);
    // Animation assets tell their users.
    handlers.RegisterMessageHandler(type, kOnDidModifyMotion, &JournalMessage, nullptr);
    handlers.RegisterMessageHandler(type, kOnDidDeleteMotion, &JournalMessage, nullptr);
    handlers.RegisterMessageHandler(type, kOnDidModifyAnimatorController, &JournalMessage, nullptr);
    // An animator's script callbacks, heard when the component's handled mask has their bits.
    handlers.RegisterMessageHandler(type, kOnAnimatorMove, &JournalMessage, nullptr);
    // Needs the layer variant, since JournalMessage ignores its data and would lose the number.
    handlers.RegisterMessageHandler(type, kOnAnimatorIK, &JournalLayerMessage, GetMessageParameterType(kParameterType_int));
    // Only the second class hears reparenting, so tests that move TestComponents around keep
    // their journals as they were.
    const TypeDescriptor* other = OtherTestComponent::GetClassTypeStatic();
    handlers.RegisterMessageHandler(other, kOnBeforeTransformParentChanged, &JournalMessage, nullptr);
    handlers.RegisterMessageHandler(other, kOnTransformParentChanged, &JournalMessage, nullptr);
}
