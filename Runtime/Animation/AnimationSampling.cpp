// The legacy Animation's sampling: the bound curves and per-state curve tables, the cache of active states,
// the layer weight distribution, blending by kind, additive states on top, and the change notification.
#include <algorithm>
#include <array>
#include <cmath>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"

namespace
{
// A weight must be strictly above this to count. The test is applied to a state's own weight and
// again to its share after the layers are distributed, so a state can qualify and still add
// nothing.
constexpr float kSampleWeightThreshold = 0.0001f;
constexpr float kLegacyDegreesToRadians = 0.017453292f;
constexpr float kMinRotationLength = 0.00001f;
// Scratch arrays up to this many bytes live on the stack.
constexpr size_t kLegacySampleStackBytes = 1999;

// A float array on the stack when it fits, else in temporary memory.
class SampleScratch
{
public:
    // Neither path initialises the elements, so a caller must write a slot before reading it.
    explicit SampleScratch(size_t count)
    {
        // With 4-byte floats and 1-byte bools an element takes 5 bytes: 399 elements need 1995 and
        // stay inline, 400 need 2000 and go to the heap. kInline divides by the same sum, so the
        // two limits agree.
        if (count * (sizeof(float) + sizeof(bool)) <= kLegacySampleStackBytes)
        {
            m_Weights = m_InlineWeights.data();
            m_Flags = m_InlineFlags.data();
        }
        else
        {
            m_HeapWeights.resize_uninitialized(count);
            m_HeapFlags.resize_uninitialized(count);
            m_Weights = m_HeapWeights.data();
            m_Flags = m_HeapFlags.data();
        }
    }
    float* Weights() { return m_Weights; }
    bool* Flags() { return m_Flags; }

private:
    static constexpr size_t kInline = kLegacySampleStackBytes / (sizeof(float) + sizeof(bool));
    std::array<float, kInline> m_InlineWeights;
    std::array<bool, kInline> m_InlineFlags;
    dynamic_array<float> m_HeapWeights{kMemTempAlloc};
    dynamic_array<bool> m_HeapFlags{kMemTempAlloc};
    // On the inline path these point into the object itself, so a SampleScratch must not be copied
    // or moved: the copy would point at the source's arrays.
    float* m_Weights = nullptr;
    bool* m_Flags = nullptr;
};

// Additive states are turned away here and handled by SampleAdditive, so no state contributes
// through both paths.
bool QualifiesForBlend(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kSampleWeightThreshold &&
           state.GetBlendMode() == AnimationState::kBlendModeBlend;
}

bool IsValidClipCurve(int keyCount, float firstTime, float lastTime)
{
    // Only the two end times are tested for NaN and infinity; the keys between them are not looked
    // at.
    return keyCount > 0 && std::isfinite(firstTime) && std::isfinite(lastTime);
}

template<class TCurve>
bool IsValidCurve(const TCurve& curve)
{
    if (!curve.IsValid())
        return false;
    return IsValidClipCurve(curve.GetKeyCount(), curve.GetKey(0).time, curve.GetKey(curve.GetKeyCount() - 1).time);
}

Quaternionf EulerDegreesToQuaternion(const Vector3f& degrees)
{
    return EulerToQuaternion(Vector3f(degrees.x * kLegacyDegreesToRadians, degrees.y * kLegacyDegreesToRadians, degrees.z * kLegacyDegreesToRadians),
        static_cast<RotationOrder>(kDefaultCurveRotationOrder));
}

// The untyped pointer is cast by kind alone, so kind must be the one the curve was stored under.
// RebuildBindings keeps that rule by refusing a transform curve whose kind differs from its
// record's.
Quaternionf RotationValue(int32_t kind, const void* curve, float time)
{
    if (kind == kLegacyBindRotation)
        return static_cast<const AnimationCurveQuaternion*>(curve)->Evaluate(time);
    return EulerDegreesToQuaternion(static_cast<const AnimationCurveVector3*>(curve)->Evaluate(time));
}

// The curve's first key is the pose an additive state is measured against, whatever time that key
// has.
Quaternionf RotationReference(int32_t kind, const void* curve)
{
    if (kind == kLegacyBindRotation)
        return static_cast<const AnimationCurveQuaternion*>(curve)->GetKey(0).value;
    return EulerDegreesToQuaternion(static_cast<const AnimationCurveVector3*>(curve)->GetKey(0).value);
}

// A weighted sum of rotations is not of unit length and can come out near zero. Dividing by such a
// length would blow the components up, so it becomes the identity instead.
Quaternionf NormalisedOrIdentity(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < kMinRotationLength)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

bool IsDirectStoreKind(const ResolvedBinding& bound)
{
    return bound.customBinding == nullptr &&
           (bound.kind == kBindFloat || bound.kind == kBindBool || bound.kind == kBindInt || bound.kind == kBindEnum);
}

// One blend of a bound curve: the participating states' values by kind, written once. Targets of direct
// stores are told once per run of curves with that target.
class CurveBlender
{
public:
    CurveBlender(uint64_t changeMask) : m_ChangeMask(changeMask) {}
    // TellTarget speaks to a target only when the next one arrives, so the last target of a pass
    // is still waiting here. Without this call it would never be told.
    ~CurveBlender() { TellTarget(nullptr); }

    // The caller supplies forEach, which calls the given visitor with each participating state and
    // its final weight. This lets the cached and the uncached sampling share one blend. Every
    // visited state must have a non-null curve at index.
    template<class TForEach>
    void Blend(const LegacyBoundCurve& bound, size_t index, TForEach&& forEach)
    {
        // A custom binding keeps its raw kind, whose number may equal one of the legacy kinds.
        // That is why each kind test below also asks for a null customBinding.
        const int32_t kind = bound.binding.customBinding != nullptr ? bound.binding.kind : LegacyKindOf(bound.binding.kind);
        if (kind == kUnbound || (bound.binding.customBinding == nullptr && (kind == kLegacyBindMaterialPPtr || kind == kLegacyBindSpritePPtr)))
            return;
        // Stays false when every share was too small to visit. The target then keeps its present
        // value instead of being overwritten with zero.
        bool any = false;
        if (bound.binding.customBinding == nullptr && (kind == kLegacyBindPosition || kind == kLegacyBindScale))
        {
            Vector3f sum(0.0f, 0.0f, 0.0f);
            forEach([&](const AnimationState& state, float weight) {
                const Vector3f v = static_cast<const AnimationCurveVector3*>(state.GetCurves()[index])->Evaluate(state.GetWrappedTime());
                sum = Vector3f(sum.x + v.x * weight, sum.y + v.y * weight, sum.z + v.z * weight);
                any = true;
            });
            if (!any)
                return;
            Transform& transform = *static_cast<Transform*>(bound.binding.targetObject);
            if (kind == kLegacyBindPosition)
                transform.SetLocalPositionWithKinds(sum, m_ChangeMask);
            else
                transform.SetLocalScaleWithKinds(sum, m_ChangeMask);
            return;
        }
        if (bound.binding.customBinding == nullptr && (kind == kLegacyBindRotation || kind == kLegacyBindEuler))
        {
            // The sum starts at zero, so the first dot product is 0 and the first rotation keeps
            // its sign; it sets the hemisphere for the rest. With q at (0, 0, 0, 0.5), a rotation
            // (0, 0, 0, -1) of weight 0.5 gives a negative dot, is added with -0.5, and the sum
            // becomes (0, 0, 0, 1) rather than zero.
            Quaternionf q(0.0f, 0.0f, 0.0f, 0.0f);
            forEach([&](const AnimationState& state, float weight) {
                const Quaternionf r = RotationValue(kind, state.GetCurves()[index], state.GetWrappedTime());
                // The same rotation in the other hemisphere must not cancel out.
                const float w = (q.x * r.x + q.y * r.y + q.z * r.z + q.w * r.w) < 0.0f ? -weight : weight;
                q = Quaternionf(q.x + w * r.x, q.y + w * r.y, q.z + w * r.z, q.w + w * r.w);
                any = true;
            });
            if (any)
                static_cast<Transform*>(bound.binding.targetObject)->SetLocalRotationWithKinds(NormalisedOrIdentity(q), m_ChangeMask);
            return;
        }
        float value = 0.0f;
        if (bound.binding.customBinding == nullptr && kind == kBindEnum)
        {
            // Enum values cannot be averaged: halfway between 1 and 3 would be 2, an unrelated
            // choice. The state with the largest weight decides alone, and since the test is
            // strict, the first one visited wins a tie.
            float best = kSampleWeightThreshold;
            forEach([&](const AnimationState& state, float weight) {
                if (weight > best)
                {
                    best = weight;
                    value = static_cast<const AnimationCurve*>(state.GetCurves()[index])->Evaluate(state.GetWrappedTime());
                    any = true;
                }
            });
        }
        else
        {
            forEach([&](const AnimationState& state, float weight) {
                value += weight * static_cast<const AnimationCurve*>(state.GetCurves()[index])->Evaluate(state.GetWrappedTime());
                any = true;
            });
        }
        if (!any)
            return;
        SetLegacyBoundValue(bound, value);
        // The call comes after the store, and it tells the previous target, not this one. This
        // target is told once a direct store goes to another object or the blender is destroyed,
        // when its run of values is complete.
        if (IsDirectStoreKind(bound.binding))
            TellTarget(bound.binding.targetObject);
    }

private:
    void TellTarget(Object* target)
    {
        if (target == m_LastTarget)
            return;
        if (m_LastTarget != nullptr)
            m_LastTarget->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(16));
        m_LastTarget = target;
    }

    uint64_t m_ChangeMask;
    Object* m_LastTarget = nullptr;
};
}

// Sorts higher layers first, then names in descending byte order, a longer name before its own
// prefix: "runB" comes before "run". Equal states compare false both ways, as std::stable_sort
// requires, and so keep their relative order.
bool LegacyStateOrder(const AnimationState* a, const AnimationState* b)
{
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    const core::string& x = a->GetName();
    const core::string& y = b->GetName();
    const size_t common = std::min(x.size(), y.size());
    for (size_t i = 0; i < common; ++i)
    {
        // Plain char may be signed, which would put bytes above 127 below the ASCII ones on some
        // platforms.
        const auto cx = static_cast<unsigned char>(x[i]);
        const auto cy = static_cast<unsigned char>(y[i]);
        if (cx != cy)
            return cx > cy;
    }
    return x.size() > y.size();
}

// Turns the states' own weights into shares that add up to 1, or are all 0 when the total is too
// small. States must already be sorted by descending layer, since the groups are formed in one
// walk over neighbours. All arrays hold count elements.
void ComputeLayerWeights(AnimationState* const* states, size_t count, const bool* participates, float* weights)
{
    if (count == 0)
        return;
    // Group sums: one group per run of a layer, highest layer first. Each weight is first stored as its group's
    // number, then replaced by the scaled weight.
    SampleScratch groups(count);
    float* groupSum = groups.Weights();
    size_t groupCount = 0;
    int32_t group = 0;
    int32_t previousLayer = states[0]->GetLayer();
    dynamic_array<int32_t> groupOfStateHeap(kMemTempAlloc);
    std::array<int32_t, kLegacySampleStackBytes / sizeof(int32_t)> groupOfStateInline;
    int32_t* groupOfState = groupOfStateInline.data();
    if (count > groupOfStateInline.size())
    {
        groupOfStateHeap.resize_uninitialized(count);
        groupOfState = groupOfStateHeap.data();
    }
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t layer = states[i]->GetLayer();
        if (participates[i])
        {
            if (layer != previousLayer)
                ++group;
            if (static_cast<size_t>(group) >= groupCount)
            {
                // The scratch memory is uninitialised, so a sum is cleared when its group is first
                // reached.
                for (size_t g = groupCount; g <= static_cast<size_t>(group); ++g)
                    groupSum[g] = 0.0f;
                groupCount = static_cast<size_t>(group) + 1;
            }
            groupSum[group] += states[i]->GetWeight();
        }
        // A state that does not participate gets a number too, but it is never used: the weight
        // loop below stores 0 for that state without reading its group.
        groupOfState[i] = group;
        previousLayer = layer;
    }
    float remaining = 1.0f;
    for (size_t g = 0; g < groupCount; ++g)
    {
        const float sum = groupSum[g];
        // A group summing to less than 1 leaves its weights as they are, relative to what is left;
        // a larger sum is scaled down to fill it. With sums 0.25 and then 1.0, the first factor is
        // 1 and leaves 0.75, so the second group gets 0.75. With a first sum of 2, the factor is
        // 0.5 and nothing is left below.
        groupSum[g] = remaining / std::max(sum, 1.0f);
        remaining = remaining - remaining * sum;
        // A sum above 1 makes the remainder negative. The negated test also catches NaN, which a
        // plain comparison with 0 would let through.
        if (!(remaining > 0.0f))
            remaining = 0.0f;
    }
    float total = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        weights[i] = participates[i] ? states[i]->GetWeight() * groupSum[groupOfState[i]] : 0.0f;
        total += weights[i];
    }
    // Brings the shares to a total of 1, so a lone state of weight 0.3 drives its curves fully
    // instead of pulling them towards zero. A negligible total gives all zeros and avoids the
    // division.
    const float scale = total > kSampleWeightThreshold ? 1.0f / total : 0.0f;
    for (size_t i = 0; i < count; ++i)
        weights[i] *= scale;
}

void Animation::ApplyPendingStateOrder()
{
    // This collects rebind requests as well as resort requests, so it must run before Sample tests
    // kPendingRebind.
    for (AnimationState* state : m_States)
        m_PendingFlags |= static_cast<uint32_t>(state->TakePendingChanges());
    if ((m_PendingFlags & kPendingResort) == 0)
        return;
    std::stable_sort(m_States.begin(), m_States.end(), &LegacyStateOrder);
    m_PendingFlags &= ~static_cast<uint32_t>(kPendingResort);
    // The cached states and the bits of every stateMask follow the old order. A count of 0 makes
    // the next cache rebuild compute the masks again as soon as a state qualifies.
    m_ActiveStateCount = 0;
}

uint64_t Animation::TransformChangeMask() const
{
    if (!m_AnimatePhysics)
        return 0;
    const TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    return dispatch != nullptr ? dispatch->GetSystemsForKinds(1u << kTransformChangeAnimation) : 0;
}

// The order matters. Vanished targets are dropped first, which may request a rebind; state changes
// are then gathered, which may do the same; only then is the rebind done. Blending writes the base
// values, additive sampling reads them back and adds to them, and the notification goes out when
// all writes are done.
void Animation::Sample()
{
    ValidateBoundTargets();
    ApplyPendingStateOrder();
    if ((m_PendingFlags & kPendingRebind) != 0)
        RebuildBindings();
    if (m_BoundCurves.empty())
        return;
    // False means that the states did not fit the cache, not that there is nothing to sample.
    if (!RebuildActiveStateCache())
        SampleAllStates();
    else if (m_ActiveStateCount > 0)
        SampleCached();
    SampleAdditive();
    NotifyAffectedTransforms();
}

// Bound targets report their destruction through their object events, so a sample finds a vanished target
// without looking every bound curve's target up.
void Animation::ValidateBoundTargets()
{
    if (!m_BoundTargetGone)
        return;
    // The surviving targets still carry a callback to this object and are unregistered before the
    // list is dropped.
    ReleaseBoundTargets();
    m_BoundCurves.clear();
    m_AffectedTransforms.clear();
    m_ActiveStateCount = 0;
    m_PendingFlags |= kPendingRebind;
}

// Runs while the object is being destroyed, so it just sets a flag and forgets the pointer. The
// bound curves still hold the dead target until ValidateBoundTargets clears them at the start of
// the next sample.
void Animation::OnBoundTargetEvent(void* userData, Object* object, int kind)
{
    if (kind != kObjectEventDestroyed)
        return;
    Animation& self = *static_cast<Animation*>(userData);
    self.m_BoundTargetGone = true;
    // The object's event list goes with it: it is not to be touched again.
    for (Object*& target : self.m_BoundTargets)
        if (target == object)
            target = nullptr;
}

void Animation::WatchBoundTargets()
{
    ReleaseBoundTargets();
    for (const LegacyBoundCurve& bound : m_BoundCurves)
    {
        Object* target = bound.binding.targetObject;
        // Neighbouring curves often share a target, so comparing with the last entry saves most of
        // the linear search below.
        if (target == nullptr || (!m_BoundTargets.empty() && m_BoundTargets.back() == target))
            continue;
        // Each target is registered once, however many curves drive it, to match the single
        // removal in ReleaseBoundTargets.
        if (std::find(m_BoundTargets.begin(), m_BoundTargets.end(), target) != m_BoundTargets.end())
            continue;
        m_BoundTargets.push_back(target);
        // The registration holds a raw pointer to this Animation, so it has to be released before
        // the Animation goes away.
        AddObjectEventCallback(*target, &Animation::OnBoundTargetEvent, this);
    }
}

void Animation::ReleaseBoundTargets()
{
    for (Object* target : m_BoundTargets)
        if (target != nullptr)
            RemoveObjectEventCallback(*target, &Animation::OnBoundTargetEvent, this);
    m_BoundTargets.clear();
    m_BoundTargetGone = false;
}

// Works in two passes over all clips. The first gathers the distinct keys and binds them, which
// settles the index of each record in m_BoundCurves. The second looks every curve up again and
// puts it into its state's table at that index, so that entry b of each table belongs to
// m_BoundCurves[b].
void Animation::RebuildBindings()
{
    LegacyCurveKeySet keys(kMemHashMap, kLegacyCurveKeyBuckets);
    GameObject* go = GetGameObjectPtr();
    Transform* root = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    const TypeDescriptor* transformType = GetClassType(kClassRow_Transform);
    // The key hash is computed once per clip curve and kept in its record (0: not yet).
    auto cachedHash = [](uint32_t& cached, const char* path, const char* attribute) {
        // The hash covers path and attribute only, not the class or the script. A hash that really
        // is 0 is simply computed again each time.
        if (cached == 0)
            cached = LegacyCurveKeyHash(path, attribute);
        return cached;
    };
    auto transformKey = [&](auto& curve, const char* attribute) {
        LegacyCurveKey key;
        // The key borrows the clip's string, so the clips' curves must not change while the key
        // set is in use.
        key.path = curve.path.c_str();
        key.classType = transformType;
        key.attribute = attribute;
        key.hash = cachedHash(curve.keyHash, key.path, attribute);
        return key;
    };
    auto floatKey = [&](FloatCurve& curve) {
        LegacyCurveKey key;
        key.path = curve.path.c_str();
        key.classType = curve.classID;
        key.attribute = curve.attribute.c_str();
        key.script = curve.script != 0 ? InstanceIdToObject(curve.script) : nullptr;
        key.hash = cachedHash(curve.keyHash, key.path, key.attribute);
        return key;
    };
    // Every curve of a clip, in the binding order, with its key and the kinds it can drive.
    auto forEachCurve = [&](AnimationClip& clip, auto&& visit) {
        for (QuaternionCurve& c : clip.GetRotationCurves())
            visit(transformKey(c, "m_LocalRotation"), IsValidCurve(c.curve), static_cast<const void*>(&c.curve), kLegacyBindRotation);
        for (Vector3Curve& c : clip.GetEulerCurves())
            visit(transformKey(c, "m_LocalEuler"), IsValidCurve(c.curve), static_cast<const void*>(&c.curve), kLegacyBindEuler);
        for (Vector3Curve& c : clip.GetPositionCurves())
            visit(transformKey(c, "m_LocalPosition"), IsValidCurve(c.curve), static_cast<const void*>(&c.curve), kLegacyBindPosition);
        for (Vector3Curve& c : clip.GetScaleCurves())
            visit(transformKey(c, "m_LocalScale"), IsValidCurve(c.curve), static_cast<const void*>(&c.curve), kLegacyBindScale);
        for (FloatCurve& c : clip.GetFloatCurves())
            visit(floatKey(c), IsValidCurve(c.curve), static_cast<const void*>(&c.curve), 0);
    };
    if (root != nullptr)
    {
        for (AnimationState* state : m_States)
            if (AnimationClip* clip = state->GetClip())
                forEachCurve(*clip, [&](const LegacyCurveKey& key, bool, const void*, int32_t) { InsertLegacyCurveKey(keys, key); });
        BindLegacyCurves(keys, *root, m_BoundCurves, m_AffectedTransforms);
        CompactLegacyBoundCurves(keys, m_BoundCurves);
        WatchBoundTargets();
    }
    else
    {
        ReleaseBoundTargets();
        m_BoundCurves.clear();
        m_AffectedTransforms.clear();
    }
    for (AnimationState* state : m_States)
    {
        // Done for every state, even without a clip or a root, because the old tables are indexed
        // by the previous records. If the allocation fails the curve count stays 0, and the size
        // test below skips the state.
        state->ResetCurves(m_BoundCurves.size());
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr || root == nullptr || state->GetCurveCount() != m_BoundCurves.size())
            continue;
        forEachCurve(*clip, [&](const LegacyCurveKey& key, bool valid, const void* curve, int32_t curveKind) {
            if (!valid)
                return;
            const LegacyCurveKeySet::Bucket* found = keys.Find(key);
            if (found == nullptr || found->value < 0 || static_cast<size_t>(found->value) >= m_BoundCurves.size())
                return;
            const size_t index = static_cast<size_t>(found->value);
            const LegacyBoundCurve& bound = m_BoundCurves[index];
            // A custom binding gets -1, outside the transform range, so only float curves can
            // drive it.
            const int32_t kind = bound.binding.customBinding != nullptr ? -1 : LegacyKindOf(bound.binding.kind);
            // Relies on position, rotation, scale and Euler being consecutive values, with
            // position lowest and Euler highest.
            const bool transformKind = kind >= kLegacyBindPosition && kind <= kLegacyBindEuler;
            // A curve drives only records of its own value type: a float curve never reads as a vector.
            if (transformKind != (curveKind != 0) || (transformKind && kind != curveKind))
                return;
            // Mixing transforms are applied here, once per rebind, by leaving the entry null.
            // Sampling never asks again, which is why adding a mixing transform requests a rebind.
            if (transformKind && !state->ShouldMixTransform(*static_cast<Transform*>(bound.binding.targetObject)))
                return;
            state->SetCurve(index, curve);
        });
    }
    // The same states may stay active while the records under them are new. Without this reset the
    // cache would look unchanged and the new records would get no masks.
    m_ActiveStateCount = 0;
    m_PendingFlags &= ~static_cast<uint32_t>(kPendingRebind);
}

// Gathers the qualifying states in m_States order, so they stay sorted for ComputeLayerWeights.
// Returns false if the slots fill up before the end of the list, even when none of the remaining
// states would qualify.
bool Animation::RebuildActiveStateCache()
{
    int32_t count = 0;
    bool changed = false;
    size_t i = 0;
    for (; i < m_States.size() && count < kActiveStateCacheSize; ++i)
    {
        AnimationState* state = m_States[i];
        if (!QualifiesForBlend(*state))
            continue;
        if (m_ActiveStates[count] != state)
            changed = true;
        m_ActiveStates[count++] = state;
    }
    if (i < m_States.size())
        return false;
    if (!changed && count == m_ActiveStateCount)
        return true;
    m_ActiveStateCount = count;
    for (size_t b = 0; b < m_BoundCurves.size(); ++b)
    {
        uint32_t mask = 0;
        for (int32_t k = 0; k < count; ++k)
        {
            const AnimationState& state = *m_ActiveStates[k];
            if (b < state.GetCurveCount() && state.GetCurves()[b] != nullptr)
                mask |= 1u << k;
        }
        m_BoundCurves[b].stateMask = mask;
    }
    return true;
}

void Animation::SampleCached()
{
    float weights[kActiveStateCacheSize] = {};
    bool participates[kActiveStateCacheSize] = {};
    uint32_t weightsMask = 0;
    bool haveWeights = false;
    CurveBlender blender(TransformChangeMask());
    for (size_t b = 0; b < m_BoundCurves.size(); ++b)
    {
        const LegacyBoundCurve& bound = m_BoundCurves[b];
        const uint32_t mask = bound.stateMask;
        if (mask == 0)
            continue;
        // Shares depend only on which states have a curve for the record, so a run of records with
        // the same mask reuses one distribution.
        if (!haveWeights || mask != weightsMask)
        {
            for (int32_t k = 0; k < m_ActiveStateCount; ++k)
                participates[k] = (mask & (1u << k)) != 0;
            // Shares are worked out among the states that drive this record. With two states of
            // weight 0.5 on one layer, a record both drive gets 0.5 and 0.5, while one that only
            // the first drives gets 1 from it.
            ComputeLayerWeights(m_ActiveStates, static_cast<size_t>(m_ActiveStateCount), participates, weights);
            weightsMask = mask;
            haveWeights = true;
        }
        blender.Blend(bound, b, [&](auto&& visit) {
            for (int32_t k = 0; k < m_ActiveStateCount; ++k)
                if ((mask & (1u << k)) != 0 && weights[k] > kSampleWeightThreshold)
                    visit(*m_ActiveStates[k], weights[k]);
        });
    }
}

// Gives each record the same treatment as SampleCached without a limit on the number of states.
// The price is that every state is tested and the shares are computed anew for each record.
void Animation::SampleAllStates()
{
    const size_t count = m_States.size();
    SampleScratch scratch(count);
    float* weights = scratch.Weights();
    bool* participates = scratch.Flags();
    CurveBlender blender(TransformChangeMask());
    for (size_t b = 0; b < m_BoundCurves.size(); ++b)
    {
        bool any = false;
        for (size_t i = 0; i < count; ++i)
        {
            const AnimationState& state = *m_States[i];
            // The index is checked before the table is read, since a state's table can be shorter
            // than the list of records.
            participates[i] = QualifiesForBlend(state) && b < state.GetCurveCount() && state.GetCurves()[b] != nullptr;
            any = any || participates[i];
        }
        if (!any)
            continue;
        ComputeLayerWeights(m_States.data(), count, participates, weights);
        blender.Blend(m_BoundCurves[b], b, [&](auto&& visit) {
            for (size_t i = 0; i < count; ++i)
                if (participates[i] && weights[i] > kSampleWeightThreshold)
                    visit(*m_States[i], weights[i]);
        });
    }
}

void Animation::SampleAdditive()
{
    bool anyAdditive = false;
    // This early test spares the walk over all records, and the reading back of transforms, when
    // no state is additive.
    for (const AnimationState* state : m_States)
        if (state->GetBlendMode() == AnimationState::kBlendModeAdditive && state->GetClip() != nullptr && state->IsEnabled() &&
            state->GetWeight() > kSampleWeightThreshold)
            anyAdditive = true;
    if (!anyAdditive)
        return;
    const uint64_t changeMask = TransformChangeMask();
    for (size_t b = 0; b < m_BoundCurves.size(); ++b)
    {
        const LegacyBoundCurve& bound = m_BoundCurves[b];
        if (bound.binding.customBinding != nullptr)
            continue;
        const int32_t kind = LegacyKindOf(bound.binding.kind);
        // Additive states affect transforms only; their float curves are ignored.
        if (kind < kLegacyBindPosition || kind > kLegacyBindEuler)
            continue;
        Transform& transform = *static_cast<Transform*>(bound.binding.targetObject);
        bool any = false;
        if (kind == kLegacyBindPosition || kind == kLegacyBindScale)
        {
            // Starts from the value the transform holds now, which includes what blending has just
            // written.
            Vector3f v = kind == kLegacyBindPosition ? transform.GetLocalPosition() : transform.GetLocalScale();
            for (const AnimationState* state : m_States)
            {
                if (state->GetBlendMode() != AnimationState::kBlendModeAdditive || state->GetClip() == nullptr || !state->IsEnabled() ||
                    state->GetWeight() <= kSampleWeightThreshold || b >= state->GetCurveCount() || state->GetCurves()[b] == nullptr)
                    continue;
                const auto* curve = static_cast<const AnimationCurveVector3*>(state->GetCurves()[b]);
                // Additive weights are not shared out between layers: each state adds with its own
                // weight, capped at 1, and several together may add more than 1.
                const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
                const Vector3f value = curve->Evaluate(state->GetWrappedTime());
                const Vector3f reference = curve->GetKey(0).value;
                // Only the change since the first key is added. With a base of 2, a first key of
                // 1, a current value of 1.5 and weight 0.5, the result is 2.25. Scale is handled
                // the same way, by adding and not by multiplying.
                v = Vector3f(v.x + w * (value.x - reference.x), v.y + w * (value.y - reference.y), v.z + w * (value.z - reference.z));
                any = true;
            }
            if (!any)
                continue;
            if (kind == kLegacyBindPosition)
                transform.SetLocalPositionWithKinds(v, changeMask);
            else
                transform.SetLocalScaleWithKinds(v, changeMask);
            continue;
        }
        Quaternionf q = transform.GetLocalRotation();
        for (const AnimationState* state : m_States)
        {
            if (state->GetBlendMode() != AnimationState::kBlendModeAdditive || state->GetClip() == nullptr || !state->IsEnabled() ||
                state->GetWeight() <= kSampleWeightThreshold || b >= state->GetCurveCount() || state->GetCurves()[b] == nullptr)
                continue;
            const void* curve = state->GetCurves()[b];
            const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
            const Quaternionf c = RotationValue(kind, curve, state->GetWrappedTime());
            const Quaternionf ref = RotationReference(kind, curve);
            // The rotation that leads from the first key to the current value. It is identity
            // while the curve is at its first key's value, so the state then adds nothing.
            Quaternionf d = Conjugate(ref) * c;
            // A quaternion and its negative are the same rotation. A non-negative w picks the
            // shorter way round, which the scaling below needs to move towards the identity.
            if (d.w < 0.0f)
                d = Quaternionf(-d.x, -d.y, -d.z, -d.w);
            // Interpolates from the identity to d by w, then normalises. For half a turn about z,
            // d is (0, 0, 1, 0); with w at 0.5 this gives (0, 0, 0.5, 0.5), which normalises to a
            // quarter turn.
            const Quaternionf scaled = NormalisedOrIdentity(Quaternionf(w * d.x, w * d.y, w * d.z, 1.0f + w * (d.w - 1.0f)));
            // Multiplying on the right applies the change in the space of the rotation built so
            // far. Rotations do not commute, so the order of m_States affects the result.
            q = q * scaled;
            any = true;
        }
        if (any)
            transform.SetLocalRotationWithKinds(NormalisedOrIdentity(q), changeMask);
    }
}

// Goes by the list made at binding time, so a transform's hierarchy is queued even if no state
// wrote to it in this sample.
void Animation::NotifyAffectedTransforms()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr)
        return;
    // Only the last queued hierarchy is remembered, so the check for repeats works on neighbours
    // in the list.
    const TransformHierarchy* queued = nullptr;
    for (Transform* transform : m_AffectedTransforms)
    {
        TransformHierarchy* hierarchy = transform->GetHierarchyUnsynced();
        // Transforms of one hierarchy are offered once.
        if (hierarchy != nullptr && hierarchy != queued)
        {
            dispatch->QueueHierarchy(*hierarchy);
            queued = hierarchy;
        }
    }
}
