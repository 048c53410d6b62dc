// OrvanEngine.Events: serializable multicast events. Stored listeners (saved with the scene) are bound by method
// name on first use; runtime listeners are action delegates added by code. An invocation calls the stored ones,
// then the runtime ones, and skips listeners whose engine-object target was destroyed.
#pragma once
#include <atomic>
#include <cstring>
#include <type_traits>

#include "Managed/Engine/CoreModule/EventActions.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/List.h"
#include "Zorbel/Corlib/Reflection.h"

namespace Managed::OrvanEngine::Events {

using System::Reflection::MethodInfo;
using ObjectArray = System::Array<Ref<System::Object>>;

// Lets an event keep a list of bound method calls and run them with the event's arguments. A
// concrete event wraps each listener in a call object derived from InvokableCallBase;
// EventCallList keeps the stored and the runtime calls apart and merges them into a snapshot,
// which OrvanEventBase::Walk runs in order. BindDelegate turns a reflected method into a typed
// delegate, so both kinds of listener end up as a delegate inside a call object. Arguments travel
// either typed or as an object array that is checked and unpacked before the call. The describe
// functions near the end list the generic classes' members for the runtime.
enum class StoredCallMode : int32_t {
    FromEvent = 0, NoArgument = 1, ObjectArgument = 2, IntArgument = 3, FloatArgument = 4, StringArgument = 5, BoolArgument = 6
};

namespace detail {
// These raise functions never return, and the templates below rely on it: they go straight on to
// index parameters or unpack arguments with no return after the raise.
[[noreturn]] void RaiseWrongArgumentCount();
[[noreturn]] void RaiseWrongArgumentType(int32_t index, const zorbel::Class* given, const zorbel::Class* expected);
[[noreturn]] void RaiseDelegateTypeMismatch();
bool ParameterTakes(const zorbel::Type& parameter, const zorbel::Type& argument);

// A delegate of type D over a registered method of the target. Reference parameters may be base types of the
// delegate's (the call passes the reference through); anything else must match exactly, else InvalidCastException.
template <class D, class... A>
Ref<D> BindDelegate(Ref<System::Object> target, Ref<MethodInfo> method)
{
    const zorbel::Method* m = method->method_;
    // The trailing void gives the array at least one element when A is empty and doubles as the
    // wanted return type. For a delegate over (T1, T2) it holds {T1, T2, void}, so index
    // sizeof...(A) = 2 is the return.
    const zorbel::Type wanted[] = {zorbel::TypeOf<A>()..., zorbel::TypeOf<void>()};
    // The count is tested first, so the loop below can index m->params without running past its
    // end. Only methods returning void bind, because the thunk has nowhere to put a result.
    if (m->params.size() != sizeof...(A) || m->ret.klass != wanted[sizeof...(A)].klass)
        RaiseDelegateTypeMismatch();
    for (size_t i = 0; i < sizeof...(A); ++i)
        if (!ParameterTakes(m->params[i], wanted[i]))
            RaiseDelegateTypeMismatch();
    Ref<D> d = zorbel::Allocate<D>();
    d->m_target = target;
    d->m_method = m;
    // The unary plus turns the captureless lambda into a plain function pointer that fits the
    // untyped m_thunk field. It can capture nothing, so the target and method are read back from
    // the delegate passed as self.
    d->m_thunk = reinterpret_cast<void*>(+[](System::Delegate* self, A... a) {
        // The extra slot keeps the array from having zero length when there are no arguments. The
        // pointers refer to the thunk's own parameters, so they hold only while this call runs.
        void* args[sizeof...(A) + 1] = {System::detail::ArgPointer(a)...};
        self->m_method->invoke(self->m_method, self->m_target.Object(), args);
    });
    return d;
}

// Argument i of an argument array as T: a null element for a value type is a null-reference error.
template <class T>
T ArgumentAs(Ref<System::Object> element)
{
    // This function makes no check of its own that the element's class fits T, so the Invoke
    // methods run CheckArguments on the array first. A null reference goes through as a null
    // argument.
    if constexpr (zorbel::IsRef<T>::value)
        return T::FromObject(element.Object());
    else
    {
        // CheckArgumentType lets null through for every T, so this is where a null meant for a
        // value type is caught, before its bytes are read.
        if (!element.Object())
            zorbel::RaiseNullReference();
        T value;
        // The boxed value's bytes start 16 bytes into the object, after its header. Exactly
        // sizeof(T) bytes are copied, so an element of a smaller type would make this read past
        // the end of the value.
        std::memcpy(&value, reinterpret_cast<char*>(element.Object()) + 16, sizeof(T));
        return value;
    }
}

// Element i must be null or an instance of T.
template <class T>
void CheckArgumentType(Ref<ObjectArray> args, int32_t i)
{
    System::Object* element = (*args)[i].Object();
    if (element == nullptr)
        return;
    // The element's own class may be more derived than T, so a subclass instance is accepted where
    // its base is expected.
    const zorbel::Class* expected = zorbel::TypeOf<T>().klass;
    if (!zorbel::IsSubclassOf(element->klass_, expected, true))
        RaiseWrongArgumentType(i, element->klass_, expected);
}

template <class... T>
void CheckArguments(Ref<ObjectArray> args)
{
    if (!args.Object())
        zorbel::RaiseNullReference();
    // The length must match exactly; surplus elements are refused as well as missing ones. For a
    // call of two arguments, arrays of length 1 and 3 both raise.
    if (args->get_Length() != static_cast<int32_t>(sizeof...(T)))
        RaiseWrongArgumentCount();
    // A fold over the comma operator runs left to right, so i is 0 for the first type, 1 for the
    // second and so on. The first argument that does not fit is the one reported.
    int32_t i = 0;
    (CheckArgumentType<T>(args, i++), ...);
}

template <class D>
bool BoundTo(Ref<D> action, Ref<System::Object> target, Ref<MethodInfo> method)
{
    // Targets are compared by identity. Methods are compared by the underlying runtime method, not
    // the MethodInfo wrapper, so two wrappers of one method match. A null action or a null method
    // matches nothing.
    return action.Object() && action->m_target.Object() == target.Object() && method.Object() &&
           action->m_method == method->method_;
}
}  // namespace detail

class InvokableCallBase : public System::Object {
    ZORBEL_CLASS(InvokableCallBase, System::Object)
    void ctor() { System::Object::ctor(); }
    // A null target, then a null method, raises ArgumentNullException.
    void ctor(Ref<System::Object> target, Ref<MethodInfo> function);
    // The untyped way in, which works on a call without knowing its argument types. Each subclass
    // decides how strictly it reads the array: the DelegateCall family checks it, while
    // DelegateCall itself and FixedArgumentCall ignore it.
    virtual void Invoke(Ref<ObjectArray> args) = 0;
    // Tells whether this call is bound to the given target and method, which lets a listener be
    // recognised without the delegate object it was added with.
    virtual bool Find(Ref<System::Object> targetObj, Ref<MethodInfo> method) = 0;
    // False only for a delegate whose target is a destroyed engine object; a null delegate raises.
    static bool AllowInvoke(Ref<System::Delegate> d);
};

// A call without arguments; its delegate is multicast.
class DelegateCall final : public InvokableCallBase {
    ZORBEL_CLASS(DelegateCall, InvokableCallBase)
    void ctor(Ref<System::Object> target, Ref<MethodInfo> method)
    {
        // The base constructor goes first because it raises on a null target or method;
        // BindDelegate reads the method straight away without a check of its own.
        InvokableCallBase::ctor(target, method);
        add_Delegate(detail::BindDelegate<EventAction<>>(target, method));
    }
    void ctor(Ref<EventAction<>> action)
    {
        InvokableCallBase::ctor();
        add_Delegate(action);
    }
    void add_Delegate(Ref<EventAction<>> value) { AddToDelegateField(Delegate, value); }
    void remove_Delegate(Ref<EventAction<>> value) { RemoveFromDelegateField(Delegate, value); }
    // The array is neither read nor checked, so a listener without parameters can sit on an event
    // with any number of arguments, and a null array is fine here.
    void Invoke(Ref<ObjectArray>) override { Invoke(); }
    void Invoke()
    {
        // The field is read once into a local, so the target test and the call use the same
        // delegate even if a listener is added or removed in between.
        Ref<EventAction<>> action = ReadDelegateField(Delegate);
        if (AllowInvoke(action))
            action->Invoke();
    }
    bool Find(Ref<System::Object> targetObj, Ref<MethodInfo> method) override
    {
        return detail::BoundTo(ReadDelegateField(Delegate), targetObj, method);
    }

    Ref<EventAction<>> Delegate;
};

// Each returns the class that ZORBEL_GENERIC_CLASS takes as the generic definition. They are
// declared ahead of the templates because the class bodies name them.
const zorbel::Class& DelegateCall1Definition();
const zorbel::Class& DelegateCall2Definition();
const zorbel::Class& DelegateCall3Definition();
const zorbel::Class& DelegateCall4Definition();
const zorbel::Class& FixedArgumentCallDefinition();

// Left open to derivation, unlike the other call classes of fixed arity, because FixedArgumentCall
// overrides both of its Invoke methods.
template <class T1>
class DelegateCall1 : public InvokableCallBase {
    ZORBEL_GENERIC_CLASS(DelegateCall1, InvokableCallBase, DelegateCall1Definition)
    void ctor(Ref<System::Object> target, Ref<MethodInfo> method)
    {
        InvokableCallBase::ctor(target, method);
        add_Delegate(detail::BindDelegate<EventAction<T1>, T1>(target, method));
    }
    void ctor(Ref<EventAction<T1>> action)
    {
        InvokableCallBase::ctor();
        add_Delegate(action);
    }
    void add_Delegate(Ref<EventAction<T1>> value) { AddToDelegateField(Delegate, value); }
    void remove_Delegate(Ref<EventAction<T1>> value) { RemoveFromDelegateField(Delegate, value); }
    void Invoke(Ref<ObjectArray> args) override
    {
        // The array is checked before the target is, so a wrong count or type raises even when the
        // target has been destroyed and the call would have been skipped.
        detail::CheckArguments<T1>(args);
        Ref<EventAction<T1>> action = ReadDelegateField(Delegate);
        // Unpacking happens only once the call is allowed. With T1 an int and args {null},
        // CheckArguments passes and ArgumentAs raises here, but nothing is raised if the target is
        // a destroyed object.
        if (AllowInvoke(action))
            action->Invoke(detail::ArgumentAs<T1>((*args)[0]));
    }
    // The typed way in, which needs no array and no boxing. It must stay virtual: OrvanEvent1
    // calls it through DelegateCall1, and FixedArgumentCall relies on that call reaching its
    // override.
    virtual void Invoke(T1 args0)
    {
        Ref<EventAction<T1>> action = ReadDelegateField(Delegate);
        if (AllowInvoke(action))
            action->Invoke(args0);
    }
    bool Find(Ref<System::Object> targetObj, Ref<MethodInfo> method) override
    {
        return detail::BoundTo(ReadDelegateField(Delegate), targetObj, method);
    }

    Ref<EventAction<T1>> Delegate;
};

// Calls of two to four arguments hold the one delegate they were bound to.
template <class... T>
class DelegateCallN : public InvokableCallBase {
public:
    void Invoke(Ref<ObjectArray> args) override
    {
        detail::CheckArguments<T...>(args);
        if (AllowInvoke(Delegate))
            InvokeWith(args, std::index_sequence_for<T...>{});
    }
    bool Find(Ref<System::Object> targetObj, Ref<MethodInfo> method) override
    {
        return detail::BoundTo(Delegate, targetObj, method);
    }
    // The two packs expand in step, pairing each type with its index: for (T1, T2) the delegate
    // gets ArgumentAs<T1>(args[0]) and ArgumentAs<T2>(args[1]). Invoke has already checked the
    // length, so the indexes are in range.
    template <size_t... I>
    void InvokeWith(Ref<ObjectArray> args, std::index_sequence<I...>)
    {
        Delegate->Invoke(detail::ArgumentAs<T>((*args)[static_cast<int32_t>(I)])...);
    }

    // Set by the constructor of the concrete class. There is no add or remove accessor here, which
    // is why it is read directly and not through ReadDelegateField.
    Ref<EventAction<T...>> Delegate;
};

// The variadic part is the template parameter list ("class T1, class T2"), while ORVAN_ARGS must
// hold the bare names ("T1, T2") for use as arguments. InvokableCallBase is given as the runtime
// base class, so DelegateCallN exists only on the C++ side. Delegate needs "this->" because it
// comes from a base that depends on the template parameters.
#define ORVAN_DELEGATE_CALL_N(NAME, DEFINITION, ...)                                                               \
    template <__VA_ARGS__>                                                                                          \
    class NAME final : public DelegateCallN<ORVAN_ARGS> {                             \
        ZORBEL_GENERIC_CLASS(NAME, InvokableCallBase, DEFINITION)                                                   \
        void ctor(Ref<System::Object> target, Ref<MethodInfo> method)                                               \
        {                                                                                                           \
            InvokableCallBase::ctor(target, method);                                                                \
            this->Delegate = detail::BindDelegate<EventAction<ORVAN_ARGS>, ORVAN_ARGS>(target, method);             \
        }                                                                                                           \
    };
// ORVAN_ARGS is expanded where the class macro is used, not where that macro is defined, so it has
// to be set before each use and undefined before it gets its next value.
#define ORVAN_ARGS T1, T2
ORVAN_DELEGATE_CALL_N(DelegateCall2, DelegateCall2Definition, class T1, class T2)
#undef ORVAN_ARGS
#define ORVAN_ARGS T1, T2, T3
ORVAN_DELEGATE_CALL_N(DelegateCall3, DelegateCall3Definition, class T1, class T2, class T3)
#undef ORVAN_ARGS
#define ORVAN_ARGS T1, T2, T3, T4
ORVAN_DELEGATE_CALL_N(DelegateCall4, DelegateCall4Definition, class T1, class T2, class T3, class T4)
#undef ORVAN_ARGS
#undef ORVAN_DELEGATE_CALL_N

// A call of one argument that always passes the value it was made with.
template <class T>
class FixedArgumentCall final : public DelegateCall1<T> {
    ZORBEL_GENERIC_CLASS(FixedArgumentCall, DelegateCall1<T>, FixedArgumentCallDefinition)
    void ctor(Ref<System::Object> target, Ref<MethodInfo> method, T argument)
    {
        DelegateCall1<T>::ctor(target, method);
        // Kept for the life of the call; both Invoke overrides pass this value and drop what the
        // event supplies.
        fixedArgument = argument;
    }
    // Skipping CheckArguments matters: the event's argument may be of another type than T. A call
    // fixed to a string on an int event gets a boxed int in the array, which the base version
    // would refuse.
    void Invoke(Ref<ObjectArray>) override { DelegateCall1<T>::Invoke(fixedArgument); }
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this override and recurse without end. With fixedArgument 5, an event invoked with 3 still
    // passes 5 to the listener.
    void Invoke(T) override { DelegateCall1<T>::Invoke(fixedArgument); }

    T fixedArgument;
};

// The listener lists of one event and the snapshot invocations walk.
class EventCallList final : public System::Object {
    ZORBEL_CLASS(EventCallList, System::Object)
    using CallList = System::Collections::Generic::List<Ref<InvokableCallBase>>;
    void ctor();
    void AddStoredCall(Ref<InvokableCallBase> call);
    void AddListener(Ref<InvokableCallBase> call);
    // Every runtime call bound to that target and method goes; stored calls stay.
    void RemoveListener(Ref<System::Object> targetObj, Ref<MethodInfo> method);
    void Clear();
    void ClearStored();
    // The stored calls then the runtime ones, rebuilt only after a change. A rebuild while an invocation walks the
    // current snapshot makes a new list, so the running walk keeps its own.
    Ref<CallList> PrepareInvoke();
    // Brackets a walk of the snapshot PrepareInvoke gave.
    void BeginWalk() { ++activeWalks; }
    // Must be paired with BeginWalk on every path out, including an exception, or the list would
    // go on looking as if it were being walked.
    void EndWalk() { --activeWalks; }

    Ref<CallList> storedCalls;
    Ref<CallList> runtimeCalls;
    // The merged snapshot handed to invocations. It holds the same call objects as the two lists
    // above, not copies of them.
    Ref<CallList> executingCalls;
    bool needsUpdate;
    // A count and not a flag, because a listener may invoke the same event again. The outer walk
    // makes it 1, the nested one 2, and the nested one's end brings it back to 1, so the outer
    // walk still counts as running.
    int32_t activeWalks;
};

// Holds one slot for each kind of fixed argument, side by side; the StoredCallMode of the owning
// StoredCall tells which one applies.
class StoredArguments final : public System::Object, public ISerializationCallbackReceiver {
    ZORBEL_CLASS(StoredArguments, System::Object)
    void ctor() { System::Object::ctor(); }
    Ref<OrvanEngine::Object> get_objectArgument() { return objectArgument; }
    Ref<System::String> get_objectArgumentTypeName() { return objectArgumentTypeName; }
    int32_t get_intArgument() { return intArgument; }
    float get_floatArgument() { return floatArgument; }
    Ref<System::String> get_stringArgument() { return stringArgument; }
    // Any nonzero byte reads as true, not only 1.
    bool get_boolArgument() { return boolArgument != 0; }
    // Cuts version, culture and key from the stored type name and names the engine's assembly instead of a module.
    void TidyTypeName();
    // The name is tidied on both sides of serialization, so names saved in the long form are also
    // shortened when they are loaded.
    void OnBeforeSerialize() override { TidyTypeName(); }
    void OnAfterDeserialize() override { TidyTypeName(); }

    Ref<OrvanEngine::Object> objectArgument;
    Ref<System::String> objectArgumentTypeName;
    int32_t intArgument;
    float floatArgument;
    Ref<System::String> stringArgument;
    uint8_t boolArgument;   // stored as a byte
};

class OrvanEventBase;

// One listener as saved: a target, a method name and the arguments to pass. It holds no delegate;
// MakeRuntimeCall produces the callable form for a given event.
class StoredCall final : public System::Object {
    ZORBEL_CLASS(StoredCall, System::Object)
    void ctor();
    Ref<OrvanEngine::Object> get_target() { return target; }
    Ref<System::String> get_methodName() { return methodName; }
    StoredCallMode get_mode() { return mode; }
    Ref<StoredArguments> get_arguments() { return arguments; }
    // The target is alive and a method is named.
    bool IsValid();
    // The call this listener binds to on the event, or null when it binds to nothing.
    Ref<InvokableCallBase> MakeRuntimeCall(Ref<OrvanEventBase> theEvent);
    // The type a stored type name names, the engine object base type when it names none.
    static Ref<System::Type> ResolveArgumentType(Ref<System::String> typeName);

    Ref<OrvanEngine::Object> target;
    Ref<System::String> methodName;
    // Saved along with the listener, so the numeric values of StoredCallMode should stay as they
    // are; renumbering them would change what existing saved listeners mean.
    StoredCallMode mode;
    Ref<StoredArguments> arguments;
    int32_t callState;
};

class StoredCallGroup final : public System::Object {
    ZORBEL_CLASS(StoredCallGroup, System::Object)
    void ctor();
    void Initialize(Ref<EventCallList> invokableList, Ref<OrvanEventBase> eventBase);

    Ref<System::Collections::Generic::List<Ref<StoredCall>>> calls;
};

class OrvanEventBase : public System::Object, public ISerializationCallbackReceiver {
    ZORBEL_CLASS(OrvanEventBase, System::Object)
    static constexpr const char* kCoreModuleAssembly =
        "OrvanEngine.CoreModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    void ctor();
    // The base class does not know the event's parameter types, so each event type supplies them
    // here, to look up a listener method, and in MakeCall, to build a call of the right arity.
    virtual Ref<MethodInfo> FindEventMethod(Ref<System::String> name, Ref<System::Object> targetObj) = 0;
    virtual Ref<InvokableCallBase> MakeCall(Ref<System::Object> target, Ref<MethodInfo> method) = 0;

    // Listeners added through here go into the runtime list only, so they are not saved with the
    // scene.
    void AddCall(Ref<InvokableCallBase> call) { calls->AddListener(call); }
    void RemoveListener(Ref<System::Object> targetObj, Ref<MethodInfo> method) { calls->RemoveListener(targetObj, method); }
    void RemoveAllListeners() { calls->Clear(); }
    Ref<EventCallList::CallList> PrepareInvoke();
    Ref<MethodInfo> FindMethod(Ref<StoredCall> call);
    Ref<MethodInfo> FindMethod(Ref<System::String> name, Ref<System::Object> listener, StoredCallMode mode, Ref<System::Type> argumentType);
    // Instance methods of any access, from the target's own type down to (not including) the root object type, whose
    // parameters take the types given and agree with them in being primitive or not.
    static Ref<MethodInfo> FindInstanceMethod(Ref<System::Object> obj, Ref<System::String> functionName,
                                              Ref<System::Array<Ref<System::Type>>> argumentTypes);
    void MarkStoredCallsDirty();
    void RebuildStoredCallsIfDirty();
    void OnBeforeSerialize() override {}
    // Loading can replace the stored listeners, so calls bound from the earlier data no longer
    // count. They are only marked here; binding waits until the calls are needed.
    void OnAfterDeserialize() override { MarkStoredCallsDirty(); }
    Ref<System::String> ToString() override;

    Ref<EventCallList> calls;
    Ref<StoredCallGroup> storedCallGroup;
    bool callsDirty;

protected:
    // Runs the snapshot's calls in order, each through visit(call); the walk re-reads the count at every step.
    template <class Visit>
    void Walk(Visit&& visit)
    {
        // The snapshot is taken before the walk is counted. The other way round, this walk would
        // count as already running during its own rebuild and force a new list each time.
        Ref<EventCallList::CallList> snapshot = PrepareInvoke();
        calls->BeginWalk();
        // Runs when the scope is left, also when a listener raises. Nothing is caught here, so
        // such an exception ends the walk and reaches the caller of the event, and the listeners
        // after it are not called.
        zorbel::Finally done([this] { calls->EndWalk(); });
        for (int32_t i = 0; i < snapshot->get_Count(); ++i)
            visit(snapshot->get_Item(i));
    }
};

// Not final: controls give their events types of their own.
class OrvanEvent : public OrvanEventBase {
    ZORBEL_CLASS(OrvanEvent, OrvanEventBase)
    void ctor()
    {
        // Set before the base constructor runs, in the order C# gives field initializers.
        invokeArgs = nullptr;
        OrvanEventBase::ctor();
    }
    // A new call object is made for each add, so a delegate added twice is called twice, and one
    // RemoveListener takes both away.
    void AddListener(Ref<EventAction<>> call) { AddCall(MakeActionCall(call)); }
    void RemoveListener(Ref<EventAction<>> call);
    Ref<MethodInfo> FindEventMethod(Ref<System::String> name, Ref<System::Object> targetObj) override;
    Ref<InvokableCallBase> MakeCall(Ref<System::Object> target, Ref<MethodInfo> method) override
    {
        return Ref<InvokableCallBase>(zorbel::New<DelegateCall>(target, method));
    }
    static Ref<InvokableCallBase> MakeActionCall(Ref<EventAction<>> action)
    {
        return Ref<InvokableCallBase>(zorbel::New<DelegateCall>(action));
    }
    void Invoke();

    Ref<ObjectArray> invokeArgs;
};

const zorbel::Class& OrvanEvent1Definition();
const zorbel::Class& OrvanEvent2Definition();
const zorbel::Class& OrvanEvent3Definition();
const zorbel::Class& OrvanEvent4Definition();

// The parameter types of an event's own methods, as reflection arrays.
template <class... T>
Ref<System::Array<Ref<System::Type>>> TypesOf()
{
    // The comma fold fills the array from left to right, so OrvanEvent2<int, float> gives {int,
    // float} in declaration order. FindInstanceMethod matches these by position against a method's
    // parameters.
    Ref<System::Array<Ref<System::Type>>> types = System::Array<Ref<System::Type>>::New(sizeof...(T));
    int32_t i = 0;
    (((*types)[i++] = Ref<System::Type>::FromObject(zorbel::TypeObjectOf(zorbel::TypeOf<T>().klass))), ...);
    return types;
}

template <class T0>
class OrvanEvent1 : public OrvanEventBase {
    ZORBEL_GENERIC_CLASS(OrvanEvent1, OrvanEventBase, OrvanEvent1Definition)
    void ctor()
    {
        invokeArgs = nullptr;
        OrvanEventBase::ctor();
    }
    void AddListener(Ref<EventAction<T0>> call) { AddCall(MakeActionCall(call)); }
    // A null action raises NullReferenceException.
    void RemoveListener(Ref<EventAction<T0>> call)
    {
        // Removal goes by target and method, so a new delegate over the same pair removes a
        // listener added through another one. The base name is spelled out because this overload
        // hides the base's RemoveListener.
        OrvanEventBase::RemoveListener(call->get_Target(), MethodInfo::For(call->get_Method()));
    }
    Ref<MethodInfo> FindEventMethod(Ref<System::String> name, Ref<System::Object> targetObj) override
    {
        return FindInstanceMethod(targetObj, name, TypesOf<T0>());
    }
    Ref<InvokableCallBase> MakeCall(Ref<System::Object> target, Ref<MethodInfo> method) override
    {
        // Binds the method with the event's own argument type, so the listener receives whatever
        // value Invoke is given.
        return Ref<InvokableCallBase>(zorbel::New<DelegateCall1<T0>>(target, method));
    }
    static Ref<InvokableCallBase> MakeActionCall(Ref<EventAction<T0>> action)
    {
        return Ref<InvokableCallBase>(zorbel::New<DelegateCall1<T0>>(action));
    }
    void Invoke(T0 arg0)
    {
        // Tries the cheapest route first. A DelegateCall1<T0>, which includes a
        // FixedArgumentCall<T0>, takes the argument typed; a DelegateCall takes none; whatever is
        // left goes through the object array. On an int event, a call fixed to a string fails both
        // casts and lands there.
        Walk([&](Ref<InvokableCallBase> call) {
            if (auto typed = zorbel::As<DelegateCall1<T0>>(Ref<System::Object>(call)); typed.Object())
                typed->Invoke(arg0);
            else if (auto plain = zorbel::As<DelegateCall>(Ref<System::Object>(call)); plain.Object())
                plain->Invoke();
            else
            {
                // Made on first need and then kept, so events whose listeners all take the typed
                // or the plain route never allocate it.
                if (!invokeArgs.Object())
                    invokeArgs = ObjectArray::New(1);
                (*invokeArgs)[0] = Boxed(arg0);
                call->Invoke(invokeArgs);
            }
        });
    }

    // Scratch space for the array route of Invoke, with no meaning between invocations; the member
    // table marks it as not serialized.
    Ref<ObjectArray> invokeArgs;

private:
    // The argument array holds only object references: a reference goes in unchanged, while a
    // value type is copied into a new boxed object, which costs an allocation for each listener
    // reached this way.
    static Ref<System::Object> Boxed(const T0& value)
    {
        if constexpr (zorbel::IsRef<T0>::value)
            return Ref<System::Object>(value);
        else
            return Ref<System::Object>(zorbel::Box(value));
    }
};

// CALL is the call template of matching arity. What the macro generates covers only finding a
// listener method and making its call; listener storage, dirty tracking and the walk come from
// OrvanEventBase.
#define ORVAN_EVENT_N(NAME, DEFINITION, CALL, ...)                                                                \
    template <__VA_ARGS__>                                                                                         \
    class NAME final : public OrvanEventBase {                                                                     \
        ZORBEL_GENERIC_CLASS(NAME, OrvanEventBase, DEFINITION)                                                     \
        void ctor() { OrvanEventBase::ctor(); }                                                                    \
        Ref<MethodInfo> FindEventMethod(Ref<System::String> name, Ref<System::Object> targetObj) override          \
        {                                                                                                          \
            return FindInstanceMethod(targetObj, name, TypesOf<ORVAN_ARGS>());                                     \
        }                                                                                                          \
        Ref<InvokableCallBase> MakeCall(Ref<System::Object> target, Ref<MethodInfo> method) override               \
        {                                                                                                          \
            return Ref<InvokableCallBase>(zorbel::New<CALL<ORVAN_ARGS>>(target, method));                          \
        }                                                                                                          \
    };
// The names begin at T0 here and at T1 for the calls, but only position matters: T0 of OrvanEvent2
// becomes T1 of DelegateCall2.
#define ORVAN_ARGS T0, T1
ORVAN_EVENT_N(OrvanEvent2, OrvanEvent2Definition, DelegateCall2, class T0, class T1)
#undef ORVAN_ARGS
#define ORVAN_ARGS T0, T1, T2
ORVAN_EVENT_N(OrvanEvent3, OrvanEvent3Definition, DelegateCall3, class T0, class T1, class T2)
#undef ORVAN_ARGS
#define ORVAN_ARGS T0, T1, T2, T3
ORVAN_EVENT_N(OrvanEvent4, OrvanEvent4Definition, DelegateCall4, class T0, class T1, class T2, class T3)
#undef ORVAN_ARGS
#undef ORVAN_EVENT_N

// Member tables of the generic classes.
template <class T1>
void DelegateCall1<T1>::ZorbelDescribe(zorbel::ClassBuilderBase& builder)
{
    // Names given with a signature are overloaded; the member pointer type picks which overload an
    // entry stands for. A member added to the class needs an entry here before the runtime can see
    // it.
    ZORBEL_MEMBERS(DelegateCall1<T1>)
    ZORBEL_FIELD(Delegate, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::Object>, Ref<MethodInfo>), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<EventAction<T1>>), zorbel::kPublic)
    ZORBEL_METHOD(add_Delegate, zorbel::kPublic)
    ZORBEL_METHOD(remove_Delegate, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Invoke, void (Self::*)(Ref<ObjectArray>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Invoke, void (Self::*)(T1), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Find, zorbel::kPublic | zorbel::kMethodVirtual)
    b.Finish();
}

template <class T>
void FixedArgumentCall<T>::ZorbelDescribe(zorbel::ClassBuilderBase& builder)
{
    // Delegate, the accessors and Find are inherited and stand in the table of DelegateCall1<T>,
    // so only what this class adds or overrides is listed.
    ZORBEL_MEMBERS(FixedArgumentCall<T>)
    ZORBEL_FIELD(fixedArgument, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::Object>, Ref<MethodInfo>, T), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Invoke, void (Self::*)(Ref<ObjectArray>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Invoke, void (Self::*)(T), zorbel::kPublic | zorbel::kMethodVirtual)
    b.Finish();
}

// Delegate, Invoke and Find are written in DelegateCallN but listed for each concrete class, since
// the runtime knows InvokableCallBase as their direct base. Invoke has one overload here and needs
// no signature.
#define ORVAN_DESCRIBE_CALL_N(NAME, ...)                                                                          \
    template <__VA_ARGS__>                                                                                         \
    void NAME<ORVAN_ARGS>::ZorbelDescribe(zorbel::ClassBuilderBase& builder)                                       \
    {                                                                                                              \
        ZORBEL_MEMBERS(NAME<ORVAN_ARGS>)                                                                           \
        ZORBEL_FIELD(Delegate, zorbel::kPrivate)                                                                   \
        ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::Object>, Ref<MethodInfo>), zorbel::kPublic) \
        ZORBEL_METHOD(Invoke, zorbel::kPublic | zorbel::kMethodVirtual)                                            \
        ZORBEL_METHOD(Find, zorbel::kPublic | zorbel::kMethodVirtual)                                              \
        b.Finish();                                                                                                \
    }
#define ORVAN_ARGS T1, T2
ORVAN_DESCRIBE_CALL_N(DelegateCall2, class T1, class T2)
#undef ORVAN_ARGS
#define ORVAN_ARGS T1, T2, T3
ORVAN_DESCRIBE_CALL_N(DelegateCall3, class T1, class T2, class T3)
#undef ORVAN_ARGS
#define ORVAN_ARGS T1, T2, T3, T4
ORVAN_DESCRIBE_CALL_N(DelegateCall4, class T1, class T2, class T3, class T4)
#undef ORVAN_ARGS
#undef ORVAN_DESCRIBE_CALL_N

template <class T0>
void OrvanEvent1<T0>::ZorbelDescribe(zorbel::ClassBuilderBase& builder)
{
    // The lookup and creation methods are listed as protected (kFamily) although C++ declares them
    // public, so reflection reports a narrower access than the C++ code has.
    ZORBEL_MEMBERS(OrvanEvent1<T0>)
    ZORBEL_FIELD(invokeArgs, zorbel::kPrivate | zorbel::kFieldNotSerialized)
    ZORBEL_METHOD(AddListener, zorbel::kPublic)
    ZORBEL_METHOD(RemoveListener, zorbel::kPublic)
    ZORBEL_METHOD(FindEventMethod, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MakeCall, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MakeActionCall, zorbel::kPrivate)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
    b.Flags(zorbel::kTypeSerializable);
    b.Finish();
}

// These events have no fields of their own to list; the type is still flagged serializable, as
// OrvanEvent1 is.
#define ORVAN_DESCRIBE_EVENT_N(NAME, ...)                                                                         \
    template <__VA_ARGS__>                                                                                         \
    void NAME<ORVAN_ARGS>::ZorbelDescribe(zorbel::ClassBuilderBase& builder)                                       \
    {                                                                                                              \
        ZORBEL_MEMBERS(NAME<ORVAN_ARGS>)                                                                           \
        ZORBEL_METHOD(FindEventMethod, zorbel::kFamily | zorbel::kMethodVirtual)                                   \
        ZORBEL_METHOD(MakeCall, zorbel::kFamily | zorbel::kMethodVirtual)                                          \
        b.Flags(zorbel::kTypeSerializable);                                                                        \
        b.Finish();                                                                                                \
    }
#define ORVAN_ARGS T0, T1
ORVAN_DESCRIBE_EVENT_N(OrvanEvent2, class T0, class T1)
#undef ORVAN_ARGS
#define ORVAN_ARGS T0, T1, T2
ORVAN_DESCRIBE_EVENT_N(OrvanEvent3, class T0, class T1, class T2)
#undef ORVAN_ARGS
#define ORVAN_ARGS T0, T1, T2, T3
ORVAN_DESCRIBE_EVENT_N(OrvanEvent4, class T0, class T1, class T2, class T3)
#undef ORVAN_ARGS
#undef ORVAN_DESCRIBE_EVENT_N

void RegisterSerializableEvents(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::Events

// Stands outside the namespace, so the enum is given by its full name.
ZORBEL_ENUM_DECL(Managed::OrvanEngine::Events::StoredCallMode)
