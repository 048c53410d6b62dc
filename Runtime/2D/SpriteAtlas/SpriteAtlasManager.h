#pragma once
// Late binding of sprites to atlases by tag. A sprite that wakes without a live atlas asks the
// manager, which answers from the atlases registered so far or remembers the sprite and asks
// managed code for the tag in the next EarlyUpdate. Managed code answers by registering an atlas,
// which binds every sprite waiting for its tag. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/OpenHashTable.h"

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

// Lists of instance IDs keyed by tag, in the engine's open-addressing table. The table only holds
// plain records, so a bucket keeps a view of the tag's text and the index of the entry that owns
// the text and the list; an entry never moves while it is live.
class SpriteAtlasTagLists
{
public:
    explicit SpriteAtlasTagLists(MemLabelId listLabel) : m_ListLabel(listLabel) {}

    dynamic_array<int32_t>* Find(const std::string& tag) const;
    // The tag's list, a new empty one when the tag is absent.
    dynamic_array<int32_t>& FindOrInsert(const std::string& tag);
    void Erase(const std::string& tag);
    // Visits every live entry; the visitor may erase the tag it is given.
    template<class Visitor>
    void ForEach(Visitor&& visit)
    {
        for (const std::unique_ptr<Entry>& entry : m_Entries)
            if (entry->live)
                visit(entry->tag, entry->list);
    }
    uint32_t size() const { return m_Table.size(); }

private:
    struct TagView
    {
        const char* text = nullptr;
        uint32_t size = 0;
    };
    struct TagViewHash
    {
        uint32_t operator()(const TagView& tag) const;
    };
    struct TagViewEqual
    {
        bool operator()(const TagView& a, const TagView& b) const;
    };
    struct Entry
    {
        std::string tag;
        dynamic_array<int32_t> list;
        bool live = false;
        explicit Entry(MemLabelId label) : list(label) {}
    };
    static TagView ViewOf(const std::string& tag) { return TagView{tag.c_str(), static_cast<uint32_t>(tag.size())}; }

    MemLabelId m_ListLabel;
    OpenHashTable<TagView, uint32_t, TagViewHash, TagViewEqual> m_Table{kMemSpriteAtlas};
    std::vector<std::unique_ptr<Entry>> m_Entries;
    std::vector<uint32_t> m_FreeEntries;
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

    SpriteAtlasTagLists m_RegisteredAtlases{kMemSpriteAtlas};
    SpriteAtlasTagLists m_PendingSprites{kMemDynamicArray};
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
