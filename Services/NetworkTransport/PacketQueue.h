#pragma once
// A single-producer single-consumer queue of packets between two threads, linked through 16-byte nodes
// behind a dummy node. The consumer only moves the head on; the producer reuses the nodes the consumer has
// passed and allocates a new one only when none is left. Every push and pop also moves a counter of queued
// items that the owner shares between its queues.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace OrvanEngine::NetworkTransport
{
struct Packet;

class PacketQueue
{
public:
    explicit PacketQueue(std::atomic<int32_t>& queuedItems);
    // Frees every node; packets still queued are the owner's to drain first.
    ~PacketQueue();
    PacketQueue(const PacketQueue&) = delete;
    PacketQueue& operator=(const PacketQueue&) = delete;

    // Producer side. False when no node could be had (out of memory); the packet is not queued.
    bool Push(Packet* packet);
    // Consumer side. Null when empty.
    Packet* Pop();
    // Nodes ever allocated, the dummy included (producer side).
    size_t AllocatedNodes() const { return allocatedNodes; }

private:
    struct alignas(16) Node
    {
        std::atomic<Node*> next;
        Packet* packet;
    };
    static_assert(sizeof(Node) == 16);

    Node* TakeNode();
    static Node* NewNode();

    // Consumer: the dummy node, whose successor holds the next packet.
    std::atomic<Node*> head;
    // Producer: the last node, the oldest node it may reuse, and what it last saw of the head.
    Node* tail;
    Node* first;
    Node* headSeen;
    size_t allocatedNodes = 0;
    std::atomic<int32_t>& queued;
};
}
