/*
 * Turns shader tag strings into small integer ids and back through one process-wide map.
 * InitializeShaderTags publishes the map, then registers the built-in strings through the same
 * GetShaderTagID that serves later callers, and keeps the results in gShaderTags. A lookup tries
 * the shared lock first and takes the exclusive lock only when the string was not found. Before
 * start-up and after CleanupShaderTags, looking up a non-empty string logs an error and yields 0.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include <atomic>
#include <locale.h>
#include <strings.h>
#include <cstring>
#include <map>

#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Core/StringCompare.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"

BuiltinShaderTagIDs gShaderTags = {};

namespace
{
// StrICmp's order: ASCII letters folded to lower case, nothing else. The C library's comparison
// in the "C" locale is exactly that and much faster; every lookup runs it at each tree node.
locale_t CLocale()
{
    // Made once, on first use, and never freed. newlocale returns 0 on failure, and the comparison
    // then falls back to StrICmp.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

struct CaseInsensitiveLess
{
    bool operator()(const char* a, const char* b) const
    {
        const locale_t locale = CLocale();
        return (locale != static_cast<locale_t>(0) ? strcasecmp_l(a, b, locale) : StrICmp(a, b)) < 0;
    }
};
using TagMap = std::map<const char*, ShaderTagID, CaseInsensitiveLess, stl_allocator<std::pair<const char* const, ShaderTagID>>>;

// The map owns a copy of the first spelling registered for each id.
struct ShaderTagRegistry
{
    // Guards the contents of the map: shared for searches, exclusive for insertion. The pointer
    // itself is atomic and is read without the lock.
    ReadWriteSpinLock lock;
    std::atomic<TagMap*> map{nullptr};
};
ShaderTagRegistry s_Registry;

struct FixedTag
{
    const char* text;
    ShaderTagID BuiltinShaderTagIDs::*id;
};

// Registered in this order after "<invalid>", so the ids are 1 to 17.
constexpr FixedTag kFixedTags[] = {
    {"LIGHTMODE", &BuiltinShaderTagIDs::lightMode},
    {"SHADOWCASTER", &BuiltinShaderTagIDs::shadowCaster},
    {"SHADOWCOLLECTOR", &BuiltinShaderTagIDs::shadowCollector},
    {"Vertex", &BuiltinShaderTagIDs::vertex},
    {"VertexLM", &BuiltinShaderTagIDs::vertexLM},
    {"VertexLMRGBM", &BuiltinShaderTagIDs::vertexLMRGBM},
    {"true", &BuiltinShaderTagIDs::trueValue},
    {"QUEUE", &BuiltinShaderTagIDs::queue},
    {"REQUIREOPTIONS", &BuiltinShaderTagIDs::requireOptions},
    {"FORCENOSHADOWCASTING", &BuiltinShaderTagIDs::forceNoShadowCasting},
    {"IGNOREPROJECTOR", &BuiltinShaderTagIDs::ignoreProjector},
    {"SHADOWSUPPORT", &BuiltinShaderTagIDs::shadowSupport},
    {"PASSFLAGS", &BuiltinShaderTagIDs::passFlags},
    {"RenderType", &BuiltinShaderTagIDs::renderType},
    {"DisableBatching", &BuiltinShaderTagIDs::disableBatching},
    {"LodFading", &BuiltinShaderTagIDs::lodFading},
    {"RenderPipeline", &BuiltinShaderTagIDs::renderPipeline},
};

// Several reuse earlier ids, since case does not count ("VERTEX" is "Vertex").
constexpr const char* kLightModeValues[kLightModeTagValueCount] = {
    "ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE", "FORWARDADD", "PREPASSBASE", "PREPASSFINAL",
    "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED", "META", "MOTIONVECTORS", "NEVEREXECUTED", "SRPDEFAULTUNLIT",
};

TagMap* RegistryMap()
{
    TagMap* map = s_Registry.map.load(std::memory_order_acquire);
    if (map == nullptr)
        ErrorString("Shader tags were used before the shader system started");
    return map;
}
}

ShaderTagID GetShaderTagID(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    TagMap* map = RegistryMap();
    if (map == nullptr)
        return 0;
    {
        ReadWriteSpinLock::AutoReadLock lock(s_Registry.lock);
        const auto found = map->find(text);
        if (found != map->end())
            return found->second;
    }

    // The copy is made before the exclusive lock is taken, which keeps the allocation out of the
    // locked section. The extra byte is the terminating null.
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(AllocateWithLabel(length + 1, kMemShader, 16, __FILE__, __LINE__));
    std::memcpy(copy, text, length + 1);
    ShaderTagID id = 0;
    {
        ReadWriteSpinLock::AutoWriteLock lock(s_Registry.lock);
        const auto found = map->find(text);
        if (found != map->end())
            id = found->second;
        else
        {
            // The size before insertion is the next free id: with 18 strings held (ids 0 to 17), a
            // new one gets 18. This relies on entries never being removed while the map lives.
            id = static_cast<ShaderTagID>(map->size());
            map->emplace(copy, id);
            // The map now owns the buffer; clearing the pointer keeps the free below from
            // releasing a live key.
            copy = nullptr;
        }
    }
    // Another thread registered the string between the two lookups.
    if (copy != nullptr)
        FreeWithLabel(copy, kMemShader);
    return id;
}

ShaderTagID GetShaderTagID(const core::string& text)
{
    return GetShaderTagID(text.c_str());
}

core::string GetShaderTagName(ShaderTagID id)
{
    if (id == 0)
        return core::string();
    TagMap* map = RegistryMap();
    if (map != nullptr)
    {
        ReadWriteSpinLock::AutoReadLock lock(s_Registry.lock);
        // The map is ordered by text, so going from id to name walks the entries one by one under
        // the shared lock.
        for (const auto& entry : *map)
        {
            if (entry.second == id)
                return core::string(entry.first);
        }
    }
    return core::string("<unknown tag>");
}

void InitializeShaderTags()
{
    if (s_Registry.map.load(std::memory_order_acquire) != nullptr)
        return;
    // Published before the registrations below, because GetShaderTagID fetches the map from
    // s_Registry.
    s_Registry.map.store(ORVAN_NEW(TagMap, kMemShader, CaseInsensitiveLess(),
                             stl_allocator<std::pair<const char* const, ShaderTagID>>(kMemShader)),
        std::memory_order_release);
    // The first string in an empty map gets id 0, the value GetShaderTagID also gives for null or
    // empty text.
    gShaderTags.invalid = GetShaderTagID("<invalid>");
    for (const FixedTag& tag : kFixedTags)
        gShaderTags.*tag.id = GetShaderTagID(tag.text);
    // With no other registrations in between, "ALWAYS" gets 18, "VERTEX" finds the existing 4 and
    // "FORWARDBASE" gets 19.
    for (int i = 0; i < kLightModeTagValueCount; ++i)
        gShaderTags.lightModeValues[i] = GetShaderTagID(kLightModeValues[i]);
}

void CleanupShaderTags()
{
    // Taking the pointer out makes a second call return at once. The lock is not taken here, so no
    // other thread may still be using the map.
    TagMap* map = s_Registry.map.exchange(nullptr, std::memory_order_acq_rel);
    if (map == nullptr)
        return;
    for (const auto& entry : *map)
        FreeWithLabel(const_cast<char*>(entry.first), kMemShader);
    ORVAN_DELETE(map, kMemShader);
}
