// Handles to nodes and outputs of the engine's playable graphs, with their identity, equality and type rules; the
// bases of script-defined playables with the two entry points the engine calls on an asset; and the tracked
// reference, which stands for a native object by its address.
#pragma once
#include <cstdint>
#include <limits>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/StrictCast.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::OrvanEngine {

// Raises InvalidCastException with the runtime's result code for a failed cast.
[[noreturn]] void RaisePlayableCast(const char* message);

namespace Playables {

struct PlayableHandle {
    ZORBEL_STRUCT(PlayableHandle)
    System::IntPtr m_Handle;
    uint32_t m_Version;

    static PlayableHandle get_Null() { return PlayableHandle{}; }
    bool IsValid();
    Ref<System::Type> GetPlayableType();
    // The handle's type object is T's (by reference); a handle of no type is of none.
    template<class T>
    bool IsPlayableOfType() {
        Ref<System::Type> type = GetPlayableType();
        return type && type.Get() == TypeOfClass(T::StaticClass()).Get();
    }
    bool Equals(Ref<System::Object> other) const;
    int32_t GetHashCode() const;
    static bool CompareVersion(PlayableHandle a, PlayableHandle b) {
        return a.m_Handle.value == b.m_Handle.value && a.m_Version == b.m_Version;
    }
    static bool op_Equality(PlayableHandle a, PlayableHandle b) { return CompareVersion(a, b); }
};
static_assert(sizeof(PlayableHandle) == 16);

struct PlayableOutputHandle {
    ZORBEL_STRUCT(PlayableOutputHandle)
    System::IntPtr m_Handle;
    uint32_t m_Version;

    static PlayableOutputHandle get_Null() { return PlayableOutputHandle{}; }
    bool Equals(Ref<System::Object> other) const;
    int32_t GetHashCode() const;
    static bool CompareVersion(PlayableOutputHandle a, PlayableOutputHandle b) {
        return a.m_Handle.value == b.m_Handle.value && a.m_Version == b.m_Version;
    }
    static bool op_Equality(PlayableOutputHandle a, PlayableOutputHandle b) { return CompareVersion(a, b); }
};

// What the engine tells a behaviour about one evaluation step, field for field as the engine fills it.
struct FrameData {
    ZORBEL_STRUCT(FrameData)
    uint64_t m_FrameId;
    double m_DeltaTime;
    float m_Weight;
    float m_EffectiveWeight;
    double m_EffectiveParentDelay;
    float m_EffectiveParentSpeed;
    float m_EffectiveSpeed;
    int32_t m_Flags;
    PlayableOutputHandle m_Output;

    uint64_t get_frameId() const { return m_FrameId; }
    float get_deltaTime() const { return static_cast<float>(m_DeltaTime); }
    float get_weight() const { return m_Weight; }
    float get_effectiveWeight() const { return m_EffectiveWeight; }
    float get_effectiveSpeed() const { return m_EffectiveSpeed; }
    bool get_evaluate() const { return (m_Flags & 0x1) != 0; }
};
static_assert(sizeof(FrameData) == 64);

struct Playable {
    ZORBEL_STRUCT(Playable)
    PlayableHandle m_Handle;
    static Playable get_Null() { return Playable{PlayableHandle::get_Null()}; }
    PlayableHandle GetHandle() const { return m_Handle; }
    bool Equals(Playable other) const { return PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
};

struct PlayableOutput {
    ZORBEL_STRUCT(PlayableOutput)
    PlayableOutputHandle m_Handle;
    static PlayableOutput get_Null() { return PlayableOutput{PlayableOutputHandle::get_Null()}; }
    PlayableOutputHandle GetHandle() const { return m_Handle; }
    bool Equals(PlayableOutput other) const { return PlayableOutputHandle::CompareVersion(m_Handle, other.m_Handle); }
};

// A graph is named by its own handle; scripts only pass it through.
struct PlayableGraph {
    ZORBEL_STRUCT(PlayableGraph)
    System::IntPtr m_Handle;
    uint32_t m_Version;
};

class PlayableBinding final : public System::Object {
    ZORBEL_CLASS(PlayableBinding, System::Object)
    // Makes the graph output, of the given name, that a binding stands for.
    class CreateOutputMethod final
        : public System::TypedDelegate<CreateOutputMethod, PlayableOutput, PlayableGraph, Ref<System::String>> {
        ZORBEL_CLASS(CreateOutputMethod, System::MulticastDelegate)
    };
    Ref<System::Type> m_SourceBindingType;
    static inline double DefaultDuration = std::numeric_limits<double>::infinity();
    static inline Ref<System::Array<Ref<PlayableBinding>>> None;
    // An empty array, made on first use.
    static Ref<System::Array<Ref<PlayableBinding>>> get_None();
};

// The base of script-defined playable behaviours.
class PlayableBehaviour : public System::Object {
    ZORBEL_CLASS(PlayableBehaviour, System::Object)
    void ctor() { System::Object::ctor(); }
    // A member-wise copy: an object of the same class whose fields hold the same values (references are shared).
    Ref<System::Object> Clone();
};

class PlayableAsset : public ScriptableObject {
    ZORBEL_CLASS(PlayableAsset, ScriptableObject)
    virtual Playable CreatePlayable(PlayableGraph graph, Ref<GameObject> owner) = 0;
    virtual double get_duration() { return PlayableBinding::DefaultDuration; }
    Ref<System::Array<Ref<PlayableBinding>>> get_outputs() { return PlayableBinding::get_None(); }

    // A destroyed asset creates the null playable without being asked.
    static void Internal_CreatePlayable(Ref<PlayableAsset> asset, PlayableGraph graph, Ref<GameObject> owner,
        System::IntPtr ptr);
    static void Internal_GetPlayableAssetDuration(Ref<PlayableAsset> asset, System::IntPtr ptrToDouble);
};

}  // namespace Playables

class TrackedReference : public System::Object {
    ZORBEL_CLASS(TrackedReference, System::Object)
    System::IntPtr m_Ptr;

    // Null equals a reference that stands for nothing.
    static bool op_Equality(Ref<TrackedReference> x, Ref<TrackedReference> y);
    bool Equals(Ref<System::Object> other) override;
    int32_t GetHashCode() override { return static_cast<int32_t>(static_cast<uint32_t>(m_Ptr.value)); }
};
static_assert(offsetof(TrackedReference, m_Ptr) == 16);

}  // namespace Managed::OrvanEngine
