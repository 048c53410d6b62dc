#pragma once
// The fixed vocabulary of humanoid curves: 200 names (root motion, body root, the four IK goals,
// the body and finger muscles, the translation degrees of freedom), known by the CRC-32 of the name.
// Built once at start-up; lookups before that, or of other names, answer -1.
#include <cstdint>

inline constexpr int kHumanoidCurveCount = 200;

void HumanoidCurveTableInit();
void HumanoidCurveTableCleanup();
// The curve index 0..199 of the name's hash, or -1.
int32_t HumanoidCurveIndexFromHash(uint32_t hash);
// The name of curve index, or "" outside the table or before it is built.
const char* HumanoidCurveName(int32_t index);
