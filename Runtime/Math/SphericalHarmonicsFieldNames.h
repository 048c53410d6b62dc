#pragma once
// The stored names of the 27 SH values, "sh[ 0]" ... "sh[ 9]", "sh[10]" ... "sh[26]".
#include "Runtime/Math/SphericalHarmonicsL2.h"

inline constexpr const char* kSHFieldNames[SphericalHarmonicsL2::kFloatCount] = {"sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]",
    "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]", "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
    "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
