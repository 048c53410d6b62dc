/*
 * Keeps the users of a canvas's batches in a doubly linked list whose links live in the users
 * themselves, so linking allocates nothing. Each user also records its list, which lets Unlink
 * work from the user alone.
 */
#include "Runtime/UI/CanvasAssetUsers.h"

namespace UI
{
void CanvasAssetUserList::Link(CanvasAssetUser& user)
{
    // Leaving the present list first keeps a user in one list at most; linking it again moves it
    // to the end.
    Unlink(user);
    // At the end, so notification follows creation order.
    user.previousUser = last;
    user.nextUser = nullptr;
    user.userList = this;
    if (last != nullptr)
        last->nextUser = &user;
    else
        first = &user;
    last = &user;
}

void CanvasAssetUserList::Unlink(CanvasAssetUser& user)
{
    CanvasAssetUserList* list = user.userList;
    if (list == nullptr)
        return;
    if (user.previousUser != nullptr)
        user.previousUser->nextUser = user.nextUser;
    else
        list->first = user.nextUser;
    if (user.nextUser != nullptr)
        user.nextUser->previousUser = user.previousUser;
    else
        list->last = user.previousUser;
    user.previousUser = nullptr;
    user.nextUser = nullptr;
    user.userList = nullptr;
}

void NotifyAssetUsers(CanvasAssetUserList& list, int32_t event)
{
    if (event != kCanvasAssetUsersRelease && event != kCanvasAssetUsersQuery)
        return;
    for (CanvasAssetUser* user = list.first; user != nullptr;)
    {
        // A user may unlink itself while it releases.
        CanvasAssetUser* next = user->nextUser;
        if (event == kCanvasAssetUsersRelease)
            user->ReleaseAssetResources();
        else
            user->GetAssetUserObject();
        user = next;
    }
}

void ClearAssetUsers(CanvasAssetUserList& list)
{
    // Release runs while the links are intact. The loop then removes whoever did not unlink
    // itself.
    NotifyAssetUsers(list, kCanvasAssetUsersRelease);
    while (list.first != nullptr)
        CanvasAssetUserList::Unlink(*list.first);
}
}
