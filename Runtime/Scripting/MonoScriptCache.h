#pragma once
// One shared record per managed script class: its classification, execution order and the table of methods the
// engine calls (fixed slots, then one slot per registered message). Every method is checked against the signature
// it will be called with when the record is built; a refused method is logged once and its slot stays empty, so
// dispatch is an array index. Records are reference-counted and shared through the scripting manager's registry.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class MonoScript;
class ScriptingManager;
struct TransferCommandListCache;

enum MonoScriptType : int32_t
{
    kScriptTypeMissing = -7,
    kScriptTypeGeneric = -6,
    kScriptTypeInterface = -5,
    kScriptTypeAbstract = -4,
    kScriptTypeClassNotFound = -3,
    kScriptTypeNotDerived = -2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeMonoBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeEditorScriptableObject = 2,
};

enum ScriptMethodSlot : int
{
    kSlotUpdate, kSlotLateUpdate, kSlotFixedUpdate, kSlotAwake, kSlotInternalAwake, kSlotStart, kSlotMain,
    kSlotOnRenderObject, kSlotOnEnable, kSlotOnEnableInternal, kSlotOnDisable, kSlotOnDisableInternal,
    kSlotCoroutineStart, kSlotCoroutineMain, kSlotOnRenderImage, kSlotOnDrawGizmos, kSlotOnGUI, kSlotOnValidate,
    kSlotOnDestroy, kSlotOnAudioFilterRead, kSlotOnDidApplyAnimationProperties, kSlotOnStateEnter, kSlotOnStateExit,
    kSlotOnStateUpdate, kSlotOnStateMove, kSlotOnStateIK, kSlotOnStateMachineEnter, kSlotOnStateMachineExit,
    kScriptMethodSlotCount
};

// A fixed slot's signature check: the method to keep, or null when it fails (and was reported).
using ScriptMethodChecker = ScriptingMethodPtr (*)(ScriptingMethodPtr method, ScriptingClassPtr scriptClass,
    MonoScript* script, ScriptingManager& manager);

struct MonoScriptCache
{
    std::atomic<int32_t> refCount{1};
    ScriptingClassPtr klass = nullptr;
    dynamic_array<ScriptingMethodPtr> methods{kMemDynamicArray};
    int32_t scriptType = kScriptTypeNotInitialized;
    uint64_t registryKey = 0;
    uint8_t isStateMachineBehaviour = 0;
    uint8_t isSharedBetweenAnimators = 0;
    int32_t executionOrder = 0;
    // The masked messages the class handles, bit (message index % 32) each: a game object asks every
    // component for its mask whenever one is added, so it is worked out once, with the table.
    uint32_t messageMask = 0;
    // The class's serialization command lists, built on first use and published once.
    std::atomic<TransferCommandListCache*> transferCommandLists{nullptr};

    // Null for an empty table or a slot past its end.
    ScriptingMethodPtr GetMethod(int slot) const;
};

// The key a class's record is registered under: the complement of the class pointer.
uint64_t ScriptCacheKey(ScriptingClassPtr klass);

MonoScriptCache* BuildScriptCache(ScriptingClassPtr klass, MonoScript* script, int32_t executionOrder);
// The registered record of the class (a non-zero order overwrites its order), else a newly built one. Adds no
// reference to a registered record; a new one starts with one.
MonoScriptCache* AcquireScriptCache(ScriptingClassPtr klass, MonoScript* script, int32_t executionOrder);
void RegisterScriptCache(MonoScriptCache* cache);
void RetainScriptCache(MonoScriptCache* cache);
// Frees the record at zero; otherwise lets the registry drop its own reference when it is the last other one.
void ReleaseScriptCacheReference(MonoScriptCache* cache);

// Sets a fixed slot's name and optional checker (the animation module sets the state-machine slots).
void SetScriptMethodSlot(int slot, ScriptMethodChecker checker, const char* name);
const char* GetScriptMethodSlotName(int slot);

bool MethodReturnsEnumerator(ScriptingMethodPtr method, ScriptingManager& manager);
bool CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr scriptClass, const ScriptingClassPtr* expected,
    int count, MonoScript* script, ScriptingManager& manager);
ScriptingMethodPtr CheckOnRenderImageSignature(ScriptingMethodPtr method, ScriptingClassPtr scriptClass,
    MonoScript* script, ScriptingManager& manager);
ScriptingMethodPtr CheckOnAudioFilterReadSignature(ScriptingMethodPtr method, ScriptingClassPtr scriptClass,
    MonoScript* script, ScriptingManager& manager);
