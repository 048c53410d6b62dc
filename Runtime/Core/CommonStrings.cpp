/*
 * Holds the common string block and a hash table that maps a text to its copy inside the block.
 * Initialization walks the block once, hashes the strings and packs them by bucket into a single
 * allocation; FindCommonString then scans one bucket. Results point into the block itself, so
 * callers can turn them into offsets, and they stay valid after the table is freed. Lookups take
 * no lock, so they must not overlap with the table's clean-up.
 */
#include "Runtime/Core/CommonStrings.h"

#include <cstring>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Memory/MemoryManager.h"

// The number beside a string is its byte offset: the previous offset plus the previous length plus
// one terminator, so "AnimationClip" at 5 with 13 characters puts the next string at 19.
// Inserting, removing or renaming an entry can shift the later ones, which would break stored
// offsets and the numbers used in kCommonTypeNames.
const char kCommonStringBlock[kCommonStringBlockSize] =
    "AABB\0" // 0
    "AnimationClip\0" // 5
    "AnimationCurve\0" // 19
    "AnimationState\0" // 34
    "Array\0" // 49
    "Base\0" // 55
    "BitField\0" // 60
    "bitset\0" // 69
    "bool\0" // 76
    "char\0" // 81
    "ColorRGBA\0" // 86
    "Component\0" // 96
    "data\0" // 106
    "deque\0" // 111
    "double\0" // 117
    "dynamic_array\0" // 124
    "FastPropertyName\0" // 138
    "first\0" // 155
    "float\0" // 161
    "Font\0" // 167
    "GameObject\0" // 172
    "Generic Mono\0" // 183
    "GradientNEW\0" // 196
    "GUID\0" // 208
    "GUIStyle\0" // 213
    "int\0" // 222
    "list\0" // 226
    "long long\0" // 231
    "map\0" // 241
    "Matrix4x4f\0" // 245
    "MdFour\0" // 256
    "MonoBehaviour\0" // 263
    "MonoScript\0" // 277
    "m_ByteSize\0" // 288
    "m_Curve\0" // 299
    "m_EditorClassIdentifier\0" // 307
    "m_EditorHideFlags\0" // 331
    "m_Enabled\0" // 349
    "m_ExtensionPtr\0" // 359
    "m_GameObject\0" // 374
    "m_Index\0" // 387
    "m_IsArray\0" // 395
    "m_IsStatic\0" // 405
    "m_MetaFlag\0" // 416
    "m_Name\0" // 427
    "m_ObjectHideFlags\0" // 434
    "m_PrefabInternal\0" // 452
    "m_PrefabParentObject\0" // 469
    "m_Script\0" // 490
    "m_StaticEditorFlags\0" // 499
    "m_Type\0" // 519
    "m_Version\0" // 526
    "Object\0" // 536
    "pair\0" // 543
    "PPtr<Component>\0" // 548
    "PPtr<GameObject>\0" // 564
    "PPtr<Material>\0" // 581
    "PPtr<MonoBehaviour>\0" // 596
    "PPtr<MonoScript>\0" // 616
    "PPtr<Object>\0" // 633
    "PPtr<Prefab>\0" // 646
    "PPtr<Sprite>\0" // 659
    "PPtr<TextAsset>\0" // 672
    "PPtr<Texture>\0" // 688
    "PPtr<Texture2D>\0" // 702
    "PPtr<Transform>\0" // 718
    "Prefab\0" // 734
    "Quaternionf\0" // 741
    "Rectf\0" // 753
    "RectInt\0" // 759
    "RectOffset\0" // 767
    "second\0" // 778
    "set\0" // 785
    "short\0" // 789
    "size\0" // 795
    "SInt16\0" // 800
    "SInt32\0" // 807
    "SInt64\0" // 814
    "SInt8\0" // 821
    "staticvector\0" // 827
    "string\0" // 840
    "TextAsset\0" // 847
    "TextMesh\0" // 857
    "Texture\0" // 866
    "Texture2D\0" // 874
    "Transform\0" // 884
    "TypelessData\0" // 894
    "UInt16\0" // 907
    "UInt32\0" // 914
    "UInt64\0" // 921
    "UInt8\0" // 928
    "unsigned int\0" // 934
    "unsigned long long\0" // 947
    "unsigned short\0" // 966
    "vector\0" // 981
    "Vector2f\0" // 988
    "Vector3f\0" // 997
    "Vector4f\0" // 1006
    "m_ScriptingClassIdentifier\0" // 1015
    "Gradient\0" // 1042
    "Type*\0" // 1051
    "int2_storage\0" // 1057
    "int3_storage\0" // 1070
    "BoundsInt\0" // 1083
    "m_CorrespondingSourceObject\0" // 1093
    "m_PrefabInstance\0" // 1121
    "m_PrefabAsset\0" // 1138
    ""; // 1152, the empty string

static_assert(sizeof(kCommonStringBlock) == kCommonStringBlockSize);

// Indexed by CommonTypeName, so the order here must follow that enum: kCommonType_Array is 2 and
// the third pointer is offset 49, "Array". Pointing into the block lets IsCommonString recognise
// these names without hashing.
const char* const kCommonTypeNames[kCommonTypeNameCount] = {
    kCommonStringBlock + 0, kCommonStringBlock + 1152, kCommonStringBlock + 49, kCommonStringBlock + 76,
    kCommonStringBlock + 81, kCommonStringBlock + 86, kCommonStringBlock + 117, kCommonStringBlock + 155,
    kCommonStringBlock + 161, kCommonStringBlock + 222, kCommonStringBlock + 241, kCommonStringBlock + 543,
    kCommonStringBlock + 581, kCommonStringBlock + 633, kCommonStringBlock + 659, kCommonStringBlock + 741,
    kCommonStringBlock + 753, kCommonStringBlock + 759, kCommonStringBlock + 778, kCommonStringBlock + 785,
    kCommonStringBlock + 800, kCommonStringBlock + 807, kCommonStringBlock + 814, kCommonStringBlock + 821,
    kCommonStringBlock + 827, kCommonStringBlock + 840, kCommonStringBlock + 907, kCommonStringBlock + 914,
    kCommonStringBlock + 921, kCommonStringBlock + 928, kCommonStringBlock + 934, kCommonStringBlock + 981,
    kCommonStringBlock + 988, kCommonStringBlock + 997, kCommonStringBlock + 1006,
};

namespace
{
constexpr uint32_t kBucketCount = 21;

struct CommonStringEntry
{
    uint32_t hash;
    const char* text;
};

// The buckets packed into one block: bucket i holds entries[first[i]] up to entries[first[i + 1]].
struct CommonStringTable
{
    // One slot more than there are buckets, so the last bucket has an end too: first[kBucketCount]
    // equals kCommonStringCount.
    uint32_t first[kBucketCount + 1];
    CommonStringEntry entries[kCommonStringCount];
};

// Null before initialization and after clean-up; FindCommonString treats that as nothing found.
CommonStringTable* gCommonStringTable = nullptr;

// Built before anything assigns a name: the object registry and the runtime statics come later.
RuntimeInitRegistration s_CommonStringTableInit([](void*) { CommonStringTableInitialize(); },
    [](void*) { CommonStringTableCleanup(); }, -1);
}

uint32_t CommonStringHash(const char* text, size_t length)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i)
    {
        // Without the cast, bytes from 0x80 up would be sign-extended where char is signed and
        // would disturb the upper hash bits.
        hash ^= static_cast<unsigned char>(text[i]);
        hash *= 16777619u;
    }
    return hash;
}

void CommonStringTableInitialize()
{
    // A repeated call keeps the existing table instead of leaking it.
    if (gCommonStringTable != nullptr)
        return;
    CommonStringTable* table = static_cast<CommonStringTable*>(ORVAN_MALLOC_ALIGNED(kMemString, sizeof(CommonStringTable), 8));
    if (table == nullptr)
        return;

    // Count per bucket, then place each string after those of its bucket that precede it in the block.
    CommonStringEntry all[kCommonStringCount];
    uint32_t counts[kBucketCount] = {};
    const char* p = kCommonStringBlock;
    for (size_t i = 0; i < kCommonStringCount; ++i)
    {
        size_t length = std::strlen(p);
        // The hash is kept with the pointer so that the placing pass below need not compute it
        // again.
        all[i] = {CommonStringHash(p, length), p};
        ++counts[all[i].hash % kBucketCount];
        p += length + 1;
    }
    // Running totals turn the counts into start positions: counts of 4, 6 and 5 give starts 0, 4
    // and 10, and the next bucket begins at 15.
    table->first[0] = 0;
    for (uint32_t b = 0; b < kBucketCount; ++b)
        table->first[b + 1] = table->first[b] + counts[b];
    // A separate write cursor per bucket, because first must keep the start positions for lookups.
    // The copy takes kBucketCount values and leaves out the closing one.
    uint32_t fill[kBucketCount];
    std::memcpy(fill, table->first, sizeof(fill));
    for (const CommonStringEntry& entry : all)
        table->entries[fill[entry.hash % kBucketCount]++] = entry;
    // Set last, once the table is completely filled.
    gCommonStringTable = table;
}

// Resetting the pointer keeps later lookups off the freed memory and allows the table to be built
// again.
void CommonStringTableCleanup()
{
    ORVAN_FREE(kMemString, gCommonStringTable);
    gCommonStringTable = nullptr;
}

const char* FindCommonString(const char* text, size_t length)
{
    // For a pointer inside the block the length is ignored, so a shorter length does not select a
    // prefix.
    if (text == nullptr || IsCommonString(text))
        return text;
    const CommonStringTable* table = gCommonStringTable;
    if (table == nullptr)
        return nullptr;
    uint32_t hash = CommonStringHash(text, length);
    uint32_t bucket = hash % kBucketCount;
    for (uint32_t i = table->first[bucket]; i < table->first[bucket + 1]; ++i)
    {
        const CommonStringEntry& entry = table->entries[i];
        // The hash comparison rejects most mismatches cheaply. The length test must come before
        // memcmp: it stops a prefix such as "Vector" from matching "Vector2f" and keeps memcmp
        // within the entry. The text itself needs no terminator here.
        if (entry.hash == hash && std::strlen(entry.text) == length && std::memcmp(entry.text, text, length) == 0)
            return entry.text;
    }
    return nullptr;
}

const char* FindCommonString(const char* text)
{
    // Tested before strlen so that block pointers return without their length being measured.
    if (text == nullptr || IsCommonString(text))
        return text;
    return FindCommonString(text, std::strlen(text));
}
