/*
 * Keeps registered video textures in one ordered list and runs each walk's callbacks over them.
 * Entries are not owned: the list stores bare pointers, so an object must remove itself before it
 * dies.
 */
#include "Modules/Audio/Public/VideoTextureList.h"

#include <algorithm>

#include "Runtime/Core/DynamicArray.h"

namespace
{
dynamic_array<VideoTextureEntry*>& Entries()
{
    // Built on first use, so entries can register whatever the order of static initialisation.
    static dynamic_array<VideoTextureEntry*> entries(kMemVideo);
    return entries;
}

// Visits a copy, so an entry that removes itself (or another) during the walk is safe.
template<typename Visit>
void Walk(Visit visit)
{
    // Each pointer is looked up in the live list before it is dereferenced, since an earlier visit
    // may have removed it. Entries added during a walk wait for the next one.
    dynamic_array<VideoTextureEntry*> snapshot(Entries());
    for (VideoTextureEntry* entry : snapshot)
        if (std::find(Entries().begin(), Entries().end(), entry) != Entries().end())
            visit(*entry);
}
}

void AddVideoTextureEntry(VideoTextureEntry* entry)
{
    if (entry != nullptr && std::find(Entries().begin(), Entries().end(), entry) == Entries().end())
        Entries().push_back(entry);
}

void RemoveVideoTextureEntry(VideoTextureEntry* entry)
{
    dynamic_array<VideoTextureEntry*>& entries = Entries();
    auto found = std::find(entries.begin(), entries.end(), entry);
    if (found == entries.end())
        return;
    // Keeps the order of the others.
    std::copy(found + 1, entries.end(), found);
    // Removing A from A, B, C shifts to B, C, C; this cuts the leftover last slot.
    entries.resize_uninitialized(entries.size() - 1);
}

size_t VideoTextureEntryCount()
{
    return Entries().size();
}

void WalkVideoTexturesBeforeQuit()
{
    Walk([](VideoTextureEntry& entry) {
        entry.PrepareForQuit();
        entry.FinishQuit(entry.StopForQuit(false));
    });
}

void WalkUpdateVideoTextures()
{
    Walk([](VideoTextureEntry& entry) {
        entry.ClearUpdatedThisFrame();
        if (entry.IsPlayingVideo())
            entry.UpdateVideoTexture();
    });
}

void WalkVideoTexturesAfterSceneLoad()
{
    Walk([](VideoTextureEntry& entry) { entry.AfterSceneLoad(); });
}

void WalkVideoTexturesHookA()
{
    Walk([](VideoTextureEntry& entry) { entry.VideoTextureHookA(); });
}

void WalkVideoTexturesHookB()
{
    Walk([](VideoTextureEntry& entry) { entry.VideoTextureHookB(); });
}
