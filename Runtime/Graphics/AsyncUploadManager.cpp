/*
 * Holds the process-wide pointer to the installed upload manager and reads the staging ring
 * settings of the current quality level. The pointer is not owned: installing another manager, or
 * null, simply replaces it.
 */
#include "Runtime/Graphics/AsyncUploadManager.h"

#include "Runtime/Graphics/QualitySettings.h"

namespace
{
AsyncUploadManager* gManager = nullptr;
}

AsyncUploadManager* GetAsyncUploadManager()
{
    return gManager;
}

void SetAsyncUploadManager(AsyncUploadManager* manager)
{
    gManager = manager;
}

AsyncUploadSettings GetCurrentAsyncUploadSettings()
{
    AsyncUploadSettings settings;
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr)
        return settings;
    const dynamic_array<QualitySetting>& levels = quality->GetQualitySettings();
    const int32_t current = quality->GetCurrentIndex();
    // An index outside the level list leaves the defaults in place: 16 MiB, persistent.
    if (current < 0 || static_cast<size_t>(current) >= levels.size())
        return settings;
    const QualitySetting& level = levels[static_cast<size_t>(current)];
    settings.ringSizeMiB = level.asyncUploadBufferSize;
    settings.persistent = level.asyncUploadPersistentBuffer;
    return settings;
}
