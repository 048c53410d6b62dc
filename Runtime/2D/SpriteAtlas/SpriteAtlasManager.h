#pragma once
// Late binding of sprites to atlases by tag. A sprite that wakes without a live atlas asks the
// manager, which answers from the atlases registered so far or remembers the sprite and asks
// managed code for the tag in the next EarlyUpdate. Managed code answers by registering an atlas,
// which binds every sprite waiting for its tag. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/DynamicArray.h"

class SpriteAtlas;

// The managed side: "RequestAtlas"(tag) and "PostRegisteredAtlas"(atlas). raised tells the caller
// that a listener threw; the exception has been logged with the given text by then.
class SpriteAtlasScripting
{
public:
    virtual ~SpriteAtlasScripting() = default;
    virtual bool RequestAtlas(const std::string& tag, bool& raised) = 0;
    virtual void PostRegisteredAtlas(SpriteAtlas& atlas, bool& raised) = 0;
};

class SpriteAtlasManager
{
public:
    SpriteAtlasManager();
    virtual ~SpriteAtlasManager();

    // The registered atlas for the sprite's tags (the lowest instance ID of several, with a
    // warning); null after queuing the sprite for late binding when none is registered.
    SpriteAtlas* FindAtlasForSprite(int32_t spriteInstanceID);
    void RequestLateBinding(int32_t spriteInstanceID);
    // Registers the atlas under its tag, binds the sprites waiting for it and tells managed listeners.
    void Register(int32_t atlasInstanceID);
    // Once per frame: drops dead atlases when one was met, then sends the queued tag requests.
    void Update();
    void SendAtlasRequests();

    // Null restores the managed side of the running scripts.
    void SetScripting(SpriteAtlasScripting* scripting) { m_Scripting = scripting; }

    const std::vector<std::string>& GetRequestedTags() const { return m_RequestedTags; }
    bool HasRequestsPending() const { return m_RequestsPending; }
    const dynamic_array<int32_t>* GetPendingSprites(const std::string& tag) const;
    const dynamic_array<int32_t>* GetRegisteredAtlases(const std::string& tag) const;

private:
    SpriteAtlasScripting& Scripting();

    std::map<std::string, dynamic_array<int32_t>> m_RegisteredAtlases;
    std::map<std::string, dynamic_array<int32_t>> m_PendingSprites;
    std::vector<std::string> m_RequestedTags;
    bool m_RequestsPending = false;
    bool m_PruneNeeded = false;
    SpriteAtlasScripting* m_Scripting = nullptr;
};

// The process's manager: made when the atlas class starts (which also installs the sprites' atlas
// seam), and updated in "EarlyUpdate/SpriteAtlasManagerUpdate" while it lives; gone at clean-up.
SpriteAtlasManager& GetSpriteAtlasManager();
void CreateSpriteAtlasManager();
void DestroySpriteAtlasManager();
