/*
 * Ties an output to its source node and carries notifications to managed receivers. The source is
 * held as a versioned handle and looked up on each use, not kept as a pointer. Notifications wait
 * under strong GC handles, and the first one queues the graph with the director; delivery walks
 * the receivers, then empties the list. Reset gives up the handle node and the managed references
 * and leaves the arrays empty for the destructor.
 */
#include "Runtime/Playables/PlayableOutput.h"

#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Playables/DirectorManager.h"
#include "Runtime/Playables/Playable.h"
#include "Runtime/Playables/PlayableGraph.h"

PlayableOutput::PlayableOutput(int32_t nameHash, PlayableGraph* graph)
    : ListNode<PlayableOutput>(this), m_Graph(graph), m_NameHash(nameHash)
{
}

PlayableOutput::~PlayableOutput()
{
    DestroyPending();
    for (GCHandleRecord& receiver : m_Receivers)
        ReleaseGCHandle(receiver);
    if (m_ReferenceObject.handle != -1)
        ReleaseGCHandle(m_ReferenceObject);
}

int32_t PlayableOutput::GetAcceptedPlayableKind() const
{
    return static_cast<int32_t>(kPlayableKindAny);
}

ScriptingClassPtr PlayableOutput::GetScriptingClass() const
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    return core != nullptr ? core->playableOutput : nullptr;
}

bool PlayableOutput::SetSourcePlayable(Playable* node)
{
    if (node == nullptr)
    {
        // Clearing the source succeeds without a kind check and leaves the topology flag as it
        // was.
        m_Source = PlayableHandle{};
        return true;
    }
    if (node->GetKind() != kPlayableKindAny && node->GetKind() != static_cast<uint32_t>(GetAcceptedPlayableKind()))
        return false;
    m_TopologyChanged = true;
    m_Source = GetPlayableHandle(node);
    return true;
}

void PlayableOutput::AddReceiver(ScriptingObjectRef receiver, ScriptingMethodPtr method)
{
    GCHandleRecord record;
    AcquireStrongGCHandle(record, receiver);
    // Receiver and method share an index across the two arrays, so a change to one must be matched
    // in the other.
    m_Receivers.push_back(record);
    m_ReceiverMethods.push_back(method);
}

void PlayableOutput::PushNotification(PlayableHandle origin, ScriptingObjectRef first, ScriptingObjectRef second)
{
    PlayableNotification notification;
    notification.origin = origin;
    AcquireStrongGCHandle(notification.first, first);
    AcquireStrongGCHandle(notification.second, second);
    m_Pending.push_back(notification);
    // The flag lets a graph enter the director's list once, however many notifications its outputs
    // push while it is set. The list gets a handle, which turns invalid if the graph is destroyed
    // first.
    if (m_Graph != nullptr && !m_Graph->HasFlag(kGraphNotificationsPending))
    {
        m_Graph->flags |= kGraphNotificationsPending;
        GetDirectorManager().deferredNotifications.push_back(GetGraphHandle(m_Graph));
    }
}

void PlayableOutput::DestroyPending()
{
    for (PlayableNotification& notification : m_Pending)
    {
        ReleaseGCHandle(notification.first);
        ReleaseGCHandle(notification.second);
    }
    m_Pending.clear();
}

namespace
{
template<class T>
void EraseAt(dynamic_array<T>& array, size_t index)
{
    for (size_t i = index + 1; i < array.size(); ++i)
        array[i - 1] = array[i];
    array.pop_back();
}
}

void PlayableOutput::DeliverNotifications()
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    ScriptingClassPtr componentClass = core != nullptr ? core->component : nullptr;
    for (size_t r = 0; r < m_Receivers.size();)
    {
        ScriptingObjectRef receiver = static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(m_Receivers[r]));
        bool drop = receiver == nullptr;
        bool skip = false;
        if (!drop && componentClass != nullptr && IsSubclassOf(GetObjectClass(receiver), componentClass))
        {
            // A managed component can outlive its native object. With no native side the receiver
            // is dropped for good, while a disabled or inactive one is only skipped.
            auto* component = dynamic_cast<Orvan::Component*>(GetCachedPtr(receiver));
            if (component == nullptr)
                drop = true;
            else
            {
                GameObject* gameObject = component->GetGameObjectPtr();
                skip = !component->GetEnabled() || gameObject == nullptr || !gameObject->IsActiveInHierarchy();
            }
        }
        if (drop)
        {
            // The handle is released before the erase overwrites its record. The index stays put
            // because the next receiver moves into this slot: with three receivers and index 1
            // dropped, the former index 2 is now at 1.
            ReleaseGCHandle(m_Receivers[r]);
            EraseAt(m_Receivers, r);
            EraseAt(m_ReceiverMethods, r);
            continue;
        }
        if (!skip && m_ReceiverMethods[r] != nullptr)
            for (PlayableNotification& notification : m_Pending)
            {
                void* arguments[3] = {&notification.origin,
                    static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(notification.first)),
                    static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(notification.second))};
                // The exception is taken per call and not passed on, so one throwing receiver does
                // not stop the calls after it.
                ScriptingExceptionPtr exception = nullptr;
                InvokeManagedMethod(m_ReceiverMethods[r], receiver, arguments, 3, 0, &exception);
            }
        ++r;
    }
    // Skipped receivers do not get these notifications later, since the list is emptied for all of
    // them here.
    DestroyPending();
}

void PlayableOutput::Reset()
{
    // This virtual call has to happen before destruction: from the base destructor it would no
    // longer reach a derived override.
    ReleaseTarget();
    if (DirectorManager* director = GetDirectorManagerIfCreated())
        ReturnHandleNode(*director->outputHandlePool, m_HandleNode);
    m_HandleNode = nullptr;
    if (m_ReferenceObject.handle != -1)
        ReleaseGCHandle(m_ReferenceObject);
    DestroyPending();
    for (GCHandleRecord& receiver : m_Receivers)
        ReleaseGCHandle(receiver);
    m_Receivers.clear();
    m_ReceiverMethods.clear();
}

PlayableOutputHandle GetOutputHandle(PlayableOutput* output)
{
    if (output == nullptr)
        return PlayableOutputHandle{};
    if (output->m_HandleNode == nullptr)
        output->m_HandleNode = TakeHandleNode(*GetDirectorManager().outputHandlePool, output);
    if (output->m_HandleNode == nullptr)
        return PlayableOutputHandle{};
    return PlayableOutputHandle{output->m_HandleNode, output->m_HandleNode->version};
}

Playable* PeekOutputSourcePlayable(const PlayableOutput& output)
{
    return ResolvePlayable(output.GetSource());
}

Playable* GetOutputSourcePlayable(const PlayableOutput& output)
{
    Playable* node = PeekOutputSourcePlayable(output);
    // A node marked destroyed may still have a valid handle; PeekOutputSourcePlayable returns it,
    // this does not.
    return node != nullptr && !node->HasFlag(kPlayableDestroyed) ? node : nullptr;
}

void ClearStaleOutputSource(PlayableOutput& output)
{
    if (GetOutputSourcePlayable(output) == nullptr)
        output.SetSourcePlayable(nullptr);
}
