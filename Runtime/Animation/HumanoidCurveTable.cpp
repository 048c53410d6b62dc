#include "Runtime/Animation/HumanoidCurveTable.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/RuntimeStatic.h"

namespace
{
const char* const kHumanBoneNames[] = {"Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
    "RightFoot", "Spine", "Chest", "UpperChest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm",
    "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw"};

const char* const kBodyMuscleNames[] = {"Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back",
    "Chest Left-Right", "Chest Twist Left-Right", "UpperChest Front-Back", "UpperChest Left-Right", "UpperChest Twist Left-Right",
    "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right",
    "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close",
    "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back",
    "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out",
    "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back",
    "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out",
    "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up",
    "Right Arm Front-Back", "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up",
    "Right Hand In-Out"};
static_assert(sizeof(kBodyMuscleNames) / sizeof(kBodyMuscleNames[0]) == 55);

const char* const kFingerNames[] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kFingerMuscleNames[] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
// The bone of each translation degree of freedom.
const int kTranslationDoFBones[] = {7, 8, 9, 10, 11, 1, 3, 5, 20, 2, 4, 6, 21, 12, 14, 16, 18, 13, 15, 17, 19};
const char* const kGoalBones[] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};
const char* const kComponents[] = {".x", ".y", ".z", ".w"};

struct CurveHash
{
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
        name += kComponents[c];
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
    AddVectorNames(names, "Motion", "T", 3);
    AddVectorNames(names, "Motion", "Q", 4);
    AddVectorNames(names, "Root", "T", 3);
    AddVectorNames(names, "Root", "Q", 4);
    for (const char* goal : kGoalBones)
    {
        AddVectorNames(names, goal, "T", 3);
        AddVectorNames(names, goal, "Q", 4);
    }
    for (const char* muscle : kBodyMuscleNames)
        names.push_back(core::string(muscle, kMemString));
    for (const char* hand : {"LeftHand.", "RightHand."})
        for (const char* finger : kFingerNames)
            for (const char* muscle : kFingerMuscleNames)
            {
                core::string name(kMemTempAlloc);
                name += hand;
                name += finger;
                name += ".";
                name += muscle;
                names.push_back(core::string(name.c_str(), kMemString));
            }
    for (int bone : kTranslationDoFBones)
        AddVectorNames(names, kHumanBoneNames[bone], "TDOF", 3);

    for (uint32_t i = 0; i < kHumanoidCurveCount && i < names.size(); ++i)
        table.pairs[i] = {i, CRC32End(CRC32Feed(CRC32Begin(), names[i].c_str(), names[i].size()))};
    std::sort(table.pairs, table.pairs + kHumanoidCurveCount, [](const CurveHash& a, const CurveHash& b) { return a.hash < b.hash; });
    table.built = names.size() == kHumanoidCurveCount;
}

void HumanoidCurveTableCleanup()
{
    HumanoidCurveTable& table = Table();
    table.names.clear_dealloc();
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
    return table->names[static_cast<size_t>(index)].c_str();
}
