/*
 * Counts and journals the update calls of a test behaviour and links it into the three behaviour
 * managers through one list node for each.
 */
#include "Tests/Support/Objects/TestBehaviour.h"

#include "Runtime/Objects/ClassTable.h"
#include "Tests/Support/Objects/TestComponents.h"

ORVAN_IMPLEMENT_EXTRA_CLASS(TestBehaviour, "TestBehaviour", kTestBehaviourID, Behaviour::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(TestCamera, "TestCamera", kTestCameraID, GetClassType(kClassRow_Camera), false)

void TestBehaviour::Update()
{
    ++updates;
    if (journal)
        TestJournal().push_back("Update " + label);
    // Runs after the count and the journal line, so the action sees updates already raised for
    // this call.
    if (onUpdate)
        onUpdate(*this);
}

void TestBehaviour::FixedUpdate()
{
    ++fixedUpdates;
    if (journal)
        TestJournal().push_back("FixedUpdate " + label);
}

void TestBehaviour::LateUpdate()
{
    ++lateUpdates;
    if (journal)
        TestJournal().push_back("LateUpdate " + label);
}

void TestBehaviour::EnterUpdateLists()
{
    // The order is handed over on entry, so a test sets executionOrder before this call.
    GetBehaviourManager().AddBehaviour(updateNode, executionOrder);
    GetFixedBehaviourManager().AddBehaviour(fixedNode, executionOrder);
    GetLateBehaviourManager().AddBehaviour(lateNode, executionOrder);
}

void TestBehaviour::LeaveUpdateLists()
{
    updateNode.RemoveFromList();
    fixedNode.RemoveFromList();
    lateNode.RemoveFromList();
}
