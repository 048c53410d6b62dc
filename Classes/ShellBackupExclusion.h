#pragma once
// Keeps a file out of device backups, or lets it back in, through the file's backup attribute.

// True when the attribute was set (exclude) or removed (include). Removing it from a file that
// never had it, or naming a file that does not exist, reports false and changes nothing.
bool ShellSetExcludeFromBackup(const char* path, bool exclude);
