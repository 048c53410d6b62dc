#pragma once
// The components that draw a sprite link themselves into the sprite's list of users; the sprite
// walks the list to tell them when its render data changed or when it goes away.
#include <cstdint>

class SpriteUserList;

class SpriteUser
{
public:
    SpriteUser() = default;
    virtual ~SpriteUser();
    SpriteUser(const SpriteUser&) = delete;
    SpriteUser& operator=(const SpriteUser&) = delete;

    // The sprite is being destroyed: forget it.
    virtual void OnSpriteDestroyed() = 0;
    // The sprite's render data was regenerated (bound to an atlas texture, for example).
    virtual void OnSpriteRenderDataChanged() = 0;
    // Resolve the sprite again; with updateBounds also recompute the bounds.
    virtual void RefreshCachedSprite(bool updateBounds) = 0;

    bool IsLinked() const { return m_List != nullptr; }
    SpriteUserList* GetList() const { return m_List; }

private:
    friend class SpriteUserList;
    SpriteUserList* m_List = nullptr;
    SpriteUser* m_Previous = nullptr;
    SpriteUser* m_Next = nullptr;
};

// An intrusive list of users; it owns none of them.
class SpriteUserList
{
public:
    SpriteUserList() = default;
    ~SpriteUserList() { UnlinkAll(); }
    SpriteUserList(const SpriteUserList&) = delete;
    SpriteUserList& operator=(const SpriteUserList&) = delete;

    // Appends the user; a user in another list (or this one) is unlinked first.
    void Link(SpriteUser& user);
    static void Unlink(SpriteUser& user);
    void UnlinkAll();
    // Each user in order; the walk has moved past a user before it is called, so a handler may
    // unlink or relink itself.
    void NotifyRenderDataChanged();
    // Tells every user the sprite is going, then unlinks them all.
    void NotifyDestroyed();

    bool IsEmpty() const { return m_First == nullptr; }
    int32_t GetCount() const;

private:
    SpriteUser* m_First = nullptr;
    SpriteUser* m_Last = nullptr;
};
