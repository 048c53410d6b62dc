/*
 * Matches sprites to atlases through two tables keyed by tag, one of registered atlases and one of
 * sprites still waiting. A lookup that finds no live atlas queues the sprite and any tag not yet
 * waited for; Update sends those tags to managed code, and Register later hands the waiting
 * sprites their atlas. The tables hold instance IDs rather than pointers, so an ID is resolved
 * when it is used, and a dead atlas met on the way is only flagged until Update prunes it. One
 * manager serves the process, made on demand and hooked into the player loop.
 */
#include "Runtime/2D/SpriteAtlas/SpriteAtlasManager.h"

#include <algorithm>
#include <cstring>

#include <xxhash.h>

#include "Runtime/2D/Renderer/SpriteRenderingData.h"
#include "Runtime/2D/SpriteAtlas/SpriteAtlas.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"

namespace sprite_atlas_manager_detail
{
constexpr const char* kRequestExceptionText = "Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback.";
constexpr const char* kRegisteredExceptionText = "Sprite Atlas : Exception triggering SpriteAtlasManager.onAtlasRegistered callback.";

SpriteAtlasManager* s_Manager = nullptr;

// Gives null for ID 0, for an ID that no longer resolves and for an object that is not a
// SpriteAtlas, so callers use it as their test for a live atlas.
SpriteAtlas* ResolveAtlas(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<SpriteAtlas*>(InstanceIdToObject(instanceID)) : nullptr;
}
void SortUnique(dynamic_array<int32_t>& ids)
{
    // std::unique only drops equal neighbours, hence the sort first: {7, 3, 7} becomes {3, 7, 7},
    // then {3, 7}.
    std::sort(ids.begin(), ids.end());
    ids.resize_uninitialized(static_cast<size_t>(std::unique(ids.begin(), ids.end()) - ids.begin()));
}

// The methods of the managed "OrvanEngine.U2D.SpriteAtlasManager".
class ManagedSpriteAtlasScripting final : public SpriteAtlasScripting
{
public:
    bool RequestAtlas(const std::string& tag, bool& raised) override
    {
        raised = false;
        ScriptingMethodPtr method = GetCoreScriptingClasses().spriteAtlasManager_RequestAtlas;
        if (method == nullptr)
            return false;
        ManagedCall call;
        InitManagedCall(call, method);
        // The exception is taken back below and logged with this file's own text, so the call is
        // told not to log it.
        call.logExceptions = 0;
        ManagedCallAddString(call, tag.c_str());
        ScriptingExceptionPtr exception = nullptr;
        const bool answer = InvokeManagedCallBool(call, &exception);
        if (exception != nullptr)
        {
            raised = true;
            LogManagedException(exception, 0, kRequestExceptionText, true);
        }
        return answer;
    }
    void PostRegisteredAtlas(SpriteAtlas& atlas, bool& raised) override
    {
        raised = false;
        ScriptingMethodPtr method = GetCoreScriptingClasses().spriteAtlasManager_PostRegisteredAtlas;
        if (method == nullptr)
            return;
        ManagedCall call;
        InitManagedCall(call, method);
        call.logExceptions = 0;
        ManagedCallAddObject(call, WrapperForObject(&atlas));
        ScriptingExceptionPtr exception = nullptr;
        InvokeIfValid(call, &exception);
        if (exception != nullptr)
        {
            raised = true;
            LogManagedException(exception, 0, kRegisteredExceptionText, true);
        }
    }
};
ManagedSpriteAtlasScripting s_ManagedScripting;

void UpdateSpriteAtlasManager()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}
}

SpriteAtlasManager::SpriteAtlasManager() = default;
SpriteAtlasManager::~SpriteAtlasManager() = default;

SpriteAtlasScripting& SpriteAtlasManager::Scripting()
{
    return m_Scripting != nullptr ? *m_Scripting : sprite_atlas_manager_detail::s_ManagedScripting;
}

SpriteAtlas* SpriteAtlasManager::FindAtlasForSprite(int32_t spriteInstanceID)
{
    using namespace sprite_atlas_manager_detail;
    Sprite* sprite = ResolveSprite(spriteInstanceID);
    if (sprite == nullptr)
        return nullptr;
    // The matches of all the sprite's tags are pooled, then sorted and made unique: a tag listed
    // twice would otherwise count one atlas twice and raise the warning below.
    dynamic_array<int32_t> matches(kMemTempAlloc);
    for (const core::string& tag : sprite->m_AtlasTags)
    {
        const dynamic_array<int32_t>* found = m_RegisteredAtlases.Find(std::string(tag.c_str(), tag.size()));
        if (found == nullptr)
            continue;
        for (int32_t atlas : *found)
        {
            // A dead atlas is only flagged here, since erasing it would disturb the loop over this
            // list.
            if (ResolveAtlas(atlas) != nullptr)
                matches.push_back(atlas);
            else
                m_PruneNeeded = true;
        }
    }
    SortUnique(matches);
    if (matches.empty())
    {
        RequestLateBinding(spriteInstanceID);
        return nullptr;
    }
    if (matches.size() > 1)
    {
        std::string tags;
        for (int32_t atlas : matches)
        {
            tags += ResolveAtlas(atlas)->GetTag().c_str();
            tags += ",";
        }
        const std::string message = FormatString("Sprite %s matches more than one atlases (%s). Default to first atlas.", sprite->GetName(), tags.c_str()).c_str();
        DebugStringToFile(message.c_str(), __FILE__, __LINE__, kScriptingWarning, spriteInstanceID);
    }
    // The sort put the lowest instance ID first: matches {12, 40} give atlas 12, whatever order
    // the tags are listed in.
    return ResolveAtlas(matches[0]);
}

void SpriteAtlasManager::RequestLateBinding(int32_t spriteInstanceID)
{
    using namespace sprite_atlas_manager_detail;
    Sprite* sprite = ResolveSprite(spriteInstanceID);
    if (sprite == nullptr)
        return;
    for (const core::string& atlasTag : sprite->m_AtlasTags)
    {
        const std::string tag(atlasTag.c_str(), atlasTag.size());
        // A tag that already has a waiting list was queued when that list was made, so the sprite
        // just joins it and no second request is queued.
        if (dynamic_array<int32_t>* found = m_PendingSprites.Find(tag))
        {
            found->push_back(spriteInstanceID);
            continue;
        }
        // The first sprite to wait for a tag also queues the request and raises the flag that
        // Update looks at.
        m_PendingSprites.FindOrInsert(tag).push_back(spriteInstanceID);
        m_RequestedTags.push_back(tag);
        m_RequestsPending = true;
    }
}

void SpriteAtlasManager::Register(int32_t atlasInstanceID)
{
    using namespace sprite_atlas_manager_detail;
    SpriteAtlas* atlas = ResolveAtlas(atlasInstanceID);
    if (atlas == nullptr)
        return;
    const std::string tag(atlas->GetTag().c_str(), atlas->GetTag().size());
    // The atlas is listed before sprites are bound and listeners run, so a lookup made from either
    // already finds it.
    dynamic_array<int32_t>& registered = m_RegisteredAtlases.FindOrInsert(tag);
    registered.push_back(atlasInstanceID);
    SortUnique(registered);
    if (dynamic_array<int32_t>* pending = m_PendingSprites.Find(tag))
    {
        // Taken out first: binding a sprite may wake others that queue themselves again.
        dynamic_array<int32_t> waiting(std::move(*pending));
        // Erasing frees the stored list, which is why the IDs were moved out. A sprite that queues
        // itself again during the loop starts a fresh list and a new request.
        m_PendingSprites.Erase(tag);
        for (int32_t spriteID : waiting)
            if (Sprite* sprite = ResolveSprite(spriteID))
                sprite->SetAtlas(atlasInstanceID);
    }
    bool raised = false;
    Scripting().PostRegisteredAtlas(*atlas, raised);
}

void SpriteAtlasManager::Update()
{
    using namespace sprite_atlas_manager_detail;
    if (m_PruneNeeded)
    {
        // Each list is compacted in place, and a tag left without atlases is erased, so Find then
        // reports it as absent. Erase keeps the entry object in its vector, so the walk goes on
        // undisturbed.
        m_RegisteredAtlases.ForEach([&](const std::string& tag, dynamic_array<int32_t>& atlases) {
            atlases.resize_uninitialized(static_cast<size_t>(
                std::remove_if(atlases.begin(), atlases.end(), [](int32_t id) { return ResolveAtlas(id) == nullptr; }) - atlases.begin()));
            if (atlases.empty())
                m_RegisteredAtlases.Erase(tag);
        });
        m_PruneNeeded = false;
    }
    if (m_RequestsPending)
        SendAtlasRequests();
}

void SpriteAtlasManager::SendAtlasRequests()
{
    if (m_RequestedTags.empty())
        return;
    // Sent from a list of our own: listeners that load content synchronously may queue new tags,
    // which must neither move the list under this loop nor be dropped unsent.
    std::vector<std::string> sending;
    sending.swap(m_RequestedTags);
    // A tag can be queued twice, when Register erased its waiting list before the tag was sent and
    // another sprite then asked for it.
    std::sort(sending.begin(), sending.end());
    sending.erase(std::unique(sending.begin(), sending.end()), sending.end());
    // Lowered before the loop, so a tag queued by a listener raises it again for a later Update.
    // Tags put back at the end do not raise it; they wait for the next new tag or a direct call.
    m_RequestsPending = false;
    size_t sent = 0;
    // At the end, sent is the index of the first tag to put back. With {a, b, c}, a listener that
    // answers b but throws leaves it at 2, so only c goes back; if b gets no answer it stays at 1,
    // and b and c go back.
    for (; sent < sending.size(); ++sent)
    {
        bool raised = false;
        const bool answered = Scripting().RequestAtlas(sending[sent], raised);
        if (raised)
        {
            // A listener that threw after taking the request counts it as sent; the tags after it
            // stay queued rather than being dropped unsent.
            if (answered)
                ++sent;
            break;
        }
        if (!answered)
        {
            const std::string message = FormatString("SpriteAtlasManager.atlasRequested wasn't listened to while %s requested.", sending[sent].c_str()).c_str();
            DebugStringToFile(message.c_str(), __FILE__, __LINE__, kScriptingWarning, 0);
            break;
        }
    }
    // Put back the tags not sent, ahead of any queued meanwhile.
    if (sent < sending.size())
        m_RequestedTags.insert(m_RequestedTags.begin(), sending.begin() + static_cast<std::ptrdiff_t>(sent), sending.end());
}

const dynamic_array<int32_t>* SpriteAtlasManager::GetPendingSprites(const std::string& tag) const
{
    return m_PendingSprites.Find(tag);
}

const dynamic_array<int32_t>* SpriteAtlasManager::GetRegisteredAtlases(const std::string& tag) const
{
    return m_RegisteredAtlases.Find(tag);
}

uint32_t SpriteAtlasTagLists::TagViewHash::operator()(const TagView& tag) const
{
    return XXH32(tag.text, tag.size, 0x8f37154bu);
}

bool SpriteAtlasTagLists::TagViewEqual::operator()(const TagView& a, const TagView& b) const
{
    return a.size == b.size && (a.size == 0 || std::memcmp(a.text, b.text, a.size) == 0);
}

dynamic_array<int32_t>* SpriteAtlasTagLists::Find(const std::string& tag) const
{
    const auto* bucket = m_Table.Find(ViewOf(tag));
    // The pointer stays good while other tags are added, as each entry is its own heap object.
    // Erasing this tag empties the list behind it.
    return bucket != nullptr ? &m_Entries[bucket->value]->list : nullptr;
}

dynamic_array<int32_t>& SpriteAtlasTagLists::FindOrInsert(const std::string& tag)
{
    if (dynamic_array<int32_t>* found = Find(tag))
        return *found;
    uint32_t index;
    if (!m_FreeEntries.empty())
    {
        index = m_FreeEntries.back();
        m_FreeEntries.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(m_Entries.size());
        m_Entries.push_back(std::make_unique<Entry>(m_ListLabel));
    }
    Entry& entry = *m_Entries[index];
    // The text is stored before the insert because the table keeps a view into entry.tag, not a
    // copy.
    entry.tag = tag;
    entry.list.clear();
    entry.live = true;
    bool inserted = false;
    if (m_Table.Insert(ViewOf(entry.tag), index, &inserted) == nullptr)
    {
        // The table could not grow: the entry still answers this call, unlisted.
        entry.live = false;
        // With its index on the free list again, the returned list is good only until a later
        // insert takes the entry.
        m_FreeEntries.push_back(index);
    }
    return entry.list;
}

void SpriteAtlasTagLists::Erase(const std::string& tag)
{
    auto* bucket = m_Table.Find(ViewOf(tag));
    if (bucket == nullptr)
        return;
    const uint32_t index = bucket->value;
    // The bucket goes while the text its view points at is intact. entry.tag itself is left alone,
    // so a caller may pass that very string, as the prune in Update does.
    m_Table.EraseBucket(bucket);
    Entry& entry = *m_Entries[index];
    entry.live = false;
    entry.list.clear_dealloc();
    m_FreeEntries.push_back(index);
}

// The reference holds until DestroySpriteAtlasManager; a call after that makes a new, empty
// manager and hooks it up again.
SpriteAtlasManager& GetSpriteAtlasManager()
{
    if (sprite_atlas_manager_detail::s_Manager == nullptr)
        CreateSpriteAtlasManager();
    return *sprite_atlas_manager_detail::s_Manager;
}

void CreateSpriteAtlasManager()
{
    if (sprite_atlas_manager_detail::s_Manager != nullptr)
        return;
    sprite_atlas_manager_detail::s_Manager = ORVAN_NEW(SpriteAtlasManager, kMemSpriteAtlas);
    // The process's manager is the one the player loop updates.
    GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_SpriteAtlasManagerUpdate] = &sprite_atlas_manager_detail::UpdateSpriteAtlasManager;
}

void DestroySpriteAtlasManager()
{
    SpriteAtlasManager* manager = sprite_atlas_manager_detail::s_Manager;
    sprite_atlas_manager_detail::s_Manager = nullptr;
    PlayerLoopUpdateFunction& slot = GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_SpriteAtlasManagerUpdate];
    // The slot is cleared only if it still holds this file's callback, so a function put there by
    // other code stays.
    if (slot == &sprite_atlas_manager_detail::UpdateSpriteAtlasManager)
        slot = nullptr;
    ORVAN_DELETE(manager, kMemSpriteAtlas);
}
