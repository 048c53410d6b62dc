#pragma once
// Native texture records by TextureID: 1024 pages of 1024 records, a page made zeroed on first
// use, so ids below 0x100000 are mapped. The storage lives for the whole process; its pages are
// freed at runtime clean-up and when the device goes away.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace TextureIdMap
{
constexpr uint32_t kPageSize = 1024;
constexpr uint32_t kPageCount = 1024;
constexpr uint32_t kMaxID = kPageSize * kPageCount - 1;

// Stores (or clears, with null) the record of an id; an id past the map logs
// "Resource ID out of range in UpdateResource: ..." and stores nothing.
void Set(TextureID id, void* nativeTexture);
// The record of an id, or null; an id past the map logs the same message with "GetResource".
void* Get(TextureID id);
// Frees every page.
void ReleasePages();
}
