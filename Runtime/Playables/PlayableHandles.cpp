/*
 * Hands out, invalidates and recycles the nodes behind versioned handles, and turns a bad playable
 * handle into a managed exception. A node moves from the pool to an owner and back, and
 * FreePooledHandleNodes reaches only those that are back in the pool.
 */
#include "Runtime/Playables/PlayableHandles.h"

#include <new>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Threads/LockFreeStack.h"

HandleNode* TakeHandleNode(LockFreeStack& pool, void* target)
{
    // The cast relies on link being the first member of HandleNode.
    HandleNode* node = reinterpret_cast<HandleNode*>(pool.Pop());
    if (node == nullptr)
    {
        node = static_cast<HandleNode*>(ORVAN_MALLOC_ALIGNED(kMemDirector, sizeof(HandleNode), 16));
        if (node == nullptr)
            return nullptr;
        new (node) HandleNode{};
        node->version = 0;
    }
    // A reused node keeps its version. Taken at 0 and returned at 2, it gives its next owner
    // handles with version 2, so an old handle with 0 fails the comparison.
    node->target = target;
    return node;
}

void InvalidateHandleNode(HandleNode* node)
{
    if (node == nullptr)
        return;
    node->version += 2;
    node->target = nullptr;
}

void ReturnHandleNode(LockFreeStack& pool, HandleNode* node)
{
    if (node == nullptr)
        return;
    InvalidateHandleNode(node);
    pool.Push(&node->link);
}

void FreePooledHandleNodes(LockFreeStack& pool)
{
    while (LockFreeNode* node = pool.Pop())
        ORVAN_FREE(kMemDirector, node);
}

bool CheckPlayableHandle(PlayableHandle handle, ScriptingExceptionPtr* exception)
{
    if (handle.IsValid() || handle.IsNull())
        return true;
    if (exception != nullptr)
        *exception = CreateArgumentException("%s", kPlayableInvalidMessage);
    return false;
}

bool CheckPlayableHandleNotNull(PlayableHandle handle, ScriptingExceptionPtr* exception)
{
    if (!CheckPlayableHandle(handle, exception))
        return false;
    if (handle.IsNull())
    {
        if (exception != nullptr)
            *exception = zorbel::NewException(zorbel::CorlibImage(), "System", "ArgumentNullException", kPlayableNullMessage);
        return false;
    }
    return true;
}
