#pragma once
// Versioned handles that name nodes, outputs and graphs from outside. A handle node is pooled: when its target
// goes away the version grows by 2 and the target is cleared, so every handle taken earlier turns invalid, also
// after the node is reused for another target.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Threads/LockFreeNode.h"

class LockFreeStack;

struct HandleNode
{
    LockFreeNode link;   // used while the node sits in its pool
    int32_t version;
    void* target;
};

template<class Tag>
struct VersionedHandle
{
    HandleNode* node = nullptr;
    int32_t version = 0;

    // The version's lowest bit is not part of the identity.
    bool IsValid() const { return node != nullptr && node->version == (version & ~1); }
    bool IsNull() const { return node == nullptr && version == 0; }
    void* Target() const { return IsValid() ? node->target : nullptr; }
    bool operator==(const VersionedHandle& other) const { return node == other.node && version == other.version; }
};

struct PlayableHandleTag;
struct PlayableOutputHandleTag;
struct PlayableGraphHandleTag;
using PlayableHandle = VersionedHandle<PlayableHandleTag>;
using PlayableOutputHandle = VersionedHandle<PlayableOutputHandleTag>;
using PlayableGraphHandle = VersionedHandle<PlayableGraphHandleTag>;
// Managed code holds the same two fields in a value of 16 bytes.
static_assert(sizeof(PlayableHandle) == 16);

// One pool per kind of target; a pool with no spare node creates one with version 0.
HandleNode* TakeHandleNode(LockFreeStack& pool, void* target);
// Version + 2, target none, back to the pool.
void ReturnHandleNode(LockFreeStack& pool, HandleNode* node);
// Version + 2 and target none while the node stays with its owner.
void InvalidateHandleNode(HandleNode* node);
// Frees every node still in the pool.
void FreePooledHandleNodes(LockFreeStack& pool);

// True for a valid handle and for the null handle; otherwise false, with an argument exception in *exception when
// one is asked for.
bool CheckPlayableHandle(PlayableHandle handle, ScriptingExceptionPtr* exception = nullptr);
// False with the first check's exception, or with an argument-null exception for the null handle.
bool CheckPlayableHandleNotNull(PlayableHandle handle, ScriptingExceptionPtr* exception = nullptr);

inline constexpr const char* kPlayableInvalidMessage = "The Playable is invalid. It has either been Disposed or was never created.";
inline constexpr const char* kPlayableNullMessage = "The Playable is null.";
