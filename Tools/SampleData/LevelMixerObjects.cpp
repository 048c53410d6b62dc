/*
 * Creates the mixer's objects in the sample file, links them to each other by instance ID, and
 * then connects the level to them. The mixer takes its runtime constant first; groups and
 * snapshots then point back to the mixer, and the mixer lists the snapshots and names its master
 * group and start snapshot. After that the tap source is routed into the taps group, and the
 * scripts that use the snapshots are added. The tap source has to sit on an object by then, and
 * the level's root has to be in the file, or those scripts are left out.
 */
#include "Tools/SampleData/LevelMixerObjects.h"

#include "Game/Mechanics/MixerSnapshotSwitch.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tools/SampleData/LevelAudioObjects.h"
#include "Tools/SampleData/LevelMixerConstant.h"
#include "Tools/SampleData/LevelSoundCues.h"

namespace orvan::sample
{
namespace
{
// Script fields hold managed references, so the native snapshot's wrapper is fetched and cast to
// the managed snapshot type.
zorbel::Ref<Managed::OrvanEngine::Audio::AudioMixerSnapshot> WrappedSnapshot(AudioMixerSnapshot& snapshot)
{
    return zorbel::As<Managed::OrvanEngine::Audio::AudioMixerSnapshot>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(&snapshot))));
}
}

void AddLevelMixer(SampleFileBuilder& file, LevelScripts& scripts, AudioSource& tapSource, int64_t switchLocalID)
{
    AudioMixer* mixer = file.Create<AudioMixer>(kLevelMixerLocalID);
    AudioMixerGroup* master = file.Create<AudioMixerGroup>(kLevelMixerMasterLocalID);
    AudioMixerGroup* taps = file.Create<AudioMixerGroup>(kLevelMixerTapsLocalID);
    AudioMixerSnapshot* open = file.Create<AudioMixerSnapshot>(kLevelMixerOpenLocalID);
    AudioMixerSnapshot* muffled = file.Create<AudioMixerSnapshot>(kLevelMixerMuffledLocalID);
    AudioMixerSnapshot* title = file.Create<AudioMixerSnapshot>(kLevelMixerTitleLocalID);
    AudioMixerSnapshot* bright = file.Create<AudioMixerSnapshot>(kLevelMixerBrightLocalID);
    // Tested together before any linking, so a failed creation never leaves a half-connected
    // mixer; the tap source then keeps its old output and no script is added.
    if (mixer == nullptr || master == nullptr || taps == nullptr || open == nullptr || muffled == nullptr ||
        title == nullptr || bright == nullptr)
        return;
    mixer->Reset();
    mixer->SetName("LevelMixer");
    // The constant comes from the mixer's own allocator, because it must later be freed with the
    // same one.
    mixer->SetConstant(MakeLevelMixerConstant(mixer->GetAllocator()));

    const struct
    {
        AudioMixerGroup* group;
        const char* name;
        // The group's position in the constant's group array. It selects the GUID, so "Taps" must
        // stay 1 here as long as it is the second row there.
        uint32_t index;
    } groups[] = {{master, "Master", 0}, {taps, "Taps", 1}};
    for (const auto& g : groups)
    {
        g.group->SetName(g.name);
        g.group->SetAudioMixer(mixer->GetInstanceID());
        g.group->SetGroupID(LevelMixerGroupGUID(g.index));
    }
    master->GetChildren().push_back(taps->GetInstanceID());
    uint32_t snapshotWord = 1;
    // The same order as the names in the constant. The sound controller further down takes its
    // snapshots in another order (open, title, bright, muffled), so the two lists are not
    // interchangeable.
    for (AudioMixerSnapshot* snapshot : {open, muffled, title, bright})
    {
        GUID id;
        id.data[0] = snapshotWord++;
        snapshot->SetAudioMixer(mixer->GetInstanceID());
        snapshot->SetSnapshotID(id);
        mixer->GetSnapshots().push_back(snapshot->GetInstanceID());
    }
    open->SetName("Open");
    muffled->SetName("Muffled");
    title->SetName("Title");
    bright->SetName("Bright");
    mixer->SetMasterGroup(master->GetInstanceID());
    mixer->SetStartSnapshot(open->GetInstanceID());

    // From here on the source follows the taps group's volume, which is what makes "Muffled"
    // audible on it.
    tapSource.SetOutputAudioMixerGroup(taps->GetInstanceID());
    GameObject* holder = tapSource.GetGameObjectPtr();
    if (holder == nullptr)
        return;
    // The cast gives null if no script was added or it has another class. Then just the switch's
    // fields are skipped, and the sound controller below is still added.
    if (auto* mixerSwitch = dynamic_cast<Game::MixerSnapshotSwitch*>(static_cast<Managed::System::Object*>(
            scripts.Add(*holder, switchLocalID, Game::MixerSnapshotSwitch::StaticClass()))))
    {
        mixerSwitch->firstSnapshot = WrappedSnapshot(*open);
        mixerSwitch->secondSnapshot = WrappedSnapshot(*muffled);
    }
    // The game's sound controller on an object of its own: the play's mix is "Open", the title's "Title", the
    // intro overlay's "Muffled"; its cues pass the master group unchanged in every snapshot.
    if (auto* root = dynamic_cast<GameObject*>(InstanceIdToObject(file.InstanceIDOf(kLevelRootLocalID))))
        AddLevelSoundController(file, scripts, *root, master->GetInstanceID(), {open, title, bright, muffled},
            ToneWav(kLevelTapCue).size() + ToneWav(kLevelLoopCue).size());
}
}
