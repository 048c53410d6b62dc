/*
 * Implements events whose listeners come from two sources: stored ones, kept as a target, a method
 * name and an argument, and ones added from code. OrvanEventBase turns its StoredCallGroup into
 * bound call objects when PrepareInvoke finds callsDirty set, looking the methods up by
 * reflection. EventCallList keeps the two kinds apart and merges them, stored first, into the list
 * an invocation walks; needsUpdate tells it when to merge again. The last part registers the types
 * with the runtime, along with closed generic types that reflection looks for when a stored
 * listener is bound.
 */
#include "Managed/Engine/CoreModule/SerializableEvents.h"

#include <string>

#include "Managed/Engine/CoreModule/CompositeFormat.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine::Events {

using System::String;
using System::Type;
using TypeArray = System::Array<Ref<Type>>;

namespace {

constexpr const char* kWrongArgumentCount = "Passed argument 'args' is invalid size.";
constexpr const char* kWrongArgumentType = "Passed argument 'args[{0}]' is of the wrong type. Type:{1} Expected:{2}";
constexpr const char* kToStringSeparator = " ";
constexpr const char* kVersionMarker = ", Version=";
constexpr const char* kCultureMarker = ", Culture=";
constexpr const char* kTokenMarker = ", PublicKeyToken=";
constexpr const char* kEngineModuleMarker = ", OrvanEngine.";
constexpr const char* kModuleSuffix = "Module";
constexpr const char* kEngineAssemblySuffix = ", OrvanEngine";

Ref<Type> TypeFor(const zorbel::Class& c) { return Ref<Type>::FromObject(zorbel::TypeObjectOf(&c)); }

bool IsEngineObject(System::Object* o) { return o != nullptr && zorbel::IsSubclassOf(o->klass_, &OrvanEngine::Object::StaticClass(), false); }

Ref<TypeArray> OneType(const zorbel::Class& c) {
    Ref<TypeArray> types = TypeArray::New(1);
    (*types)[0] = TypeFor(c);
    return types;
}

// A type name as a script or the stored data gives it; null when no class has that name.
const zorbel::Class* ClassNamed(const std::string& name) {
    return name.empty() ? nullptr : zorbel::FindClassByTypeName(name.c_str());
}

}  // namespace

namespace detail {

void RaiseWrongArgumentCount() { zorbel::RaiseArgument(kWrongArgumentCount); }

// Fills the three placeholders with the argument's index and the two full type names, as in
// "Passed argument 'args[0]' is of the wrong type. Type:System.Int32 Expected:System.String". Both
// classes are dereferenced, so neither may be null.
void RaiseWrongArgumentType(int32_t index, const zorbel::Class* given, const zorbel::Class* expected) {
    auto args = ObjectArray::New(3);
    (*args)[0] = Ref<System::Object>(zorbel::Box(index));
    (*args)[1] = Ref<System::Object>(TypeFor(*given)->get_FullName());
    (*args)[2] = Ref<System::Object>(TypeFor(*expected)->get_FullName());
    zorbel::RaiseArgument(FormatComposite(String::FromUtf8(kWrongArgumentType), args)->ToUtf8().c_str());
}

void RaiseDelegateTypeMismatch() {
    zorbel::RaiseNew("System", "InvalidCastException", "The bound method does not fit the call's delegate type.");
}

// No conversion or boxing is considered, so a value type fits only its own class: an int32
// argument is refused by an object parameter. A reference also fits a parameter of a base class.
// By-reference and by-value never fit each other.
bool ParameterTakes(const zorbel::Type& parameter, const zorbel::Type& argument) {
    if (parameter.byRef != argument.byRef) return false;
    if (parameter.klass == argument.klass) return true;
    const bool references = !(parameter.klass->traits & zorbel::kTraitValueType) && !(argument.klass->traits & zorbel::kTraitValueType);
    return references && zorbel::IsSubclassOf(argument.klass, parameter.klass, true);
}

}  // namespace detail

void InvokableCallBase::ctor(Ref<System::Object> target, Ref<MethodInfo> function) {
    System::Object::ctor();
    // Only the references are tested. A destroyed engine object is still a non-null reference and
    // passes here; AllowInvoke is what holds its calls back later.
    if (!target.Object()) zorbel::RaiseArgumentNull("target");
    if (!function.Object()) zorbel::RaiseArgumentNull("function");
}

bool InvokableCallBase::AllowInvoke(Ref<System::Delegate> d) {
    if (!d.Object()) zorbel::RaiseNullReference();
    System::Object* target = d->m_target.Object();
    // An engine object can be destroyed while a delegate still refers to it, so such a target must
    // be alive for the call to run. Other targets are always allowed, and so is a null one, which
    // is what a delegate to a static method has.
    if (IsEngineObject(target)) return OrvanEngine::Object::EngineObjectIsAlive(target);
    return true;
}

// ---- the listener lists -----------------------------------------------------------------------------------------

void EventCallList::ctor() {
    System::Object::ctor();
    storedCalls = zorbel::New<CallList>();
    runtimeCalls = zorbel::New<CallList>();
    executingCalls = zorbel::New<CallList>();
    needsUpdate = true;
}

// Stored and added calls are held in separate lists so that either can be emptied without the
// other. A change to either only sets needsUpdate; the merging waits for PrepareInvoke.
void EventCallList::AddStoredCall(Ref<InvokableCallBase> call) {
    storedCalls->Add(call);
    needsUpdate = true;
}

void EventCallList::AddListener(Ref<InvokableCallBase> call) {
    runtimeCalls->Add(call);
    needsUpdate = true;
}

void EventCallList::RemoveListener(Ref<System::Object> targetObj, Ref<MethodInfo> method) {
    // Matches are collected first, because removing inside the search would shift the indexes
    // still to be visited. A listener added twice matches twice, so both entries go. Stored calls
    // are not searched and stay bound.
    auto matching = zorbel::New<CallList>();
    for (int32_t i = 0; i < runtimeCalls->get_Count(); ++i)
        if (runtimeCalls->get_Item(i)->Find(targetObj, method)) matching->Add(runtimeCalls->get_Item(i));
    for (int32_t i = 0; i < matching->get_Count(); ++i) runtimeCalls->Remove(matching->get_Item(i));
    needsUpdate = true;
}

// Drops the listeners added from code; the stored ones remain and still run.
void EventCallList::Clear() {
    runtimeCalls->Clear();
    needsUpdate = true;
}

void EventCallList::ClearStored() {
    storedCalls->Clear();
    needsUpdate = true;
}

Ref<EventCallList::CallList> EventCallList::PrepareInvoke() {
    // With nothing changed, the list of the previous call is returned again. It is shared, not
    // copied, so callers may only read it. When a listener adds another during a walk, that walk
    // finishes on its old list and the next PrepareInvoke returns a new list that includes the
    // addition.
    if (needsUpdate) {
        // The list a running walk holds is never changed under it.
        if (activeWalks > 0) executingCalls = zorbel::New<CallList>(storedCalls->get_Count() + runtimeCalls->get_Count());
        else executingCalls->Clear();
        // Stored calls go first, so they run before the listeners added from code, and each group
        // keeps its own order.
        for (int32_t i = 0; i < storedCalls->get_Count(); ++i) executingCalls->Add(storedCalls->get_Item(i));
        for (int32_t i = 0; i < runtimeCalls->get_Count(); ++i) executingCalls->Add(runtimeCalls->get_Item(i));
        needsUpdate = false;
    }
    return executingCalls;
}

// ---- stored listeners -------------------------------------------------------------------------------------------

void StoredArguments::TidyTypeName() {
    if (String::IsNullOrEmpty(objectArgumentTypeName)) return;
    std::string name = objectArgumentTypeName->ToUtf8();
    size_t cut = std::string::npos;
    for (const char* marker : {kVersionMarker, kCultureMarker, kTokenMarker}) cut = std::min(cut, name.find(marker));
    if (cut != std::string::npos) name.resize(cut);
    const size_t module = name.find(kEngineModuleMarker);
    const std::string suffix(kModuleSuffix);
    // The suffix has to end the name, so this test works only after the cut above.
    // "OrvanEngine.Sprite, OrvanEngine.CoreModule" becomes "OrvanEngine.Sprite, OrvanEngine",
    // which no longer depends on the module; ResolveArgumentType tries the core module for such a
    // name.
    if (module != std::string::npos && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name = name.substr(0, module) + kEngineAssemblySuffix;
    objectArgumentTypeName = String::FromUtf8(name);
}

void StoredCall::ctor() {
    System::Object::ctor();
    mode = StoredCallMode::FromEvent;
    arguments = zorbel::New<StoredArguments>();
    // MakeRuntimeCall treats state 0 as switched off, so a new call starts out enabled.
    callState = 2;
}

// Covers only what can be told without reflection. A valid call may still name a method the target
// does not have, in which case MakeRuntimeCall gives null.
bool StoredCall::IsValid() {
    return OrvanEngine::Object::EngineObjectIsAlive(target.Object()) && !String::IsNullOrEmpty(methodName);
}

Ref<Type> StoredCall::ResolveArgumentType(Ref<String> typeName) {
    const zorbel::Class* found = nullptr;
    if (!String::IsNullOrEmpty(typeName)) {
        const std::string stored = typeName->ToUtf8();
        const size_t comma = stored.find(',');
        const std::string typePart = stored.substr(0, comma);
        // A type part with a space, bracket, pointer or by-reference sign is not a plain name, and
        // no assembly name is appended to it; such a name is tried only as stored.
        const bool parses = !typePart.empty() && typePart.find_first_of(" []&*") == std::string::npos;
        // The order of the tries depends on the comma. "OrvanEngine.Sprite" is looked up in the
        // core module first and then as it stands. "OrvanEngine.Sprite, OrvanEngine" is looked up
        // as it stands first, and only if that fails is its assembly replaced by the core module.
        if (comma == std::string::npos && parses) found = ClassNamed(stored + ", " + OrvanEventBase::kCoreModuleAssembly);
        if (!found) found = ClassNamed(stored);
        // Names that point at the engine's facade assembly find their class where the facade forwards: the core module.
        if (!found && comma != std::string::npos && parses)
            found = ClassNamed(typePart + ", " + OrvanEventBase::kCoreModuleAssembly);
    }
    // The result is never null: an empty or unknown name gives the engine's Object type.
    return TypeFor(found ? *found : OrvanEngine::Object::StaticClass());
}

namespace {

// FixedArgumentCall closed over the argument type, made and constructed through reflection; null when no such
// closed type was compiled (debug builds say so).
Ref<InvokableCallBase> MakeObjectArgumentCall(Ref<System::Object> target, Ref<MethodInfo> method, Ref<Type> argumentType,
                                              Ref<OrvanEngine::Object> argument) {
    const zorbel::Class* closedArgs[] = {argumentType->class_};
    const zorbel::Class* closed = zorbel::FindGenericInstance(&FixedArgumentCallDefinition(), closedArgs, 1);
    if (closed == nullptr) {
        if (Debug::get_isDebugBuild())
            Debug::LogWarning(Ref<System::Object>(String::FromUtf8(
                "No compiled FixedArgumentCall for " + argumentType->get_FullName()->ToUtf8() + ": the listener is not bound.")));
        return nullptr;
    }
    // This only allocates the object; the constructor invoked below through reflection fills it
    // in.
    Ref<System::Object> call = Ref<System::Object>::FromObject(zorbel::ObjectNew(closed));
    // These types pick the constructor and have to stay in step with the values passed to it:
    // listener, method, then the argument, whose type is the one the generic is closed over.
    Ref<TypeArray> parameters = TypeArray::New(3);
    (*parameters)[0] = TypeFor(System::Object::StaticClass());
    (*parameters)[1] = TypeFor(MethodInfo::StaticClass());
    (*parameters)[2] = argumentType;
    Ref<MethodInfo> constructor =
        TypeFor(*closed)->GetMethod(String::FromUtf8(".ctor"), System::Reflection::Instance | System::Reflection::Public, parameters);
    if (!constructor.Object()) return nullptr;
    Ref<ObjectArray> values = ObjectArray::New(3);
    (*values)[0] = target;
    (*values)[1] = Ref<System::Object>(method);
    (*values)[2] = Ref<System::Object>(argument);
    constructor->Invoke(call, values);
    return zorbel::As<InvokableCallBase>(call);
}

}  // namespace

Ref<InvokableCallBase> StoredCall::MakeRuntimeCall(Ref<OrvanEventBase> theEvent) {
    // Null means there is nothing to bind: no event, a call switched off, or a method that is not
    // found. Initialize leaves such calls out. The event does the lookup because in FromEvent mode
    // the expected parameters depend on the kind of event.
    if (!theEvent.Object() || callState == 0) return nullptr;
    Ref<MethodInfo> method = theEvent->FindMethod(Ref<StoredCall>(this));
    if (!method.Object()) return nullptr;
    Ref<System::Object> listener(target);
    switch (mode) {
    case StoredCallMode::FromEvent:
        return theEvent->MakeCall(listener, method);
    case StoredCallMode::NoArgument:
        return Ref<InvokableCallBase>(zorbel::New<DelegateCall>(listener, method));
    case StoredCallMode::ObjectArgument: {
        // FindMethod resolved the same name to look the method up, so the closed call and the
        // method agree on the argument type.
        Ref<Type> argumentType = ResolveArgumentType(arguments->objectArgumentTypeName);
        Ref<OrvanEngine::Object> argument = arguments->objectArgument;
        // An alive object of an unrelated type is passed as null; a destroyed one goes as it is (it equals null).
        if (OrvanEngine::Object::EngineObjectIsAlive(argument.Object()) &&
            !zorbel::IsSubclassOf(argument.Object()->klass_, argumentType->class_, true))
            argument = nullptr;
        return MakeObjectArgumentCall(listener, method, argumentType, argument);
    }
    // The fixed value is read from the stored arguments at this point, so changing them afterwards
    // needs MarkStoredCallsDirty before a new call is made with the new value.
    case StoredCallMode::IntArgument:
        return Ref<InvokableCallBase>(zorbel::New<FixedArgumentCall<int32_t>>(listener, method, arguments->intArgument));
    case StoredCallMode::FloatArgument:
        return Ref<InvokableCallBase>(zorbel::New<FixedArgumentCall<float>>(listener, method, arguments->floatArgument));
    case StoredCallMode::StringArgument:
        return Ref<InvokableCallBase>(zorbel::New<FixedArgumentCall<Ref<String>>>(listener, method, arguments->stringArgument));
    case StoredCallMode::BoolArgument:
        return Ref<InvokableCallBase>(zorbel::New<FixedArgumentCall<bool>>(listener, method, arguments->boolArgument != 0));
    }
    return nullptr;
}

void StoredCallGroup::ctor() {
    System::Object::ctor();
    calls = zorbel::New<System::Collections::Generic::List<Ref<StoredCall>>>();
}

void StoredCallGroup::Initialize(Ref<EventCallList> invokableList, Ref<OrvanEventBase> eventBase) {
    // Only adds to the list, so the stored calls have to be cleared beforehand or they would run
    // twice. Null entries, entries without a live target or method name, and entries that cannot
    // be bound are skipped; the rest keep their stored order.
    for (int32_t i = 0; i < calls->get_Count(); ++i) {
        Ref<StoredCall> call = calls->get_Item(i);
        if (!call.Object() || !call->IsValid()) continue;
        if (Ref<InvokableCallBase> runtimeCall = call->MakeRuntimeCall(eventBase); runtimeCall.Object())
            invokableList->AddStoredCall(runtimeCall);
    }
}

// ---- events -----------------------------------------------------------------------------------------------------

void OrvanEventBase::ctor() {
    System::Object::ctor();
    calls = zorbel::New<EventCallList>();
    storedCallGroup = zorbel::New<StoredCallGroup>();
    // The group is still empty here. Starting dirty puts the binding off to the first
    // PrepareInvoke, when the group may have been filled.
    callsDirty = true;
}

Ref<EventCallList::CallList> OrvanEventBase::PrepareInvoke() {
    // This has to come first: the rebuild adds stored calls and so sets needsUpdate, which makes
    // the merge below include them.
    RebuildStoredCallsIfDirty();
    return calls->PrepareInvoke();
}

Ref<MethodInfo> OrvanEventBase::FindMethod(Ref<StoredCall> call) {
    Ref<Type> argumentType = StoredCall::ResolveArgumentType(call->arguments->objectArgumentTypeName);
    return FindMethod(call->methodName, Ref<System::Object>(call->target), call->mode, argumentType);
}

Ref<MethodInfo> OrvanEventBase::FindMethod(Ref<String> name, Ref<System::Object> listener, StoredCallMode mode, Ref<Type> argumentType) {
    // The mode decides which parameter list the listener must have: none, one of the fixed type,
    // or, for FromEvent, whatever the concrete event asks for through FindEventMethod. Without an
    // argument type, ObjectArgument looks for a parameter of the engine's Object type.
    switch (mode) {
    case StoredCallMode::FromEvent: return FindEventMethod(name, listener);
    case StoredCallMode::NoArgument: return FindInstanceMethod(listener, name, TypeArray::New(0));
    case StoredCallMode::ObjectArgument:
        return FindInstanceMethod(listener, name, OneType(argumentType.Object() ? *argumentType->class_ : OrvanEngine::Object::StaticClass()));
    case StoredCallMode::IntArgument: return FindInstanceMethod(listener, name, OneType(zorbel::ClassOf<int32_t>()));
    case StoredCallMode::FloatArgument: return FindInstanceMethod(listener, name, OneType(zorbel::ClassOf<float>()));
    case StoredCallMode::StringArgument: return FindInstanceMethod(listener, name, OneType(String::StaticClass()));
    case StoredCallMode::BoolArgument: return FindInstanceMethod(listener, name, OneType(zorbel::ClassOf<bool>()));
    }
    return nullptr;
}

Ref<MethodInfo> OrvanEventBase::FindInstanceMethod(Ref<System::Object> obj, Ref<String> functionName, Ref<TypeArray> argumentTypes) {
    Ref<Type> type = obj->GetType();
    const int32_t flags = System::Reflection::Instance | System::Reflection::Public | System::Reflection::NonPublic;
    const zorbel::Class* root = &System::Object::StaticClass();
    // Each class from the object's own up to, but not including, System.Object is asked in turn.
    // Asking only the first would miss private methods of base classes, which reflection does not
    // report on a derived class. The most derived match wins.
    for (const zorbel::Class* c = type->class_; c != nullptr && c != root; c = c->parent) {
        Ref<MethodInfo> method = TypeFor(*c)->GetMethod(functionName, flags, argumentTypes);
        if (!method.Object()) continue;
        Ref<TypeArray> declared = method->GetParameterTypes();
        // A method can be found whose parameters are not the very types asked for. One that has a
        // primitive where a non-primitive was requested, or the reverse, is passed over and the
        // search goes on in the base class: an object parameter does not serve a request for
        // int32.
        bool agree = declared->get_Length() == argumentTypes->get_Length();
        for (int32_t i = 0; agree && i < declared->get_Length(); ++i)
            agree = (*declared)[i]->get_IsPrimitive() == (*argumentTypes)[i]->get_IsPrimitive();
        if (agree) return method;
    }
    return nullptr;
}

// Clearing and flagging belong together: the rebuild appends, so a flag set without the clearing
// would bind the stored listeners a second time. Listeners added from code are untouched.
void OrvanEventBase::MarkStoredCallsDirty() {
    calls->ClearStored();
    callsDirty = true;
}

void OrvanEventBase::RebuildStoredCallsIfDirty() {
    if (!callsDirty) return;
    storedCallGroup->Initialize(calls, Ref<OrvanEventBase>(this));
    // Cleared even when some stored calls could not be bound; those are not tried again until
    // MarkStoredCallsDirty is called.
    callsDirty = false;
}

Ref<String> OrvanEventBase::ToString() {
    return String::Concat(String::Concat(System::Object::ToString(), String::FromUtf8(kToStringSeparator)),
                          GetType()->get_FullName());
}

void OrvanEvent::RemoveListener(Ref<EventAction<>> call) {
    // The listener is identified by target and method, not by the delegate object, so a new
    // delegate over the same pair removes one added earlier.
    OrvanEventBase::RemoveListener(call->get_Target(), MethodInfo::For(call->get_Method()));
}

Ref<MethodInfo> OrvanEvent::FindEventMethod(Ref<String> name, Ref<System::Object> targetObj) {
    return FindInstanceMethod(targetObj, name, TypeArray::New(0));
}

void OrvanEvent::Invoke() {
    Walk([this](Ref<InvokableCallBase> call) {
        // A plain call takes no arguments and is invoked directly, without an argument array. The
        // others, such as calls with a fixed argument, go through the general Invoke, which needs
        // an array; the empty one is made on first need and kept for later invocations.
        if (auto plain = zorbel::As<DelegateCall>(Ref<System::Object>(call)); plain.Object()) {
            plain->Invoke();
            return;
        }
        if (!invokeArgs.Object()) invokeArgs = ObjectArray::New(0);
        call->Invoke(invokeArgs);
    });
}

// ---- registration -----------------------------------------------------------------------------------------------

ZORBEL_GENERIC_DEFINITION(DelegateCall1Definition, "OrvanEngine.Events", "DelegateCall`1", CoreModuleImage, InvokableCallBase)
ZORBEL_GENERIC_DEFINITION(DelegateCall2Definition, "OrvanEngine.Events", "DelegateCall`2", CoreModuleImage, InvokableCallBase)
ZORBEL_GENERIC_DEFINITION(DelegateCall3Definition, "OrvanEngine.Events", "DelegateCall`3", CoreModuleImage, InvokableCallBase)
ZORBEL_GENERIC_DEFINITION(DelegateCall4Definition, "OrvanEngine.Events", "DelegateCall`4", CoreModuleImage, InvokableCallBase)
ZORBEL_GENERIC_DEFINITION(FixedArgumentCallDefinition, "OrvanEngine.Events", "FixedArgumentCall`1", CoreModuleImage, InvokableCallBase)
ZORBEL_GENERIC_DEFINITION(OrvanEvent1Definition, "OrvanEngine.Events", "OrvanEvent`1", CoreModuleImage, OrvanEventBase)
ZORBEL_GENERIC_DEFINITION(OrvanEvent2Definition, "OrvanEngine.Events", "OrvanEvent`2", CoreModuleImage, OrvanEventBase)
ZORBEL_GENERIC_DEFINITION(OrvanEvent3Definition, "OrvanEngine.Events", "OrvanEvent`3", CoreModuleImage, OrvanEventBase)
ZORBEL_GENERIC_DEFINITION(OrvanEvent4Definition, "OrvanEngine.Events", "OrvanEvent`4", CoreModuleImage, OrvanEventBase)

ZORBEL_CLASS_BEGIN(InvokableCallBase, "OrvanEngine.Events", "InvokableCallBase", CoreModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kFamily)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::Object>, Ref<MethodInfo>), zorbel::kFamily)
    ZORBEL_METHOD(Invoke, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(Find, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(AllowInvoke, zorbel::kFamily)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DelegateCall, "OrvanEngine.Events", "DelegateCall", CoreModuleImage)
    ZORBEL_FIELD(Delegate, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::Object>, Ref<MethodInfo>), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<EventAction<>>), zorbel::kPublic)
    ZORBEL_METHOD(add_Delegate, zorbel::kPublic)
    ZORBEL_METHOD(remove_Delegate, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Invoke, void (Self::*)(Ref<ObjectArray>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Invoke, void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(Find, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EventCallList, "OrvanEngine.Events", "EventCallList", CoreModuleImage)
    ZORBEL_FIELD(storedCalls, zorbel::kPrivate)
    ZORBEL_FIELD(runtimeCalls, zorbel::kPrivate)
    ZORBEL_FIELD(executingCalls, zorbel::kPrivate)
    ZORBEL_FIELD(needsUpdate, zorbel::kPrivate)
    ZORBEL_FIELD(activeWalks, zorbel::kPrivate)
    ZORBEL_METHOD(AddStoredCall, zorbel::kPublic)
    ZORBEL_METHOD(AddListener, zorbel::kPublic)
    ZORBEL_METHOD(RemoveListener, zorbel::kPublic)
    ZORBEL_METHOD(Clear, zorbel::kPublic)
    ZORBEL_METHOD(ClearStored, zorbel::kPublic)
    ZORBEL_METHOD(PrepareInvoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(StoredArguments, "OrvanEngine.Events", "StoredArguments", CoreModuleImage)
    b.Flags(zorbel::kTypeSerializable);
    // An attribute line belongs to the field line above it, so the two have to move together when
    // fields are reordered.
    ZORBEL_IMPLEMENTS(ISerializationCallbackReceiver)
    ZORBEL_FIELD(objectArgument, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(objectArgumentTypeName, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(intArgument, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(floatArgument, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(stringArgument, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(boolArgument, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_METHOD(get_objectArgument, zorbel::kPublic)
    ZORBEL_METHOD(get_objectArgumentTypeName, zorbel::kPublic)
    ZORBEL_METHOD(get_intArgument, zorbel::kPublic)
    ZORBEL_METHOD(get_floatArgument, zorbel::kPublic)
    ZORBEL_METHOD(get_stringArgument, zorbel::kPublic)
    ZORBEL_METHOD(get_boolArgument, zorbel::kPublic)
    ZORBEL_METHOD(TidyTypeName, zorbel::kPrivate)
    ZORBEL_METHOD(OnBeforeSerialize, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnAfterDeserialize, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(StoredCall, "OrvanEngine.Events", "StoredCall", CoreModuleImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(target, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(methodName, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(mode, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(arguments, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(callState, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_METHOD(get_target, zorbel::kPublic)
    ZORBEL_METHOD(get_methodName, zorbel::kPublic)
    ZORBEL_METHOD(get_mode, zorbel::kPublic)
    ZORBEL_METHOD(get_arguments, zorbel::kPublic)
    ZORBEL_METHOD(IsValid, zorbel::kPublic)
    ZORBEL_METHOD(MakeRuntimeCall, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(StoredCallGroup, "OrvanEngine.Events", "StoredCallGroup", CoreModuleImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(calls, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_METHOD(Initialize, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OrvanEventBase, "OrvanEngine.Events", "OrvanEventBase", CoreModuleImage)
    b.Flags(zorbel::kTypeSerializable);
    // Only the group of stored listeners is serialized. The bound calls and the dirty flag are
    // working state that can be made again from that group.
    ZORBEL_IMPLEMENTS(ISerializationCallbackReceiver)
    ZORBEL_FIELD(calls, zorbel::kPrivate | zorbel::kFieldNotSerialized)
    ZORBEL_FIELD(storedCallGroup, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(callsDirty, zorbel::kPrivate | zorbel::kFieldNotSerialized)
    ZORBEL_METHOD(FindEventMethod, zorbel::kFamily | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(MakeCall, zorbel::kFamily | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(AddCall, zorbel::kAssembly)
    ZORBEL_METHOD(RemoveListener, zorbel::kFamily)
    ZORBEL_METHOD(RemoveAllListeners, zorbel::kPublic)
    ZORBEL_METHOD(PrepareInvoke, zorbel::kAssembly)
    ZORBEL_METHOD_SIG(FindMethod, Ref<MethodInfo> (Self::*)(Ref<StoredCall>), zorbel::kAssembly)
    ZORBEL_METHOD(FindInstanceMethod, zorbel::kPublic)
    ZORBEL_METHOD(MarkStoredCallsDirty, zorbel::kAssembly)
    ZORBEL_METHOD(RebuildStoredCallsIfDirty, zorbel::kAssembly)
    ZORBEL_METHOD(OnBeforeSerialize, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnAfterDeserialize, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ToString, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OrvanEvent, "OrvanEngine.Events", "OrvanEvent", CoreModuleImage)
    b.Flags(zorbel::kTypeSerializable);
    // A reusable empty array for Invoke, which makes it again when it is null, so it has no place
    // in the stored data.
    ZORBEL_FIELD(invokeArgs, zorbel::kPrivate | zorbel::kFieldNotSerialized)
    ZORBEL_METHOD(AddListener, zorbel::kPublic)
    ZORBEL_METHOD(RemoveListener, zorbel::kPublic)
    ZORBEL_METHOD(FindEventMethod, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MakeCall, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MakeActionCall, zorbel::kPrivate)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterSerializableEvents(zorbel::ImageBuilder& b) {
    b.Add<StoredCallMode>();
    b.Add<InvokableCallBase>();
    b.Add<DelegateCall>();
    // An open generic has no C++ type to hand to Add, so its class comes from the definition
    // function and goes into the image's list directly.
    for (const zorbel::Class& (*definition)() : {&DelegateCall1Definition, &DelegateCall2Definition, &DelegateCall3Definition,
                                                 &DelegateCall4Definition, &FixedArgumentCallDefinition})
        b.image.classes.push_back(&definition());
    b.Add<EventCallList>();
    b.Add<StoredArguments>();
    b.Add<StoredCall>();
    b.Add<StoredCallGroup>();
    b.Add<OrvanEventBase>();
    b.Add<OrvanEvent>();
    for (const zorbel::Class& (*definition)() : {&OrvanEvent1Definition, &OrvanEvent2Definition, &OrvanEvent3Definition, &OrvanEvent4Definition})
        b.image.classes.push_back(&definition());
    // The closed types the engine and stored listeners make: one-argument calls and events of the primitive kinds,
    // references, the colour of a tween and a scroll position; object-argument calls of the engine's object types.
    b.AddGenericInstance<FixedArgumentCall<bool>>();
    b.AddGenericInstance<FixedArgumentCall<int32_t>>();
    b.AddGenericInstance<FixedArgumentCall<float>>();
    b.AddGenericInstance<FixedArgumentCall<Ref<String>>>();
    // ResolveArgumentType falls back to the engine's Object type, so this closed type also serves
    // stored listeners whose type name is empty or unknown. MakeObjectArgumentCall needs an exact
    // closed type: a stored argument type that has none is not replaced by a base class, and its
    // listener stays unbound.
    b.AddGenericInstance<FixedArgumentCall<Ref<OrvanEngine::Object>>>();
    b.AddGenericInstance<FixedArgumentCall<Ref<GameObject>>>();
    b.AddGenericInstance<FixedArgumentCall<Ref<Component>>>();
    b.AddGenericInstance<FixedArgumentCall<Ref<Transform>>>();
    b.AddGenericInstance<FixedArgumentCall<Ref<MonoBehaviour>>>();
    // These are the same six argument types as the one-argument events below; a type added to one
    // group belongs in the other too.
    b.AddGenericInstance<DelegateCall1<bool>>();
    b.AddGenericInstance<DelegateCall1<int32_t>>();
    b.AddGenericInstance<DelegateCall1<float>>();
    b.AddGenericInstance<DelegateCall1<Ref<String>>>();
    b.AddGenericInstance<DelegateCall1<Color>>();
    b.AddGenericInstance<DelegateCall1<Vector2>>();
    b.AddGenericInstance<OrvanEvent1<bool>>();
    b.AddGenericInstance<OrvanEvent1<int32_t>>();
    b.AddGenericInstance<OrvanEvent1<float>>();
    b.AddGenericInstance<OrvanEvent1<Ref<String>>>();
    b.AddGenericInstance<OrvanEvent1<Color>>();
    b.AddGenericInstance<OrvanEvent1<Vector2>>();
}

}  // namespace Managed::OrvanEngine::Events


// The switches in FindMethod and MakeRuntimeCall have a case for each of these members. A new
// member needs a case in both, because a mode without one gives null and leaves the listener
// unbound.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::Events::StoredCallMode, "OrvanEngine.Events", "StoredCallMode", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(FromEvent)
    ZORBEL_ENUM_VALUE(NoArgument)
    ZORBEL_ENUM_VALUE(ObjectArgument)
    ZORBEL_ENUM_VALUE(IntArgument)
    ZORBEL_ENUM_VALUE(FloatArgument)
    ZORBEL_ENUM_VALUE(StringArgument)
    ZORBEL_ENUM_VALUE(BoolArgument)
ZORBEL_ENUM_END()
