/*
 * Ties the module to runtime start-up and shutdown through a static registration whose callbacks
 * ignore their argument; clean-up takes the keywords before the tags, the same order as
 * initialisation.
 */
#include "Runtime/Shaders/KestrandModule.h"

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
void InitializeCallback(void*) { InitializeKestrandModule(); }
void CleanupCallback(void*) { CleanupKestrandModule(); }
RuntimeInitRegistration s_ModuleInit(&InitializeCallback, &CleanupCallback, kKestrandModuleInitOrder);
}

void InitializeKestrandModule()
{
    InitBuiltinShaderKeywords();
    InitializeShaderTags();
}

void CleanupKestrandModule()
{
    CleanupShaderKeywords();
    CleanupShaderTags();
}
