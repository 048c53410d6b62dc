#include "Runtime/2D/SpriteAtlas/SpriteAtlasManager.h"

#include <algorithm>

#include "Runtime/2D/Renderer/SpriteRenderingData.h"
#include "Runtime/2D/SpriteAtlas/SpriteAtlas.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/ManagedCall.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace sprite_atlas_manager_detail
{
constexpr const char* kRequestExceptionText = "Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback.";
constexpr const char* kRegisteredExceptionText = "Sprite Atlas : Exception triggering SpriteAtlasManager.onAtlasRegistered callback.";

SpriteAtlasManager* s_Manager = nullptr;

SpriteAtlas* ResolveAtlas(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<SpriteAtlas*>(InstanceIdToObject(instanceID)) : nullptr;
}
void SortUnique(dynamic_array<int32_t>& ids)
{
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
    dynamic_array<int32_t> matches(kMemTempAlloc);
    for (const core::string& tag : sprite->m_AtlasTags)
    {
        const auto found = m_RegisteredAtlases.find(std::string(tag.c_str(), tag.size()));
        if (found == m_RegisteredAtlases.end())
            continue;
        for (int32_t atlas : found->second)
        {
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
        const auto found = m_PendingSprites.find(tag);
        if (found != m_PendingSprites.end())
        {
            found->second.push_back(spriteInstanceID);
            continue;
        }
        dynamic_array<int32_t> waiting(kMemDynamicArray);
        waiting.push_back(spriteInstanceID);
        m_PendingSprites.emplace(tag, std::move(waiting));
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
    auto registered = m_RegisteredAtlases.find(tag);
    if (registered == m_RegisteredAtlases.end())
    {
        dynamic_array<int32_t> atlases(kMemDynamicArray);
        atlases.push_back(atlasInstanceID);
        m_RegisteredAtlases.emplace(tag, std::move(atlases));
    }
    else
    {
        registered->second.push_back(atlasInstanceID);
        SortUnique(registered->second);
    }
    const auto pending = m_PendingSprites.find(tag);
    if (pending != m_PendingSprites.end())
    {
        // Taken out first: binding a sprite may wake others that queue themselves again.
        dynamic_array<int32_t> waiting(std::move(pending->second));
        m_PendingSprites.erase(pending);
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
        for (auto it = m_RegisteredAtlases.begin(); it != m_RegisteredAtlases.end();)
        {
            dynamic_array<int32_t>& atlases = it->second;
            atlases.resize_uninitialized(static_cast<size_t>(
                std::remove_if(atlases.begin(), atlases.end(), [](int32_t id) { return ResolveAtlas(id) == nullptr; }) - atlases.begin()));
            it = atlases.empty() ? m_RegisteredAtlases.erase(it) : std::next(it);
        }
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
    std::sort(sending.begin(), sending.end());
    sending.erase(std::unique(sending.begin(), sending.end()), sending.end());
    m_RequestsPending = false;
    size_t sent = 0;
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
    const auto found = m_PendingSprites.find(tag);
    return found != m_PendingSprites.end() ? &found->second : nullptr;
}

const dynamic_array<int32_t>* SpriteAtlasManager::GetRegisteredAtlases(const std::string& tag) const
{
    const auto found = m_RegisteredAtlases.find(tag);
    return found != m_RegisteredAtlases.end() ? &found->second : nullptr;
}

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
    if (slot == &sprite_atlas_manager_detail::UpdateSpriteAtlasManager)
        slot = nullptr;
    ORVAN_DELETE(manager, kMemSpriteAtlas);
}
