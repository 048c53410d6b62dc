#pragma once
// Start-up options from "boot.config" in the Data folder, merged with the process arguments.
// Filled on the main thread before the memory manager exists, so the store allocates from the C
// library and never under an engine label; read-only afterwards.
#include <cstddef>

class BootConfigData
{
public:
    BootConfigData() = default;
    ~BootConfigData() { Clear(); }
    BootConfigData(const BootConfigData&) = delete;
    BootConfigData& operator=(const BootConfigData&) = delete;

    void Clear();

    // Keys compare ASCII case-insensitively over their whole length.
    bool HasKey(const char* key) const;
    // The value at that position, or null when the key is absent or has fewer values.
    const char* GetValue(const char* key, size_t index) const;
    size_t GetValueCount(const char* key) const;
    // Finds or appends the key, then appends the value when one is given.
    void Append(const char* key, size_t keyLength, const char* value, size_t valueLength);
    void Append(const char* key, const char* value);
    // Finds or appends the key, drops all its values, then stores the one value when given.
    void Set(const char* key, const char* value);

private:
    struct ValueNode
    {
        ValueNode* next;
        char text[1];
    };
    struct KeyNode
    {
        KeyNode* next;
        ValueNode* firstValue;
        ValueNode* lastValue;
        size_t length;
        char text[1];
    };

    KeyNode* Find(const char* key, size_t length) const;
    KeyNode* FindOrAdd(const char* key, size_t length);
    static void AddValue(KeyNode* node, const char* value, size_t length);
    static void FreeValues(KeyNode* node);

    KeyNode* m_First = nullptr;
    KeyNode* m_Last = nullptr;
};

BootConfigData& GetBootConfig();

// Reads the file whose path the format gives, parses it and merges the arguments. False (and the
// store untouched) when the file cannot be opened.
bool BootConfigInitFromFile(const char* const* arguments, int argumentCount, const char* pathFormat, ...)
    __attribute__((format(printf, 3, 4)));
void BootConfigInitFromText(const char* const* arguments, int argumentCount, const char* text);
void BootConfigInitFromArguments(const char* const* arguments, int argumentCount);

bool BootConfigHasKey(const BootConfigData& store, const char* key);
const char* BootConfigGetValue(const BootConfigData& store, const char* key, size_t index);
void BootConfigAppend(BootConfigData& store, const char* key, const char* value);
void BootConfigSet(BootConfigData& store, const char* key, const char* value);

// A missing or empty value, "true", "yes", "1", "on" are true; "false", "no", "0", "off" are false
// (ASCII case-insensitive); anything else gives the default.
bool ParseBootBool(const char* value, bool defaultValue);
