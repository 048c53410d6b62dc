#pragma once
// Small device services of the iOS layer beside the input code: the system language as the engine's
// language number, whether the device is an iPhone, a file's backup exclusion from file flags, and
// vibration. Main thread; the cached answers are computed on first use.
#include <cstdint>

// The engine's number for a preferred language ("zh-Hans-CN" 40, "pt-BR" 28, ...): the Chinese
// script and region prefixes first, then the first two letters; 42 (unknown) for null or no match.
int32_t SystemLanguageForPreferredLanguage(const char* language);
// The device's first preferred language as its number, cached.
int32_t GetSystemLanguage();

// Whether a machine name begins with "iPhone".
bool MachineNameIsIPhone(const char* machineName);
// The device's answer, cached.
bool IsIPhone();

// File-flag bits that ask for the backup exclusion.
inline constexpr uint32_t kBackupExcludeFlag = 0x1;
inline constexpr uint32_t kBackupDontBackupFlag = 0x8;
// Sets or removes the file's exclusion from backups when the flags ask for a change (bit 0 or 3 in
// flags, and bit 0 or 3 in mask or bit 3 in flags): set when mask has bit 0 or 3. The answer is the
// platform call's success; true when nothing was asked.
bool SetBackupExclusion(const char* path, uint32_t flags, uint32_t mask);

// One vibration: the platform's vibrate system sound.
void VibrateDevice();
