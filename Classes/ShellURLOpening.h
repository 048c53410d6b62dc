#pragma once
// Opening a URL with the system, for the scripts' Application.OpenURL.

// Hands the URL made from the UTF-8 text to the shared application to open; text that is not a
// valid URL opens nothing. Whether it opened is not reported.
void ShellOpenURL(const char* url);
