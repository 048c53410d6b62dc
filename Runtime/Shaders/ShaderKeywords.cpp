/*
 * Gives each shader keyword name a small fixed index, used as a bit in a keyword set, and converts
 * between such sets and blank-separated text. One registry holds a map from name to index and type
 * and a table from index back to name, both guarded by a read-write spin lock. Registration looks
 * a name up under the read lock and takes the write lock to insert or retype.
 * InitBuiltinShaderKeywords has to run before other registrations, because it creates the map and
 * its own names need the first indices.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Profiler/ShaderKeywordTable.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"

namespace
{
constexpr uint32_t kMaxKeywords = ShaderKeywordSet::kMaxKeywords;
// Strings shorter than this are split in a stack buffer.
constexpr size_t kSplitStackBufferSize = 2000;

struct BuiltinKeyword
{
    const char* name;
    ShaderKeywordType type;
};

// Registered in this order on an empty registry, so each holds its index for good.
constexpr BuiltinKeyword kBuiltinKeywords[kBuiltinShaderKeywordCount] = {
    {"SPOT", kShaderKeywordBuiltinLighting},
    {"DIRECTIONAL", kShaderKeywordBuiltinLighting},
    {"DIRECTIONAL_COOKIE", kShaderKeywordBuiltinLighting},
    {"POINT", kShaderKeywordBuiltinLighting},
    {"POINT_COOKIE", kShaderKeywordBuiltinLighting},
    {"SHADOWS_DEPTH", kShaderKeywordBuiltinLighting},
    {"SHADOWS_SCREEN", kShaderKeywordBuiltinLighting},
    {"SHADOWS_CUBE", kShaderKeywordBuiltinLighting},
    {"SHADOWS_SOFT", kShaderKeywordBuiltinLighting},
    {"SHADOWS_SPLIT_SPHERES", kShaderKeywordBuiltinLighting},
    {"SHADOWS_SINGLE_CASCADE", kShaderKeywordBuiltinLighting},
    {"LIGHTMAP_ON", kShaderKeywordBuiltinPipeline},
    {"DIRLIGHTMAP_COMBINED", kShaderKeywordBuiltinPipeline},
    {"DYNAMICLIGHTMAP_ON", kShaderKeywordBuiltinPipeline},
    {"LIGHTMAP_SHADOW_MIXING", kShaderKeywordBuiltinPipeline},
    {"SHADOWS_SHADOWMASK", kShaderKeywordBuiltinPipeline},
    {"LIGHTPROBE_SH", kShaderKeywordBuiltinLighting},
    {"FOG_LINEAR", kShaderKeywordBuiltinPipeline},
    {"FOG_EXP", kShaderKeywordBuiltinPipeline},
    {"FOG_EXP2", kShaderKeywordBuiltinPipeline},
    {"_EMISSION", kShaderKeywordBuiltinLighting},
    {"VERTEXLIGHT_ON", kShaderKeywordBuiltinLighting},
    {"SOFTPARTICLES_ON", kShaderKeywordBuiltinLighting},
    {"ORVAN_HDR_ON", kShaderKeywordBuiltinLighting},
    {"LOD_FADE_CROSSFADE", kShaderKeywordBuiltinLighting},
    {"INSTANCING_ON", kShaderKeywordBuiltinPipeline},
    {"PROCEDURAL_INSTANCING_ON", kShaderKeywordBuiltinPipeline},
    {"ORVAN_SINGLE_PASS_STEREO", kShaderKeywordBuiltinPipeline},
    {"ETC1_EXTERNAL_ALPHA", kShaderKeywordBuiltinLighting},
    {"STEREO_INSTANCING_ON", kShaderKeywordBuiltinPipeline},
    {"STEREO_MULTIVIEW_ON", kShaderKeywordBuiltinPipeline},
    {"STEREO_CUBEMAP_RENDER_ON", kShaderKeywordBuiltinPipeline},
    {"EDITOR_VISUALIZATION", kShaderKeywordBuiltinLighting},
};

// Byte-wise, as unsigned bytes, a shorter prefix first.
struct ByteLess
{
    // Compares the characters, not the pointers, so a caller's string finds the entry stored under
    // the registry's own copy.
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct KeywordEntry
{
    // Fixed once assigned, since keyword sets hold it as a bit number; the type can still change.
    uint32_t index;
    ShaderKeywordType type;
};
using KeywordMap = std::map<const char*, KeywordEntry, ByteLess, stl_allocator<std::pair<const char* const, KeywordEntry>>>;

// The map owns a copy of every name; the name table points at those copies by index. Entries are
// never removed before shutdown, so a returned name stays valid without the lock.
struct ShaderKeywordRegistry
{
    ReadWriteSpinLock lock;
    // Atomic so that startup and shutdown can be detected without the lock; null before the one
    // and after the other.
    std::atomic<KeywordMap*> map{nullptr};
    const char* names[kMaxKeywords] = {};
};
ShaderKeywordRegistry s_Registry;

// The registry as the core's plug-in interface asks for it.
class RegistryKeywordTable final : public ShaderKeywordTable
{
public:
    // Names that arrive this way carry no type, so new ones become user keywords.
    int GetOrCreateKeywordIndex(const char* name) override { return static_cast<int>(GetShaderKeywordIndex(name)); }
};
RegistryKeywordTable s_KeywordTable;

core::string BuildOverflowMessage(const KeywordMap& map, const char* name)
{
    core::string message = FormatString(kShaderKeywordOverflowFormat, static_cast<int>(kMaxKeywords), name);
    // Walks the whole map, so the caller must hold the lock.
    for (const auto& entry : map)
    {
        message += " ";
        message += entry.first;
    }
    return message;
}

KeywordMap* RegistryMap()
{
    KeywordMap* map = s_Registry.map.load(std::memory_order_acquire);
    // The functions that merely query the registry load the map themselves and stay silent when it
    // is missing.
    if (map == nullptr)
        ErrorString("Shader keywords were used before the shader system started");
    return map;
}
}

uint32_t RegisterShaderKeyword(const char* name, ShaderKeywordType request)
{
    // The 257th name and everything after it share the last index: requests for it set bit 255,
    // which aliases the keyword that legitimately holds 255. Kept so that a project over the limit
    // still loads; the overflow message tells the user.
    constexpr uint32_t kOverflowIndex = kMaxKeywords - 1;
    KeywordMap* map = RegistryMap();
    if (map == nullptr || name == nullptr)
        return kOverflowIndex;

    core::string overflowMessage;
    {
        // A known name needs just the shared lock, so threads looking up existing keywords do not
        // block each other.
        s_Registry.lock.AcquireRead();
        const auto found = map->find(name);
        if (found != map->end())
        {
            // Copied out while the lock is held, because both are used after its release.
            const uint32_t index = found->second.index;
            const bool retype = request == kShaderKeywordEngineFeature && found->second.type == kShaderKeywordUserDefined;
            s_Registry.lock.ReleaseRead();
            // Only a user keyword that an engine feature claims changes type; request 2 or 10
            // never retypes a stored keyword.
            if (retype)
            {
                ReadWriteSpinLock::AutoWriteLock lock(s_Registry.lock);
                KeywordEntry& entry = map->find(name)->second;
                // Tested again, since another thread may have changed the type between the two
                // locks. The entry itself is still there, as registration does not remove any.
                if (entry.type == kShaderKeywordUserDefined)
                    entry.type = kShaderKeywordEngineFeature;
            }
            return index;
        }
        // The text needs the map and is built under the lock, but it is logged after the release
        // so that logging does not hold up other threads.
        if (map->size() >= kMaxKeywords)
            overflowMessage = BuildOverflowMessage(*map, name);
        s_Registry.lock.ReleaseRead();
    }
    if (!overflowMessage.empty())
    {
        LogMessageOnce(overflowMessage, kScriptingError, 0);
        return kOverflowIndex;
    }

    const size_t length = std::strlen(name);
    // Allocated before the write lock to keep the locked stretch short. The extra byte is for the
    // terminator: "SPOT" takes 5 bytes.
    char* copy = static_cast<char*>(AllocateWithLabel(length + 1, kMemShader, 16, __FILE__, __LINE__));
    std::memcpy(copy, name, length + 1);

    uint32_t index = kOverflowIndex;
    bool full = false;
    {
        ReadWriteSpinLock::AutoWriteLock lock(s_Registry.lock);
        // Looked up again because another thread may have added the same name since the read lock
        // was released. Its index is then returned and the copy made here is freed.
        const auto found = map->find(name);
        if (found != map->end())
            index = found->second.index;
        else if (map->size() >= kMaxKeywords)
        {
            // Another thread took the last index since the lookup above.
            full = true;
            overflowMessage = BuildOverflowMessage(*map, name);
        }
        else
        {
            // The size before the insertion is the next free index: the first name gets 0, the
            // 256th gets 255. This leaves no gaps because entries are not removed one by one.
            index = static_cast<uint32_t>(map->size());
            const ShaderKeywordType type = request == kShaderKeywordNoType ? kShaderKeywordUserDefined : request;
            map->emplace(copy, KeywordEntry{index, type});
            s_Registry.names[index] = copy;
            // The map owns the copy now; null keeps the code below from freeing it.
            copy = nullptr;
        }
    }
    if (copy != nullptr)
        FreeWithLabel(copy, kMemShader);
    if (full)
        LogMessageOnce(overflowMessage, kScriptingError, 0);
    return index;
}

uint32_t GetShaderKeywordIndex(const char* name)
{
    return RegisterShaderKeyword(name, kShaderKeywordNoType);
}

const char* GetShaderKeywordName(uint32_t index)
{
    // An index out of range, an unused one and a missing registry all give an empty string, not
    // null.
    if (index >= kMaxKeywords || s_Registry.map.load(std::memory_order_acquire) == nullptr)
        return "";
    ReadWriteSpinLock::AutoReadLock lock(s_Registry.lock);
    const char* name = s_Registry.names[index];
    return name != nullptr ? name : "";
}

// Unlike GetShaderKeywordIndex, asking for the type does not register an unknown name.
ShaderKeywordType GetShaderKeywordType(const char* name)
{
    KeywordMap* map = s_Registry.map.load(std::memory_order_acquire);
    if (map == nullptr || name == nullptr)
        return kShaderKeywordNoType;
    ReadWriteSpinLock::AutoReadLock lock(s_Registry.lock);
    const auto found = map->find(name);
    return found != map->end() ? found->second.type : kShaderKeywordNoType;
}

uint32_t GetShaderKeywordCount()
{
    KeywordMap* map = s_Registry.map.load(std::memory_order_acquire);
    if (map == nullptr)
        return 0;
    ReadWriteSpinLock::AutoReadLock lock(s_Registry.lock);
    return static_cast<uint32_t>(map->size());
}

void InitBuiltinShaderKeywords()
{
    if (s_Registry.map.load(std::memory_order_acquire) != nullptr)
        return;
    // Stored before the loop, because RegisterShaderKeyword takes the map from the registry.
    s_Registry.map.store(
        ORVAN_NEW(KeywordMap, kMemShader, ByteLess(), stl_allocator<std::pair<const char* const, KeywordEntry>>(kMemShader)),
        std::memory_order_release);
    // Indices follow the table: SPOT gets 0, DIRECTIONAL 1, DIRECTIONAL_COOKIE 2.
    for (const BuiltinKeyword& keyword : kBuiltinKeywords)
        RegisterShaderKeyword(keyword.name, keyword.type);
    // Installed last, so that a name coming in through the interface cannot take an index meant
    // for a built-in one.
    SetShaderKeywordTable(&s_KeywordTable);
}

void CleanupShaderKeywords()
{
    // Withdrawn before the map goes, and left alone if a different table has been installed since.
    if (GetShaderKeywordTable() == &s_KeywordTable)
        SetShaderKeywordTable(nullptr);
    KeywordMap* map = s_Registry.map.exchange(nullptr, std::memory_order_acq_rel);
    if (map == nullptr)
        return;
    // The keys are the registry's own copies and the map does not free them, so they are released
    // while it can still be walked.
    for (const auto& entry : *map)
        FreeWithLabel(const_cast<char*>(entry.first), kMemShader);
    ORVAN_DELETE(map, kMemShader);
    // These pointers refer to the names just freed.
    std::fill(std::begin(s_Registry.names), std::end(s_Registry.names), nullptr);
}

// Replaces the content of the set. Names not seen before are registered as user keywords, so
// reading a text can use up indices.
void ShaderKeywordSetFromString(const char* text, ShaderKeywordSet& set)
{
    set.Reset();
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    char stackBuffer[kSplitStackBufferSize];
    // A text of 1999 characters just fits on the stack with its terminator; one of 2000 goes to
    // the heap.
    char* buffer = length < kSplitStackBufferSize ? stackBuffer : static_cast<char*>(ORVAN_MALLOC(kMemTempAlloc, length + 1));
    std::memcpy(buffer, text, length + 1);

    // Only the blank separates: a tab is part of a name.
    char* piece = buffer;
    for (char* cursor = buffer;; ++cursor)
    {
        // Saved before the terminator overwrites it, because the end of the loop depends on the
        // original character.
        const char c = *cursor;
        if (c != ' ' && c != '\0')
            continue;
        *cursor = '\0';
        // Skips empty pieces from leading, trailing or repeated blanks: "A  B" enables A and B and
        // nothing for the gap.
        if (cursor != piece)
            set.Enable(GetShaderKeywordIndex(piece));
        piece = cursor + 1;
        if (c == '\0')
            break;
    }
    if (buffer != stackBuffer)
        ORVAN_FREE(kMemTempAlloc, buffer);
}

void ShaderKeywordSetFromString(const core::string& text, ShaderKeywordSet& set)
{
    ShaderKeywordSetFromString(text.c_str(), set);
}

namespace
{
bool NameLess(const core::string& a, const core::string& b)
{
    return std::strcmp(a.c_str(), b.c_str()) < 0;
}

void JoinNames(const dynamic_array<core::string>& names, core::string& text)
{
    text.clear();
    size_t total = 0;
    for (const core::string& name : names)
        total += name.size();
    // One blank between neighbours: "FOG_EXP" and "SPOT" need 7 + 4 + 1 = 12. An empty list is
    // excluded because size() - 1 would wrap around.
    if (!names.empty())
        total += names.size() - 1;
    text.reserve(total);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i != 0)
            text += " ";
        text += names[i];
    }
}
}

void ShaderKeywordSetToNames(const ShaderKeywordSet& set, dynamic_array<core::string>& names)
{
    names.clear();
    names.reserve(static_cast<size_t>(set.Count()));
    for (uint32_t i = 0; i < kMaxKeywords; ++i)
    {
        if (set.IsEnabled(i))
            names.push_back(core::string(GetShaderKeywordName(i)));
    }
    // The bits come out in index order, which depends on who registered first. Sorting by name
    // gives the same text for the same keywords regardless.
    std::sort(names.begin(), names.end(), &NameLess);
}

void ShaderKeywordSetToString(const ShaderKeywordSet& set, core::string& text)
{
    dynamic_array<core::string> names(kMemTempAlloc);
    ShaderKeywordSetToNames(set, names);
    JoinNames(names, text);
}

void KeywordNamesToString(const dynamic_array<core::string>& names, core::string& text)
{
    // Sorts a copy, so the caller's list keeps its order. Repeated names stay repeated in the
    // text.
    dynamic_array<core::string> sorted(kMemTempAlloc);
    sorted.reserve(names.size());
    for (const core::string& name : names)
        sorted.push_back(name);
    std::sort(sorted.begin(), sorted.end(), &NameLess);
    JoinNames(sorted, text);
}
