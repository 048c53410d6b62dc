/*
 * Turns a redirect's Location into a full URL by cutting the current URL at its scheme, authority,
 * path or query and joining the location on. An atomic function pointer selects the resolver in
 * use, with the native one as the starting value and as the replacement for null, so the getter
 * never answers null.
 */
#include "Services/WebRequest/WebRequestUtils.h"

#include <atomic>
#include <string_view>

namespace
{
std::atomic<WebRequestRedirectResolver> gResolver{&ResolveRedirectLocation};

// Length of "scheme:" when the text begins with a scheme, else 0.
size_t SchemeLength(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == ':')
            return i > 0 ? i + 1 : 0;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return 0;
    }
    return 0;
}
}

void SetWebRequestRedirectResolver(WebRequestRedirectResolver resolver)
{
    gResolver.store(resolver != nullptr ? resolver : &ResolveRedirectLocation, std::memory_order_release);
}

WebRequestRedirectResolver GetWebRequestRedirectResolver()
{
    return gResolver.load(std::memory_order_acquire);
}

bool ResolveRedirectLocation(const core::string& currentUrl, const core::string& location, core::string& resolved,
    core::string& failure)
{
    // These are views into the arguments, and the result is written in steps while they are still
    // read, so resolved must be a different string from both inputs.
    const std::string_view base = currentUrl.view();
    const std::string_view ref = location.view();
    if (SchemeLength(ref) != 0)
    {
        resolved.assign(ref.data(), ref.size());
        return true;
    }
    const size_t scheme = SchemeLength(base);
    if (scheme == 0 || base.substr(scheme, 2) != "//")
    {
        failure = "cannot resolve a relative location against a URL without scheme and host";
        return false;
    }
    if (ref.substr(0, 2) == "//")
    {
        resolved.assign(base.data(), scheme);
        resolved.append(ref.data(), ref.size());
        return true;
    }
    const size_t authorityEnd = base.find_first_of("/?#", scheme + 2);
    const std::string_view origin = base.substr(0, authorityEnd == std::string_view::npos ? base.size() : authorityEnd);
    if (!ref.empty() && ref[0] == '/')
    {
        resolved.assign(origin.data(), origin.size());
        resolved.append(ref.data(), ref.size());
        return true;
    }
    std::string_view path = base.substr(origin.size());
    const size_t queryStart = path.find_first_of("?#");
    if (!ref.empty() && (ref[0] == '?' || ref[0] == '#'))
    {
        const size_t cut = ref[0] == '#' ? path.find('#') : queryStart;
        resolved.assign(base.data(), origin.size() + (cut == std::string_view::npos ? path.size() : cut));
        resolved.append(ref.data(), ref.size());
        return true;
    }
    if (queryStart != std::string_view::npos)
        path = path.substr(0, queryStart);
    const size_t lastSlash = path.rfind('/');
    resolved.assign(origin.data(), origin.size());
    if (lastSlash == std::string_view::npos)
        resolved += '/';
    else
        resolved.append(path.data(), lastSlash + 1);
    resolved.append(ref.data(), ref.size());
    return true;
}
