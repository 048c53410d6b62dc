#include "Runtime/PlayerLoop/PlatformQueries.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
struct PlatformName
{
    int32_t value;
    const char* name;
};

constexpr PlatformName kPlatformNames[] = {
    {kRuntimePlatformOSXEditor, "OSXEditor"},
    {kRuntimePlatformOSXPlayer, "OSXPlayer"},
    {kRuntimePlatformWindowsPlayer, "WindowsPlayer"},
    {kRuntimePlatformWindowsEditor, "WindowsEditor"},
    {kRuntimePlatformIPhonePlayer, "iPhonePlayer"},
    {kRuntimePlatformAndroidPlayer, "AndroidPlayer"},
    {kRuntimePlatformLinuxPlayer, "LinuxPlayer"},
    {kRuntimePlatformLinuxEditor, "LinuxEditor"},
    {kRuntimePlatformWebGL, "WebGL"},
    {kRuntimePlatformUWPPlayerX86, "UWPPlayerX86"},
    {kRuntimePlatformUWPPlayerX64, "UWPPlayerX64"},
    {kRuntimePlatformUWPPlayerARM, "UWPPlayerARM"},
    {kRuntimePlatformTvOSPlayer, "tvOSPlayer"},
    {kRuntimePlatformSwitchPlayer, "SwitchPlayer"},
};

constexpr const char* kLanguageCodes[] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi",
    "fr", "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "no", "pl",
    "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", "zh-hant", "zh-hans",
};
static_assert(sizeof(kLanguageCodes) / sizeof(kLanguageCodes[0]) == 42);

std::atomic<bool> gPlatformFlagQueried{false};
}

RuntimePlatform GetRuntimePlatform()
{
    return kRuntimePlatformIPhonePlayer;
}

const char* GetRuntimePlatformString()
{
    return RuntimePlatformToString(GetRuntimePlatform());
}

const char* RuntimePlatformToString(int32_t platform)
{
    for (const PlatformName& entry : kPlatformNames)
    {
        if (entry.value == platform)
            return entry.name;
    }
    return "Unknown";
}

const char* SystemLanguageToCode(int32_t language)
{
    constexpr int32_t count = static_cast<int32_t>(sizeof(kLanguageCodes) / sizeof(kLanguageCodes[0]));
    if (language < 0 || language >= count)
        return "";
    return kLanguageCodes[language];
}

bool PlatformCapabilityBit1()
{
    return true;
}

bool PlatformCapabilityBit2()
{
    return true;
}

int32_t QueryOncePlatformFlag()
{
    gPlatformFlagQueried.store(true, std::memory_order_relaxed);
    return 0;
}

bool WasPlatformFlagQueried()
{
    return gPlatformFlagQueried.load(std::memory_order_relaxed);
}

void ToLowerASCII(core::string& text)
{
    if (text.empty())
        return;
    char* data = text.mutable_data();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (data[i] >= 'A' && data[i] <= 'Z')
            data[i] = static_cast<char>(data[i] - 'A' + 'a');
    }
}

void SleepTenMilliseconds()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
