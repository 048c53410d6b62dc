/*
 * Builds the per-class method table that the engine dispatches through, and manages the lifetime
 * of the record holding it. BuildScriptCache classifies the class, gathers its instance methods by
 * name, then fills the fixed slots from s_Slots and the message slots from the registered
 * messages, dropping handlers whose signature does not fit. AcquireScriptCache looks in the
 * scripting manager's registry before building. A caller that keeps the result must then add its
 * reference and register the record, and later pair that with ReleaseScriptCacheReference. The
 * slot names are shared state that is read at build time, so they must be set before the records
 * that need them are built.
 */
#include "Runtime/Scripting/MonoScriptCache.h"

#include <cstring>
#include <map>
#include <string>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptAttributeCaches.h"
#include "Runtime/Scripting/Serialization/TransferCommandListBuilder.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/TypeDescriptor.h"

namespace
{
constexpr const char* kLogSource = "Runtime/Mono/MonoScriptCache";
constexpr uint32_t kStaticMethodFlag = 0x10;
// Message i sits at slot kScriptMethodSlotCount + i; with 28 fixed slots, message 5 is at slot 33.
constexpr int kFirstMessageSlot = kScriptMethodSlotCount;

struct SlotEntry
{
    const char* name;
    ScriptMethodChecker checker;
};

// Entries are matched to ScriptMethodSlot by position, so both lists must change together. "Start"
// and "Main" appear twice, at slots 5 and 6 and again at 12 and 13 for the coroutine forms. The
// seven unnamed entries at the end are the state-machine slots, skipped until SetScriptMethodSlot
// names them.
SlotEntry s_Slots[kScriptMethodSlotCount] = {
    {"Update", nullptr}, {"LateUpdate", nullptr}, {"FixedUpdate", nullptr}, {"Awake", nullptr},
    {"__internalAwake", nullptr}, {"Start", nullptr}, {"Main", nullptr}, {"OnRenderObject", nullptr},
    {"OnEnable", nullptr}, {"OnEnableINTERNAL", nullptr}, {"OnDisable", nullptr}, {"OnDisableINTERNAL", nullptr},
    {"Start", nullptr}, {"Main", nullptr}, {"OnRenderImage", &CheckOnRenderImageSignature},
    {"OnDrawGizmos", nullptr}, {"OnGUI", nullptr}, {"OnValidate", nullptr}, {"OnDestroy", nullptr},
    {"OnAudioFilterRead", &CheckOnAudioFilterReadSignature}, {"OnDidApplyAnimationProperties", nullptr},
    {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr},
    {nullptr, nullptr}, {nullptr, nullptr},
};

// The entry borrows the message's characters, so the string has to live until PostLogEntry
// returns. Without a script the instance ID is 0.
void PostCacheEntry(const std::string& message, int mode, MonoScript* script, ScriptingManager& manager)
{
    LogEntry entry;
    entry.message = message.c_str();
    entry.file = kLogSource;
    entry.line = -1;
    entry.mode = mode;
    entry.instanceID = script != nullptr ? script->GetInstanceID() : 0;
    entry.identifier = manager.GetInstanceID();
    PostLogEntry(&entry);
}

void PostScriptError(const std::string& message, MonoScript* script, ScriptingManager& manager)
{
    PostCacheEntry(message, kError, script, manager);
}

std::string ClassNameOf(ScriptingClassPtr klass)
{
    return klass != nullptr ? GetClassName(klass) : "";
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int index)
{
    const zorbel::Type* type = zorbel::MethodParamType(method, index);
    return type != nullptr ? zorbel::TypeClass(type) : nullptr;
}

std::string RuntimeClassName(ScriptingClassPtr klass, const char* fallback)
{
    if (klass == nullptr)
        return fallback;
    // The runtime allocates this name, so it is copied into the result and then handed back
    // through the runtime's own Free.
    char* name = zorbel::TypeName(zorbel::ClassType(klass));
    std::string result = name != nullptr ? name : fallback;
    zorbel::Free(name);
    return result;
}

bool IsEngineObjectRoot(ScriptingClassPtr klass)
{
    return std::strcmp(GetClassName(klass), "Object") == 0 && std::strcmp(GetClassNamespace(klass), "OrvanEngine") == 0;
}

ScriptingClassPtr EngineClass(const char* name)
{
    return FindClassInAssembly("OrvanEngine.dll", "OrvanEngine", name);
}

// Instance methods of the class and its bases up to OrvanEngine.Object, by name: a derived class's method replaces
// its base's, and among overloads of one class the first listed wins.
std::map<std::string, ScriptingMethodPtr> CollectInstanceMethods(ScriptingClassPtr klass)
{
    // Methods are listed from the most derived class down to the root, whose own methods are
    // included because the loop stops only after adding them.
    dynamic_array<ScriptingMethodPtr> all(kMemTempAlloc);
    for (ScriptingClassPtr current = klass; current != nullptr; current = GetParentClass(current))
    {
        dynamic_array<ScriptingMethodPtr> own(kMemTempAlloc);
        GetClassMethods(current, own);
        for (ScriptingMethodPtr method : own)
            all.push_back(method);
        if (IsEngineObjectRoot(current))
            break;
    }
    std::map<std::string, ScriptingMethodPtr> byName;
    // Walking backwards lets the entries nearest the front overwrite the rest. For a class listing
    // Update() and Update(int) over a base with Update(), the base's is stored first, then
    // Update(int), then the derived Update(), which stays.
    for (size_t i = all.size(); i-- > 0;)
    {
        // Static methods are skipped before the map is written, so a static Update in a derived
        // class does not hide an instance Update of its base.
        if ((zorbel::MethodFlags(all[i]) & kStaticMethodFlag) == 0)
            byName[zorbel::MethodName(all[i])] = all[i];
    }
    return byName;
}

// The sign of the result matters: BuildScriptCache gives a method table only to values of 0 and
// up. The order of the tests matters too, as an abstract or generic class that derives from
// MonoBehaviour must get its negative value before the base class is looked at.
int32_t Classify(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return kScriptTypeMissing;
    if (zorbel::ClassIsAbstract(klass))
        return kScriptTypeAbstract;
    if (zorbel::ClassIsGenericDefinition(klass) || zorbel::ClassIsInflated(klass))
        return kScriptTypeGeneric;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (core.monoBehaviour != nullptr && IsSubclassOfNoInterfaces(klass, core.monoBehaviour))
        return kScriptTypeMonoBehaviour;
    if (core.scriptableObject != nullptr && IsSubclassOfNoInterfaces(klass, core.scriptableObject))
        return kScriptTypeScriptableObject;
    return kScriptTypeNotDerived;
}

void FillFixedSlots(MonoScriptCache& cache, const std::map<std::string, ScriptingMethodPtr>& methods, MonoScript* script,
    ScriptingManager& manager)
{
    const std::string className = ClassNameOf(cache.klass);
    for (int slot = 0; slot < kScriptMethodSlotCount; ++slot)
    {
        const SlotEntry& entry = s_Slots[slot];
        if (entry.name == nullptr)
            continue;
        const auto found = methods.find(entry.name);
        if (found == methods.end())
            continue;
        ScriptingMethodPtr method = found->second;
        if (entry.checker != nullptr)
        {
            // A checker takes over all signature testing for its slot: the parameter and coroutine
            // rules below are not applied, and a null result leaves the slot empty.
            cache.methods[static_cast<size_t>(slot)] = entry.checker(method, cache.klass, script, manager);
            continue;
        }
        if (zorbel::MethodParamCount(method) > 0)
        {
            PostScriptError("Script error (" + className + "): " + entry.name + "() can not take parameters.", script, manager);
            continue;
        }
        if (MethodReturnsEnumerator(method, manager))
        {
            // An IEnumerator Start is passed over without an error at slot 5, because the same
            // name comes up again at slot 12, where it is stored. A Start that returns something
            // else fills both slots, so an empty slot 5 beside a filled slot 12 marks a coroutine.
            if (slot == kSlotStart || slot == kSlotMain)
                continue;
            if (slot != kSlotCoroutineStart && slot != kSlotCoroutineMain)
            {
                PostScriptError("Script error (" + className + "): " + entry.name + "() can not be a coroutine.", script, manager);
                continue;
            }
        }
        cache.methods[static_cast<size_t>(slot)] = method;
    }
}

// Why a message handler is refused, or empty when it is accepted.
std::string MessageProblem(const MessageIdentifier& message, ScriptingMethodPtr method, ScriptingManager& manager)
{
    const int32_t count = zorbel::MethodParamCount(method);
    if (count >= 2)
        return "The message must have 0 or 1 parameters.\n";
    // A handler may leave out the parameter even when the message carries one.
    if (count == 0)
        return "";
    const TypeDescriptor* wanted = message.parameterType;
    if (wanted == nullptr)
        return "The message may not have any parameters.\n";
    const zorbel::Type* parameterType = zorbel::MethodParamType(method, 0);
    ScriptingClassPtr parameterClass = parameterType != nullptr ? zorbel::TypeClass(parameterType) : nullptr;
    // Compares class identity, so a class that merely derives from the named one does not pass
    // here.
    if (message.parameterClassName != nullptr && parameterClass != nullptr &&
        EngineClass(message.parameterClassName) == parameterClass)
        return "";
    if (parameterClass != nullptr && parameterClass == manager.GetCommonClasses().systemObject)
        return "";
    const zorbel::ParamKind kind = zorbel::MethodParamKind(method, 0);
    if (kind != zorbel::ParamKind::Value)
    {
        std::string problem(kind == zorbel::ParamKind::Out ? "out" : "ref");
        problem.append(" keyword is not allowed in ").append(wanted->className).append(" parameter.\n");
        return problem;
    }
    // Type IDs below kFirstParameterTypeID belong to engine classes, where inheritance counts: a
    // parameter class whose native type derives from the wanted type is accepted. Other parameter
    // types need the exact match below.
    const bool engineClass = wanted->persistentTypeID < kFirstParameterTypeID;
    if (engineClass && parameterClass != nullptr)
    {
        const TypeDescriptor* native = NativeTypeForScriptingClass(parameterClass);
        if (native != nullptr && native->IsDerivedFrom(wanted))
            return "";
    }
    if (parameterClass != nullptr && NativeTypeForClass(parameterClass) == wanted)
        return "";
    // A message that carries a plain managed object accepts a by-value parameter of whatever
    // class; ref and out were turned away above.
    if (wanted == GetMessageParameterType(kParameterType_MonoObject))
        return "";
    return std::string("This message parameter has to be of type: ") + wanted->className + "\n";
}

void FillMessageSlots(MonoScriptCache& cache, const std::map<std::string, ScriptingMethodPtr>& methods, MonoScript* script,
    ScriptingManager& manager)
{
    // The subtraction is unsigned, so the table must already hold the fixed slots;
    // BuildScriptCache sizes it before calling.
    const size_t messageCount = cache.methods.size() - kFirstMessageSlot;
    for (size_t i = 0; i < messageCount; ++i)
    {
        // A message that is not sent to scripts still keeps its slot, left null, so that slot
        // numbers follow message indices.
        const MessageIdentifier* message = GetMessageIdentifier(static_cast<int>(i));
        if (message == nullptr || (message->options & MessageIdentifier::kSendToScripts) == 0)
            continue;
        const auto found = methods.find(message->name);
        if (found == methods.end())
            continue;
        // The warning does not refuse the handler: it is posted before the signature check, and a
        // fitting handler is still stored.
        if (std::strcmp(message->name, "OnLevelWasLoaded") == 0)
        {
            PostCacheEntry(std::string(message->name) + " was found on " + ClassNameOf(cache.klass) +
                    "\nThis message has been deprecated and will be removed in a later version of Orvan.\n"
                    "Add a delegate to SceneManager.sceneLoaded instead to get notifications after scene loading has completed",
                kScriptingWarning, script, manager);
        }
        const std::string problem = MessageProblem(*message, found->second, manager);
        if (!problem.empty())
        {
            PostScriptError("Script error: " + std::string(message->name) + "\n" + problem + "The message will be ignored.",
                script, manager);
            continue;
        }
        cache.methods[kFirstMessageSlot + i] = found->second;
        // Only accepted handlers set a bit. Indices wrap at 32, so message 37 uses bit 5, the same
        // as message 5; a set bit can therefore stand for more than one message.
        if ((message->options & MessageIdentifier::kUseMessageMask) != 0)
            cache.messageMask |= 1u << (message->messageIndex % 32);
    }
}

void FreeScriptCache(MonoScriptCache* cache)
{
    // The command lists hang off the record by a raw pointer, so they have to go before it does.
    DestroyTransferCommandListCache(cache->transferCommandLists.load());
    ORVAN_DELETE(cache, kMemScriptManager);
}

// Null when there is no manager; lookups and registration are then skipped.
ScriptingManager* Registry()
{
    return GetMonoManagerPtr();
}
}

// Negative slots give null as well. Records with a negative script type have an empty table, so
// every slot of theirs reads as null.
ScriptingMethodPtr MonoScriptCache::GetMethod(int slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < methods.size() ? methods[static_cast<size_t>(slot)] : nullptr;
}

// The pointer is widened to 64 bits before it is inverted. A null class gets the key with all bits
// set, so scripts whose class is missing look up one common record.
uint64_t ScriptCacheKey(ScriptingClassPtr klass)
{
    return ~static_cast<uint64_t>(reinterpret_cast<uintptr_t>(klass));
}

// Returns null only when the allocation fails. The script serves just to label log entries, and
// the caller does the registering.
MonoScriptCache* BuildScriptCache(ScriptingClassPtr klass, MonoScript* script, int32_t executionOrder)
{
    MonoScriptCache* cache = ORVAN_NEW(MonoScriptCache, kMemScriptManager);
    if (cache == nullptr)
        return nullptr;
    cache->klass = klass;
    cache->registryKey = ScriptCacheKey(klass);
    cache->executionOrder = executionOrder;
    cache->scriptType = Classify(klass);
    // A class that cannot be used as a script stops here: its record carries the classification
    // and the order passed in, but no table, and the built callback is not raised.
    if (cache->scriptType < 0)
        return cache;
    ScriptingManager& manager = GetScriptingManager();
    if (!cache->methods.resize_initialized(kFirstMessageSlot + GetMessageIdentifierCount(), true))
        return cache;
    // Null means "not handled", and the fill steps write only the slots they accept, so the whole
    // table has to start out null.
    for (ScriptingMethodPtr& method : cache->methods)
        method = nullptr;
    const std::map<std::string, ScriptingMethodPtr> methods = CollectInstanceMethods(klass);
    FillFixedSlots(*cache, methods, script, manager);
    FillMessageSlots(*cache, methods, script, manager);
    // An order of 0 counts as not set and falls back to the class's default; any other value from
    // the asset wins.
    if (cache->executionOrder == 0)
        cache->executionOrder = GetDefaultExecutionOrder(klass);
    // Raised once the table, mask and order are complete, but before the caller registers the
    // record.
    GetGlobalCallbacks().scriptCacheBuilt.Invoke(*cache);
    return cache;
}

MonoScriptCache* AcquireScriptCache(ScriptingClassPtr klass, MonoScript* script, int32_t executionOrder)
{
    if (ScriptingManager* registry = Registry())
    {
        if (MonoScriptCache* cache = registry->FindScriptCache(ScriptCacheKey(klass)))
        {
            // The order belongs to the shared record, so the last non-zero value holds for all
            // scripts of the class. With 100 stored, acquiring with 0 keeps 100 and acquiring with
            // -50 changes it to -50.
            if (executionOrder != 0)
                cache->executionOrder = executionOrder;
            return cache;
        }
    }
    // Signature errors are logged while building, so a script that finds a registered record does
    // not repeat them.
    return BuildScriptCache(klass, script, executionOrder);
}

void RegisterScriptCache(MonoScriptCache* cache)
{
    if (ScriptingManager* registry = Registry())
        registry->RegisterScriptCache(cache);
}

// Counts the reference before registering, in the same order as MonoScript::CreateCache. Each call
// needs a matching ReleaseScriptCacheReference.
void RetainScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    cache->refCount.fetch_add(1);
    RegisterScriptCache(cache);
}

void ReleaseScriptCacheReference(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    // fetch_sub returns the count before the decrement. A record held by one script goes from 2 to
    // 1 here, which is not zero, so the registry is asked next whether to let go of its own
    // reference.
    const int32_t left = cache->refCount.fetch_sub(1) - 1;
    if (left == 0)
    {
        FreeScriptCache(cache);
        return;
    }
    // The registry is given the key and not the pointer. The caller must not use the record after
    // this call, since it may be gone.
    if (ScriptingManager* registry = Registry())
        registry->ReleaseScriptCache(cache->registryKey);
}

// Affects only records built afterwards; tables that already exist keep their methods. The name is
// stored as a pointer, so the string must outlive its use in the table. Slots out of range are
// ignored.
void SetScriptMethodSlot(int slot, ScriptMethodChecker checker, const char* name)
{
    if (slot < 0 || slot >= kScriptMethodSlotCount)
        return;
    s_Slots[slot] = {name, checker};
}

const char* GetScriptMethodSlotName(int slot)
{
    return slot >= 0 && slot < kScriptMethodSlotCount ? s_Slots[slot].name : nullptr;
}

// Looks for exactly the common IEnumerator class: a method declared to return a type that
// implements it does not count as a coroutine. The null test keeps an unresolved class from
// matching an unset common class.
bool MethodReturnsEnumerator(ScriptingMethodPtr method, ScriptingManager& manager)
{
    const zorbel::Type* returned = zorbel::MethodReturnType(method);
    if (returned == nullptr)
        return false;
    ScriptingClassPtr klass = zorbel::TypeClass(returned);
    return klass != nullptr && klass == manager.GetCommonClasses().iEnumerator;
}

// expected must hold count entries. The first parameter that fails ends the check, so a method is
// reported at most once per call.
bool CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr scriptClass, const ScriptingClassPtr* expected,
    int count, MonoScript* script, ScriptingManager& manager)
{
    const std::string className = ClassNameOf(scriptClass);
    const std::string methodName = zorbel::MethodName(method);
    if (zorbel::MethodParamCount(method) != count)
    {
        PostScriptError("Script error (" + className + "): " + methodName + ".\nThe function must have exactly " +
                std::to_string(count) + " parameters.\nThe function will be ignored.",
            script, manager);
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        ScriptingClassPtr parameter = ParameterClass(method, i);
        // The subclass test runs from the expected class to the declared one, so a parameter may
        // be declared as a base of what will be passed. If the expected class was not found, only
        // System.Object passes.
        const bool passes = parameter != nullptr &&
            (parameter == manager.GetCommonClasses().systemObject ||
                (expected[i] != nullptr && IsSubclassOf(expected[i], parameter)));
        if (passes)
            continue;
        std::string names;
        // Lists the whole expected signature and not just the failing parameter, joined as "A and
        // B"; a class that was not found shows as "<unknown>".
        for (int j = 0; j < count; ++j)
        {
            if (j != 0)
                names += " and ";
            names += RuntimeClassName(expected[j], "<unknown>");
        }
        PostScriptError("Script error(" + className + "): " + methodName +
                ".\nThe function parameters have to be of type: " + names + ".\nThe function will be ignored.",
            script, manager);
        return false;
    }
    return true;
}

ScriptingMethodPtr CheckOnRenderImageSignature(ScriptingMethodPtr method, ScriptingClassPtr scriptClass,
    MonoScript* script, ScriptingManager& manager)
{
    // Looked up at each check; if the class is not found, both expected entries are null and only
    // two object parameters are accepted.
    ScriptingClassPtr renderTexture = EngineClass("RenderTexture");
    const ScriptingClassPtr expected[2] = {renderTexture, renderTexture};
    return CheckMethodParameters(method, scriptClass, expected, 2, script, manager) ? method : nullptr;
}

ScriptingMethodPtr CheckOnAudioFilterReadSignature(ScriptingMethodPtr method, ScriptingClassPtr scriptClass,
    MonoScript* script, ScriptingManager& manager)
{
    const CommonScriptingClasses& common = manager.GetCommonClasses();
    // The handler takes a float array and then an int, in that order.
    const ScriptingClassPtr expected[2] = {common.floatSingleArray, common.int32};
    return CheckMethodParameters(method, scriptClass, expected, 2, script, manager) ? method : nullptr;
}
