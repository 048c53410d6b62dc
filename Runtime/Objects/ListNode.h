#pragma once
// A circular, doubly linked, intrusive list: the node lives inside the listed object, so
// unlinking is O(1) and needs no access to the list. A head is a node without owner; an unlinked
// node points at itself.
template<typename T>
class ListNode
{
public:
    explicit ListNode(T* owner = nullptr) : m_Prev(this), m_Next(this), m_Owner(owner) {}
    ~ListNode() { RemoveFromList(); }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsInList() const { return m_Next != this; }
    void RemoveFromList()
    {
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = m_Next = this;
    }
    // Links this node just before 'position' (at the end when position is a head).
    void InsertBefore(ListNode& position)
    {
        RemoveFromList();
        m_Prev = position.m_Prev;
        m_Next = &position;
        m_Prev->m_Next = this;
        position.m_Prev = this;
    }

    T* GetData() const { return m_Owner; }
    void SetData(T* owner) { m_Owner = owner; }
    ListNode* GetNext() const { return m_Next; }
    ListNode* GetPrev() const { return m_Prev; }

private:
    template<typename>
    friend class List;
    ListNode* m_Prev;
    ListNode* m_Next;
    T* m_Owner;
};

// A list head: the nodes between it and itself.
template<typename T>
class List
{
public:
    List() = default;
    ~List() { clear(); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    bool empty() const { return !m_Root.IsInList(); }
    void push_back(ListNode<T>& node) { node.InsertBefore(m_Root); }
    ListNode<T>* first() { return empty() ? nullptr : m_Root.GetNext(); }
    ListNode<T>* end() { return &m_Root; }
    // Moves every node of 'other' onto the end of this list, keeping their order.
    void append(List& other)
    {
        if (other.empty())
            return;
        ListNode<T>* head = other.m_Root.m_Next;
        ListNode<T>* tail = other.m_Root.m_Prev;
        other.m_Root.m_Next = other.m_Root.m_Prev = &other.m_Root;
        head->m_Prev = m_Root.m_Prev;
        m_Root.m_Prev->m_Next = head;
        tail->m_Next = &m_Root;
        m_Root.m_Prev = tail;
    }
    // Moves the first node to the end of 'destination' and answers it; the list must not be empty. The node's
    // neighbours are known, so it is relinked directly rather than unlinked and linked again.
    ListNode<T>* MoveFirstToBackOf(List& destination)
    {
        ListNode<T>* node = m_Root.m_Next;
        ListNode<T>* next = node->m_Next;
        m_Root.m_Next = next;
        next->m_Prev = &m_Root;
        ListNode<T>* tail = destination.m_Root.m_Prev;
        node->m_Prev = tail;
        tail->m_Next = node;
        node->m_Next = &destination.m_Root;
        destination.m_Root.m_Prev = node;
        return node;
    }
    void clear()
    {
        while (ListNode<T>* node = first())
            node->RemoveFromList();
    }

private:
    ListNode<T> m_Root;
};
