#pragma once
// How animation assets (clips, controllers) keep track of what depends on them.
//
// ControllerUserList: two-way links between an asset's list and its users' lists. Each link knows
// where its back-link sits in the peer list, so either side removes the pair in constant time.
//
// ControllerInvalidationCallbacks: run-time users (clip and controller playables) register a handle
// and hear event 1 once when the asset goes away; the handle is unregistered by then.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class Object;

class ControllerUserList
{
public:
    explicit ControllerUserList(Object* owner);
    ~ControllerUserList();
    ControllerUserList(const ControllerUserList&) = delete;
    ControllerUserList& operator=(const ControllerUserList&) = delete;

    // Links this list and the other one both ways; nothing when they are already linked.
    void AddUser(ControllerUserList& other);
    // Removes the link with the other list from both sides.
    void RemoveUser(ControllerUserList& other);
    // Unlinks every peer.
    void Clear();

    size_t size() const { return m_Links.size(); }
    bool empty() const { return m_Links.empty(); }
    Object* GetOwner() const { return m_Owner; }
    Object* GetPeerOwner(size_t index) const { return m_Links[index].peer->m_Owner; }
    bool IsLinkedWith(const ControllerUserList& other) const;

    // Calls visit(peer owner) for every peer, from the last one. A visit may unlink peers (itself or
    // others); the walk then goes on from the lower of the remaining count and the previous index.
    template<class Visit>
    void ForEachUserFromLast(Visit&& visit)
    {
        size_t index = m_Links.size();
        while (index > 0)
        {
            --index;
            visit(GetPeerOwner(index));
            if (index > m_Links.size())
                index = m_Links.size();
        }
    }

private:
    struct Link
    {
        ControllerUserList* peer;
        uint32_t backIndex;
    };
    void RemoveAt(size_t index);

    Object* m_Owner;
    dynamic_array<Link> m_Links;
};

class ControllerInvalidationCallbacks;

// Held by a run-time user; registered in at most one asset's list.
class InvalidationCallbackHandle
{
public:
    using Callback = void (*)(void* userData, int eventCode);

    InvalidationCallbackHandle() = default;
    ~InvalidationCallbackHandle();
    InvalidationCallbackHandle(const InvalidationCallbackHandle&) = delete;
    // Nothing when both name the same list and user data; otherwise leaves the old list, takes the
    // other's list, user data and callback, and joins that list at its end.
    InvalidationCallbackHandle& operator=(const InvalidationCallbackHandle& other);

    // Registers in the list (leaving any previous one).
    void Register(ControllerInvalidationCallbacks* owner, void* userData, Callback callback);
    void Unregister();
    bool IsRegistered() const { return m_Owner != nullptr; }
    void Invoke(int eventCode) const
    {
        if (m_Callback != nullptr)
            m_Callback(m_UserData, eventCode);
    }

private:
    friend class ControllerInvalidationCallbacks;
    ControllerInvalidationCallbacks* m_Owner = nullptr;
    void* m_UserData = nullptr;
    Callback m_Callback = nullptr;
};

class ControllerInvalidationCallbacks
{
public:
    static constexpr int kInvalidatedEvent = 1;

    ControllerInvalidationCallbacks();
    // Registered handles are detached, not called.
    ~ControllerInvalidationCallbacks();
    ControllerInvalidationCallbacks(const ControllerInvalidationCallbacks&) = delete;
    ControllerInvalidationCallbacks& operator=(const ControllerInvalidationCallbacks&) = delete;

    // Calls each registered handle in order with event 1, unregistering it first; the list is left
    // empty (its storage freed) unless handles registered during the calls, which stay for later.
    void Fire();
    // Calls each registered handle in order with the event code and leaves them registered.
    void Notify(int eventCode);
    void Clear();
    size_t size() const { return m_Handles.size(); }

private:
    friend class InvalidationCallbackHandle;
    void Append(InvalidationCallbackHandle* handle);
    void Remove(InvalidationCallbackHandle* handle);

    dynamic_array<InvalidationCallbackHandle*> m_Handles;
    // While firing: how many entries at the front are still to be called.
    size_t m_FiringCount = 0;
};
