#pragma once
// The full names of every human bone and muscle, fingers of both hands included, the bone order with "UpperChest"
// last and its inverse, and each bone's accumulated hierarchy mass. Filled once by the Animator's class
// initialisation and freed by its clean-up; empty before and after.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"

inline constexpr int kHumanTraitMuscleCount = 95;
inline constexpr int kHumanTraitBoneCount = 55;

// "Left " or "Right ", then for i <= 19 the finger i / 4, a blank and its muscle i % 4; only the side past that.
core::string FingerMuscleName(int i, bool left);
// "Left " or "Right ", then for i <= 14 the finger i / 3, a blank and its phalange i % 3; only the side past that.
core::string FingerBoneName(int i, bool left);

void InitializeHumanTraitTables();
void ReleaseHumanTraitTables();

const dynamic_array<core::string>& GetHumanMuscleNames();
const dynamic_array<core::string>& GetHumanBoneNames();
const dynamic_array<int32_t>& GetHumanBoneOrder();
const dynamic_array<int32_t>& GetHumanBoneOrderInverse();
const dynamic_array<core::string>& GetHumanBoneNamesInOrder();
const dynamic_array<float>& GetHumanBoneHierarchyMass();
