#pragma once
// What script calls ask of the application shell: opening a URL and handing an unhandled managed exception to the
// crash report. The shell installs them at start-up; a URL opener it has not installed does nothing, and without
// a crash hook the process aborts.
struct ScriptPlatformHooks
{
    // Opens the URL through the shared application object.
    void (*openURL)(const char* url) = nullptr;
    // Keeps copies of the texts and marks the crash report as a managed exception.
    void (*storeManagedException)(const char* typeName, const char* message, const char* stackTrace) = nullptr;
    // Ends the process abnormally so the crash reporter records the report.
    void (*crash)() = nullptr;
};

const ScriptPlatformHooks& GetScriptPlatformHooks();
void SetScriptPlatformHooks(const ScriptPlatformHooks& hooks);
