#pragma once
// The process-wide list of start-up and shutdown work. Each source file that owns global state
// links a node from its static initialiser; the player runs the init callbacks sorted by order
// once its allocators exist, and the cleanups in the opposite order at engine shutdown.
#include <cstdint>

using RuntimeInitCallback = void (*)(void* userData);

struct RuntimeInitNode
{
    int32_t order = 0;
    void* userData = nullptr;
    RuntimeInitCallback init = nullptr;
    RuntimeInitCallback cleanup = nullptr;
    bool done = false;
    RuntimeInitNode* next = nullptr;
    RuntimeInitNode* prev = nullptr;
};

// Orders in use; lower runs first at start-up and last at cleanup.
enum RuntimeInitOrder : int32_t
{
    kRuntimeInitOrderThreadSpecificValue = -1000000,
    kRuntimeInitOrderDefault = 0,
    kRuntimeInitOrderAfterDefault = 1,
};

// Fills the node (not done, no links) and links it at the head of the list.
void AddRuntimeInitCallback(RuntimeInitNode* node, RuntimeInitCallback init, RuntimeInitCallback cleanup, int32_t order, void* userData);
// Unlinks the node; a node that is not linked is left alone.
void RemoveRuntimeInitCallback(RuntimeInitNode* node);

// Start-up pass: every node not yet done, sorted by order (ties by node address), runs its init.
void RunRuntimeInitCallbacks();
// Shutdown pass: every done node, in the reverse of the start-up order, runs its cleanup.
void RunRuntimeCleanupCallbacks();

// A node owned by a static object: linked at static initialisation, unlinked when the object is
// destroyed at process exit, so the list never points into a unit whose statics are gone.
class RuntimeInitRegistration
{
public:
    RuntimeInitRegistration(RuntimeInitCallback init, RuntimeInitCallback cleanup, int32_t order, void* userData = nullptr)
    {
        AddRuntimeInitCallback(&m_Node, init, cleanup, order, userData);
    }
    ~RuntimeInitRegistration() { RemoveRuntimeInitCallback(&m_Node); }
    RuntimeInitRegistration(const RuntimeInitRegistration&) = delete;
    RuntimeInitRegistration& operator=(const RuntimeInitRegistration&) = delete;

    const RuntimeInitNode& GetNode() const { return m_Node; }

private:
    RuntimeInitNode m_Node;
};
