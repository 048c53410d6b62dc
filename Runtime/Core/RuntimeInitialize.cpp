/*
 * Keeps a doubly linked list of caller-owned nodes and runs their callbacks in two passes. Linking
 * allocates nothing and ignores order, so it suits static constructors; each pass copies the node
 * pointers into an array and sorts that instead. The done flag ties the passes together: a cleanup
 * runs only for a node the start-up pass has reached.
 */
#include "Runtime/Core/RuntimeInitialize.h"

#include <algorithm>
#include <functional>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Constant-initialised, so it is valid before any static constructor runs.
RuntimeInitNode* g_RuntimeInitHead = nullptr;

bool IsLinked(const RuntimeInitNode* node)
{
    // The head has a null prev too, so only the comparison with the list head tells it from an
    // unlinked node.
    return node->prev != nullptr || g_RuntimeInitHead == node;
}

// The nodes in start-up order, in a block of the given label; null when the list is empty.
RuntimeInitNode** CollectSortedNodes(MemLabelId label, size_t& count)
{
    count = 0;
    for (RuntimeInitNode* node = g_RuntimeInitHead; node != nullptr; node = node->next)
        ++count;
    if (count == 0)
        return nullptr;

    RuntimeInitNode** nodes = static_cast<RuntimeInitNode**>(ORVAN_MALLOC(label, count * sizeof(RuntimeInitNode*)));
    if (nodes == nullptr)
        return nullptr;
    size_t index = 0;
    for (RuntimeInitNode* node = g_RuntimeInitHead; node != nullptr; node = node->next)
        nodes[index++] = node;

    std::sort(nodes, nodes + count, [](const RuntimeInitNode* a, const RuntimeInitNode* b) {
        if (a->order != b->order)
            return a->order < b->order;
        // Built-in < on pointers to unrelated objects has no guaranteed order; std::less gives the
        // total order the sort needs.
        return std::less<const RuntimeInitNode*>()(a, b);
    });
    return nodes;
}
}

void AddRuntimeInitCallback(RuntimeInitNode* node, RuntimeInitCallback init, RuntimeInitCallback cleanup, int32_t order, void* userData)
{
    node->order = order;
    node->userData = userData;
    node->init = init;
    node->cleanup = cleanup;
    node->done = false;
    node->prev = nullptr;
    node->next = g_RuntimeInitHead;
    if (g_RuntimeInitHead != nullptr)
        g_RuntimeInitHead->prev = node;
    g_RuntimeInitHead = node;
}

void RemoveRuntimeInitCallback(RuntimeInitNode* node)
{
    if (!IsLinked(node))
        return;
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        g_RuntimeInitHead = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    // With both links cleared, a second removal finds the node unlinked and returns early.
    node->next = nullptr;
    node->prev = nullptr;
}

void RunRuntimeInitCallbacks()
{
    size_t count = 0;
    RuntimeInitNode** nodes = CollectSortedNodes(kMemTempAlloc, count);
    if (nodes == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        RuntimeInitNode* node = nodes[i];
        if (node->init != nullptr && !node->done)
            node->init(node->userData);
        // Set even when there is no init, so a node with only a cleanup still gets it at shutdown.
        node->done = true;
    }
    ORVAN_FREE(kMemTempAlloc, nodes);
}

void RunRuntimeCleanupCallbacks()
{
    size_t count = 0;
    RuntimeInitNode** nodes = CollectSortedNodes(kMemManager, count);
    if (nodes == nullptr)
        return;
    // Tests before decrementing, so three nodes run as 2, 1, 0 and the unsigned index never enters
    // the body wrapped.
    for (size_t i = count; i-- > 0;)
    {
        RuntimeInitNode* node = nodes[i];
        if (node->cleanup != nullptr && node->done)
            node->cleanup(node->userData);
        // Lets a later start-up pass run the init again.
        node->done = false;
    }
    ORVAN_FREE(kMemManager, nodes);
}
