/*
 * Converts between XML property lists and PlistValue trees, and moves their text to and from disk.
 * Reading goes from the file through ParseXmlPlist to FromNode, which copies a libplist tree into
 * values that no longer depend on it. Writing goes the other way: ToNode builds a tree, ToXmlPlist
 * prints it, and WriteFileAtomically puts the bytes in place. FromNode and ToNode recurse once per
 * nesting level, and the public functions free the whole tree through PlistHandle.
 */
#include "Host/Foundation/Plist.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "Host/Foundation/Log.h"

namespace host::foundation
{
namespace
{
// Frees a whole tree from its root, so only a root may be held in a PlistHandle. A child held in
// one would be freed twice.
struct PlistDeleter
{
    void operator()(void* node) const { plist_free(plist_t(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

std::optional<PlistValue> FromNode(plist_t node, int depth);

// Property lists nest far less than this; the limit keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 256;

std::optional<PlistValue> FromNode(plist_t node, int depth)
{
    // The root has depth 0, so a node at depth 256 is still converted and one at 257 fails. A null
    // node, such as the root after a failed parse, also ends here.
    if (!node || depth > kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node))
    {
        case PLIST_BOOLEAN:
        {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PlistValue::Bool(value != 0);
        }
        case PLIST_UINT:
        {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return PlistValue::Integer(int64_t(value));
        }
        case PLIST_REAL:
        {
            double value = 0.0;
            plist_get_real_val(node, &value);
            return PlistValue::Double(value);
        }
        case PLIST_STRING:
        {
            char* text = nullptr;
            plist_get_string_val(node, &text);
            std::string value = text ? text : "";
            free(text);
            return PlistValue::String(std::move(value));
        }
        case PLIST_DATA:
        {
            char* bytes = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            // The vector copies the bytes, so the library's buffer can be freed right after.
            PlistValue::Data value(reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + length);
            free(bytes);
            return PlistValue::Bytes(std::move(value));
        }
        case PLIST_DATE:
        {
            int32_t seconds = 0, micros = 0;
            plist_get_date_val(node, &seconds, &micros);
            // The two parts become one number of seconds: 10 seconds and 500000 microseconds give
            // 10.5.
            return PlistValue::DateValue(double(seconds) + double(micros) * 1e-6);
        }
        case PLIST_ARRAY:
        {
            PlistValue::Array items;
            uint32_t count = plist_array_get_size(node);
            for (uint32_t i = 0; i < count; ++i)
            {
                auto item = FromNode(plist_array_get_item(node, i), depth + 1);
                // One child that can't be converted fails the whole tree; callers never get a
                // shortened array.
                if (!item)
                    return std::nullopt;
                items.push_back(std::move(*item));
            }
            return PlistValue::MakeArray(std::move(items));
        }
        case PLIST_DICT:
        {
            PlistValue::Dictionary entries;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            bool ok = true;
            // The end shows as a null value, not as a count. The key is a separate allocation for
            // each entry, so every way out of a pass must free it first.
            for (;;)
            {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &key, &value);
                if (!value)
                {
                    free(key);
                    break;
                }
                auto item = FromNode(value, depth + 1);
                if (!item || !key)
                    ok = false;
                else
                    entries.emplace(key, std::move(*item));
                free(key);
                if (!ok)
                    break;
            }
            // Reached after success and failure alike, which is why the loop breaks with a flag
            // instead of returning.
            free(iter);
            if (!ok)
                return std::nullopt;
            return PlistValue::MakeDictionary(std::move(entries));
        }
        default:
            return std::nullopt;
    }
}

plist_t ToNode(const PlistValue& value)
{
    using Kind = PlistValue::Kind;
    switch (value.GetKind())
    {
        case Kind::Bool: return plist_new_bool(value.AsBool());
        case Kind::Integer: return plist_new_uint(uint64_t(value.AsInteger()));
        // Both kinds become a real node, so a Float that is written and read back returns as a
        // Double.
        case Kind::Float:
        case Kind::Double: return plist_new_real(value.AsDouble());
        case Kind::String: return plist_new_string(value.AsString()->c_str());
        case Kind::Data:
        {
            const auto& data = *value.AsData();
            return plist_new_data(reinterpret_cast<const char*>(data.data()), data.size());
        }
        case Kind::Date:
        {
            // Splits the seconds into a whole part and microseconds, the reverse of FromNode: 10.5
            // gives 10 and 500000.
            double seconds = value.AsDate()->sinceReferenceDate;
            auto whole = int32_t(seconds);
            return plist_new_date(whole, int32_t((seconds - whole) * 1e6));
        }
        case Kind::Array:
        {
            // Appending hands the child node to its parent, so freeing the root later frees the
            // children too. The dictionary case works the same way.
            plist_t node = plist_new_array();
            for (const auto& item : *value.AsArray())
                plist_array_append_item(node, ToNode(item));
            return node;
        }
        case Kind::Dictionary:
        {
            plist_t node = plist_new_dict();
            for (const auto& [key, item] : *value.AsDictionary())
                plist_dict_set_item(node, key.c_str(), ToNode(item));
            return node;
        }
    }
    return plist_new_dict();
}
}

std::optional<PlistValue> ParseXmlPlist(const std::string& text)
{
    // XML has no NUL character, and the library aborts when it finds one in a key or string.
    if (text.empty() || text.size() > UINT32_MAX || text.find('\0') != std::string::npos)
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_xml(text.data(), uint32_t(text.size()), &root);
    // Takes the tree before the conversion, so it is freed whether FromNode succeeds or not. A
    // parse that leaves root null gives an empty handle.
    PlistHandle handle(root);
    return FromNode(root, 0);
}

std::string ToXmlPlist(const PlistValue& value)
{
    PlistHandle node(ToNode(value));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(plist_t(node.get()), &xml, &length);
    std::string text = xml ? std::string(xml, length) : std::string();
    free(xml);
    return text;
}

PlistFileResult ReadPlistFile(const std::filesystem::path& path)
{
    std::error_code ec;
    // The error code overload doesn't throw. A directory, or a path whose status can't be read, is
    // therefore reported as NotFound too.
    if (!std::filesystem::is_regular_file(path, ec))
        return {std::nullopt, PlistFileError::NotFound};
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // Streaming a buffer that yields no characters sets the fail bit, so an empty file comes back
    // as Unreadable, not Malformed.
    if (!file || !(text << file.rdbuf()))
        return {std::nullopt, PlistFileError::Unreadable};
    auto value = ParseXmlPlist(text.str());
    if (!value)
        return {std::nullopt, PlistFileError::Malformed};
    return {std::move(value), PlistFileError::None};
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes)
{
    std::string temporary = path.string() + ".tmp-XXXXXX";
    // mkstemp replaces the six X characters in place, so temporary holds the real name from here
    // on.
    int fd = mkstemp(temporary.data());
    if (fd < 0)
    {
        Log("Could not write '%s': %s", path.c_str(), strerror(errno));
        return false;
    }
    const char* cursor = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    // A write may take only part of the bytes: if 4 of 10 are taken, cursor moves on by 4 and 6
    // are left. An interrupted call is simply repeated.
    while (left > 0)
    {
        ssize_t written = write(fd, cursor, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            ok = false;
            break;
        }
        cursor += written;
        left -= size_t(written);
    }
    // Saved at once, because the close and unlink below may change errno before it is logged.
    int error = ok ? 0 : errno;
    // mkstemp creates the file readable by its owner only, so the mode is widened here. The flush
    // must come before the rename, or a crash could leave the target's name on incomplete data.
    if (ok && (fchmod(fd, 0644) != 0 || fsync(fd) != 0))
    {
        ok = false;
        error = errno;
    }
    close(fd);
    if (ok && rename(temporary.c_str(), path.c_str()) != 0)
    {
        ok = false;
        error = errno;
    }
    if (!ok)
    {
        // On failure the temporary file would otherwise stay behind beside the target.
        unlink(temporary.c_str());
        Log("Could not write '%s': %s", path.c_str(), strerror(error ? error : EIO));
    }
    return ok;
}

bool WritePlistFileAtomically(const std::filesystem::path& path, const PlistValue& value)
{
    return WriteFileAtomically(path, ToXmlPlist(value));
}
}
