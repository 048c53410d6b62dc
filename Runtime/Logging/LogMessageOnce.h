#pragma once
// Posts a message only the first time its {text, mode, instance ID} is seen, until the record is
// cleared (when a scene load completes). Before the record exists, and after engine cleanup,
// every call posts.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

void LogMessageOnce(const core::string& text, int32_t mode, int32_t instanceID);
void ClearLogMessageOnceRecord();
