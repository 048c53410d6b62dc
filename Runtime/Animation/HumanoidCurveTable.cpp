/*
 * Generates the humanoid curve names in a fixed sequence and hashes each one, so that a hash leads
 * to a curve index and an index to a name. The position at which HumanoidCurveTableInit appends a
 * name is its index, so moving a block renumbers the curves behind it. Both lookups test the built
 * flag and do not create the table themselves. The clean-up drops the names and the flag, after
 * which the table can be built again.
 */
#include "Runtime/Animation/HumanoidCurveTable.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/Stridel/HandPose.h"
#include "Runtime/Animation/Stridel/HumanDescription.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/RuntimeStatic.h"

namespace
{
// The bone of each translation degree of freedom.
const int kTranslationDoFBones[] = {7, 8, 9, 10, 11, 1, 3, 5, 20, 2, 4, 6, 21, 12, 14, 16, 18, 13, 15, 17, 19};
const char* const kGoalBones[] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};
const char* const kComponentSuffixes[] = {".x", ".y", ".z", ".w"};

struct CurveHash
{
    // Position in names, carried along because sorting by hash loses it.
    uint32_t index;
    uint32_t hash;
};

struct HumanoidCurveTable
{
    dynamic_array<core::string> names{kMemDynamicArray};
    CurveHash pairs[kHumanoidCurveCount] = {};
    bool built = false;
};

RuntimeStatic<HumanoidCurveTable> s_HumanoidCurves(kMemAnimation, "Animation", "HumanoidCurves");

HumanoidCurveTable& Table()
{
    return *s_HumanoidCurves;
}

// Appends prefix + each component for translation (3) and rotation (4) parts.
void AddVectorNames(dynamic_array<core::string>& names, const char* prefix, const char* part, int components)
{
    for (int c = 0; c < components; ++c)
    {
        core::string name(kMemTempAlloc);
        name += prefix;
        name += part;
        name += kComponentSuffixes[c];
        // The scratch string lives in temporary memory; the table keeps a copy under its own label
        // because it outlives this call.
        names.push_back(core::string(name.c_str(), kMemString));
    }
}
}

void HumanoidCurveTableInit()
{
    HumanoidCurveTable& table = Table();
    if (table.built)
        return;
    dynamic_array<core::string>& names = table.names;
    names.clear();
    names.reserve(kHumanoidCurveCount);
    // Motion takes indices 0 to 6 and Root 7 to 13, three for T and four for Q each.
    AddVectorNames(names, "Motion", "T", 3);
    AddVectorNames(names, "Motion", "Q", 4);
    AddVectorNames(names, "Root", "T", 3);
    AddVectorNames(names, "Root", "Q", 4);
    // Seven indices per goal: LeftFoot starts at 14, RightFoot at 21, LeftHand at 28 and RightHand
    // at 35, so the muscles begin at 42.
    for (const char* goal : kGoalBones)
    {
        AddVectorNames(names, goal, "T", 3);
        AddVectorNames(names, goal, "Q", 4);
    }
    for (int muscle = 0; muscle < stridel::kHumanMuscleCount; ++muscle)
        names.push_back(core::string(stridel::HumanMuscleName(muscle), kMemString));
    for (const char* hand : {"LeftHand.", "RightHand."})
        for (int finger = 0; finger < stridel::kFingerCount; ++finger)
            for (int degree = 0; degree < stridel::kFingerDoFCount; ++degree)
            {
                core::string name(kMemTempAlloc);
                name += hand;
                name += stridel::GetFingerName(finger);
                name += ".";
                name += stridel::GetFingerDoFName(degree);
                names.push_back(core::string(name.c_str(), kMemString));
            }
    // 21 bones with three components each make 63 names, the last block, at indices 137 to 199.
    for (int bone : kTranslationDoFBones)
        AddVectorNames(names, stridel::HumanBoneName(bone), "TDOF", 3);

    for (uint32_t i = 0; i < kHumanoidCurveCount && i < names.size(); ++i)
        table.pairs[i] = {i, CRC32End(CRC32Feed(CRC32Begin(), names[i].c_str(), names[i].size()))};
    std::sort(table.pairs, table.pairs + kHumanoidCurveCount, [](const CurveHash& a, const CurveHash& b) { return a.hash < b.hash; });
    // With any other number of names the table stays unbuilt: lookups find nothing and the next
    // initialisation starts over.
    table.built = names.size() == kHumanoidCurveCount;
}

void HumanoidCurveTableCleanup()
{
    HumanoidCurveTable& table = Table();
    table.names.clear_dealloc();
    // The pairs keep their old contents; this flag is what hides them from the lookups.
    table.built = false;
}

int32_t HumanoidCurveIndexFromHash(uint32_t hash)
{
    const HumanoidCurveTable* table = s_HumanoidCurves.GetIfCreated();
    if (table == nullptr || !table->built)
        return -1;
    for (const CurveHash& pair : table->pairs)
        if (pair.hash == hash)
            return static_cast<int32_t>(pair.index);
    return -1;
}

const char* HumanoidCurveName(int32_t index)
{
    const HumanoidCurveTable* table = s_HumanoidCurves.GetIfCreated();
    if (table == nullptr || !table->built || index < 0 || index >= kHumanoidCurveCount)
        return "";
    // The text belongs to the table, so the pointer holds only until the clean-up.
    return table->names[static_cast<size_t>(index)].c_str();
}
