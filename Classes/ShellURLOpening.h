#pragma once
// Opening a URL with the system, for the scripts' Application.OpenURL.

// Hands the UTF-8 text to the shared application to open; whether it opened is not reported.
void ShellOpenURL(const char* url);
