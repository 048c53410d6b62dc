/*
 * Carries playable handles, script-defined playables and tracked references between scripts and
 * the engine. Validity and type questions about a handle go to the engine, while equality and
 * hashing are worked out here from its address and version. For script assets the direction is
 * reversed: the engine calls the two Internal_ functions, which ask the asset and write the answer
 * into memory the engine supplies. The blocks at the end describe these types to the runtime, and
 * RegisterPlayableClasses adds them to the image.
 */
#include "Managed/Engine/CoreModule/Playables.h"

#include <cstring>
#include <functional>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

void RaisePlayableCast(const char* message) {
    auto* exception = static_cast<System::Exception*>(
        zorbel::NewException(&zorbel::CorlibImageDef(), "System", "InvalidCastException", message));
    // The code is above the largest int32_t, hence the unsigned literal and the cast; it is stored
    // as -2147467262.
    exception->_HResult = static_cast<int32_t>(0x80004002u);
    zorbel::Raise(exception);
}

namespace Playables {

namespace {

// Gives a view into a boxed handle, or null when the object is null or of another type. Nothing is
// copied, so the pointer is good only while the caller keeps the box alive.
template<class H>
const H* Unboxed(const Ref<System::Object>& other) {
    if (!other || !zorbel::Is<H>(other.Get())) return nullptr;
    // The value starts 16 bytes in, after the object header, the same size that Clone skips. The
    // type test above has to come first, since the cast itself checks nothing.
    return reinterpret_cast<const H*>(reinterpret_cast<const uint8_t*>(other.Get()) + 16);
}

// Mixes the same two fields that CompareVersion tests, so equal handles hash alike. The result
// keeps the low 32 bits: where std::hash returns integers unchanged, address 0x100000010 with
// version 3 gives 0x13. It can differ between standard libraries, so it should not be stored.
int32_t HandleHash(intptr_t handle, uint32_t version) {
    return static_cast<int32_t>(std::hash<intptr_t>{}(handle) ^ std::hash<uint32_t>{}(version));
}

}  // namespace

bool PlayableHandle::IsValid() {
    return ZORBEL_ICALL(bool(In), "OrvanEngine.Playables.PlayableHandle::IsValid_Injected(OrvanEngine.Playables.PlayableHandle&)")(this);
}

// The answer may be null for a handle without a type, which IsPlayableOfType checks before it
// compares.
Ref<System::Type> PlayableHandle::GetPlayableType() {
    return Result<System::Type>(ZORBEL_ICALL(Obj(In),
        "OrvanEngine.Playables.PlayableHandle::GetPlayableType_Injected(OrvanEngine.Playables.PlayableHandle&)")(this));
}

// Null or a box of another type compares unequal instead of raising. Address and version both have
// to match: the same address with versions 2 and 3 is two different handles.
bool PlayableHandle::Equals(Ref<System::Object> other) const {
    const PlayableHandle* h = Unboxed<PlayableHandle>(other);
    return h != nullptr && CompareVersion(*this, *h);
}

int32_t PlayableHandle::GetHashCode() const { return HandleHash(m_Handle.value, m_Version); }

// An output handle is its own type, so it does not equal a PlayableHandle even if address and
// version agree.
bool PlayableOutputHandle::Equals(Ref<System::Object> other) const {
    const PlayableOutputHandle* h = Unboxed<PlayableOutputHandle>(other);
    return h != nullptr && CompareVersion(*this, *h);
}

int32_t PlayableOutputHandle::GetHashCode() const { return HandleHash(m_Handle.value, m_Version); }

Ref<System::Object> PlayableBehaviour::Clone() {
    // The object's own class supplies the allocator and the size, so a script's subclass is copied
    // whole. No constructor is called here; the fields come from the copy below.
    const zorbel::Class* klass = klass_;
    zorbel::Object* copy = klass->alloc != nullptr ? klass->alloc(klass) : nullptr;
    if (copy == nullptr) zorbel::RaiseOutOfMemory();
    // Past the header (the C++ vtable and the class), every field as it is.
    constexpr size_t kHeader = 16;
    // The new object keeps the header its allocator gave it. The instance size counts that header,
    // so a 40-byte object has 24 bytes copied.
    std::memcpy(reinterpret_cast<char*>(copy) + kHeader, reinterpret_cast<const char*>(this) + kHeader,
        klass->instanceSize - kHeader);
    return Ref<System::Object>::FromObject(copy);
}

// Callers share this one array, get_outputs among them; with length 0 it has no element anyone
// could change.
Ref<System::Array<Ref<PlayableBinding>>> PlayableBinding::get_None() {
    if (zorbel::IsNull(None)) None = System::Array<Ref<PlayableBinding>>::New(0);
    return None;
}

// The engine passes in ptr the address of room for one Playable, 16 bytes. Something is written
// there in either case: the asset's playable, or the null one when the asset tests false.
void PlayableAsset::Internal_CreatePlayable(Ref<PlayableAsset> asset, PlayableGraph graph, Ref<GameObject> owner,
    System::IntPtr ptr) {
    const Playable result = asset ? asset->CreatePlayable(graph, owner) : Playable::get_Null();
    std::memcpy(reinterpret_cast<void*>(ptr.value), &result, sizeof result);
}

// Writes one double, 8 bytes, to the engine's address. An asset that does not override
// get_duration reports DefaultDuration, which starts as positive infinity.
void PlayableAsset::Internal_GetPlayableAssetDuration(Ref<PlayableAsset> asset, System::IntPtr ptrToDouble) {
    const double duration = asset.operator->()->get_duration();
    std::memcpy(reinterpret_cast<void*>(ptrToDouble.value), &duration, sizeof duration);
}

}  // namespace Playables

// Compares the native addresses, not the objects, so two separate references to address 0x5000 are
// equal. A null reference counts as address 0: it equals a reference holding 0 but not one holding
// 0x5000. The null cases are settled first because the last line reads both objects.
bool TrackedReference::op_Equality(Ref<TrackedReference> x, Ref<TrackedReference> y) {
    const bool xNull = zorbel::IsNull(x);
    const bool yNull = zorbel::IsNull(y);
    if (xNull && yNull) return true;
    if (xNull) return y->m_Ptr.value == 0;
    if (yNull) return x->m_Ptr.value == 0;
    return x->m_Ptr.value == y->m_Ptr.value;
}

// Goes through op_Equality, so a reference that holds address 0 equals null here too.
bool TrackedReference::Equals(Ref<System::Object> other) {
    return op_Equality(zorbel::As<TrackedReference>(other), Ref<TrackedReference>(this));
}

using namespace Playables;

// The access flags are what the runtime is told; in C++ these struct members are all public.
ZORBEL_STRUCT_BEGIN(PlayableHandle, "OrvanEngine.Playables", "PlayableHandle", CoreModuleImage)
    ZORBEL_FIELD(m_Handle, zorbel::kAssembly)
    ZORBEL_FIELD(m_Version, zorbel::kAssembly)
ZORBEL_CLASS_END()
ZORBEL_STRUCT_BEGIN(PlayableOutputHandle, "OrvanEngine.Playables", "PlayableOutputHandle", CoreModuleImage)
    ZORBEL_FIELD(m_Handle, zorbel::kAssembly)
    ZORBEL_FIELD(m_Version, zorbel::kAssembly)
ZORBEL_CLASS_END()
ZORBEL_STRUCT_BEGIN(FrameData, "OrvanEngine.Playables", "FrameData", CoreModuleImage)
    ZORBEL_FIELD(m_FrameId, zorbel::kAssembly)
    ZORBEL_FIELD(m_DeltaTime, zorbel::kAssembly)
    ZORBEL_FIELD(m_Weight, zorbel::kAssembly)
    ZORBEL_FIELD(m_EffectiveWeight, zorbel::kAssembly)
    ZORBEL_FIELD(m_EffectiveParentDelay, zorbel::kAssembly)
    ZORBEL_FIELD(m_EffectiveParentSpeed, zorbel::kAssembly)
    ZORBEL_FIELD(m_EffectiveSpeed, zorbel::kAssembly)
    ZORBEL_FIELD(m_Flags, zorbel::kAssembly)
    ZORBEL_FIELD(m_Output, zorbel::kAssembly)
    ZORBEL_METHOD(get_frameId, zorbel::kPublic)
    ZORBEL_METHOD(get_deltaTime, zorbel::kPublic)
    ZORBEL_METHOD(get_weight, zorbel::kPublic)
    ZORBEL_METHOD(get_effectiveWeight, zorbel::kPublic)
    ZORBEL_METHOD(get_effectiveSpeed, zorbel::kPublic)
    ZORBEL_METHOD(get_evaluate, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_STRUCT_BEGIN(Playable, "OrvanEngine.Playables", "Playable", CoreModuleImage)
    ZORBEL_FIELD(m_Handle, zorbel::kPrivate)
ZORBEL_CLASS_END()
ZORBEL_STRUCT_BEGIN(PlayableOutput, "OrvanEngine.Playables", "PlayableOutput", CoreModuleImage)
    ZORBEL_FIELD(m_Handle, zorbel::kPrivate)
ZORBEL_CLASS_END()
ZORBEL_STRUCT_BEGIN(PlayableGraph, "OrvanEngine.Playables", "PlayableGraph", CoreModuleImage)
    ZORBEL_FIELD(m_Handle, zorbel::kAssembly)
    ZORBEL_FIELD(m_Version, zorbel::kAssembly)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(PlayableBinding, "OrvanEngine.Playables", "PlayableBinding", CoreModuleImage)
    ZORBEL_FIELD(m_SourceBindingType, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(DefaultDuration, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(None, zorbel::kPublic)
    ZORBEL_NESTED(CreateOutputMethod)
ZORBEL_CLASS_END()
ZORBEL_NESTED_CLASS_BEGIN(PlayableBinding::CreateOutputMethod, PlayableBinding, "CreateOutputMethod", CoreModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(PlayableBehaviour, "OrvanEngine.Playables", "PlayableBehaviour", CoreModuleImage)
    ZORBEL_METHOD(ctor, zorbel::kPublic)
    ZORBEL_METHOD(Clone, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(PlayableAsset, "OrvanEngine.Playables", "PlayableAsset", CoreModuleImage)
    ZORBEL_METHOD(CreatePlayable, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(get_duration, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_outputs, zorbel::kPublic)
    ZORBEL_METHOD(Internal_CreatePlayable, zorbel::kAssembly)
    ZORBEL_METHOD(Internal_GetPlayableAssetDuration, zorbel::kAssembly)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(TrackedReference, "OrvanEngine", "TrackedReference", CoreModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
ZORBEL_CLASS_END()

void RegisterPlayableClasses(zorbel::ImageBuilder& b) {
    b.Add<PlayableHandle>();
    b.Add<PlayableOutputHandle>();
    b.Add<FrameData>();
    b.Add<Playable>();
    b.Add<PlayableOutput>();
    b.Add<PlayableGraph>();
    // Its nested delegate CreateOutputMethod has no Add call of its own; the binding's block lists
    // it as nested.
    b.Add<PlayableBinding>();
    b.Add<PlayableBehaviour>();
    b.Add<PlayableAsset>();
    b.Add<TrackedReference>();
}

}  // namespace Managed::OrvanEngine
