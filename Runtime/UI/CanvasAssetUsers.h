#pragma once
// The users of a canvas's batch resources (its batch renderers): a canvas that clears its batches
// or goes away tells each linked user to drop what it holds, then forgets them.
#include <cstdint>

namespace UI
{
class CanvasAssetUser
{
public:
    // Event 0: drop the held resources.
    virtual void ReleaseAssetResources() = 0;
    // Event 1: the object behind the interface.
    virtual void* GetAssetUserObject() = 0;

    CanvasAssetUser* previousUser = nullptr;
    CanvasAssetUser* nextUser = nullptr;
    struct CanvasAssetUserList* userList = nullptr;

protected:
    ~CanvasAssetUser() = default;
};

struct CanvasAssetUserList
{
    CanvasAssetUser* first = nullptr;
    CanvasAssetUser* last = nullptr;

    bool IsEmpty() const { return first == nullptr; }
    void Link(CanvasAssetUser& user);
    // Nothing for a user of no list.
    static void Unlink(CanvasAssetUser& user);
};

enum CanvasAssetUserEvent : int32_t
{
    kCanvasAssetUsersRelease = 0,
    kCanvasAssetUsersQuery = 1,
};

// Every linked user in list order; other events call nothing.
void NotifyAssetUsers(CanvasAssetUserList& list, int32_t event);
// Release, then every node unlinked and the list empty.
void ClearAssetUsers(CanvasAssetUserList& list);
}
