#pragma once
// Last-in first-out stack of pooled nodes; any number of threads may push and pop at once.
// Nodes must stay allocated while any thread may still read them (they live in pools).
#include <cstdint>

#include "Runtime/Threads/LockFreeNode.h"

class alignas(64) LockFreeStack
{
public:
    LockFreeStack() = default;
    LockFreeStack(const LockFreeStack&) = delete;
    LockFreeStack& operator=(const LockFreeStack&) = delete;

    void Push(LockFreeNode* node) { PushAll(node, node); }
    // Pushes the chain first..last, already linked through next.
    void PushAll(LockFreeNode* first, LockFreeNode* last);
    // Null when empty.
    LockFreeNode* Pop();
    // Takes the whole chain at once; null when empty.
    LockFreeNode* PopAll();
    // Takes up to maxCount nodes from the top in one swap, still linked through next in stack
    // order; null when empty. last is the final node taken, whose next still points into the stack.
    LockFreeNode* PopChain(uint32_t maxCount, LockFreeNode*& last, uint32_t& count);
    bool IsEmpty() const { return lockfree::Load(&m_Head).pointer == nullptr; }

private:
    TaggedNodePointer m_Head{nullptr, 0};
};
static_assert(sizeof(LockFreeStack) == 64, "the head has its own cache line");

// The stack lives on its own 64-byte line under the Thread label.
LockFreeStack* CreateLockFreeStack();
void DestroyLockFreeStack(LockFreeStack* stack);
