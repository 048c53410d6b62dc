/*
 * Keeps start-up options as a linked list of keys, each with its own linked list of values, in the
 * order they were added. An init function clears the one shared store, parses the file text if
 * there is any, then merges the process arguments, so arguments override the file. Parser and
 * merger both write through Append and Set, which copy their input, so the file buffer can be
 * released afterwards. Nothing here locks, so filling must be finished before other threads read.
 */
#include "Runtime/Core/BootConfig.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Counts the terminator: a file of 1998 bytes still fits the stack buffer, one of 1999 goes to the
// heap.
constexpr size_t kMaxStackFileSize = 1999;

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsLineEnd(char c)
{
    return c == '\0' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A dash followed by a digit, or a dash alone, is a value: "-5" and "-" are values, "-size" is an
// option, and "--size" is an option whose key is "-size".
bool StartsOption(const char* argument)
{
    if (argument[0] != '-')
        return false;
    char next = argument[1];
    return next != '\0' && !(next >= '0' && next <= '9');
}

// Splits the text into key and value lines: "size = 10 " stores key "size" with value "10". A key
// that occurs on several lines collects all their values in order.
void ParseBootText(BootConfigData& store, const char* text)
{
    const char* cursor = text;
    for (;;)
    {
        while (IsWhiteSpace(*cursor))
            ++cursor;
        if (*cursor == '\0')
            return;

        // A line that begins with "=" gives an empty key, the same one that collects arguments
        // placed before the first option.
        const char* keyStart = cursor;
        while (*cursor != '=' && !IsLineEnd(*cursor))
            ++cursor;
        const char* keyEnd = cursor;
        while (keyEnd > keyStart && IsBlank(keyEnd[-1]))
            --keyEnd;
        // The text ended inside the key, so the key is stored without a value and the cursor must
        // not move past the terminator.
        if (*cursor == '\0')
        {
            if (keyEnd > keyStart)
                store.Append(keyStart, static_cast<size_t>(keyEnd - keyStart), nullptr, 0);
            return;
        }

        // Skipping a line end here, not only "=", is what makes a key line without "=" take the
        // following line as its value.
        ++cursor;
        while (IsBlank(*cursor))
            ++cursor;
        const char* valueStart = cursor;
        // Only a line end stops the value, so "a=b=c" gives key "a" and value "b=c", while "a="
        // stores an empty string rather than no value.
        while (!IsLineEnd(*cursor))
            ++cursor;
        const char* valueEnd = cursor;
        while (valueEnd > valueStart && IsBlank(valueEnd[-1]))
            --valueEnd;
        store.Append(keyStart, static_cast<size_t>(keyEnd - keyStart), valueStart, static_cast<size_t>(valueEnd - valueStart));
        if (*cursor != '\0')
            ++cursor;
    }
}

// Each option replaces what the file gave for its key, and the plain arguments after it become its
// values: "-size 10 20" leaves size with 10 and 20. When an option is repeated, only the values
// after its last occurrence remain.
void MergeArguments(BootConfigData& store, const char* const* arguments, int argumentCount)
{
    const char* currentKey = "";
    for (int i = 0; i < argumentCount; ++i)
    {
        const char* argument = arguments[i] != nullptr ? arguments[i] : "";
        if (StartsOption(argument))
        {
            currentKey = argument + 1;
            // Setting null drops the earlier values but keeps the key, so an option without values
            // is still found by HasKey.
            store.Set(currentKey, nullptr);
        }
        else
        {
            store.Append(currentKey, argument);
        }
    }
}
}

void BootConfigData::Clear()
{
    KeyNode* node = m_First;
    while (node != nullptr)
    {
        KeyNode* next = node->next;
        FreeValues(node);
        std::free(node);
        node = next;
    }
    // Leaves an empty store that can be filled again, and makes a second Clear harmless.
    m_First = nullptr;
    m_Last = nullptr;
}

BootConfigData::KeyNode* BootConfigData::Find(const char* key, size_t length) const
{
    for (KeyNode* node = m_First; node != nullptr; node = node->next)
    {
        // Comparing lengths first keeps a key from matching a longer one that merely starts with
        // it.
        if (node->length == length && strncasecmp(node->text, key, length) == 0)
            return node;
    }
    return nullptr;
}

BootConfigData::KeyNode* BootConfigData::FindOrAdd(const char* key, size_t length)
{
    if (KeyNode* existing = Find(key, length))
        return existing;
    // The text is stored inline at the end of the node, so one allocation holds both; the extra
    // byte is for the terminator.
    KeyNode* node = static_cast<KeyNode*>(std::malloc(offsetof(KeyNode, text) + length + 1));
    if (node == nullptr)
        return nullptr;
    node->next = nullptr;
    node->firstValue = nullptr;
    node->lastValue = nullptr;
    node->length = length;
    std::memcpy(node->text, key, length);
    node->text[length] = '\0';
    if (m_Last != nullptr)
        m_Last->next = node;
    else
        m_First = node;
    m_Last = node;
    return node;
}

// Adds at the tail so that an index follows the order of arrival. If the allocation fails, the key
// keeps the values it had.
void BootConfigData::AddValue(KeyNode* node, const char* value, size_t length)
{
    ValueNode* valueNode = static_cast<ValueNode*>(std::malloc(offsetof(ValueNode, text) + length + 1));
    if (valueNode == nullptr)
        return;
    valueNode->next = nullptr;
    std::memcpy(valueNode->text, value, length);
    valueNode->text[length] = '\0';
    if (node->lastValue != nullptr)
        node->lastValue->next = valueNode;
    else
        node->firstValue = valueNode;
    node->lastValue = valueNode;
}

void BootConfigData::FreeValues(KeyNode* node)
{
    ValueNode* value = node->firstValue;
    while (value != nullptr)
    {
        ValueNode* next = value->next;
        std::free(value);
        value = next;
    }
    node->firstValue = nullptr;
    node->lastValue = nullptr;
}

bool BootConfigData::HasKey(const char* key) const
{
    return key != nullptr && Find(key, std::strlen(key)) != nullptr;
}

// The returned text belongs to the store and stays valid until Set is called on that key or the
// store is cleared.
const char* BootConfigData::GetValue(const char* key, size_t index) const
{
    if (key == nullptr)
        return nullptr;
    KeyNode* node = Find(key, std::strlen(key));
    if (node == nullptr)
        return nullptr;
    ValueNode* value = node->firstValue;
    for (size_t i = 0; value != nullptr && i < index; ++i)
        value = value->next;
    return value != nullptr ? value->text : nullptr;
}

size_t BootConfigData::GetValueCount(const char* key) const
{
    KeyNode* node = key != nullptr ? Find(key, std::strlen(key)) : nullptr;
    size_t count = 0;
    for (ValueNode* value = node != nullptr ? node->firstValue : nullptr; value != nullptr; value = value->next)
        ++count;
    return count;
}

void BootConfigData::Append(const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    // The key is created even when value is null, which gives a key that HasKey finds and whose
    // value count is 0.
    KeyNode* node = FindOrAdd(key, keyLength);
    if (node != nullptr && value != nullptr)
        AddValue(node, value, valueLength);
}

void BootConfigData::Append(const char* key, const char* value)
{
    Append(key, std::strlen(key), value, value != nullptr ? std::strlen(value) : 0);
}

void BootConfigData::Set(const char* key, const char* value)
{
    KeyNode* node = FindOrAdd(key, std::strlen(key));
    if (node == nullptr)
        return;
    // The old values are freed before the new one is copied, so value must not point into this
    // key's own values.
    FreeValues(node);
    if (value != nullptr)
        AddValue(node, value, std::strlen(value));
}

BootConfigData& GetBootConfig()
{
    // Lives until process exit, where its destructor frees every key and value.
    static BootConfigData s_BootConfig;
    return s_BootConfig;
}

bool BootConfigInitFromFile(const char* const* arguments, int argumentCount, const char* pathFormat, ...)
{
    va_list args;
    va_start(args, pathFormat);
    // Measuring the length uses up an argument list, so it works on a copy and leaves args for the
    // real formatting below.
    va_list measure;
    va_copy(measure, args);
    int pathLength = std::vsnprintf(nullptr, 0, pathFormat, measure);
    va_end(measure);
    if (pathLength < 0)
    {
        va_end(args);
        return false;
    }
    char* path = static_cast<char*>(ORVAN_MALLOC(kMemTempAlloc, static_cast<size_t>(pathLength) + 1));
    if (path == nullptr)
    {
        va_end(args);
        return false;
    }
    std::vsnprintf(path, static_cast<size_t>(pathLength) + 1, pathFormat, args);
    va_end(args);

    FILE* file = std::fopen(path, "rb");
    ORVAN_FREE(kMemTempAlloc, path);
    if (file == nullptr)
        return false;

    long size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    // ftell reports failure as -1, which is caught here before the size is converted to unsigned.
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
        size = 0; // unknown size: read as empty text

    char stackBuffer[kMaxStackFileSize];
    char* text = stackBuffer;
    size_t bufferSize = static_cast<size_t>(size) + 1;
    if (bufferSize > kMaxStackFileSize)
    {
        text = static_cast<char*>(ORVAN_MALLOC_NULL(kMemTempAlloc, bufferSize));
        if (text == nullptr)
        {
            // Without a heap buffer the file reads as empty text, so the store is filled from the
            // arguments alone.
            text = stackBuffer;
            bufferSize = 1;
        }
    }
    size_t read = bufferSize > 1 ? std::fread(text, 1, bufferSize - 1, file) : 0;
    // Terminates at the count actually read, which may be less than the measured size. A zero byte
    // inside the file also ends parsing there.
    text[read] = '\0';
    std::fclose(file);

    BootConfigInitFromText(arguments, argumentCount, text);
    if (text != stackBuffer)
        ORVAN_FREE(kMemTempAlloc, text);
    return true;
}

void BootConfigInitFromText(const char* const* arguments, int argumentCount, const char* text)
{
    BootConfigData& store = GetBootConfig();
    store.Clear();
    if (text != nullptr)
        ParseBootText(store, text);
    // Must follow the parse: an option's Set can only replace file values that are already stored.
    MergeArguments(store, arguments, argumentCount);
}

void BootConfigInitFromArguments(const char* const* arguments, int argumentCount)
{
    BootConfigData& store = GetBootConfig();
    store.Clear();
    MergeArguments(store, arguments, argumentCount);
}

bool BootConfigHasKey(const BootConfigData& store, const char* key)
{
    return store.HasKey(key);
}

const char* BootConfigGetValue(const BootConfigData& store, const char* key, size_t index)
{
    return store.GetValue(key, index);
}

void BootConfigAppend(BootConfigData& store, const char* key, const char* value)
{
    store.Append(key, value);
}

void BootConfigSet(BootConfigData& store, const char* key, const char* value)
{
    store.Set(key, value);
}

bool ParseBootBool(const char* value, bool defaultValue)
{
    // This is what makes a bare "-flag" argument read as true, even when the default is false.
    if (value == nullptr || value[0] == '\0')
        return true;
    for (const char* word : {"true", "yes", "1", "on"})
    {
        if (strcasecmp(value, word) == 0)
            return true;
    }
    for (const char* word : {"false", "no", "0", "off"})
    {
        if (strcasecmp(value, word) == 0)
            return false;
    }
    // Reached by unrecognised words: "maybe" gives the caller's default.
    return defaultValue;
}
