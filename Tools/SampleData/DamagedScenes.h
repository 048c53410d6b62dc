#pragma once
// First scenes spoiled in one exact place: the boot scene ("Root" and its Transform) with one
// fault, for the tests and the player runs that check that a damaged scene file is reported and
// never read as success or dereferenced.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
enum class SceneDamage
{
    // Root's component reference names a local ID the file does not hold.
    DanglingComponent,
    // Root's component reference names Root itself, a GameObject where a component belongs.
    WrongClassComponent,
    // One word of the GameObject type tree changed: the list entry's reference has another field
    // name, so the converting read finds no reference for the entry.
    RenamedComponentField,
    // The file ends halfway through its last object, the Transform (the header still gives the
    // whole size).
    Truncated,
    // Root's stored bytes end one byte early (the file itself is whole): its read runs past them.
    ObjectPastItsEnd,
    // The cases below add "Child" under Root. Root's transform lists a child the file does not hold.
    DanglingChild,
    // Child's transform has no parent, though Root's transform still lists it.
    ChildWithAnotherParent,
    // Root's transform names Child's as its parent, which names Root's: the parents loop.
    ParentLoop,
    // Root's component reference names Child's transform, which Child owns.
    ComponentOfAnother,
};

// The scene file with the damage; empty, with the error logged, when its objects could not be made.
std::vector<uint8_t> MakeDamagedScene(SampleDataSession& session, SceneDamage damage);

// Player data folders of the boot data with a damaged or missing first scene, each with the exit
// status and the texts the player must print for it (in the form of the folders that must not
// boot: kDataFolderPlaceholder stands for the data folder).
struct DamagedSceneFolder
{
    const char* folder;
    // No damage: the folder has no level file at all.
    std::optional<SceneDamage> damage;
    int exitStatus;
    std::vector<std::string> expectedTexts;
};
const std::vector<DamagedSceneFolder>& DamagedSceneFolders();
DataFiles MakeDamagedSceneFolder(SampleDataSession& session, const DamagedSceneFolder& folder);
// One line per expected text, as the manifest of the folders that must not boot.
std::string DamagedSceneManifest();
}
