// The legacy Animation's plays: cross-fades, queued plays behind the playing states, and the per-frame update
// that advances the states, deletes finished clones, starts due queued plays and samples.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Weights up to this count as none: such a state does not call for a sample, and a layer's sum
// this small is not divided by.
constexpr float kWeightThreshold = 0.0001f;
// Just above the threshold, so that a stopped state sampled alone is normalised to full weight.
constexpr float kLastSampleWeight = 0.0001001f;
// Fades of this length or shorter are applied at once instead of being set up over time.
constexpr float kInstantFadeLength = 0.001f;
// Stopped states of one update kept without allocating (1,999 bytes of pointers at most).
constexpr size_t kInlineStoppedStates = 1999 / sizeof(void*);

// Keeps the order of the remaining entries, which the queue relies on to start plays in turn. The
// index must be below the size. Erasing index 1 of {a, b, c} moves c down and leaves {a, c}, so a
// loop that erases must look at the same index again.
template<class T>
void EraseLegacyEntryAt(dynamic_array<T>& array, size_t index)
{
    for (size_t i = index + 1; i < array.size(); ++i)
        array[i - 1] = array[i];
    array.pop_back();
}

bool PlaysAllLayers(int32_t mode)
{
    return (mode & Animation::kPlayStopAll) != 0;
}
}

void Animation::ReportNotAttached(const AnimationState& state)
{
    DebugStringToFile(FormatString("The animation state %s could not be played because it is not attached to the animation component!\n"
                                   "You have to provide an animation state that is attached to the same animation component.",
                          state.GetName().c_str())
                          .c_str(),
        __FILE__, __LINE__, kError, GetInstanceID());
}

// Walks the states once: the target goes towards weight 1, the others on its layer, or on all
// layers with kPlayStopAll, go towards 0 and stop, and states on other layers are skipped. Whether
// the target belongs to this component is known only after the walk, so the rest have already been
// changed when the error is logged.
void Animation::CrossFade(AnimationState& target, int32_t mode, bool cancelQueuedPlays, float fadeLength)
{
    const bool allLayers = PlaysAllLayers(mode);
    bool found = false;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState& state = *m_States[i];
        if (!allLayers && state.GetLayer() != target.GetLayer())
            continue;
        if (&state == &target)
        {
            // A target that is already enabled keeps its last global time, so a repeated call does
            // not disturb its clock.
            if (!state.IsEnabled())
            {
                state.SetLastGlobalTime(AnimationState::CurrentGlobalTime());
                state.SetFlag(AnimationState::kEnabled, true);
            }
            if (fadeLength > kInstantFadeLength)
                state.SetupFade(1.0f, fadeLength, false);
            else
            {
                // The fade flags are cleared along with the weight; otherwise a fade-out begun by
                // an earlier call could still run on and stop the target.
                state.SetWeight(1.0f);
                state.SetFlag(AnimationState::kFading | AnimationState::kStopWhenFaded | AnimationState::kEndFadeOutStarted, false);
            }
            state.SetFadeLength(fadeLength);
            found = true;
        }
        else if (fadeLength > kInstantFadeLength)
            state.SetupFade(0.0f, fadeLength, true);
        else
        {
            state.Stop();
            state.SetWeight(0.0f);
        }
    }
    if (cancelQueuedPlays)
    {
        for (size_t i = 0; i < m_QueuedPlays.size();)
        {
            AnimationState* clone = m_QueuedPlays[i].clone;
            if (allLayers || clone->GetLayer() == target.GetLayer())
            {
                // The clone is also in m_States, which UpdateAnimation may be walking when an
                // event handler calls this. It is therefore just stopped and marked here, and
                // UpdateAnimation frees it when it reaches it.
                clone->Stop();
                clone->SetFlag(AnimationState::kDeleteWhenStopped | AnimationState::kMarkedForDeletion, true);
                EraseLegacyEntryAt(m_QueuedPlays, i);
            }
            else
                ++i;
        }
    }
    if (!found)
        ReportNotAttached(target);
}

void Animation::CrossFadeByName(const core::string& name, int32_t mode, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        DebugStringToFile(FormatString("The animation state %s could not be played because it couldn't be found!\n"
                                       "Please attach an animation clip with the name '%s' or call this function only for existing "
                                       "animations.",
                              name.c_str(), name.c_str())
                              .c_str(),
            __FILE__, __LINE__, kError, GetInstanceID());
        return;
    }
    // Cancelling is on, so a direct play also drops the queued plays of the layers it affects.
    CrossFade(*state, mode, true, fadeLength);
}

// On success the result is the queued clone, not the state that was named.
AnimationState* Animation::QueueCrossFadeByName(const core::string& name, float fadeLength, int32_t mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        DebugStringToFile(FormatString("The animation state %s could not be played because it couldn't be found!\n"
                                       "Please attach an animation clip with the name '%s' or call this function only for existing "
                                       "animations.",
                              name.c_str(), name.c_str())
                              .c_str(),
            __FILE__, __LINE__, kError, GetInstanceID());
        return nullptr;
    }
    return QueueCrossFade(*state, fadeLength, mode);
}

// Makes a second state for the same clip, so that it can be queued while the original is still
// playing with its own time and weight. A state named Walk gives a clone named "Walk - Queued
// Clone" whose parent name is Walk. The clone goes into m_States, and UpdateAnimation deletes it
// from there. Null means the state is not one of this component's.
AnimationState* Animation::QueueCloneState(AnimationState& state)
{
    BuildAnimationStates();
    if (!OwnsState(state))
        return nullptr;
    AnimationState* clone = ORVAN_NEW(AnimationState, kMemAnimation);
    core::string name(state.GetName(), kMemAnimation);
    name += " - Queued Clone";
    clone->Init(name, state.GetClip(), state.GetWrapMode(), true, AnimationState::CurrentGlobalTime());
    clone->SetParentName(state.GetName());
    clone->SetLayer(state.GetLayer());
    clone->ShareCurves(state);
    // Drops whatever the set-up calls left pending, so that UpdateAnimation does not collect it
    // from the clone; the resort that a new state needs is requested explicitly below.
    clone->ClearPendingChanges();
    m_States.push_back(clone);
    m_PendingFlags |= kPendingResort;
    return clone;
}

// The returned clone stays owned by the component and is flagged for deletion once it stops, so
// callers must not keep the pointer beyond that.
AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int32_t mode)
{
    AnimationState* clone = QueueCloneState(state);
    if (clone == nullptr)
    {
        ReportNotAttached(state);
        return nullptr;
    }
    clone->SetFlag(AnimationState::kDeleteWhenStopped, true);
    m_QueuedPlays.push_back(QueuedPlay{mode, fadeLength, clone});
    return clone;
}

// Finds the longest time left among the enabled states, once for the given layer and once over all
// layers. With 0.5 left on layer 0 and 2 on layer 1, asking for layer 0 gives 0.5 and 2. Both
// results start at 0, which is the answer when nothing plays and also the floor for a state
// already past its stop. Speed is not taken into account.
Animation::RemainingPlayTime Animation::GetRemainingPlayTime(int32_t layer) const
{
    RemainingPlayTime result{0.0f, 0.0f};
    for (const AnimationState* state : m_States)
    {
        if (!state->IsEnabled())
            continue;
        const int32_t wrap = state->GetWrapMode();
        // Other wrap modes have no end of their own. Infinity keeps a queued play with a finite
        // fade waiting until such a state is disabled.
        const float remaining = (wrap == AnimationState::kWrapDefault || wrap == AnimationState::kWrapClampStop)
                                    ? state->GetRange().stop - static_cast<float>(state->GetTime())
                                    : std::numeric_limits<float>::infinity();
        result.allLayers = std::max(result.allLayers, remaining);
        if (state->GetLayer() == layer)
            result.layer = std::max(result.layer, remaining);
    }
    return result;
}

// Starts a queued play once the time left ahead of it is no longer than its own fade, so that the
// fade overlaps the end of what is playing. With a fade of 0.3, a play waits at 0.5 left and
// starts at 0.25. A negative cached time means not yet computed, which cannot clash with a result
// because those are never below 0.
bool Animation::ProcessQueuedPlays()
{
    float allLayers = -1.0f;
    float oneLayer = -1.0f;
    int32_t cachedLayer = 0;
    bool started = false;
    for (size_t i = 0; i < m_QueuedPlays.size();)
    {
        const QueuedPlay play = m_QueuedPlays[i];
        const int32_t layer = play.clone->GetLayer();
        float remaining;
        if (play.mode == kPlayStopAll)
        {
            if (allLayers < 0.0f)
            {
                const RemainingPlayTime times = GetRemainingPlayTime(layer);
                allLayers = times.allLayers;
                oneLayer = times.layer;
                cachedLayer = layer;
            }
            remaining = allLayers;
        }
        else
        {
            // The cached layer time holds for one layer, so a play on another layer needs a new
            // computation.
            if (layer != cachedLayer || oneLayer < 0.0f)
            {
                const RemainingPlayTime times = GetRemainingPlayTime(layer);
                allLayers = times.allLayers;
                oneLayer = times.layer;
                cachedLayer = layer;
            }
            remaining = oneLayer;
        }
        if (remaining <= play.fadeLength)
        {
            // Cancelling must stay off: this clone is still in the queue and would itself be
            // stopped and marked for deletion.
            CrossFade(*play.clone, play.mode, false, play.fadeLength);
            // The cross-fade may have reshaped the queue only through cancelling, which it was told not to do.
            EraseLegacyEntryAt(m_QueuedPlays, i);
            started = true;
            // The clone just started is now enabled and counts as playing, so the times are
            // computed again. A second play queued on the same layer then waits behind it instead
            // of starting in the same pass.
            allLayers = -1.0f;
            oneLayer = -1.0f;
        }
        else
            ++i;
    }
    return started;
}

void Animation::SyncLayerTime(int32_t layer)
{
    float sumWeight = 0.0f;
    float speedSum = 0.0f;
    float timeSum = 0.0f;
    for (const AnimationState* state : m_States)
    {
        const float stop = state->GetRange().stop;
        // A state whose range ends at 0 has no normalised time to share.
        if (!state->IsEnabled() || state->GetLayer() != layer || !(stop > 0.0f))
            continue;
        // A negative weight counts as 0, so it cannot pull the average out of range or cancel
        // other weights in the sum.
        const float w = std::max(state->GetWeight(), 0.0f);
        sumWeight += w;
        speedSum += w * state->GetSpeed() / stop;
        timeSum += w * static_cast<float>(state->GetTime()) / stop;
    }
    if (sumWeight <= kWeightThreshold)
        return;
    const float averageSpeed = speedSum / sumWeight;
    const float averageTime = timeSum / sumWeight;
    // States of weight 0 are moved too, so one that fades in later is already in step with its
    // layer.
    for (AnimationState* state : m_States)
    {
        const float stop = state->GetRange().stop;
        if (!state->IsEnabled() || state->GetLayer() != layer || !(stop > 0.0f))
            continue;
        state->SetSyncedSpeed(averageSpeed * stop);
        state->SetTime(averageTime * stop);
    }
}

// The order matters: layers are synced before their states advance, queued plays are checked
// against the advanced times, and sampling comes last. States that stopped in this update are
// enabled again just for that sample, so their stop frame is applied before they go quiet.
void Animation::UpdateAnimation(double globalTime)
{
    for (size_t i = 0; i < m_SyncedLayers.size(); ++i)
        SyncLayerTime(m_SyncedLayers[i]);

    // Left uninitialised: just the entries below stoppedCount are valid. With 8-byte pointers it
    // holds 249 states, and the 250th goes to moreStopped[0].
    std::array<AnimationState*, kInlineStoppedStates> inlineStopped;
    size_t stoppedCount = 0;
    dynamic_array<AnimationState*> moreStopped(kMemTempAlloc);
    auto rememberStopped = [&](AnimationState* state) {
        if (stoppedCount < inlineStopped.size())
            inlineStopped[stoppedCount] = state;
        else
            moreStopped.push_back(state);
        ++stoppedCount;
    };
    auto stoppedAt = [&](size_t i) { return i < inlineStopped.size() ? inlineStopped[i] : moreStopped[i - inlineStopped.size()]; };

    bool needsSample = false;
    // By index: event handlers may queue plays, which append states.
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        if (state->IsEnabled() && state->UpdateAnimationState(globalTime, *this) && !state->HasFlag(AnimationState::kMarkedForDeletion))
            rememberStopped(state);
        if (i >= m_States.size() || m_States[i] != state)
            continue;  // a handler reshaped the list: the state now at this index is walked next
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > kWeightThreshold)
            needsSample = true;
        m_PendingFlags |= static_cast<uint32_t>(state->TakePendingChanges());
        if (state->HasFlag(AnimationState::kMarkedForDeletion))
        {
            // The stopped list and the queue hold raw pointers that later steps follow, so both
            // must forget the state before it is freed. Stopped slots are set to null rather than
            // removed, which keeps the split between the two arrays intact; the loops below skip
            // them.
            for (size_t s = 0; s < stoppedCount; ++s)
                if (stoppedAt(s) == state)
                    (s < inlineStopped.size() ? inlineStopped[s] : moreStopped[s - inlineStopped.size()]) = nullptr;
            for (size_t q = 0; q < m_QueuedPlays.size();)
                if (m_QueuedPlays[q].clone == state)
                    EraseLegacyEntryAt(m_QueuedPlays, q);
                else
                    ++q;
            ORVAN_DELETE(state, kMemAnimation);
            EraseLegacyEntryAt(m_States, i);
            m_PendingFlags |= kPendingResort;
            m_ActiveStateCount = 0;
            continue;
        }
        ++i;
    }

    if (ProcessQueuedPlays())
        needsSample = true;

    for (size_t s = 0; s < stoppedCount; ++s)
    {
        AnimationState* state = stoppedAt(s);
        if (state == nullptr)
            continue;
        // Prepares one sample at the stop frame. The real weight is saved, and the wrapped time
        // and stop frame time are swapped so that neither is lost. Beside a state of weight 1, the
        // tiny weight hardly shows.
        state->SetSavedWeight(state->GetWeight());
        state->SetWeight(kLastSampleWeight);
        const float wrapped = state->GetWrappedTime();
        state->SetWrappedTime(state->GetStopFrameTime());
        state->SetStopFrameTime(wrapped);
        state->SetFlag(AnimationState::kEnabled, true);
        needsSample = true;
    }
    if (needsSample)
        Sample();
    // Undoes the preparation: the same swap run a second time puts both times back, the saved
    // weight returns and the state is disabled again. It must come after Sample, which needs the
    // temporary values.
    for (size_t s = 0; s < stoppedCount; ++s)
    {
        AnimationState* state = stoppedAt(s);
        if (state == nullptr)
            continue;
        state->SetWeight(state->GetSavedWeight());
        const float wrapped = state->GetWrappedTime();
        state->SetWrappedTime(state->GetStopFrameTime());
        state->SetStopFrameTime(wrapped);
        state->SetFlag(AnimationState::kEnabled, false);
    }
}
