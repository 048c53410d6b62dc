#pragma once
// Keeping each GI system's albedo and emission current: systems queued for a rebuild get their
// renderers drawn through the meta pass into the system's texel images, which fill the kit's
// buffers; systems queued for apply hand those buffers to their kit system. A fast path changes
// one renderer's emission colour without drawing anything.
#include <cstdint>

#include "Runtime/GI/Enlighten/SortedGuidVector.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Serialize/Hash128.h"

class EnlightenRuntimeManager;
struct EnlightenSceneMapping;
struct RadiosityData;

// Rebuilds queued systems, smallest GUID first, while the budget lasts; a rebuilt system is
// queued for apply, a failed one is dropped. True when the queue became empty.
bool ProcessAlbedoRebuildQueue(EnlightenRuntimeManager& manager, int32_t budgetMilliseconds, const EnlightenSceneMapping& mapping);
bool RebuildSystemAlbedo(EnlightenRuntimeManager& manager, const SystemGuid& guid, const EnlightenSceneMapping& mapping);
// Sends the system's buffers to its kit system; false (logged) when its data or a buffer is missing.
bool ApplyAlbedo(EnlightenRuntimeManager& manager, const SystemGuid& guid);
// The instance's emission colour (gamma space) into the system's emissive buffer.
bool FastEmissiveUpdate(const Hash128& instanceHash, RadiosityData* data, const ColorRGBAf& color);

SystemGuid SystemGuidOfHash(const Hash128& hash);

// Installs the rebuild and apply steps in the manager's services.
void InstallAlbedoServices();
