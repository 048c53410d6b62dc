#include "Runtime/Graphics/AsyncUploadManager.h"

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
