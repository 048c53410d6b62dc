/*
 * Keeps both ends of each link in step as links are added, moved and removed. A list entry holds
 * the position of its counterpart, so RemoveAt can fill a gap with the last entry and correct one
 * index instead of searching. Detaching from either side clears the other, which lets either be
 * destroyed first.
 */
#include "Runtime/PlayerLoop/DependentLink.h"

#include <algorithm>

#include "Runtime/Objects/GameObject.h"

DependentLinkList::DependentLinkList(Object* owner)
    : m_Owner(owner)
    , m_Entries(kMemDynamicArray)
{
}

DependentLinkList::~DependentLinkList()
{
    DetachAll();
}

void DependentLinkList::RemoveAt(size_t position)
{
    // The position must be that of an existing entry, so the list is not empty here.
    const size_t last = m_Entries.size() - 1;
    if (position != last)
    {
        // Removing position 1 of five moves entry 4 to 1, and its counterpart must then store 1
        // instead of 4.
        Entry& moved = m_Entries[position];
        moved = m_Entries[last];
        if (moved.index == -1)
            static_cast<DependentLink*>(moved.target)->m_Index = static_cast<int32_t>(position);
        else
            static_cast<DependentLinkList*>(moved.target)->m_Entries[static_cast<size_t>(moved.index)].index = static_cast<int32_t>(position);
    }
    m_Entries.pop_back();
}

void DependentLinkList::Connect(DependentLinkList& other)
{
    // Both positions are the sizes before the push: lists of 2 and 5 entries store index 5 here
    // and 2 there.
    const int32_t ownPosition = static_cast<int32_t>(m_Entries.size());
    m_Entries.push_back(Entry{&other, static_cast<int32_t>(other.m_Entries.size())});
    other.m_Entries.push_back(Entry{this, ownPosition});
}

void DependentLinkList::DetachAll()
{
    // Removing a counterpart may move one of this list's other counterparts and update its index
    // here, so each entry is read only when its turn comes.
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const Entry entry = m_Entries[i];
        if (entry.index == -1)
        {
            DependentLink* link = static_cast<DependentLink*>(entry.target);
            link->m_List = nullptr;
            link->m_Index = -1;
        }
        else
        {
            static_cast<DependentLinkList*>(entry.target)->RemoveAt(static_cast<size_t>(entry.index));
        }
    }
    m_Entries.clear_dealloc();
}

void DependentLinkList::Notify(const MessageIdentifier& message, MessageData& data)
{
    size_t position = m_Entries.size();
    while (position > 0)
    {
        --position;
        const Entry& entry = m_Entries[position];
        // The owner is read before sending, because the handler may move or remove this entry.
        Object* owner = entry.index == -1 ? static_cast<DependentLink*>(entry.target)->m_Owner
                                          : static_cast<DependentLinkList*>(entry.target)->m_Owner;
        if (owner != nullptr)
            SendMessageToObject(*owner, message, data);
        // A handler may have removed entries; never step past the end of what is left.
        position = std::min(position, m_Entries.size());
    }
}

void DependentLink::Attach(DependentLinkList& list)
{
    Detach();
    m_List = &list;
    m_Index = static_cast<int32_t>(list.m_Entries.size());
    list.m_Entries.push_back(DependentLinkList::Entry{this, -1});
}

void DependentLink::Detach()
{
    if (m_List == nullptr)
        return;
    // RemoveAt needs m_Index, so the fields are reset afterwards.
    m_List->RemoveAt(static_cast<size_t>(m_Index));
    m_List = nullptr;
    m_Index = -1;
}
