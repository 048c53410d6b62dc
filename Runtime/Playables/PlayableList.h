#pragma once
// Range-for over the engine's intrusive lists: a graph's nodes and outputs, the director's graphs. The walk
// takes each next node before handing out the current one, so the current one may be unlinked.
#include "Runtime/Objects/ListNode.h"

template<class T>
class ListRange
{
public:
    class iterator
    {
    public:
        iterator(ListNode<T>* node, ListNode<T>* end) : m_Node(node), m_Next(node != end ? node->GetNext() : end) {}
        T& operator*() const { return *m_Node->GetData(); }
        iterator& operator++()
        {
            m_Node = m_Next;
            m_Next = m_Node->GetNext();
            return *this;
        }
        bool operator!=(const iterator& other) const { return m_Node != other.m_Node; }

    private:
        ListNode<T>* m_Node;
        ListNode<T>* m_Next;
    };

    explicit ListRange(List<T>& list) : m_List(list) {}
    iterator begin() const { return iterator(m_List.empty() ? m_List.end() : m_List.first(), m_List.end()); }
    iterator end() const { return iterator(m_List.end(), m_List.end()); }

private:
    List<T>& m_List;
};

template<class T>
ListRange<T> Each(List<T>& list)
{
    return ListRange<T>(list);
}
