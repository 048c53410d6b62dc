/*
 * Gives the text module a font list whose first four entries follow the user's language. The
 * language is read from the user defaults on the first request, and the resulting list is reused
 * from then on.
 */
#include "Platform/iOS/FallbackFontNames.h"

#include <string>

#include "Host/UIKit/StandardUserDefaults.h"
#include "Runtime/TextRendering/FontFallbackNames.h"

namespace ios
{
namespace
{
constexpr int kNameCount = 18;
// The extra element is the terminating null. Only the first four entries are rewritten, so they
// must stay the same four families as in `order`.
const char* gNames[kNameCount + 1] = {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo", ".Sukhumvit Set UI",
                                      "AppleGothic", "Noto Sans Yi", "Helvetica", "Helvetica Neue", "Arial Hebrew", "Kohinoor Devanagari",
                                      "Kohinoor Bangla", "Kohinoor Telugu", "Lao Sangam MN", "Geeza Pro", "Kailasa", ".PhoneFallback",
                                      ".LastResort", nullptr};

std::string FirstPreferredLanguage()
{
    std::optional<host::foundation::PlistValue> languages = host::uikit::StandardUserDefaults()->ObjectForKey("AppleLanguages");
    const host::foundation::PlistValue::Array* list = languages ? languages->AsArray() : nullptr;
    // An absent key, a value that is not an array or an empty array gives an empty language, and
    // with it the default order.
    if (list == nullptr || list->empty())
        return std::string();
    const std::string* first = list->front().AsString();
    return first != nullptr ? *first : std::string();
}
}

const char* const* FallbackFontNamesForLanguage(std::string_view language)
{
    // Starting from the default each time keeps an earlier call's language from affecting this
    // one.
    const char* order[4] = {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"};
    // Only the first two characters count, so "ko-KR" matches too; the comparison is
    // case-sensitive.
    if (language.substr(0, 2) == "ko")
    {
        order[0] = "Apple SD Gothic Neo";
        order[1] = "Hiragino Kaku Gothic ProN";
        order[2] = "Heiti TC";
        order[3] = "Heiti SC";
    }
    if (language.substr(0, 2) == "zh")
    {
        order[0] = "Heiti TC";
        order[1] = "Heiti SC";
        order[2] = "Hiragino Kaku Gothic ProN";
        order[3] = "Apple SD Gothic Neo";
    }
    for (int i = 0; i < 4; ++i)
        gNames[i] = order[i];
    return gNames;
}

const char* const* PlatformFallbackFontNames()
{
    // Only the pointer is fixed: a later direct call of FallbackFontNamesForLanguage still
    // reorders the array behind it.
    static const char* const* names = FallbackFontNamesForLanguage(FirstPreferredLanguage());
    return names;
}

void InstallPlatformFallbackFontNames()
{
    TextRendering::SetPlatformFallbackFontNamesFunc(&PlatformFallbackFontNames);
}
}
