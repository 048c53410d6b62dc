#pragma once
// Two-way links between objects that depend on each other, so either side can notify or detach
// the other in constant time. Every link is stored on both sides with the position of its
// counterpart; removal swaps the last entry into the gap on each side. Main thread only.
//
// Invariant: for entry e at position i of list L, either e.index is -1 and e.target is a link whose
// list is L and whose index is i, or e.target is a list M whose entry at e.index has target L and
// index i.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class Object;
class DependentLink;
struct MessageIdentifier;
struct MessageData;

class DependentLinkList
{
public:
    struct Entry
    {
        // A DependentLinkList when index is not -1, else a DependentLink.
        void* target;
        int32_t index;
    };

    explicit DependentLinkList(Object* owner);
    ~DependentLinkList();
    DependentLinkList(const DependentLinkList&) = delete;
    DependentLinkList& operator=(const DependentLinkList&) = delete;

    // Links both lists to each other.
    void Connect(DependentLinkList& other);
    // Unlinks every entry on the other side too, then frees the entries.
    void DetachAll();
    // Delivers the message to the owner of every entry's target, last entry first. Handlers may
    // remove entries: the walk continues below both the current position and the new count.
    void Notify(const MessageIdentifier& message, MessageData& data);

    Object* GetOwner() const { return m_Owner; }
    size_t GetCount() const { return m_Entries.size(); }
    const Entry& GetEntry(size_t i) const { return m_Entries[i]; }

private:
    friend class DependentLink;
    // Swaps the last entry into position and fixes its counterpart.
    void RemoveAt(size_t position);

    Object* m_Owner;
    dynamic_array<Entry> m_Entries;
};

class DependentLink
{
public:
    explicit DependentLink(Object* owner) : m_Owner(owner) {}
    ~DependentLink() { Detach(); }
    DependentLink(const DependentLink&) = delete;
    DependentLink& operator=(const DependentLink&) = delete;

    // Unlinks first when linked elsewhere.
    void Attach(DependentLinkList& list);
    void Detach();

    Object* GetOwner() const { return m_Owner; }
    DependentLinkList* GetList() const { return m_List; }
    int32_t GetIndex() const { return m_Index; }

private:
    friend class DependentLinkList;
    Object* m_Owner;
    DependentLinkList* m_List = nullptr;
    int32_t m_Index = -1;
};
