/*
 * Joins, splits and rebases path strings by looking only at their characters. Most functions
 * search a string_view of the argument and build a core::string just for the result. The extension
 * functions share LastComponentStart, so they agree on where a file name begins. RebasePath relies
 * on AppendPathName to settle the slash at the seam.
 */
#include "Runtime/Core/PathNameUtility.h"

#include <cstring>
#include <string_view>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
core::string FromView(std::string_view text)
{
    return core::string(text.data(), text.size(), kMemString);
}

// Offset of the last component: just after the last "/", or 0.
size_t LastComponentStart(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}
}

core::string AppendPathName(const core::string& a, const core::string& b)
{
    if (a.empty())
        return core::string(b, kMemString);
    if (b.empty())
        return core::string(a, kMemString);
    core::string joined(a, kMemString);
    // Both parts are non-empty here, which back() and b[0] need. Only the seam is adjusted: "a/"
    // and "/b" give "a/b", but "a//" and "/b" keep "a//b".
    const bool aEnds = a.back() == '/';
    const bool bStarts = b[0] == '/';
    if (aEnds && bStarts)
        joined.append(b.c_str() + 1, b.size() - 1);
    else
    {
        if (!aEnds && !bStarts)
            joined += '/';
        joined.append(b);
    }
    return joined;
}

core::string AppendPathNameExtension(const core::string& path, const core::string& extension)
{
    core::string result(path, kMemString);
    // The extension comes without its dot: ".txt" would give "name..txt".
    if (!extension.empty())
    {
        result += '.';
        result.append(extension);
    }
    return result;
}

core::string GetPathNameExtension(const core::string& path)
{
    const std::string_view text = path.view();
    const size_t dot = text.rfind('.');
    // In "a.b/c" the dot is at 1 and the last component starts at 4, so there is no extension. A
    // leading dot does count: ".profile" gives "profile".
    if (dot == std::string_view::npos || dot < LastComponentStart(text))
        return core::string(kMemString);
    return FromView(text.substr(dot + 1));
}

core::string DeletePathNameExtension(const core::string& path)
{
    const std::string_view text = path.view();
    const size_t dot = text.rfind('.');
    if (dot == std::string_view::npos || dot < LastComponentStart(text))
        return core::string(path, kMemString);
    // Only the last extension goes: "a/b.tar.gz" gives "a/b.tar".
    return FromView(text.substr(0, dot));
}

core::string DeleteLastPathNameComponent(const core::string& path)
{
    std::string_view text = path.view();
    // Without this, "a/b/" would give "a/b" instead of its parent "a". A path of slashes alone
    // becomes empty here and returns the empty string.
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    const size_t slash = text.rfind('/');
    if (slash == std::string_view::npos)
        return core::string(kMemString);
    // The cut below would leave nothing for "/a", making it look like a relative name without a
    // parent.
    if (slash == 0)
        return core::string("/", kMemString);
    return FromView(text.substr(0, slash));
}

core::string GetLastPathNameComponent(const core::string& path)
{
    const std::string_view text = path.view();
    // Trailing slashes are not dropped here, so "a/b/" gives an empty name although
    // DeleteLastPathNameComponent treats "b" as its last component.
    return FromView(text.substr(LastComponentStart(text)));
}

core::string GetPathAfterFirstSeparator(const core::string& path)
{
    const std::string_view text = path.view();
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return core::string(kMemString);
    return FromView(text.substr(slash + 1));
}

core::string StripLeadingSlash(const core::string& path)
{
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        return FromView(path.view().substr(1));
    return core::string(path, kMemString);
}

void ConvertBackslashes(char* path)
{
    // The path must be writable and null-terminated; its length does not change.
    for (char* p = path; *p != 0; ++p)
    {
        if (*p == '\\')
            *p = '/';
    }
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool exact)
{
    const char* result = path;
    if (exact)
    {
        // strncmp stops at the end of path, so a path shorter than the prefix is simply no match.
        if (std::strncmp(path, prefix, prefixLength) == 0)
            result = path + prefixLength;
    }
    else
    {
        const std::string_view text(path);
        const size_t found = text.find(std::string_view(prefix, prefixLength));
        if (found != std::string_view::npos)
            result = path + found + prefixLength;
    }
    // This runs whether or not the prefix was found, so an unmatched "/a" still comes back as "a".
    while (*result == '/')
        ++result;
    return result;
}

core::string RebasePath(const core::string& path, const core::string& oldRoot, const core::string& newRoot)
{
    // Lowering both sides makes the comparison ignore case, and the part kept from path is
    // lower-cased too.
    const core::string lowerPath = CoreStringToLower(path);
    const core::string lowerOld = CoreStringToLower(oldRoot);
    const std::string_view text = lowerPath.view();
    // substr stops at the end of text, so a path shorter than root compares unequal, and the size
    // test comes before text[root.size()] is read.
    const std::string_view root = lowerOld.view();
    // Only a whole-component prefix rebases: "a/b" is no root of "a/bc".
    const bool isPrefix = text.substr(0, root.size()) == root &&
        (root.empty() || root.back() == '/' || text.size() == root.size() || text[root.size()] == '/');
    if (!isPrefix)
    {
        ErrorString(FormatString("Cannot rebase path '%s': it is not inside '%s'", path.c_str(), oldRoot.c_str()).c_str());
        return core::string(kMemString);
    }
    // For "a/b" below "a" the remainder is "/b", and AppendPathName keeps a single slash whether
    // or not newRoot ends in one. When path equals oldRoot the remainder is empty and newRoot
    // comes back alone.
    return AppendPathName(CoreStringToLower(newRoot), FromView(text.substr(root.size())));
}
