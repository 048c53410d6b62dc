#pragma once
// The file-system flags every file the analytics service writes carries: 2 and 8, kept out of the
// device's backups.
#include <cstdint>

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

namespace OrvanEngine::Analytics
{
constexpr uint32_t kAnalyticsNoBackupFlags = 2 | kFileFlagDontBackup;
}
