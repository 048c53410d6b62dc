#pragma once
// Path strings: "/" is the only separator. Nothing here touches the file system.
#include <cstddef>

#include "Runtime/Core/CoreString.h"

// a and b joined by exactly one "/"; an empty part gives the other.
core::string AppendPathName(const core::string& a, const core::string& b);
// path + "." + extension; path alone for an empty extension.
core::string AppendPathNameExtension(const core::string& path, const core::string& extension);
// The text after the last "." of the last component; empty when that component has none.
core::string GetPathNameExtension(const core::string& path);
// The path without its extension (a "." before the last "/" is not one).
core::string DeletePathNameExtension(const core::string& path);
// The parent path: a/b/c and a/b/c/ give a/b; /a gives "/"; a gives "".
core::string DeleteLastPathNameComponent(const core::string& path);
// The text after the last "/"; the whole text when there is none.
core::string GetLastPathNameComponent(const core::string& path);
// The text after the first "/"; empty when there is none.
core::string GetPathAfterFirstSeparator(const core::string& path);
// Drops a single leading "/" (not of "/" itself, nor of a path starting with "//").
core::string StripLeadingSlash(const core::string& path);
// Replaces every "\" by "/" in place.
void ConvertBackslashes(char* path);
// exact: the path after prefix when it starts with it, else the whole path; otherwise the text
// after the first occurrence of prefix (the whole path when there is none). Leading "/" of the
// result are skipped. Points into path.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool exact);
// The part of path below oldRoot, appended to newRoot; all three lower-cased. oldRoot must be a
// whole-component prefix of path: otherwise an error is logged and the result is empty.
core::string RebasePath(const core::string& path, const core::string& oldRoot, const core::string& newRoot);
constexpr bool IsPathSeparator(char c) { return c == '/'; }
