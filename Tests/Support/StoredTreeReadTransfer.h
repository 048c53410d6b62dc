#pragma once
// A converting read transfer for tests, driven by a hand-built stored type tree. Each node holds
// its stored value; the tree is laid out into one byte stream in field order (an array stores a
// 32-bit count, then its elements), so positional reads see what a real stream would hold.
// BeginField answers 0 (absent), 1 (same type), 2 (same type of fixed size) or -1 with the
// conversion registered for (stored type, requested type).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvan::test
{
struct StoredNode
{
    std::string name;
    std::string type;
    std::vector<uint8_t> bytes;         // a scalar's stored bytes, in the stored byte order
    std::vector<StoredNode> children;   // a composite's fields or an array's elements
    bool isArray = false;

    static StoredNode Scalar(std::string name, std::string type, std::vector<uint8_t> bytes)
    {
        return StoredNode{std::move(name), std::move(type), std::move(bytes), {}, false};
    }
    template<typename T>
    static StoredNode Value(std::string name, std::string type, T value, bool swapBytes = false)
    {
        std::vector<uint8_t> bytes(sizeof(T));
        std::memcpy(bytes.data(), &value, sizeof(T));
        if (swapBytes)
            std::reverse(bytes.begin(), bytes.end());
        return Scalar(std::move(name), std::move(type), std::move(bytes));
    }
    static StoredNode Array(std::vector<StoredNode> elements)
    {
        return StoredNode{"Array", "Array", {}, std::move(elements), true};
    }
    static StoredNode Composite(std::string name, std::string type, std::vector<StoredNode> children)
    {
        return StoredNode{std::move(name), std::move(type), {}, std::move(children), false};
    }
    // A string field: an array of "data" elements of type "char".
    static StoredNode String(std::string name, const std::string& text)
    {
        std::vector<StoredNode> chars;
        for (char c : text)
            chars.push_back(Value("data", "char", c));
        return Composite(std::move(name), "string", {Array(std::move(chars))});
    }
    int32_t ByteSize() const { return (isArray || !children.empty() || bytes.empty()) ? -1 : static_cast<int32_t>(bytes.size()); }
};

class StoredTreeReadTransfer
{
public:
    using ConversionFunction = bool (*)(void* data, StoredTreeReadTransfer& transfer);

    // The root stands for the field being read (the string, the array owner).
    explicit StoredTreeReadTransfer(StoredNode root, bool swapBytes = false)
        : m_Root(std::move(root))
        , m_Swap(swapBytes)
    {
        Layout(m_Root);
        m_Stack.push_back(Frame{&m_Root, false, 0});
    }

    void RegisterConversion(const std::string& storedType, const std::string& requestedType, ConversionFunction conversion)
    {
        m_Conversions[{storedType, requestedType}] = conversion;
    }

    bool NeedsSwap() const { return m_Swap; }
    int BeginFieldCalls() const { return m_BeginFieldCalls; }
    bool Balanced() const { return m_Stack.size() == 1; }

    bool BeginArray(const char* name, const char*, int32_t& count)
    {
        const StoredNode* array = FindChild(*m_Stack.back().node, name);
        if (array == nullptr || !array->isArray)
            return false;
        count = static_cast<int32_t>(array->children.size());
        m_Stack.push_back(Frame{array, true, 0});
        return true;
    }
    void SetArrayElementIndex(int32_t index)
    {
        for (auto it = m_Stack.rbegin(); it != m_Stack.rend(); ++it)
        {
            if (it->isArray)
            {
                it->index = static_cast<size_t>(index);
                return;
            }
        }
    }
    void EndArray() { m_Stack.pop_back(); }

    int BeginField(const char* name, const char* typeName, ConversionFunction& conversion, int)
    {
        ++m_BeginFieldCalls;
        const Frame& top = m_Stack.back();
        const StoredNode* node = nullptr;
        if (top.node != nullptr && top.isArray)
        {
            if (top.index < top.node->children.size() && top.node->children[top.index].name == name)
                node = &top.node->children[top.index];
        }
        else if (top.node != nullptr)
        {
            node = FindChild(*top.node, name);
        }
        m_Stack.push_back(Frame{node, false, 0});
        if (node == nullptr)
            return 0;
        if (node->type == typeName)
            return node->ByteSize() > 0 ? 2 : 1;
        auto found = m_Conversions.find({node->type, typeName});
        conversion = found != m_Conversions.end() ? found->second : nullptr;
        return -1;
    }
    void EndField() { m_Stack.pop_back(); }

    int32_t CurrentNodeByteSize() const { return m_Stack.back().node != nullptr ? m_Stack.back().node->ByteSize() : -1; }
    size_t CurrentFieldPosition() const { return m_Stack.back().node != nullptr ? m_Positions.at(m_Stack.back().node) : 0; }
    size_t ArrayDataStart() const
    {
        for (auto it = m_Stack.rbegin(); it != m_Stack.rend(); ++it)
        {
            if (it->isArray)
                return m_Positions.at(it->node);
        }
        return m_Stream.size();
    }
    size_t BytesLeft() const { return m_Stream.size() - ArrayDataStart(); }

    bool ReadAt(size_t position, void* destination, size_t byteCount)
    {
        if (position > m_Stream.size() || byteCount > m_Stream.size() - position)
            return false;
        std::memcpy(destination, m_Stream.data() + position, byteCount);
        return true;
    }

private:
    struct Frame
    {
        const StoredNode* node;
        bool isArray;
        size_t index;
    };

    static const StoredNode* FindChild(const StoredNode& parent, const char* name)
    {
        for (const StoredNode& child : parent.children)
        {
            if (child.name == name)
                return &child;
        }
        return nullptr;
    }

    // Scalars and array elements get their stream positions; an array's position is its data start.
    void Layout(const StoredNode& node)
    {
        if (node.isArray)
        {
            uint32_t count = static_cast<uint32_t>(node.children.size());
            if (m_Swap)
                count = __builtin_bswap32(count);
            m_Stream.insert(m_Stream.end(), reinterpret_cast<uint8_t*>(&count), reinterpret_cast<uint8_t*>(&count) + 4);
        }
        m_Positions[&node] = m_Stream.size();
        m_Stream.insert(m_Stream.end(), node.bytes.begin(), node.bytes.end());
        for (const StoredNode& child : node.children)
            Layout(child);
    }

    StoredNode m_Root;
    bool m_Swap;
    std::vector<uint8_t> m_Stream;
    std::map<const StoredNode*, size_t> m_Positions;
    std::map<std::pair<std::string, std::string>, ConversionFunction> m_Conversions;
    std::vector<Frame> m_Stack;
    int m_BeginFieldCalls = 0;
};
}
