/*
 * Steps managed enumerators and arranges, from the yielded value, what will step them next.
 * CreateCoroutine builds the record and runs RunCoroutineStep once; that calls MoveNext, and
 * ProcessCurrent with ProcessYieldValue then picks a delayed call, an operation's completion or
 * another coroutine, which later leads back to RunCoroutineStep. Lifetime rests on refCount: a
 * wait takes a reference, and ReleaseCoroutine gives it back and takes the record apart at zero. A
 * managed wrapper is not counted; its flag only puts off the delete. A step runs user code that
 * may stop the coroutine, so whoever touches the record afterwards must hold a reference.
 */
#include "Runtime/Mono/ScriptCoroutines.h"

#include <cmath>
#include <limits>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PlayerLoop/AsyncOperation.h"

namespace
{
constexpr uint32_t kNextFrameMode = kRunDynamicFrameRate | kWaitForNextFrame;

Coroutine* AsCoroutine(void* data)
{
    return static_cast<Coroutine*>(data);
}

ScriptingObjectRef EnumeratorOf(const Coroutine& coroutine)
{
    return static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(coroutine.enumerator));
}

// Gives 0 once StopOne has cleared the behaviour. Delayed calls are filed under this ID, which is
// how CancelResumptions finds them again.
int32_t OwnerID(const Coroutine& coroutine)
{
    return coroutine.behaviour != nullptr ? coroutine.behaviour->GetInstanceID() : 0;
}

// The native address a managed Coroutine or AsyncOperation keeps in its first field.
void* FirstFieldPointer(ScriptingObjectRef object)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kScriptingObjectHeaderSize);
}

void Retain(Coroutine& coroutine)
{
    ++coroutine.refCount;
}

// The caller must have called Retain: ReleaseCoroutine goes along as the call's cleanup and drops
// that reference. The repeat rate is zero because a step that has to wait again queues a new call.
void Queue(Coroutine& coroutine, uint32_t mode, float delay)
{
    GetDelayedCallManager().CallDelayed(&ContinueCoroutine, OwnerID(coroutine), &coroutine, &ReleaseCoroutine, mode, delay,
        0.0f);
}

// A null wanted class matches nothing, so its values fall through to the later cases of
// ProcessYieldValue.
bool IsClass(ScriptingClassPtr klass, ScriptingClassPtr wanted)
{
    return wanted != nullptr && (klass == wanted || IsSubclassOf(klass, wanted));
}

int RunCoroutineStep(Coroutine& coroutine, bool& raised);
void ProcessYieldValue(Coroutine& coroutine, ScriptingObjectRef value);

void ProcessCurrent(Coroutine& coroutine)
{
    ScriptingObjectRef enumerator = EnumeratorOf(coroutine);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef value = nullptr;
    if (coroutine.valueTypeEnumerator)
    {
        ManagedCall call;
        InitManagedCall(call, coroutine.current);
        // A method of a value type expects the address of the struct inside its box as the target,
        // not the box.
        call.targetValue = UnboxValue(enumerator);
        call.contextInstanceID = OwnerID(coroutine);
        value = InvokeManagedCall(call, &exception);
    }
    else
    {
        bool raised = false;
        value = CallManagedMethodForObject(coroutine.current, enumerator, OwnerID(coroutine), raised);
        if (raised)
            return;
    }
    // Current may have stopped the coroutine; then nothing waits.
    if (exception != nullptr || coroutine.behaviour == nullptr)
        return;
    if (value == nullptr)
    {
        Retain(coroutine);
        Queue(coroutine, kNextFrameMode, 0.0f);
        return;
    }
    ProcessYieldValue(coroutine, value);
}

// The link is kept on both sides, in other.continueWhenFinished and coroutine.waitingFor. The two
// are set and cleared together, so that whichever record ends first can detach itself from the
// other.
void WaitForCoroutine(Coroutine& coroutine, Coroutine& other)
{
    // A finished record can still be read here while a managed Coroutine object refers to it.
    // Nothing is left that would signal the waiter, so it is stepped at once.
    if (other.done)
    {
        ContinueCoroutine(coroutine.behaviour, &coroutine);
        return;
    }
    if (other.continueWhenFinished == nullptr)
    {
        Retain(coroutine);
        other.continueWhenFinished = &coroutine;
        coroutine.waitingFor = &other;
        return;
    }
    DebugStringToFile(kCoroutineAlreadyWaitedOnMessage, __FILE__, __LINE__, kLog, OwnerID(coroutine));
}

void WaitForOperation(Coroutine& coroutine, AsyncOperation& operation)
{
    // Taken up front because all three outcomes below hand one reference to a callback that has
    // ReleaseCoroutine as its cleanup.
    Retain(coroutine);
    if (operation.IsDone())
    {
        Queue(coroutine, kNextFrameMode, 0.0f);
        return;
    }
    // An operation has room for one callback. A second waiter is not attached: it logs the error
    // and goes on in the next frame instead of at completion.
    if (operation.HasCompletionCallback())
    {
        ErrorStringObject(kAsyncOperationYieldedTwiceMessage, OwnerID(coroutine));
        Queue(coroutine, kNextFrameMode, 0.0f);
        return;
    }
    operation.SetCompletionCallback(&ContinueCoroutine, OwnerID(coroutine), &coroutine, &ReleaseCoroutine);
    if (coroutine.asyncOperation != nullptr)
        coroutine.asyncOperation->Release();
    coroutine.asyncOperation = &operation;
    operation.Retain();
}

// Chooses the wait by the class of the yielded object; a branch that queues takes its reference
// first. A value of an unrelated class, such as the boxed int of 'yield return 5', ends in the
// last branch and waits like null.
void ProcessYieldValue(Coroutine& coroutine, ScriptingObjectRef value)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr klass = GetObjectClass(value);
    if (IsClass(klass, core.waitForSeconds))
    {
        Retain(coroutine);
        // The seconds are read straight from the object's memory, so the float must stay the first
        // field of the managed class.
        float seconds = *reinterpret_cast<const float*>(reinterpret_cast<const char*>(value) + kScriptingObjectHeaderSize);
        if (std::isnan(seconds))
        {
            ErrorStringObject(kCoroutineNaNMessage, OwnerID(coroutine));
            // A NaN time would break the delayed-call queue's ordering; an infinite one waits forever as well.
            seconds = std::numeric_limits<float>::infinity();
        }
        Queue(coroutine, kNextFrameMode, seconds);
    }
    else if (IsClass(klass, core.waitForFixedUpdate))
    {
        Retain(coroutine);
        Queue(coroutine, kRunFixedFrameRate, 0.0f);
    }
    else if (IsClass(klass, core.waitForEndOfFrame))
    {
        Retain(coroutine);
        Queue(coroutine, kEndOfFrame, -1.0f);
    }
    else if (IsClass(klass, core.coroutine) && FirstFieldPointer(value) != nullptr)
    {
        WaitForCoroutine(coroutine, *static_cast<Coroutine*>(FirstFieldPointer(value)));
    }
    else if (IsClass(klass, core.asyncOperation) && FirstFieldPointer(value) != nullptr)
    {
        WaitForOperation(coroutine, *static_cast<AsyncOperation*>(FirstFieldPointer(value)));
    }
    else if (IsClass(klass, GetScriptingManager().GetCommonClasses().iEnumerator))
    {
        Retain(coroutine);
        Coroutine* nested = nullptr;
        if (!CreateCoroutine(*coroutine.behaviour, value, nullptr, &nested))
            return;
        // Null means the nested coroutine is not waiting after its first step, so its end can no
        // longer resume this one.
        if (nested == nullptr)
        {
            Queue(coroutine, kNextFrameMode, 0.0f);
            return;
        }
        // Both records are marked so that stopping the outer one also cancels the inner one's
        // pending resumption; see StopOne and IsResumptionOf.
        nested->nested = 1;
        nested->continueWhenFinished = &coroutine;
        coroutine.nested = 1;
        coroutine.waitingFor = nested;
    }
    else
    {
        Retain(coroutine);
        Queue(coroutine, kNextFrameMode, 0.0f);
    }
}

// 0 when the record is gone, else 1 (the resumption that ran is finished).
int RunCoroutineStep(Coroutine& coroutine, bool& raised)
{
    Retain(coroutine);
    uint8_t moved = 0;
    // The enumerator, then the address of the flag as a pointer-sized value.
    const bool stepRaised = CallManagedMethodWithObjectAndWord(GetCoreScriptingClasses().setupCoroutine_InvokeMoveNext,
        EnumeratorOf(coroutine), reinterpret_cast<intptr_t>(&moved), OwnerID(coroutine));

    // Read before the release, which may delete the record. A record entered with one reference
    // counts 2 here, with the hold taken above; 1 means the step lost the other holder, and the
    // record must not be touched again.
    const int32_t countDuringStep = coroutine.refCount;
    ReleaseCoroutine(&coroutine);
    if (countDuringStep == 1)
        return 0;
    raised = stepRaised;
    if (raised)
        return 1;
    if (moved != 0)
    {
        if (coroutine.behaviour != nullptr)
            ProcessCurrent(coroutine);
        return 1;
    }

    Retain(coroutine);
    if (Coroutine* waiter = coroutine.continueWhenFinished)
    {
        // The links are cut before the waiter runs, since its step may begin a new wait. The
        // waiter keeps the reference it took for this wait until the ReleaseCoroutine below.
        waiter->waitingFor = nullptr;
        coroutine.continueWhenFinished = nullptr;
        if (waiter->behaviour != nullptr)
        {
            // Set before the waiter runs, so that yielding this same coroutine again continues at
            // once in WaitForCoroutine instead of waiting for an end that has passed.
            coroutine.done = 1;
            bool waiterRaised = false;
            // The waiter runs inside this call, so a chain unwinds in one go: the innermost ends,
            // the middle one steps, and if that ends too, the outer one steps.
            RunCoroutineStep(*waiter, waiterRaised);
        }
        ReleaseCoroutine(waiter);
    }
    const int32_t countBeforeRelease = coroutine.refCount;
    ReleaseCoroutine(&coroutine);
    return countBeforeRelease == 1 ? 0 : 1;
}

// Pending resumptions of the coroutine itself, or of a nested one that resumes it when it finishes.
bool IsResumptionOf(void* userData, void* matchData)
{
    const Coroutine* pending = AsCoroutine(userData);
    return pending == matchData || (pending->nested && pending->continueWhenFinished == matchData);
}

// The second test finds an inner coroutine whose waiter runs this enumerator, so stopping the
// outer one by its enumerator also cancels the inner one's call.
bool IsResumptionOfEnumerator(void* userData, void* matchData)
{
    const Coroutine* pending = AsCoroutine(userData);
    if (EnumeratorOf(*pending) == matchData)
        return true;
    return pending->nested && pending->continueWhenFinished != nullptr && EnumeratorOf(*pending->continueWhenFinished) == matchData;
}

bool AnyResumption(void*, void*)
{
    return true;
}

// Touches only calls made to ContinueCoroutine under this behaviour's ID; delayed invokes by name
// use another callback and stay queued.
void CancelResumptions(MonoBehaviour& behaviour, ShouldCancelCall match, void* matchData)
{
    if (DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr())
        delayedCalls->CancelCallDelayed(behaviour.GetInstanceID(), &ContinueCoroutine, match, matchData);
}

// Detaches a record from its behaviour and from what it waits for. The caller must hold a
// reference, since giving up the wait may drop the last other one, and must have cancelled the
// delayed calls before. A step still running sees the cleared behaviour and sets up no further
// wait.
void StopOne(MonoBehaviour& behaviour, Coroutine& coroutine)
{
    coroutine.listNode.RemoveFromList();
    coroutine.behaviour = nullptr;
    if (Coroutine* waited = coroutine.waitingFor)
    {
        // An inner coroutine started by yielding an enumerator is cancelled along with its waiter.
        // One that is not marked nested goes on running.
        const bool bothNested = coroutine.nested && waited->nested;
        waited->continueWhenFinished = nullptr;
        coroutine.waitingFor = nullptr;
        if (bothNested)
            CancelResumptions(behaviour, &IsResumptionOf, waited);
        ReleaseCoroutine(&coroutine);
    }
    else if (coroutine.asyncOperation != nullptr && coroutine.asyncOperation->DropCompletionCallback(&coroutine))
    {
        // Only while the operation still holds this coroutine's callback: once it completed (or let go of its
        // waiter) that reference is gone, and the callback must not come back to a stopped record.
        ReleaseCoroutine(&coroutine);
    }
}

void LogCouldNotStart(ScriptingMethodPtr method, int32_t instanceID)
{
    const core::string text = method != nullptr
        ? FormatString("Coroutine '%s' couldn't be started!", zorbel::MethodName(method))
        : core::string("Coroutine couldn't be started!", kMemTempAlloc);
    DebugStringToFile(text.c_str(), __FILE__, __LINE__, kLog, instanceID);
}
}

Coroutine::Coroutine()
    : listNode(this)
{
}

Coroutine::~Coroutine()
{
    ReleaseGCHandle(enumerator);
}

bool CreateCoroutine(MonoBehaviour& behaviour, ScriptingObjectRef enumerator, ScriptingMethodPtr method, Coroutine** out)
{
    *out = nullptr;
    ScriptingClassPtr enumeratorInterface = GetScriptingManager().GetCommonClasses().iEnumerator;
    ScriptingMethodPtr moveNext = FindScriptingMethodByName(enumeratorInterface, "MoveNext", 0);
    ScriptingMethodPtr current = FindScriptingMethodByName(enumeratorInterface, "get_Current", 0);
    // Both methods are found on the interface and then resolved to the enumerator's own class. A
    // null enumerator leaves them null and fails the test below.
    moveNext = moveNext != nullptr && enumerator != nullptr ? GetVirtualMethodForObject(enumerator, moveNext) : nullptr;
    current = current != nullptr && enumerator != nullptr ? GetVirtualMethodForObject(enumerator, current) : nullptr;
    if (moveNext == nullptr || current == nullptr)
    {
        LogCouldNotStart(method, behaviour.GetInstanceID());
        return false;
    }
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    constexpr uint32_t kDeactivating = GameObject::kDeactivatingChildren | GameObject::kDeactivatingComponents;
    if (gameObject != nullptr && (gameObject->GetActivationState() & kDeactivating) != 0)
    {
        const core::string text = method != nullptr
            ? FormatString("Coroutine '%s' couldn't be started because the game object '%s' is being deactivated!",
                  zorbel::MethodName(method), behaviour.GetName())
            : FormatString("Coroutine couldn't be started because the game object '%s' is being deactivated!", behaviour.GetName());
        ErrorStringObject(text.c_str(), behaviour.GetInstanceID());
        return false;
    }

    Coroutine* coroutine = ORVAN_NEW(Coroutine, kMemScriptManager);
    AcquireStrongGCHandle(coroutine->enumerator, enumerator);
    coroutine->method = method;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    coroutine->valueTypeEnumerator = zorbel::ClassIsValueType(GetObjectClass(enumerator)) ? 1 : 0;
    coroutine->behaviour = &behaviour;
    coroutine->refCount = 1;
    // Linked before the first step, so that a StopAllCoroutines call made from within that step
    // finds the record.
    behaviour.GetCoroutines().push_back(coroutine->listNode);

    bool raised = false;
    RunCoroutineStep(*coroutine, raised);
    // Read before the release, which takes apart a record nobody else holds. After 'yield return
    // null' the count is 2, the second being the queued call's, and out receives the record. An
    // enumerator that ends at once leaves 1, and out stays null.
    const int32_t count = coroutine->refCount;
    ReleaseCoroutine(coroutine);
    if (count > 1)
    {
        *out = coroutine;
        return true;
    }
    return !raised;
}

ScriptingObjectRef CreateManagedCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return nullptr;
    ScriptingObjectRef managed = NewScriptingObject(GetCoreScriptingClasses().coroutine);
    if (managed == nullptr)
        return nullptr;
    // From now on ReleaseCoroutine leaves the memory in place at zero, because the managed object
    // keeps the address until its finaliser calls ReleaseCoroutineFromManaged.
    coroutine->referencedByManaged = 1;
    *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + kScriptingObjectHeaderSize) = coroutine;
    return managed;
}

Coroutine* StartCoroutineByName(MonoBehaviour& behaviour, const char* name, ScriptingObjectRef argument)
{
    if (!behaviour.IsActive())
    {
        const core::string text = FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
            name, behaviour.GetName());
        ErrorStringObject(text.c_str(), behaviour.GetInstanceID());
        return nullptr;
    }
    ScriptingMethodPtr method = behaviour.GetInstance() != nullptr && name != nullptr
        ? FindMethodInHierarchy(behaviour.GetClass(), name, kSearchInstanceMethodsOnly)
        : nullptr;
    if (method == nullptr)
    {
        const core::string text = FormatString("Coroutine '%s' couldn't be started!", name != nullptr ? name : "");
        ErrorStringObject(text.c_str(), behaviour.GetInstanceID());
        return nullptr;
    }
    return behaviour.CallMethodOrStartCoroutine(method, argument);
}

ScriptingObjectRef StartCoroutineManagedByName(MonoBehaviour& behaviour, const char* name, ScriptingObjectRef argument)
{
    return CreateManagedCoroutine(StartCoroutineByName(behaviour, name, argument));
}

ScriptingObjectRef StartCoroutineFromEnumerator(MonoBehaviour& behaviour, ScriptingObjectRef enumerator)
{
    if (!behaviour.IsActive())
    {
        const core::string text = FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!",
            behaviour.GetName());
        ErrorStringObject(text.c_str(), behaviour.GetInstanceID());
        return nullptr;
    }
    Coroutine* coroutine = nullptr;
    // The answer is not needed: a refused start and a coroutine that finished at once both leave
    // the pointer null.
    CreateCoroutine(behaviour, enumerator, nullptr, &coroutine);
    return CreateManagedCoroutine(coroutine);
}

void StopCoroutineRecord(MonoBehaviour& behaviour, Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // The cancelled resumption may hold the last reference; keep the record alive until it is stopped.
    Retain(*coroutine);
    // Has to come before StopOne: the match follows continueWhenFinished from an inner coroutine
    // to this one, and StopOne clears that link.
    CancelResumptions(behaviour, &IsResumptionOf, coroutine);
    if (coroutine->behaviour == &behaviour)
        StopOne(behaviour, *coroutine);
    ReleaseCoroutine(coroutine);
}

void StopCoroutineByEnumerator(MonoBehaviour& behaviour, ScriptingObjectRef enumerator)
{
    if (enumerator == nullptr)
        return;
    CancelResumptions(behaviour, &IsResumptionOfEnumerator, enumerator);
    for (ListNode<Coroutine>* node = behaviour.GetCoroutines().first(); node != nullptr && node != behaviour.GetCoroutines().end();
         node = node->GetNext())
    {
        Coroutine* coroutine = node->GetData();
        if (EnumeratorOf(*coroutine) != enumerator)
            continue;
        Retain(*coroutine);
        StopOne(behaviour, *coroutine);
        ReleaseCoroutine(coroutine);
        // The node has been unlinked and its record possibly freed, so the walk cannot go on from
        // it.
        return;
    }
}

void StopAllCoroutines(MonoBehaviour& behaviour)
{
    List<Coroutine>& coroutines = behaviour.GetCoroutines();
    if (coroutines.empty())
        return;
    CancelResumptions(behaviour, &AnyResumption, nullptr);
    // StopOne unlinks the record, so first() gives another node on each turn and the loop ends
    // with the list empty.
    while (ListNode<Coroutine>* node = coroutines.first())
    {
        Coroutine* coroutine = node->GetData();
        Retain(*coroutine);
        StopOne(behaviour, *coroutine);
        ReleaseCoroutine(coroutine);
    }
}

void ReleaseCoroutineFromManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr || !coroutine->referencedByManaged)
        return;
    // While references remain, clearing the flag lets the last ReleaseCoroutine delete the record.
    // At zero that release has already happened and left the memory to this call.
    if (coroutine->refCount > 0)
    {
        coroutine->referencedByManaged = 0;
        return;
    }
    if (coroutine->IsInList())
    {
        ErrorString("coroutine->IsInList()");
        // Freeing a linked record would leave its neighbours pointing at freed memory.
        coroutine->listNode.RemoveFromList();
    }
    ORVAN_DELETE(coroutine, kMemScriptManager);
}

int ContinueCoroutine(Object* behaviour, void* data)
{
    Coroutine* coroutine = AsCoroutine(data);
    if (coroutine->behaviour != nullptr && coroutine->behaviour == behaviour)
    {
        bool raised = false;
        return RunCoroutineStep(*coroutine, raised);
    }
    ErrorString("Coroutine continue failure");
    return 1;
}

void ReleaseCoroutine(void* data)
{
    Coroutine* coroutine = AsCoroutine(data);
    if (--coroutine->refCount > 0)
        return;
    coroutine->done = 1;
    // At a normal end RunCoroutineStep has already detached and resumed the waiter. One still
    // attached here is not resumed; it only loses the reference of its wait, which may end it too.
    if (Coroutine* waiter = coroutine->continueWhenFinished)
    {
        coroutine->continueWhenFinished = nullptr;
        waiter->waitingFor = nullptr;
        ReleaseCoroutine(waiter);
    }
    if (Coroutine* waited = coroutine->waitingFor)
    {
        waited->continueWhenFinished = nullptr;
        coroutine->waitingFor = nullptr;
    }
    coroutine->listNode.RemoveFromList();
    if (AsyncOperation* operation = coroutine->asyncOperation)
    {
        coroutine->asyncOperation = nullptr;
        operation->DropCompletionCallback(coroutine);
        operation->Release();
    }
    // Done even when the record stays for a managed object, so that a finished coroutine does not
    // keep its enumerator alive.
    ReleaseGCHandle(coroutine->enumerator);
    if (!coroutine->referencedByManaged)
        ORVAN_DELETE(coroutine, kMemScriptManager);
}
