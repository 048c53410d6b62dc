#include "Runtime/Animation/ControllerDependencies.h"

ControllerUserList::ControllerUserList(Object* owner)
    : m_Owner(owner)
    , m_Links(kMemAnimation)
{
}

ControllerUserList::~ControllerUserList()
{
    Clear();
}

bool ControllerUserList::IsLinkedWith(const ControllerUserList& other) const
{
    for (const Link& link : m_Links)
        if (link.peer == &other)
            return true;
    return false;
}

void ControllerUserList::AddUser(ControllerUserList& other)
{
    if (&other == this || IsLinkedWith(other))
        return;
    const auto here = static_cast<uint32_t>(m_Links.size());
    const auto there = static_cast<uint32_t>(other.m_Links.size());
    if (!m_Links.push_back(Link{&other, there}))
        return;
    if (!other.m_Links.push_back(Link{this, here}))
        m_Links.pop_back();
}

void ControllerUserList::RemoveUser(ControllerUserList& other)
{
    for (size_t i = 0; i < m_Links.size(); ++i)
        if (m_Links[i].peer == &other)
        {
            RemoveAt(i);
            return;
        }
}

void ControllerUserList::RemoveAt(size_t index)
{
    const Link link = m_Links[index];
    ControllerUserList& peer = *link.peer;
    // Remove the back-link: the peer's last entry moves into its slot, and its own peer learns the move.
    const size_t peerLast = peer.m_Links.size() - 1;
    if (link.backIndex != peerLast)
    {
        const Link moved = peer.m_Links[peerLast];
        peer.m_Links[link.backIndex] = moved;
        moved.peer->m_Links[moved.backIndex].backIndex = link.backIndex;
    }
    peer.m_Links.pop_back();
    // The same on this side.
    const size_t last = m_Links.size() - 1;
    if (index != last)
    {
        const Link moved = m_Links[last];
        m_Links[index] = moved;
        moved.peer->m_Links[moved.backIndex].backIndex = static_cast<uint32_t>(index);
    }
    m_Links.pop_back();
}

void ControllerUserList::Clear()
{
    while (!m_Links.empty())
        RemoveAt(m_Links.size() - 1);
    m_Links.clear_dealloc();
}

InvalidationCallbackHandle::~InvalidationCallbackHandle()
{
    Unregister();
}

InvalidationCallbackHandle& InvalidationCallbackHandle::operator=(const InvalidationCallbackHandle& other)
{
    if (this == &other || (m_Owner == other.m_Owner && m_UserData == other.m_UserData))
        return *this;
    Register(other.m_Owner, other.m_UserData, other.m_Callback);
    return *this;
}

void InvalidationCallbackHandle::Register(ControllerInvalidationCallbacks* owner, void* userData, Callback callback)
{
    Unregister();
    m_UserData = userData;
    m_Callback = callback;
    if (owner != nullptr)
    {
        m_Owner = owner;
        owner->Append(this);
    }
}

void InvalidationCallbackHandle::Unregister()
{
    if (m_Owner != nullptr)
        m_Owner->Remove(this);
    m_Owner = nullptr;
}

ControllerInvalidationCallbacks::ControllerInvalidationCallbacks()
    : m_Handles(kMemAnimation)
{
}

ControllerInvalidationCallbacks::~ControllerInvalidationCallbacks()
{
    Clear();
}

void ControllerInvalidationCallbacks::Append(InvalidationCallbackHandle* handle)
{
    if (!m_Handles.push_back(handle))
        handle->m_Owner = nullptr;
}

void ControllerInvalidationCallbacks::Remove(InvalidationCallbackHandle* handle)
{
    for (size_t i = 0; i < m_Handles.size(); ++i)
        if (m_Handles[i] == handle)
        {
            for (size_t j = i + 1; j < m_Handles.size(); ++j)
                m_Handles[j - 1] = m_Handles[j];
            m_Handles.pop_back();
            if (i < m_FiringCount)
                --m_FiringCount;
            return;
        }
}

void ControllerInvalidationCallbacks::Fire()
{
    // The handles present now are called in order; each leaves the list before its call. A call may
    // destroy a later handle (it then leaves the list unheard) or register new ones (they stay
    // registered for a later firing), so the list is walked through its live entries, never a copy.
    m_FiringCount = m_Handles.size();
    while (m_FiringCount > 0)
    {
        InvalidationCallbackHandle* handle = m_Handles[0];
        Remove(handle);
        handle->m_Owner = nullptr;
        handle->Invoke(kInvalidatedEvent);
    }
    if (m_Handles.empty())
        m_Handles.clear_dealloc();
}

void ControllerInvalidationCallbacks::Notify(int eventCode)
{
    // A call may unregister its own handle; the walk then stays at the same place.
    for (size_t i = 0; i < m_Handles.size();)
    {
        InvalidationCallbackHandle* handle = m_Handles[i];
        handle->Invoke(eventCode);
        if (i < m_Handles.size() && m_Handles[i] == handle)
            ++i;
    }
}

void ControllerInvalidationCallbacks::Clear()
{
    for (InvalidationCallbackHandle* handle : m_Handles)
        handle->m_Owner = nullptr;
    m_Handles.clear_dealloc();
}
