#pragma once
// Coroutines: managed enumerators a script component steps over several frames. Each running one is a record in
// its behaviour's list, waiting through exactly one resumption: a delayed call, an operation's completion or a
// coroutine it waits for, each holding one reference. There is no scheduler of its own. Main thread only.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

class MonoBehaviour;
class Object;
class AsyncOperation;

struct Coroutine
{
    Coroutine();
    ~Coroutine();
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;

    bool IsInList() const { return listNode.IsInList(); }

    ListNode<Coroutine> listNode;
    GCHandleRecord enumerator;
    ScriptingMethodPtr method = nullptr;
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    MonoBehaviour* behaviour = nullptr;
    int32_t refCount = 0;
    uint8_t referencedByManaged = 0;
    uint8_t done = 0;
    Coroutine* continueWhenFinished = nullptr;
    Coroutine* waitingFor = nullptr;
    AsyncOperation* asyncOperation = nullptr;
    uint8_t nested = 0;
    // The enumerator's class never changes: whether Current is called on an unboxed value is
    // decided once.
    uint8_t valueTypeEnumerator = 0;
};

Coroutine* StartCoroutineByName(MonoBehaviour& behaviour, const char* name, ScriptingObjectRef argument);
ScriptingObjectRef StartCoroutineManagedByName(MonoBehaviour& behaviour, const char* name, ScriptingObjectRef argument);
ScriptingObjectRef StartCoroutineFromEnumerator(MonoBehaviour& behaviour, ScriptingObjectRef enumerator);
// False when the enumerator cannot be stepped or the game object is being deactivated. A coroutine that still
// waits after its first step comes back in out; one that finished comes back as null.
bool CreateCoroutine(MonoBehaviour& behaviour, ScriptingObjectRef enumerator, ScriptingMethodPtr method, Coroutine** out);
ScriptingObjectRef CreateManagedCoroutine(Coroutine* coroutine);

void StopCoroutineRecord(MonoBehaviour& behaviour, Coroutine* coroutine);
void StopCoroutineByEnumerator(MonoBehaviour& behaviour, ScriptingObjectRef enumerator);
void StopAllCoroutines(MonoBehaviour& behaviour);
// The managed coroutine object's finaliser.
void ReleaseCoroutineFromManaged(Coroutine* coroutine);

int ContinueCoroutine(Object* behaviour, void* coroutine);
void ReleaseCoroutine(void* coroutine);

// Exact texts.
inline constexpr const char* kCoroutineNaNMessage =
    "float.NaN has been passed into WaitForSeconds which will result in an infinite wait time.";
inline constexpr const char* kCoroutineAlreadyWaitedOnMessage =
    "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!";
inline constexpr const char* kAsyncOperationYieldedTwiceMessage =
    "This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only "
    "be yielded once.";
