#pragma once
// Which system versions the running system is at or above, read once at start-up.
#include <string>

// Compares digit runs by value and other characters one by one; a string that is a prefix of the
// other sorts first. Negative, zero or positive.
int CompareVersionsNumerically(const std::string& a, const std::string& b);

// Sets every flag whose version the system version is not less than.
void ReadSystemVersionFlags(const std::string& systemVersion);
// Whether the system is at least that version ("8.1" ... "11.2"); false for any other text.
bool IsSystemVersionAtLeast(const char* version);
bool IsSystemVersionAtLeast9_1();
bool IsSystemVersionAtLeast11_0();
