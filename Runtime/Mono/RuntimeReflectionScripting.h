#pragma once
// Connects the runtime reflection system to the scripting host.
void InstallRuntimeReflectionScripting();
