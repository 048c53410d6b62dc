/*
 * Keeps a doubly linked list whose links live inside the users, so linking and unlinking allocate
 * nothing and take constant time. A user is in at most one list, and its destructor takes it out,
 * so no list keeps a pointer to a dead user.
 */
#include "Runtime/Graphics/Sprites/SpriteUser.h"

SpriteUser::~SpriteUser()
{
    SpriteUserList::Unlink(*this);
}

void SpriteUserList::Link(SpriteUser& user)
{
    // Linking a user again moves it to the end: in a list of A and B, linking A gives B, A.
    Unlink(user);
    user.m_List = this;
    user.m_Previous = m_Last;
    user.m_Next = nullptr;
    if (m_Last != nullptr)
        m_Last->m_Next = &user;
    else
        m_First = &user;
    m_Last = &user;
}

void SpriteUserList::Unlink(SpriteUser& user)
{
    SpriteUserList* list = user.m_List;
    // An unlinked user is left alone, so the destructor needs no check.
    if (list == nullptr)
        return;
    if (user.m_Previous != nullptr)
        user.m_Previous->m_Next = user.m_Next;
    else
        list->m_First = user.m_Next;
    if (user.m_Next != nullptr)
        user.m_Next->m_Previous = user.m_Previous;
    else
        list->m_Last = user.m_Previous;
    user.m_List = nullptr;
    user.m_Previous = nullptr;
    user.m_Next = nullptr;
}

void SpriteUserList::UnlinkAll()
{
    // Unlink advances m_First, which ends the loop.
    while (m_First != nullptr)
        Unlink(*m_First);
}

void SpriteUserList::NotifyRenderDataChanged()
{
    for (SpriteUser* user = m_First; user != nullptr;)
    {
        SpriteUser* next = user->m_Next;
        user->OnSpriteRenderDataChanged();
        user = next;
    }
}

void SpriteUserList::NotifyDestroyed()
{
    for (SpriteUser* user = m_First; user != nullptr;)
    {
        SpriteUser* next = user->m_Next;
        user->OnSpriteDestroyed();
        user = next;
    }
    UnlinkAll();
}

int32_t SpriteUserList::GetCount() const
{
    int32_t count = 0;
    for (const SpriteUser* user = m_First; user != nullptr; user = user->m_Next)
        ++count;
    return count;
}
