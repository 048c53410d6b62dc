/*
 * Flattens a mixer described by plain vectors and indices into one byte stream. StoredConstant
 * walks a TestMixer section by section in a fixed order, and ConstantBytes supplies the words,
 * padding and joined name lists. Arrays go out as a count followed by their elements, with counts
 * taken from the vectors themselves. Indices and matching lengths are not cross-checked, so a test
 * can start from TwoGroupMixer, change one field and get a deliberately inconsistent constant.
 */
#pragma once
// Mixer constants for tests, written in their stored binary form by hand (so readers are checked against
// the layout itself), and the small two-group mixer most tests start from.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"

namespace orvan::test::mixer
{
// The parent is a position in the groups list, -1 for the root. The volume and pitch indices point
// into every snapshot's values, not into a list of the group's own.
struct TestGroup
{
    int32_t parent;
    uint32_t volumeIndex;
    uint32_t pitchIndex;
    bool mute = false;
    bool solo = false;
};

// One float per value slot, in the order the groups' indices refer to. The name is stored twice:
// as a hash in the snapshot's record and as text in the name lists.
struct TestSnapshot
{
    std::string name;
    std::vector<float> values;
    std::vector<uint32_t> transitionTypes;
    std::vector<uint32_t> transitionIndices;
};

struct TestEffect
{
    int32_t type;
    uint32_t group;
    uint32_t sendTarget = 0xFFFFFFFFu;
    uint32_t wetLevelIndex = 0xFFFFFFFFu;
    uint32_t previous = 0xFFFFFFFFu;
    bool bypass = false;
    std::vector<uint32_t> parameterIndices{};
};

struct TestMixer
{
    std::vector<TestGroup> groups;
    std::vector<TestEffect> effects;
    uint32_t sideChainBuffers = 0;
    // GUIDs stored beyond the groups' count (a pair of arrays whose counts differ).
    uint32_t extraGroupGUIDs = 0;
    std::vector<std::string> groupNames;
    std::vector<std::string> pluginNames;
    std::vector<TestSnapshot> snapshots;
    // Snapshot GUIDs left out of the stored array (fewer GUIDs than snapshots).
    uint32_t missingSnapshotGUIDs = 0;
    std::vector<std::string> exposed;
    // Parallel to the exposed names: entry i is the value slot that name i controls. The two
    // counts are written separately, so they may differ.
    std::vector<uint32_t> exposedIndices;
};

// Differs by index in the first word only, so group 2 gets 0xA2 there; words 1 and 2 keep what
// GUID's construction leaves.
inline GUID GroupGUID(uint32_t i)
{
    GUID guid;
    guid.data[0] = 0xA0 + i;
    guid.data[3] = 7;
    return guid;
}

// The stored binary form of a constant, written by hand so the reader is checked against the layout itself.
class ConstantBytes
{
public:
    // Shifting puts the lowest byte first whatever the host's order: 0x01020304 becomes 04 03 02
    // 01.
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Stores the float's bit pattern rather than a converted integer: -20.0f is 0xC1A00000,
    // written 00 00 A0 C1.
    void F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    // Aligns relative to the start of the vector, so the whole constant must be built in a single
    // ConstantBytes. Adds nothing when already aligned.
    void Pad()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    // The leading number is a byte count that includes each terminator but not the padding.
    // "Master" and "Music" give 7 + 6 = 13, then 13 bytes and 3 zeros; an empty list is just a
    // zero count.
    void Names(const std::vector<std::string>& names)
    {
        std::string joined;
        for (const std::string& name : names)
            joined += name + '\0';
        U32(static_cast<uint32_t>(joined.size()));
        bytes.insert(bytes.end(), joined.begin(), joined.end());
        Pad();
    }
    std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> StoredConstant(const TestMixer& mixer)
{
    ConstantBytes out;
    out.U32(static_cast<uint32_t>(mixer.groups.size()));
    for (const TestGroup& group : mixer.groups)
    {
        out.U32(static_cast<uint32_t>(group.parent));
        out.U32(group.volumeIndex);
        out.U32(group.pitchIndex);
        // Three single bytes, the last always 0, and one byte of padding complete a 16-byte group
        // record.
        out.bytes.insert(out.bytes.end(), {uint8_t(group.mute), uint8_t(group.solo), 0});
        out.Pad();
    }
    out.U32(static_cast<uint32_t>(mixer.groups.size() + mixer.extraGroupGUIDs));
    for (uint32_t i = 0; i < mixer.groups.size() + mixer.extraGroupGUIDs; ++i)
        for (uint32_t word : GroupGUID(i).data)
            out.U32(word);
    out.U32(static_cast<uint32_t>(mixer.effects.size()));
    for (const TestEffect& effect : mixer.effects)
    {
        out.U32(static_cast<uint32_t>(effect.type));
        out.U32(effect.group);
        out.U32(effect.sendTarget);
        out.U32(effect.wetLevelIndex);
        out.U32(effect.previous);
        out.bytes.push_back(effect.bypass);
        out.Pad();
        out.U32(static_cast<uint32_t>(effect.parameterIndices.size()));
        for (uint32_t index : effect.parameterIndices)
            out.U32(index);
    }
    // Counts GUIDs, while the loop writes four words for each. The words run on from 0x100, so
    // effect 1 starts at 0x104 and no two effects share a GUID.
    out.U32(static_cast<uint32_t>(mixer.effects.size()));
    for (size_t i = 0; i < mixer.effects.size() * 4; ++i)
        out.U32(static_cast<uint32_t>(0x100 + i));
    out.U32(mixer.sideChainBuffers);
    out.U32(static_cast<uint32_t>(mixer.snapshots.size()));
    for (const TestSnapshot& snapshot : mixer.snapshots)
    {
        out.U32(MixerNameHash(snapshot.name.c_str()));
        out.U32(static_cast<uint32_t>(snapshot.values.size()));
        for (float v : snapshot.values)
            out.F32(v);
        out.U32(static_cast<uint32_t>(snapshot.transitionTypes.size()));
        for (uint32_t v : snapshot.transitionTypes)
            out.U32(v);
        out.U32(static_cast<uint32_t>(snapshot.transitionIndices.size()));
        for (uint32_t v : snapshot.transitionIndices)
            out.U32(v);
    }
    // missingSnapshotGUIDs must not exceed the number of snapshots, or the unsigned subtraction
    // wraps to a huge count.
    out.U32(static_cast<uint32_t>(mixer.snapshots.size() - mixer.missingSnapshotGUIDs));
    for (size_t i = 0; i < (mixer.snapshots.size() - mixer.missingSnapshotGUIDs) * 4; ++i)
        out.U32(static_cast<uint32_t>(i));
    out.Names(mixer.groupNames);
    std::vector<std::string> snapshotNames;
    for (const TestSnapshot& snapshot : mixer.snapshots)
        snapshotNames.push_back(snapshot.name);
    out.Names(snapshotNames);
    out.Names(mixer.pluginNames);
    out.U32(static_cast<uint32_t>(mixer.exposed.size()));
    for (const std::string& name : mixer.exposed)
        out.U32(MixerNameHash(name.c_str()));
    out.U32(static_cast<uint32_t>(mixer.exposedIndices.size()));
    for (uint32_t v : mixer.exposedIndices)
        out.U32(v);
    return out.bytes;
}

// Master (values 0 volume, 1 pitch) with "Music" under it (values 2, 3); snapshots "Loud" and "Quiet".
inline TestMixer TwoGroupMixer()
{
    TestMixer mixer;
    mixer.groups = {{-1, 0, 1}, {0, 2, 3}};
    mixer.groupNames = {"Master", "Music"};
    // The snapshots differ only in slot 2, the volume of "Music": 0 in "Loud", -20 in "Quiet". The
    // exposed "MusicVolume" points at that same slot.
    mixer.snapshots = {{"Loud", {0.0f, 1.0f, 0.0f, 1.0f}, {}, {}}, {"Quiet", {0.0f, 1.0f, -20.0f, 1.0f}, {}, {}}};
    mixer.exposed = {"MusicVolume"};
    mixer.exposedIndices = {2};
    return mixer;
}

}
