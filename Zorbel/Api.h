// The runtime operations the scripting host calls. Images, classes, methods, fields, types, domains and threads are
// opaque pointers; GC handles are 32-bit and never 0.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Managed::System { class Object; class String; class ArrayBase; }

namespace zorbel {

using Object = Managed::System::Object;
using String = Managed::System::String;
using ArrayObject = Managed::System::ArrayBase;
struct Image;
struct Class;
struct Method;
struct Field;
struct Type;
struct Domain;
struct Thread;
struct Assembly;

// ---- life ------------------------------------------------------------------------------------------------------
void SetCommandLine(int argc, const char* const* argv);
void SetConfigDir(const char* dir);
void SetDataDir(const char* dir);
void SetDebuggerOptions(const char* options);   // no effect: there is no debugger
void SetAppConfigName(const char* name);
// Starts the runtime: registers the images, freezes the metadata, attaches the calling (main) thread.
Domain* Init(const char* rootDomainName);
void Shutdown();
// A later registration of a name replaces the earlier one; registrations after Init are refused.
void AddInternalCall(const char* fullName, const void* function);
int GetCommandLineCount();
const char* const* GetCommandLine();
const char* GetConfigDir();
const char* GetDataDir();
const char* GetAppConfigName();
const char* RuntimeVersion();   // "v4.0.30319"
const char* LocaleName();       // from LC_ALL, LC_MESSAGES or LANG; "" when unset
// The host's TLS function table, kept for a managed TLS provider; null until the host registers one. Any thread.
void RegisterTlsInterface(const void* table);
const void* RegisteredTlsInterface();

// ---- domains and images ----------------------------------------------------------------------------------------
Domain* CurrentDomain();
const char* DomainName(const Domain* d);
Assembly* OpenAssembly(Domain* d, const char* fileName);   // full name or its last path component; null when absent
const Image* AssemblyImage(const Assembly* a);
const Image* CorlibImage();
const Image* ClassImage(const Class* c);
const char* ImageName(const Image* image);                 // the assembly's file name

// ---- classes ---------------------------------------------------------------------------------------------------
// A cursor starts at null and is advanced by each call; the result is null at the end. Order = registration order.
using Iter = void*;
const Class* ClassFromName(const Image* image, const char* ns, const char* name);
const Method* NextMethod(const Class* c, Iter* iter);
const Field* NextField(const Class* c, Iter* iter);
const Class* NextNested(const Class* c, Iter* iter);
const Field* FieldFromName(const Class* c, const char* name);
const char* ClassName(const Class* c);
const char* ClassNamespace(const Class* c);
const Class* ClassParent(const Class* c);
const Class* ClassDeclaring(const Class* c);
const Type* ClassType(const Class* c);
int32_t ClassInstanceSize(const Class* c);   // header included; for value types the value size + 16
uint32_t ClassFlags(const Class* c);         // ECMA type attributes
bool ClassIsValueType(const Class* c);
bool ClassIsEnum(const Class* c);
bool ClassIsBlittable(const Class* c);
bool ClassIsAbstract(const Class* c);
bool ClassIsInterface(const Class* c);       // interfaces; there are no generic parameters at run time
bool ClassIsGenericDefinition(const Class* c);
bool ClassIsInflated(const Class* c);
const Class* ArrayClassOf(const Class* element, uint32_t rank);
const Class* ArrayElementClass(const Class* arrayClass);   // null for classes that are not arrays
bool IsSubclassOf(const Class* c, const Class* base, bool withInterfaces);
bool ClassHasAttribute(const Class* c, const Class* attribute);
// The class's own attributes (not its bases'), in declaration order; a new instance of each on request.
size_t ClassAttributeCount(const Class* c);
const Class* ClassAttributeClass(const Class* c, size_t index);   // null past the end
Object* NewClassAttribute(const Class* c, size_t index);          // null past the end or without a factory

// ---- types -----------------------------------------------------------------------------------------------------
const Class* TypeClass(const Type* t);
const Class* ClassFromTypeObject(Object* systemType);   // null for null
Object* TypeObjectOf(const Class* c);                   // one System.Type per class
const Type* EnumBaseType(const Class* enumClass);
int32_t ElementType(const Type* t);
bool IsByRef(const Type* t);
char* TypeName(const Type* t);                          // release with Free

// ---- methods ---------------------------------------------------------------------------------------------------
const char* MethodName(const Method* m);
int32_t MethodParamCount(const Method* m);
const Type* MethodParamType(const Method* m, int32_t i);
const Type* MethodReturnType(const Method* m);
// How parameter i is passed; Value also for a missing method or an index past the end.
enum class ParamKind { Value, Ref, Out };
ParamKind MethodParamKind(const Method* m, int32_t i);
uint32_t MethodFlags(const Method* m);
const Class* MethodClass(const Method* m);
// Whether the method carries an attribute of that class or of a class derived from it.
bool MethodHasAttribute(const Method* m, const Class* attribute);
// The method's attributes in registration order: the class of one, and a new instance of it (null past the end or
// without a factory).
size_t MethodAttributeCount(const Method* m);
const Class* MethodAttributeClass(const Method* m, size_t index);
Object* NewMethodAttribute(const Method* m, size_t index);
bool MethodIsGeneric(const Method* m);
bool MethodIsInflated(const Method* m);
const Method* VirtualMethodFor(Object* obj, const Method* m);
// Values are passed by address, references as they are; missing arguments (count below the parameter count) read
// as zero or null. A managed exception lands in *exc and the result is null; with exc null it is reported as
// unhandled. count -1 means all parameters.
Object* Invoke(const Method* m, void* self, void** args, Object** exc, int32_t count = -1);
// Invoke with no arguments (count 0), without the argument checks when the method takes none: per-frame calls.
Object* InvokeWithoutArguments(const Method* m, void* self, Object** exc);
// Receives a managed exception caught by CallWithoutArguments, with the caller's context value.
using ExceptionHandler = void (*)(Object* exception, int32_t context);
// InvokeWithoutArguments for a caller that drops the result: a managed exception goes to 'handler' (with
// 'context') instead of an out-slot, so the caller keeps no slot and checks nothing after the call.
void CallWithoutArguments(const Method* m, void* self, ExceptionHandler handler, int32_t context);
// InvokeWithoutArguments for an instance method answering an object reference, with a caught exception handed to
// 'handler' as above; then the result is null and 'raised' is set (else cleared).
Object* CallForObject(const Method* m, void* self, ExceptionHandler handler, int32_t context, bool& raised);
// Invoke of a static method without result taking an object reference and a pointer-sized value (passed by value
// here), with a caught exception handed to 'handler' as above. Answers whether one was raised.
bool CallWithObjectAndWord(const Method* m, Object* object, intptr_t word, ExceptionHandler handler, int32_t context);

// ---- fields ----------------------------------------------------------------------------------------------------
const char* FieldName(const Field* f);
const Type* FieldType(const Field* f);
const Class* FieldOwner(const Field* f);
int32_t FieldOffset(const Field* f);
uint32_t FieldFlags(const Field* f);
bool FieldHasAttribute(const Field* f, const Class* attribute);
// The field's own attributes in declaration order, and the string each was constructed with (null when none).
size_t FieldAttributeCount(const Field* f);
const Class* FieldAttributeClass(const Field* f, size_t index);   // null past the end
const char* FieldAttributeText(const Field* f, size_t index);     // null past the end or without a string
void* FieldStaticAddress(const Field* f);

// ---- objects ---------------------------------------------------------------------------------------------------
const Class* ObjectClass(const Object* o);
Object* ObjectNew(const Class* c);                       // no constructor; null on failure and for abstract classes
void RunDefaultCtor(Object* o, Object** exc);
void* Unbox(Object* o);                                  // the value at +16

// ---- strings ---------------------------------------------------------------------------------------------------
String* StringFromUtf8(const char* utf8);
String* StringFromUtf8(const char* utf8, size_t byteCount);
int32_t StringLength(const String* s);
const char16_t* StringChars(const String* s);

// ---- arrays ----------------------------------------------------------------------------------------------------
ArrayObject* ArrayNew(const Class* element, uintptr_t length);
uintptr_t ArrayLength(const ArrayObject* a);             // 0 for null
int32_t ArrayElementSize(const Class* arrayClass);

// ---- GC --------------------------------------------------------------------------------------------------------
void Collect();
uint32_t NewStrongHandle(Object* o);                     // also pinned: the heap never moves
uint32_t NewWeakHandle(Object* o);                       // short weak: no resurrection tracking
Object* HandleTarget(uint32_t handle);                   // null once a weak target was collected
void FreeHandle(uint32_t handle);
// Finalisers run only here, on the thread that calls it (the main thread, once per frame and at shutdown).
void RunPendingFinalizers();
// For shutdown: runs the finaliser of every object that still has one, reachable or not, so that each gives back
// the native record it owns even when a stale address kept it in sight of the conservative collector. Nothing
// may use those objects afterwards.
void FinalizeAll();

// The liveness walk used to unload unused assets: reports every managed object reachable from the given roots and
// the registered static reference fields whose class derives from the filter class. The world is stopped (the
// collector disabled) between begin and end; the callbacks bracket that for the host.
struct LivenessState;
using LivenessReport = void (*)(Object** objects, uint32_t count, void* user);
using WorldCallback = void (*)(void* user);
LivenessState* LivenessBegin(const Class* filter, uint32_t batchSize, LivenessReport report, void* user,
                             WorldCallback onStopWorld, WorldCallback onStartWorld);
void LivenessAddRoot(LivenessState* state, Object* root);
void LivenessAddStatics(LivenessState* state);
void LivenessEnd(LivenessState* state);
void LivenessRelease(LivenessState* state);

// ---- exceptions ------------------------------------------------------------------------------------------------
[[noreturn]] void Raise(Object* exception);
Object* NewException(const Image* image, const char* ns, const char* name, const char* message);
Object* NewArgumentNull(const char* paramName);
// Logs "Unhandled Exception: " and the exception, raises AppDomain.UnhandledException, calls the host's
// handler, then ends the process with kUnhandledExceptionExitStatus (the host's handler may end it first).
[[noreturn]] void ReportUnhandled(Object* exception);
// A deliberate end, not a signal: a supervisor tells it from a crash.
inline constexpr int kUnhandledExceptionExitStatus = 3;

// ---- threads ---------------------------------------------------------------------------------------------------
Thread* CurrentThread();                                 // null when the calling thread is not attached
Thread* AttachThread(Domain* d);
// True on the thread that ran Init: the one that owns the engine objects behind managed references.
bool IsMainThread();

// ---- memory ----------------------------------------------------------------------------------------------------
void Free(void* p);

// ---- hooks the host connects ------------------------------------------------------------------------------------
enum class LogLevel { Log, Warning, Error };
using LogHandler = void (*)(LogLevel level, const char* message);
void SetLogHandler(LogHandler handler);   // default: standard error
// Called by ReportUnhandled before the process aborts (after AppDomain.UnhandledException handlers ran).
using UnhandledHandler = void (*)(Object* exception);
void SetUnhandledHandler(UnhandledHandler handler);
// The wall clock DateTime.Now and DateTime.UtcNow read: seconds since 1970-01-01 UTC. Default (and null): the
// system clock.
using WallClock = double (*)();
void SetWallClock(WallClock clock);

}  // namespace zorbel
