#include "Managed/Engine/WebRequestModule/WebRequestUtils.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Zorbel/Exception.h"

namespace Managed::OrvanEngineInternal {

namespace {

constexpr const char* kNotAbsolute = "The current URL of a redirected request is not an absolute URI";

// Length of "scheme:" when the text starts with a scheme, else 0.
size_t SchemeLength(const std::string& text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return 0;
    for (size_t i = 1; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ':')
            return i + 1;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

std::string RemoveDotSegments(const std::string& path)
{
    std::vector<std::string> kept;
    size_t start = 1;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..")
        {
            if (!kept.empty())
                kept.pop_back();
            if (end == path.size())
                kept.emplace_back();
        }
        else if (segment == ".")
        {
            if (end == path.size())
                kept.emplace_back();
        }
        else
            kept.push_back(segment);
        start = end + 1;
    }
    std::string out;
    for (const std::string& segment : kept)
        out += "/" + segment;
    return out.empty() ? "/" : out;
}

// A host name or IPv4 address, an optional port, then the rest of a URL: what scripts write without a scheme.
bool LooksLikeDomain(const std::string& text)
{
    const size_t hostEnd = std::min(text.find_first_of(":/?#"), text.size());
    const std::string host = text.substr(0, hostEnd);
    bool hostOk = host == "localhost";
    if (!hostOk && !host.empty() && host.find("..") == std::string::npos && host.front() != '.' && host.back() != '.')
    {
        const std::string last = host.substr(host.rfind('.') == std::string::npos ? 0 : host.rfind('.') + 1);
        const bool dotted = host.find('.') != std::string::npos;
        const bool labels = host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.") == std::string::npos;
        const bool numeric = host.find_first_not_of("0123456789.") == std::string::npos;
        const bool alphaEnd = last.size() >= 2 && last.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
        hostOk = dotted && labels && (alphaEnd || (numeric && std::count(host.begin(), host.end(), '.') == 3));
    }
    if (!hostOk)
        return false;
    size_t rest = hostEnd;
    if (rest < text.size() && text[rest] == ':')
    {
        const size_t portEnd = std::min(text.find_first_of("/?#", rest), text.size());
        if (portEnd == rest + 1 || text.find_first_not_of("0123456789", rest + 1) < portEnd)
            return false;
        rest = portEnd;
    }
    return rest == text.size() || text[rest] == '/' || text[rest] == '?' || text[rest] == '#';
}

}  // namespace

Ref<System::String> WebRequestUtils::MakeInitialUrl(Ref<System::String> targetUrl, Ref<System::String> localUrl)
{
    const std::string target = targetUrl.Object() ? targetUrl->ToUtf8() : std::string();
    if (target.empty())
        return System::String::FromUtf8("");
    const std::string base = localUrl.Object() ? localUrl->ToUtf8() : std::string();
    std::string resolved;
    if (target[0] == '/')
        resolved = RedirectTo(localUrl, targetUrl)->ToUtf8();
    else if (LooksLikeDomain(target))
        resolved = base.substr(0, SchemeLength(base)) + "//" + target;
    else if (target[0] != '.' && SchemeLength(target) != 0)
        resolved = target;
    else
        resolved = RedirectTo(localUrl, targetUrl)->ToUtf8();
    // A local file: the scheme prefix and an absolute path.
    if (resolved.size() >= 5 && std::equal(resolved.begin(), resolved.begin() + 5, "file:", [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        }))
    {
        std::string path = resolved.substr(5);
        if (path.compare(0, 2, "//") == 0)
            path = path.substr(2);
        if (path.empty() || path[0] != '/')
            path = "/" + path;
        resolved = "file://" + path;
    }
    return System::String::FromUtf8(resolved);
}

Ref<System::String> WebRequestUtils::RedirectTo(Ref<System::String> baseUri, Ref<System::String> location)
{
    const std::string target = location.Object() ? location->ToUtf8() : std::string();
    if (target.empty() || target[0] != '/')
        if (SchemeLength(target) != 0)
            return location;
    const std::string base = baseUri.Object() ? baseUri->ToUtf8() : std::string();
    const size_t scheme = SchemeLength(base);
    if (scheme == 0 || base.compare(scheme, 2, "//") != 0)
        zorbel::RaiseArgument(kNotAbsolute);
    const size_t authorityEnd = base.find_first_of("/?#", scheme + 2);
    const std::string origin = base.substr(0, authorityEnd);
    const size_t pathEnd = authorityEnd == std::string::npos ? std::string::npos : base.find_first_of("?#", authorityEnd);
    std::string path = authorityEnd == std::string::npos ? "/" : base.substr(authorityEnd, pathEnd - authorityEnd);
    if (path.empty() || path[0] != '/')
        path = "/" + path;
    std::string resolved;
    if (target.compare(0, 2, "//") == 0)
        resolved = base.substr(0, scheme) + target;
    else if (!target.empty() && target[0] == '/')
        resolved = origin + RemoveDotSegments(target.substr(0, target.find_first_of("?#"))) +
            (target.find_first_of("?#") == std::string::npos ? "" : target.substr(target.find_first_of("?#")));
    else if (target.empty() || target[0] == '#')
        resolved = base.substr(0, base.find('#')) + target;
    else if (target[0] == '?')
        resolved = origin + path + target;
    else
    {
        const size_t suffix = target.find_first_of("?#");
        const std::string merged = path.substr(0, path.rfind('/') + 1) + target.substr(0, suffix);
        resolved = origin + RemoveDotSegments(merged) + (suffix == std::string::npos ? "" : target.substr(suffix));
    }
    return System::String::FromUtf8(resolved);
}

ZORBEL_CLASS_BEGIN(WebRequestUtils, "OrvanEngineInternal", "WebRequestUtils", OrvanWebRequestModuleImage)
    ZORBEL_METHOD(RedirectTo, zorbel::kAssembly)
    ZORBEL_METHOD(MakeInitialUrl, zorbel::kAssembly)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngineInternal

namespace Managed::OrvanEngine::Networking {
void AddWebRequestUtilsToImage(zorbel::ImageBuilder& b)
{
    b.Add<OrvanEngineInternal::WebRequestUtils>();
}
}  // namespace Managed::OrvanEngine::Networking
