/*
 * Tests letters and maps case for one UTF-16 unit at a time through the C library's wide-character
 * functions. Every public function uses the same locale object, built on first use and kept from
 * then on, and the two mapping functions pass their result through Narrowed.
 */
#include "Managed/UI/UiCaseMapping.h"

#include <locale.h>
#include <wctype.h>

#include "Managed/Engine/CoreModule/Debug.h"

namespace Managed::OrvanEngine::UI {

namespace case_mapping_detail {
// "C.UTF-8" is built into the C library, so no installed locale is needed; without it only ASCII is mapped.
locale_t UnicodeLocale() {
    // A local static is initialised once, even with several threads calling, so the warning below
    // appears at most once.
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (made == static_cast<locale_t>(nullptr)) {
            Debug::LogWarning(zorbel::Ref<System::Object>(
                System::String::FromUtf8("Unicode case mapping is unsupported here: only ASCII letters change case.")));
            made = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
        }
        return made;
    }();
    return locale;
}

// A mapping above 0xFFFF does not fit one unit, and cutting it would give an unrelated character:
// 0x10400 would turn into 0x0400. The original is returned instead.
char16_t Narrowed(wint_t mapped, char16_t original) {
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : original;
}
}  // namespace case_mapping_detail

bool IsUnicodeLetter(char16_t c) { return iswalpha_l(static_cast<wint_t>(c), case_mapping_detail::UnicodeLocale()) != 0; }
bool IsUnicodeUpper(char16_t c) { return iswupper_l(static_cast<wint_t>(c), case_mapping_detail::UnicodeLocale()) != 0; }
bool IsUnicodeLower(char16_t c) { return iswlower_l(static_cast<wint_t>(c), case_mapping_detail::UnicodeLocale()) != 0; }

char16_t ToUnicodeUpper(char16_t c) {
    return case_mapping_detail::Narrowed(towupper_l(static_cast<wint_t>(c), case_mapping_detail::UnicodeLocale()), c);
}

char16_t ToUnicodeLower(char16_t c) {
    return case_mapping_detail::Narrowed(towlower_l(static_cast<wint_t>(c), case_mapping_detail::UnicodeLocale()), c);
}

}  // namespace Managed::OrvanEngine::UI
