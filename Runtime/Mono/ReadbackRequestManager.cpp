/*
 * Keeps read-back requests in three circular lists and moves each node from pending to completed
 * to free and back into use. StartRequest takes a node and queues it, UpdateReadbackRequests polls
 * the queue and runs the callbacks, and Recycle returns the node to the pool. A version number in
 * each node tells a script's value from later uses of the same node. The first manager created is
 * the installed one, which the frame update, the domain unload and the command-buffer entry points
 * all use.
 */
#include "Runtime/Mono/ReadbackRequestManager.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Graphics/CommandBuffer/CommandExecutionServices.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"

// A node in use sits in exactly one of these lists. The heads are nodes only for the sake of their
// links; their request and callback are not used.
struct ReadbackRequestManager
{
    // Sentinel heads of circular lists.
    ReadbackRequestNode pending;
    ReadbackRequestNode completed;
    ReadbackRequestNode free;
};

namespace readbackmanager_detail
{
ReadbackRequestManager* s_InstalledReadbackManager = nullptr;

void MakeEmpty(ReadbackRequestNode& head)
{
    // An empty list is a head linked to itself, so Remove and PushBack need no null checks. This
    // has to run before any other list operation on the head.
    head.next = head.previous = &head;
}

bool IsEmpty(const ReadbackRequestNode& head)
{
    return head.next == &head;
}

void Remove(ReadbackRequestNode& node)
{
    node.previous->next = node.next;
    node.next->previous = node.previous;
    // The cleared links mark the node as being in no list. Code walking a list must therefore read
    // the next pointer before removing a node.
    node.next = node.previous = nullptr;
}

// Inserts before the head, which in a circular list is the tail, so nodes are visited in the order
// they were added.
void PushBack(ReadbackRequestNode& head, ReadbackRequestNode& node)
{
    node.previous = head.previous;
    node.next = &head;
    head.previous->next = &node;
    head.previous = &node;
}

void Recycle(ReadbackRequestManager& manager, ReadbackRequestNode& node)
{
    Remove(node);
    node.request.Reset();
    // Raising the version makes the values already handed out stale. If a script holds version 3,
    // the node now has 4 and its next user receives 4, so the old value no longer matches.
    ++node.version;
    // Dropping the handle here keeps a pooled node from holding on to a delegate, and covers
    // cancelled requests whose callback never ran.
    ReleaseGCHandle(node.callback);
    PushBack(manager.free, node);
}

void RecycleAll(ReadbackRequestManager& manager, ReadbackRequestNode& head)
{
    // Each Recycle unlinks the first node, so the loop ends when the head points to itself again.
    // The free list must not be passed in, as its nodes would be put straight back.
    while (!IsEmpty(head))
        Recycle(manager, *head.next);
}

// The returned node is in no list, so the caller has to queue it or it is lost to the pool. The
// pool grows only when no free node is left.
ReadbackRequestNode& TakeNode(ReadbackRequestManager& manager)
{
    if (!IsEmpty(manager.free))
    {
        ReadbackRequestNode& node = *manager.free.next;
        Remove(node);
        return node;
    }
    return *ORVAN_NEW(ReadbackRequestNode, kMemDefault);
}

void UpdateInstalledManager()
{
    if (s_InstalledReadbackManager != nullptr)
        UpdateReadbackRequests(*s_InstalledReadbackManager);
}

void CancelInstalledManager()
{
    if (s_InstalledReadbackManager != nullptr)
        CancelAllReadbackRequests(*s_InstalledReadbackManager);
}

template<class Start>
ReadbackRequestValue StartRequest(ReadbackRequestManager& manager, uint64_t size, Start&& start)
{
    // A size of 0 means the read was refused. Returning before TakeNode leaves the pool untouched.
    if (size == 0)
        return {};
    ReadbackRequestNode& node = TakeNode(manager);
    node.request.Init(size, false);
    // The request is started before the node is queued, so polling meets only nodes whose request
    // has been set up.
    start(node.request);
    PushBack(manager.pending, node);
    return {&node, node.version};
}

uint32_t CountOf(const ReadbackRequestNode& head)
{
    uint32_t count = 0;
    for (const ReadbackRequestNode* node = head.next; node != &head; node = node->next)
        ++count;
    return count;
}
}

bool IsReadbackRequestValid(const ReadbackRequestValue& value)
{
    // Reading the node behind a stale value works because nodes are pooled and not deleted until
    // their manager is destroyed.
    return value.node != nullptr && value.node->version == value.version;
}

ReadbackRequestManager* CreateReadbackRequestManager()
{
    ReadbackRequestManager* manager = ORVAN_NEW(ReadbackRequestManager, kMemDefault);
    readbackmanager_detail::MakeEmpty(manager->pending);
    readbackmanager_detail::MakeEmpty(manager->completed);
    readbackmanager_detail::MakeEmpty(manager->free);
    // Only the first manager is hooked up. A further one works as a separate pool, but its owner
    // has to call UpdateReadbackRequests itself.
    if (readbackmanager_detail::s_InstalledReadbackManager == nullptr)
    {
        readbackmanager_detail::s_InstalledReadbackManager = manager;
        GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_UpdateAsyncReadbackManager] = &readbackmanager_detail::UpdateInstalledManager;
        // Cancelling at domain unload releases the delegate handles before the managed objects
        // behind them go away.
        GetGlobalCallbacks().domainUnloading.Register(&readbackmanager_detail::CancelInstalledManager);
    }
    return manager;
}

void DestroyReadbackRequestManager(ReadbackRequestManager* manager)
{
    if (manager == nullptr)
        return;
    if (readbackmanager_detail::s_InstalledReadbackManager == manager)
    {
        GetGlobalCallbacks().domainUnloading.Unregister(&readbackmanager_detail::CancelInstalledManager);
        PlayerLoopUpdateFunction& update = GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_UpdateAsyncReadbackManager];
        // The slot is cleared only if it still holds this update, so a function put there by
        // someone else stays.
        if (update == &readbackmanager_detail::UpdateInstalledManager)
            update = nullptr;
        readbackmanager_detail::s_InstalledReadbackManager = nullptr;
    }
    // Cancelling moves every pending and completed node to the free list, so the loop below
    // reaches the whole pool.
    CancelAllReadbackRequests(*manager);
    while (!readbackmanager_detail::IsEmpty(manager->free))
    {
        ReadbackRequestNode* node = manager->free.next;
        readbackmanager_detail::Remove(*node);
        ORVAN_DELETE(node, kMemDefault);
    }
    ORVAN_DELETE(manager, kMemDefault);
}

ReadbackRequestManager* GetReadbackRequestManager()
{
    return readbackmanager_detail::s_InstalledReadbackManager;
}

ReadbackRequestValue RequestBufferReadback(ReadbackRequestManager& manager, const ComputeBuffer* buffer, uint32_t size, uint32_t offset)
{
    return readbackmanager_detail::StartRequest(manager, ComputeBufferReadbackSize(buffer, size, offset),
        [&](AsyncReadbackRequest& request) { request.RequestBuffer(buffer, size, offset); });
}

ReadbackRequestValue RequestTextureReadback(ReadbackRequestManager& manager, const Texture* texture, int32_t mip, int32_t x, int32_t width,
                                            int32_t y, int32_t height, int32_t z, int32_t depth, int32_t destinationFormat)
{
    return readbackmanager_detail::StartRequest(manager, ComputeTextureReadbackSize(texture, mip, x, width, y, height, z, depth, destinationFormat),
        [&](AsyncReadbackRequest& request) { request.RequestTexture(texture, mip, x, width, y, height, z, depth, destinationFormat); });
}

void SetReadbackCallback(ReadbackRequestNode* node, ScriptingObjectRef callback)
{
    if (node == nullptr)
        return;
    // The old handle goes first, so a second callback replaces the first, and passing null just
    // removes it.
    ReleaseGCHandle(node->callback);
    if (callback == nullptr)
        return;
    // Only a request in flight will still be picked up by an update. For one that has ended,
    // whether in success or failure, a stored callback would come too late, so it runs here and no
    // handle is kept.
    if (node->request.GetStatus() == AsyncReadbackRequest::kStatusInFlight)
        AcquireStrongGCHandle(node->callback, callback);
    else
        InvokeReadbackCallback({node, node->version}, callback);
}

void InvokeReadbackCallback(const ReadbackRequestValue& value, ScriptingObjectRef callback)
{
    if (callback == nullptr)
        return;
    ManagedCall call;
    InitManagedCallByName(call, callback, "Invoke");
    if (call.method == nullptr)
        return;
    // The argument is passed by address, so this local copy must live until InvokeManagedCall
    // returns.
    ReadbackRequestValue argument = value;
    ManagedCallAddValueRef(call, &argument);
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}

void UpdateReadbackRequests(ReadbackRequestManager& manager)
{
    if (readbackmanager_detail::IsEmpty(manager.pending) && readbackmanager_detail::IsEmpty(manager.completed))
        return;
    // Nodes from the previous update are recycled before polling. A request that finishes in
    // update 10 runs its callback in update 10 and stays valid until update 11 starts; recycling
    // after polling would invalidate it before its callback.
    readbackmanager_detail::RecycleAll(manager, manager.completed);
    for (ReadbackRequestNode* node = manager.pending.next; node != &manager.pending;)
    {
        // The next node is saved first, because moving this one to the completed list overwrites
        // its links.
        ReadbackRequestNode* next = node->next;
        if (node->request.Update(false) != AsyncReadbackRequest::kStatusInFlight)
        {
            readbackmanager_detail::Remove(*node);
            readbackmanager_detail::PushBack(manager.completed, *node);
        }
        node = next;
    }
    // Callbacks wait until polling is over. A callback may start a new request, which is appended
    // to the pending list while nobody walks it and is first polled in the next update.
    for (ReadbackRequestNode* node = manager.completed.next; node != &manager.completed; node = node->next)
    {
        ScriptingObjectRef callback = static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(node->callback));
        // For a node without a callback the target is null, and InvokeReadbackCallback returns at
        // once.
        InvokeReadbackCallback({node, node->version}, callback);
        ReleaseGCHandle(node->callback);
    }
}

void CancelAllReadbackRequests(ReadbackRequestManager& manager)
{
    readbackmanager_detail::RecycleAll(manager, manager.completed);
    readbackmanager_detail::RecycleAll(manager, manager.pending);
}

ReadbackRequestCounts CountReadbackRequests(const ReadbackRequestManager& manager)
{
    return {readbackmanager_detail::CountOf(manager.pending), readbackmanager_detail::CountOf(manager.completed),
        readbackmanager_detail::CountOf(manager.free)};
}

namespace readbackmanager_detail
{
// One manager for the process, from start-up to shutdown.
RuntimeInitRegistration s_ManagerLifetime([](void*) { CreateReadbackRequestManager(); }, [](void*) { DestroyReadbackRequestManager(s_InstalledReadbackManager); },
    kRuntimeInitOrderDefault);
}

namespace
{
// The command buffer carries the delegate as an untyped pointer, so the caller must pass a managed
// object here.
void StartOrCallBack(const ReadbackRequestValue& value, void* callback)
{
    auto* delegate = static_cast<ScriptingObjectRef>(callback);
    if (!IsReadbackRequestValid(value))
    {
        InvokeReadbackCallback(value, delegate);
        return;
    }
    SetReadbackCallback(value.node, delegate);
}

void RequestBufferReadbackForCommandBuffer(const ComputeBuffer* buffer, uint32_t size, uint32_t offset, void* callback)
{
    ReadbackRequestManager* manager = GetReadbackRequestManager();
    // A missing manager yields the same empty value as a refused request, so StartOrCallBack
    // treats both alike and the script still gets its callback.
    StartOrCallBack(manager != nullptr ? RequestBufferReadback(*manager, buffer, size, offset) : ReadbackRequestValue{}, callback);
}

void RequestTextureReadbackForCommandBuffer(const Texture* texture, int32_t mip, int32_t x, int32_t width, int32_t y, int32_t height, int32_t z,
                                            int32_t depth, int32_t destinationFormat, void* callback)
{
    ReadbackRequestManager* manager = GetReadbackRequestManager();
    StartOrCallBack(manager != nullptr ? RequestTextureReadback(*manager, texture, mip, x, width, y, height, z, depth, destinationFormat)
                                       : ReadbackRequestValue{},
                    callback);
}
} // namespace

void InstallCommandBufferReadbacks()
{
    CommandExecutionServices& services = GetCommandExecutionServices();
    services.requestBufferReadback = &RequestBufferReadbackForCommandBuffer;
    services.requestTextureReadback = &RequestTextureReadbackForCommandBuffer;
}
