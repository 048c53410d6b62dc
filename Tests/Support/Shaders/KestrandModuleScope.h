#pragma once
// A freshly started shader module (keywords and tags) for one test: whatever earlier start-up
// registered is dropped, so new keywords start at 33 and new tags at 28.
#include "Runtime/Shaders/KestrandModule.h"

class KestrandModuleScope
{
public:
    KestrandModuleScope()
    {
        CleanupKestrandModule();
        InitializeKestrandModule();
    }
    ~KestrandModuleScope() { CleanupKestrandModule(); }
    KestrandModuleScope(const KestrandModuleScope&) = delete;
    KestrandModuleScope& operator=(const KestrandModuleScope&) = delete;
};
