#pragma once
// The texts and argument trees of queued SendMessage calls. Both own their storage and copy it
// deeply.
#include <cstddef>
#include <cstdint>

class SendMessageText
{
public:
    SendMessageText() = default;
    // length -1 measures up to the terminating zero; null characters give an empty text.
    SendMessageText(const char* characters, int64_t length);
    SendMessageText(const SendMessageText& other);
    SendMessageText& operator=(const SendMessageText& other);
    ~SendMessageText();

    uint32_t GetLength() const { return m_Length; }
    // Never null: an empty text reads as "".
    const char* GetCharacters() const { return m_Characters ? m_Characters : ""; }
    bool IsEmpty() const { return m_Length == 0; }

private:
    void Assign(const char* characters, size_t length);
    void Free();

    uint32_t m_Length = 0;
    // length + 1 bytes, zero-terminated; null for an empty text.
    char* m_Characters = nullptr;
};

enum SendMessageValueKind : int32_t
{
    kSendMessageNone = 1,
    kSendMessageInteger = 2,
    kSendMessageFloat = 3,
    kSendMessageString = 4,
    kSendMessageArray = 5,
};

class SendMessageValue
{
public:
    SendMessageValue() = default;
    SendMessageValue(const SendMessageValue& other);
    SendMessageValue& operator=(const SendMessageValue& other);
    ~SendMessageValue();

    static SendMessageValue MakeInteger(int32_t value);
    static SendMessageValue MakeFloat(float value);
    static SendMessageValue MakeString(const SendMessageText& text);

    // Makes this an array of count default elements (kind none); false (and an empty array)
    // when the block cannot be allocated.
    bool MakeArray(uint32_t count);

    int32_t kind = kSendMessageNone;
    int32_t integer = 0;
    float floatValue = 0.0f;
    SendMessageText text;

    uint32_t GetElementCount() const { return m_ElementCount; }
    SendMessageValue& GetElement(uint32_t index) { return m_Elements[index]; }
    const SendMessageValue& GetElement(uint32_t index) const { return m_Elements[index]; }

private:
    void CopyFrom(const SendMessageValue& other);
    void FreeElements();

    uint32_t m_ElementCount = 0;
    // One block: a header {element size, count} and then the elements.
    SendMessageValue* m_Elements = nullptr;
};

static_assert(sizeof(SendMessageValue) == 48, "element blocks are laid out with 48-byte elements");

struct QueuedSendMessage
{
    SendMessageText objectName;
    SendMessageText methodName;
    SendMessageValue argument;
};
