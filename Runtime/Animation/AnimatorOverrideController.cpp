/*
 * Plays another controller with some of its clips exchanged. The constant, strings and behaviours
 * are asked of the base each time, while the clip lists and merged bindings are computed here and
 * cached until Invalidate drops them. m_BaseLink enters this object among the base's users, so a
 * change to the base arrives as a message, clears the caches and is passed on to this object's own
 * users. Calls to the base go through ResolveBase, which refuses chains that loop.
 */
#include "Runtime/Animation/AnimatorOverrideController.h"

#include <algorithm>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"

ORVAN_IMPLEMENT_CLASS(AnimatorOverrideController, &AnimatorOverrideController::InitializeClass, nullptr, nullptr)

namespace animator_override_detail
{
// A chain of override controllers longer than this is taken as a loop.
constexpr int kMaxBaseChain = 64;

// Gives null for ID 0, for an object that is not there and for one of another type; the type test
// is what makes the cast valid.
RuntimeAnimatorController* ResolveControllerID(int32_t instanceID)
{
    Object* object = instanceID != 0 ? InstanceIdToObject(instanceID) : nullptr;
    if (object == nullptr || !object->IsDerivedFrom(GetClassType(kClassRow_RuntimeAnimatorController)))
        return nullptr;
    return static_cast<RuntimeAnimatorController*>(object);
}

// The base or one of the clips changed: caches go, the users rebuild.
void HandleBaseOrClipChanged(Object* receiver, int, MessageData&)
{
    auto& controller = static_cast<AnimatorOverrideController&>(*receiver);
    // Caches go before the users hear of it, because a user that asks for clips or bindings during
    // the message must not get the old ones.
    controller.Invalidate();
    SendMessageToControllerUsers(controller, kOnDidModifyAnimatorController);
}

// Lets a getter that returns a reference answer with an empty list when there is no base; one list
// is shared by all callers.
const dynamic_array<int32_t>& NoIDs()
{
    static const dynamic_array<int32_t> none(kMemDynamicArray);
    return none;
}
}

// Used for playing: the override counts only if its object can be found. For original 10 and
// override 20 the result is 20 while 20 resolves, otherwise 10.
int32_t EffectiveOverrideClip(const AnimationClipOverride& entry)
{
    return entry.m_OverrideClip != 0 && InstanceIdToObject(entry.m_OverrideClip) != nullptr ? entry.m_OverrideClip : entry.m_OriginalClip;
}

// The entry as it was set, without the fallback: it may be 0 or name an object that is gone.
int32_t OverrideClipID(const AnimationClipOverride& entry)
{
    return entry.m_OverrideClip;
}

void AnimatorOverrideController::InitializeClass()
{
    using animator_override_detail::HandleBaseOrClipChanged;
    const TypeDescriptor* type = GetClassTypeStatic();
    // Hearing the controllers' own message lets a change climb a chain of overrides, as each one
    // clears its caches and sends the message on.
    GetMessageHandlers().RegisterMessageHandler(type, kOnDidModifyAnimatorController, &HandleBaseOrClipChanged, nullptr);
    GetMessageHandlers().RegisterMessageHandler(type, kOnDidModifyMotion, &HandleBaseOrClipChanged, nullptr);
    GetMessageHandlers().RegisterMessageHandler(type, kOnDidDeleteMotion, &HandleBaseOrClipChanged, nullptr);
}

AnimatorOverrideController::AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode)
    , m_Clips(kMemDynamicArray)
    , m_Heap(label)
    , m_BaseLink(this)
    , m_SortedOriginals(label)
    , m_EffectiveClips(label)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    // The bindings were allocated from m_Heap and need an explicit destroy while that member is
    // still alive.
    DestroyClipSetBindings(m_ClipSetBindings, m_Heap);
    m_ClipSetBindings = nullptr;
    m_EffectiveClips.clear_dealloc();
    m_SortedOriginals.clear_dealloc();
    m_Clips.clear_dealloc();
}

void AnimatorOverrideController::CleanupBeforeDestroy()
{
    m_BaseLink.Clear();
    RuntimeAnimatorController::CleanupBeforeDestroy();
}

void AnimatorOverrideController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    RuntimeAnimatorController::AwakeAfterLoad(mode);
    if (RuntimeAnimatorController* base = ResolveBase())
        base->GetUsers().AddUser(m_BaseLink);
    SendMessageToControllerUsers(*this, kOnDidModifyAnimatorController);
    // A user reached by the message above may have asked for the bindings already, which builds
    // them; this avoids building them twice.
    if (m_ClipSetBindings == nullptr)
        Rebuild();
}

void AnimatorOverrideController::SetController(int32_t baseInstanceID)
{
    // Leaves the old base's users before the ID changes. Dropping the caches is enough here, since
    // the getters rebuild them from the new base on demand.
    m_BaseLink.Clear();
    m_Controller = baseInstanceID;
    Invalidate();
    if (RuntimeAnimatorController* base = ResolveBase())
        base->GetUsers().AddUser(m_BaseLink);
}

RuntimeAnimatorController* AnimatorOverrideController::ResolveBase() const
{
    using namespace animator_override_detail;
    RuntimeAnimatorController* base = ResolveControllerID(m_Controller);
    // Walks the chain of bases: a chain that comes back here would forward every call round for ever.
    RuntimeAnimatorController* link = base;
    // With A over B over a plain controller, the walk from A ends at the plain one and returns B.
    // With A over B over A it meets this object and returns null. A loop further down that never
    // comes back here is stopped by the depth limit instead, at the 65th override. A link that
    // resolves to nothing ends the walk normally.
    for (int depth = 0; link != nullptr; ++depth)
    {
        auto* over = dynamic_object_cast<AnimatorOverrideController>(link);
        if (over == nullptr)
            return base;
        if (over == this || depth == kMaxBaseChain)
        {
            // Nearly every getter comes through here, so the error is logged once per object and
            // not at each call.
            if (!m_ReportedCycle)
                ErrorStringObject(FormatString("The override controller '%s' has itself among its base controllers; it plays nothing.", GetName()).c_str(),
                    GetInstanceID());
            m_ReportedCycle = true;
            return nullptr;
        }
        link = ResolveControllerID(over->m_Controller);
    }
    return base;
}

stridel::ControllerConstant* AnimatorOverrideController::GetControllerConstant(bool build)
{
    RuntimeAnimatorController* base = ResolveBase();
    return base != nullptr ? base->GetControllerConstant(build) : nullptr;
}

// Builds the bindings on first use. The result is still null when there is no base or the base has
// no constant.
ClipSetBindings* AnimatorOverrideController::GetClipSetBindings()
{
    if (m_ClipSetBindings == nullptr)
        Rebuild();
    return m_ClipSetBindings;
}

// Keeps the length and order of the base's list, duplicates included, because the constant refers
// to clips by index. Base clips 10, 11, 10 with 10 overridden by 20 give 20, 11, 20. The returned
// reference is to the cache, which Invalidate empties, so a caller that needs the IDs for longer
// has to copy them.
const dynamic_array<int32_t>& AnimatorOverrideController::GetAnimationClipIDs()
{
    // Empty also means not computed yet, so for a base without clips the list is worked out again
    // at each call.
    if (!m_EffectiveClips.empty())
        return m_EffectiveClips;
    RuntimeAnimatorController* base = ResolveBase();
    if (base == nullptr)
        return m_EffectiveClips;
    const dynamic_array<int32_t>& originals = base->GetAnimationClipIDs();
    m_EffectiveClips.reserve(originals.size());
    for (int32_t id : originals)
    {
        int32_t effective = id;
        for (const AnimationClipOverride& entry : m_Clips)
            if (entry.m_OriginalClip == id)
            {
                effective = EffectiveOverrideClip(entry);
                break;
            }
        m_EffectiveClips.push_back(effective);
    }
    return m_EffectiveClips;
}

const dynamic_array<int32_t>& AnimatorOverrideController::SortedOriginals()
{
    if (!m_SortedOriginals.empty())
        return m_SortedOriginals;
    if (RuntimeAnimatorController* base = ResolveBase())
    {
        const dynamic_array<int32_t>& originals = base->GetAnimationClipIDs();
        m_SortedOriginals.assign(originals.begin(), originals.end());
        std::sort(m_SortedOriginals.begin(), m_SortedOriginals.end());
        // unique moves the distinct values to the front and the resize cuts off the rest: 12, 10,
        // 12 is sorted to 10, 12, 12 and ends as 10, 12.
        m_SortedOriginals.resize_uninitialized(static_cast<size_t>(std::unique(m_SortedOriginals.begin(), m_SortedOriginals.end()) - m_SortedOriginals.begin()));
    }
    return m_SortedOriginals;
}

// Answers in the order of SortedOriginals, not of the base's list, with the override set for each
// distinct original and 0 where none is. Originals 10 and 12 with only 10 overridden by 20 give
// 20, 0.
dynamic_array<int32_t> AnimatorOverrideController::CopyAnimationClipIDs()
{
    const dynamic_array<int32_t>& sorted = SortedOriginals();
    dynamic_array<int32_t> ids(m_SortedOriginals.get_memory_label());
    ids.reserve(sorted.size());
    for (int32_t original : sorted)
    {
        int32_t id = 0;
        for (const AnimationClipOverride& entry : m_Clips)
            if (entry.m_OriginalClip == original)
            {
                id = OverrideClipID(entry);
                break;
            }
        ids.push_back(id);
    }
    return ids;
}

core::string AnimatorOverrideController::StringFromID(uint32_t id) const
{
    RuntimeAnimatorController* base = ResolveBase();
    return base != nullptr ? base->StringFromID(id) : core::string();
}

const dynamic_array<int32_t>& AnimatorOverrideController::GetStateMachineBehaviours()
{
    RuntimeAnimatorController* base = ResolveBase();
    return base != nullptr ? base->GetStateMachineBehaviours() : animator_override_detail::NoIDs();
}

const StateMachineBehaviourVectorDescription* AnimatorOverrideController::GetBehaviourVectorDescription()
{
    RuntimeAnimatorController* base = ResolveBase();
    return base != nullptr ? base->GetBehaviourVectorDescription() : nullptr;
}

bool AnimatorOverrideController::IsMultiThreadedStateMachine()
{
    RuntimeAnimatorController* base = ResolveBase();
    return base != nullptr && base->IsMultiThreadedStateMachine();
}

// Drops only what can be computed again; the override pairs in m_Clips stay.
void AnimatorOverrideController::Invalidate()
{
    m_SortedOriginals.clear_dealloc();
    m_EffectiveClips.clear_dealloc();
    DestroyClipSetBindings(m_ClipSetBindings, m_Heap);
    m_ClipSetBindings = nullptr;
}

void AnimatorOverrideController::Rebuild()
{
    // The old lists have to go first, or GetAnimationClipIDs below would return the cached clips
    // and the new bindings would be made from them.
    Invalidate();
    RuntimeAnimatorController* base = ResolveBase();
    if (base == nullptr || base->GetControllerConstant(true) == nullptr)
    {
        m_Clips.clear_dealloc();
        return;
    }
    UpdateControllerClipLinks();
    // These are the clips after overriding, so the bindings cover what is really played and not
    // the base's originals.
    const dynamic_array<int32_t>& ids = GetAnimationClipIDs();
    m_ClipSetBindings = CreateClipSetBindingsFromIDs(ids.data(), ids.size(), m_Heap);
}
