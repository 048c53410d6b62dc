/*
 * Passes packets from one producer thread to one consumer thread without a lock. Push links a
 * filled node behind the tail, and Pop moves the head on to it, which makes that node the new
 * dummy and frees the old one for TakeNode to reuse. The nodes form one chain from the oldest
 * reusable node to the tail, and the destructor walks that chain.
 */
#include "Services/NetworkTransport/PacketQueue.h"

#include <new>

#include "Runtime/Memory/MemoryManager.h"

namespace OrvanEngine::NetworkTransport
{
PacketQueue::Node* PacketQueue::NewNode()
{
    void* memory = AllocateWithLabelAndOptions(sizeof(Node), alignof(Node), kMemNetwork, kAllocateOptionReturnNullIfOutOfMemory,
        __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Node* node = new (memory) Node;
    node->next.store(nullptr, std::memory_order_relaxed);
    node->packet = nullptr;
    return node;
}

PacketQueue::PacketQueue(std::atomic<int32_t>& queuedItems) : queued(queuedItems)
{
    // The dummy node is the queue's own: a queue that cannot have one stays empty and refuses pushes.
    Node* dummy = NewNode();
    allocatedNodes = dummy != nullptr ? 1 : 0;
    head.store(dummy, std::memory_order_relaxed);
    tail = first = headSeen = dummy;
}

PacketQueue::~PacketQueue()
{
    Node* node = first;
    while (node != nullptr)
    {
        Node* next = node->next.load(std::memory_order_relaxed);
        node->~Node();
        FreeWithLabel(node, kMemNetwork);
        node = next;
    }
}

PacketQueue::Node* PacketQueue::TakeNode()
{
    // Nodes before the consumer's head have been passed and are free to reuse.
    if (first != headSeen)
    {
        // Served from the remembered head, without touching the shared one. After three pushes and
        // three pops, the next push reloads the head and takes the old dummy; the two after it
        // reuse nodes through this branch.
        Node* node = first;
        first = first->next.load(std::memory_order_relaxed);
        return node;
    }
    // Acquire pairs with the release in Pop, so the consumer has finished with every node before
    // this head.
    headSeen = head.load(std::memory_order_acquire);
    if (first != headSeen)
    {
        Node* node = first;
        first = first->next.load(std::memory_order_relaxed);
        return node;
    }
    Node* node = NewNode();
    if (node != nullptr)
        ++allocatedNodes;
    return node;
}

bool PacketQueue::Push(Packet* packet)
{
    if (tail == nullptr)
        return false;
    Node* node = TakeNode();
    if (node == nullptr)
        return false;
    node->next.store(nullptr, std::memory_order_relaxed);
    node->packet = packet;
    // Release publishes the node, so its fields must be filled before this store.
    tail->next.store(node, std::memory_order_release);
    tail = node;
    queued.fetch_add(1, std::memory_order_seq_cst);
    return true;
}

Packet* PacketQueue::Pop()
{
    Node* current = head.load(std::memory_order_relaxed);
    if (current == nullptr)
        return nullptr;
    Node* next = current->next.load(std::memory_order_acquire);
    if (next == nullptr)
        return nullptr;
    Packet* packet = next->packet;
    next->packet = nullptr;
    // From here the producer may reuse the old dummy, so it must not be touched again.
    head.store(next, std::memory_order_release);
    queued.fetch_sub(1, std::memory_order_seq_cst);
    return packet;
}
}
