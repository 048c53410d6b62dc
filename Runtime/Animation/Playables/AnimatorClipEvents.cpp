// The clip events an Animator's first pass collected, fired on its GameObject's scripts on the main thread.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace animator_clip_events_detail
{
// Copies a record into the form AnimationClip::FireEvents takes. The IDs become int32_t with their
// bits unchanged, so a nameID of 0xFFFFFFFF arrives as a nameHash of -1.
AnimationClipEventRecord ToClipEventRecord(const ClipPlayableEventRecord& record)
{
    AnimationClipEventRecord out;
    out.time = record.time;
    out.previousTime = record.previousTime;
    out.speed = record.speed;
    out.fireEvents = record.fireEvents;
    out.stateInfo.nameHash = static_cast<int32_t>(record.nameID);
    out.stateInfo.pathHash = static_cast<int32_t>(record.pathID);
    out.stateInfo.fullPathHash = static_cast<int32_t>(record.fullPathID);
    out.stateInfo.normalizedTime = record.normalizedTime;
    out.stateInfo.length = record.duration;
    out.stateInfo.speed = record.stateSpeed;
    out.stateInfo.speedMultiplier = record.speedModifier;
    out.stateInfo.tagHash = static_cast<int32_t>(record.tagID);
    out.stateInfo.loop = record.loop;
    out.clipInfo.clipInstanceID = record.clipInstanceID;
    out.clipInfo.weight = record.weight;
    return out;
}

// Marks the Animator as firing and adds kNoImmediateDestruction to the callback flags for as long
// as it lives. The destructor puts back the flags found at the start rather than clearing the bit,
// so a restriction set by an outer caller survives. It cannot be copied, because a second
// destructor would lift both marks too early.
class ClipEventFiringScope
{
public:
    ClipEventFiringScope(bool& firing)
        : m_Firing(firing), m_Previous(SetRestrictedCallbackFlags(GetRestrictedCallbackFlags() | kNoImmediateDestruction))
    {
        m_Firing = true;
    }
    ~ClipEventFiringScope()
    {
        m_Firing = false;
        SetRestrictedCallbackFlags(m_Previous);
    }
    ClipEventFiringScope(const ClipEventFiringScope&) = delete;
    ClipEventFiringScope& operator=(const ClipEventFiringScope&) = delete;

private:
    bool& m_Firing;
    int m_Previous;
};
}

void Animator::FireClipEvents(const ClipPlayableEventRecord* records, size_t count)
{
    using namespace animator_clip_events_detail;
    // m_FiringEvents stops nesting: when a script called from an event leads back here, the inner
    // call returns without firing its records.
    if (!m_Initialized || m_FiringEvents || count == 0)
        return;
    ClipEventFiringScope firing(m_FiringEvents);
    for (size_t i = 0; i < count; ++i)
    {
        const ClipPlayableEventRecord& record = records[i];
        // Tested on every turn because an event's script may shut the Animator down; the records
        // after that one stay unfired.
        if (!m_Initialized)
            break;
        if (record.clip != nullptr)
            record.clip->FireEvents(ToClipEventRecord(record), *this);
    }
}
