#include "Classes/DeviceServices.h"

#include <cstring>

#include "Classes/DeviceSettings.h"
#include "Classes/ShellBackupExclusion.h"
#include "Host/AudioToolbox/SystemSounds.h"

namespace
{
constexpr int32_t kSystemLanguageUnknown = 42;

struct LanguageCode
{
    const char* code;
    int32_t number;
};

// Tested before the two-letter codes, each over its own length.
constexpr LanguageCode kPrefixes[] = {{"zh-Hans", 40}, {"zh-Hant", 41}, {"zh-HK", 41}, {"zh-TW", 41}};
// In the order they are tried.
constexpr LanguageCode kTwoLetterCodes[] = {{"af", 0}, {"ar", 1}, {"eu", 2}, {"be", 3}, {"bg", 4}, {"ca", 5}, {"zh", 6},
    {"hr", 31}, {"cs", 7}, {"da", 8}, {"nl", 9}, {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15},
    {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31}, {"sk", 32},
    {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39}};
}

int32_t SystemLanguageForPreferredLanguage(const char* language)
{
    if (language == nullptr)
        return kSystemLanguageUnknown;
    for (const LanguageCode& prefix : kPrefixes)
        if (std::strncmp(language, prefix.code, std::strlen(prefix.code)) == 0)
            return prefix.number;
    for (const LanguageCode& code : kTwoLetterCodes)
        if (std::strncmp(language, code.code, 2) == 0)
            return code.number;
    return kSystemLanguageUnknown;
}

int32_t GetSystemLanguage()
{
    static const int32_t language = SystemLanguageForPreferredLanguage(DevicePreferredLanguage());
    return language;
}

bool MachineNameIsIPhone(const char* machineName)
{
    return machineName != nullptr && std::strncmp(machineName, "iPhone", 6) == 0;
}

bool IsIPhone()
{
    static const bool iPhone = MachineNameIsIPhone(DeviceHardwareModel());
    return iPhone;
}

bool SetBackupExclusion(const char* path, uint32_t flags, uint32_t mask)
{
    const uint32_t backupBits = kBackupExcludeFlag | kBackupDontBackupFlag;
    if ((flags & backupBits) == 0 || ((mask & backupBits) == 0 && (flags & kBackupDontBackupFlag) == 0))
        return true;
    return ShellSetExcludeFromBackup(path, (mask & backupBits) != 0);
}

void VibrateDevice()
{
    host::audiotoolbox::PlaySystemSound(host::audiotoolbox::kSystemSoundVibrate);
}
