/*
 * Builds the name, order and mass tables of the human rig in one object made on first use, and
 * hands them out by reference. InitializeHumanTraitTables fills them in a fixed sequence, because
 * the inverse order and the ordered names are computed from the bone names and bone order before
 * them. The getters go through TablesOrNone, so before the first fill they answer with empty
 * arrays. ReleaseHumanTraitTables empties the arrays but keeps the object, and a later
 * initialisation fills it again.
 */
#include "Runtime/Animation/HumanTraitTables.h"

#include "Runtime/Animation/Stridel/HandPose.h"
#include "Runtime/Animation/Stridel/HumanBoneMass.h"
#include "Runtime/Animation/Stridel/HumanDescription.h"
#include "Runtime/Core/RuntimeStatic.h"

namespace
{
// The bone that moves to the end of the bone order.
constexpr int kUpperChestBone = 9;
constexpr int kFingerBonesPerHand = stridel::kHandBoneCount;
constexpr int kFingerMusclesPerHand = stridel::kHandDoFCount;

struct HumanTraitTables
{
    dynamic_array<core::string> muscleNames{kMemAnimation};
    dynamic_array<core::string> boneNames{kMemAnimation};
    // Position to bone: positions 0 to 8 hold their own number, 9 to 53 hold bones 10 to 54, and
    // 54 holds bone 9.
    dynamic_array<int32_t> boneOrder{kMemAnimation};
    // Bone to position, the other way round: bone 10 gives 9 and bone 9 gives 54.
    dynamic_array<int32_t> boneOrderInverse{kMemAnimation};
    dynamic_array<core::string> boneNamesInOrder{kMemAnimation};
    dynamic_array<float> boneHierarchyMass{kMemAnimation};
};

RuntimeStatic<HumanTraitTables> s_HumanTraitTables(kMemAnimation, "Animation", "HumanTraitTables");
// What the getters answer while the tables do not exist, so that asking never creates them.
const HumanTraitTables kNoHumanTraitTables;

const HumanTraitTables& TablesOrNone()
{
    const HumanTraitTables* tables = s_HumanTraitTables.GetIfCreated();
    // A reference taken before the tables exist stays on the empty set and does not fill later, so
    // ask again after initialisation.
    return tables != nullptr ? *tables : kNoHumanTraitTables;
}

core::string SideName(bool left)
{
    return core::string(left ? "Left " : "Right ", kMemAnimation);
}
}

core::string FingerMuscleName(int i, bool left)
{
    core::string name = SideName(left);
    // With four degrees of freedom per finger, i = 6 gives finger 1 and degree 2.
    if (i >= 0 && i < kFingerMusclesPerHand)
    {
        name += stridel::GetFingerName(i / stridel::kFingerDoFCount);
        name += " ";
        name += stridel::GetFingerDoFName(i % stridel::kFingerDoFCount);
    }
    return name;
}

core::string FingerBoneName(int i, bool left)
{
    core::string name = SideName(left);
    // With three phalanges per finger, i = 7 gives finger 2 and phalange 1.
    if (i >= 0 && i < kFingerBonesPerHand)
    {
        name += stridel::GetFingerName(i / stridel::kPhalangeCount);
        name += " ";
        name += stridel::GetPhalangeName(i % stridel::kPhalangeCount);
    }
    return name;
}

void InitializeHumanTraitTables()
{
    HumanTraitTables& tables = *s_HumanTraitTables;
    // Filled muscle names stand for the whole set being filled; without this return a second call
    // would append everything twice.
    if (!tables.muscleNames.empty())
        return;
    tables.muscleNames.reserve(kHumanTraitMuscleCount);
    for (int muscle = 0; muscle < stridel::kHumanMuscleCount; ++muscle)
        tables.muscleNames.push_back(core::string(stridel::HumanMuscleName(muscle), kMemAnimation));
    // Left hand before right: left muscle i sits at the body muscle count plus i, the right one 20
    // further on.
    for (bool left : {true, false})
        for (int i = 0; i < kFingerMusclesPerHand; ++i)
            tables.muscleNames.push_back(FingerMuscleName(i, left));

    tables.boneNames.reserve(kHumanTraitBoneCount);
    for (int bone = 0; bone < stridel::kHumanBodyBoneCount; ++bone)
        tables.boneNames.push_back(core::string(stridel::HumanBoneName(bone), kMemAnimation));
    for (bool left : {true, false})
        for (int i = 0; i < kFingerBonesPerHand; ++i)
            tables.boneNames.push_back(FingerBoneName(i, left));

    tables.boneOrder.reserve(kHumanTraitBoneCount);
    for (int bone = 0; bone < kHumanTraitBoneCount; ++bone)
        if (bone != kUpperChestBone)
            tables.boneOrder.push_back(bone);
    tables.boneOrder.push_back(kUpperChestBone);
    // Sized up front because it is written by bone number, out of sequence, while the other arrays
    // only grow at the end.
    tables.boneOrderInverse.resize_initialized(kHumanTraitBoneCount);
    tables.boneNamesInOrder.reserve(kHumanTraitBoneCount);
    for (int position = 0; position < kHumanTraitBoneCount; ++position)
    {
        const int32_t bone = tables.boneOrder[static_cast<size_t>(position)];
        tables.boneOrderInverse[static_cast<size_t>(bone)] = position;
        tables.boneNamesInOrder.push_back(tables.boneNames[static_cast<size_t>(bone)]);
    }

    // Only the body bones carry mass; the finger entries stay 0.
    tables.boneHierarchyMass.resize_initialized(kHumanTraitBoneCount);
    // Results go through the raw pointer, so the array must have its full size by now.
    stridel::HumanBoneSubtreeMass(0, tables.boneHierarchyMass.data());
}

void ReleaseHumanTraitTables()
{
    HumanTraitTables* tables = s_HumanTraitTables.GetIfCreated();
    if (tables == nullptr)
        return;
    // Empty muscle names are also what lets InitializeHumanTraitTables run again.
    tables->muscleNames.clear_dealloc();
    tables->boneNames.clear_dealloc();
    tables->boneOrder.clear_dealloc();
    tables->boneOrderInverse.clear_dealloc();
    tables->boneNamesInOrder.clear_dealloc();
    tables->boneHierarchyMass.clear_dealloc();
}

const dynamic_array<core::string>& GetHumanMuscleNames()
{
    return TablesOrNone().muscleNames;
}

const dynamic_array<core::string>& GetHumanBoneNames()
{
    return TablesOrNone().boneNames;
}

const dynamic_array<int32_t>& GetHumanBoneOrder()
{
    return TablesOrNone().boneOrder;
}

const dynamic_array<int32_t>& GetHumanBoneOrderInverse()
{
    return TablesOrNone().boneOrderInverse;
}

const dynamic_array<core::string>& GetHumanBoneNamesInOrder()
{
    return TablesOrNone().boneNamesInOrder;
}

const dynamic_array<float>& GetHumanBoneHierarchyMass()
{
    return TablesOrNone().boneHierarchyMass;
}
