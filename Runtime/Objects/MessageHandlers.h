#pragma once
// Which class handles which message, one bit per (type index, message index), and the handlers.
// Classes register handlers from their initialise-class callbacks; Build resolves inheritance once
// (the nearest base wins) so dispatch is one bit test. Main thread only; read-only after Build.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class Object;
class MessageIdentifier;
struct TypeDescriptor;

// The argument of a message: its type and a 64-bit value (integer, float, bool or object pointer).
struct MessageData
{
    const TypeDescriptor* type = nullptr;
    int64_t data = 0;
    int64_t extra = 0;
};

using MessageHandler = void (*)(Object* receiver, int messageIndex, MessageData& data);
using CanHandleMessageQuery = bool (*)(Object* receiver, int messageIndex, MessageData& data);

class MessageHandlers
{
public:
    MessageHandlers();
    ~MessageHandlers();
    MessageHandlers(const MessageHandlers&) = delete;
    MessageHandlers& operator=(const MessageHandlers&) = delete;

    // Stores the root type (it fixes the minimum number of rows) and numbers the global list.
    void Initialize(const TypeDescriptor* root);
    // The same with an explicit list of identifiers.
    void Initialize(const TypeDescriptor* root, MessageIdentifier** identifiers, size_t count);

    void RegisterMessageHandler(const TypeDescriptor* type, const MessageIdentifier& message, MessageHandler handler,
        const TypeDescriptor* parameterType);
    void RegisterGenericMessageHandler(const TypeDescriptor* type, MessageHandler handler, CanHandleMessageQuery canHandle);
    void Build();
    void Cleanup();

    bool HasMessageHandler(uint32_t typeIndex, int messageIndex) const
    {
        uint32_t bit = typeIndex + m_RowCount * static_cast<uint32_t>(messageIndex);
        return typeIndex < m_RowCount && static_cast<uint32_t>(messageIndex) < m_MessageCount && (m_Bits[bit / 32] >> (bit % 32)) & 1u;
    }
    // Calls the row's handler for the message, or its generic handler; callers test the bit first.
    void HandleMessage(uint32_t typeIndex, Object* receiver, int messageIndex, MessageData& data) const;
    bool WillHandleMessage(uint32_t typeIndex, Object* receiver, const MessageIdentifier& message) const;

    uint32_t GetRowCount() const { return m_RowCount; }
    uint32_t GetMessageCount() const { return m_MessageCount; }

private:
    struct Row
    {
        dynamic_array<MessageHandler> handlers{kMemPermanent};
        dynamic_array<const TypeDescriptor*> parameterTypes{kMemPermanent};
        MessageHandler generic = nullptr;
        CanHandleMessageQuery canHandle = nullptr;
    };

    Row* RowFor(const TypeDescriptor* type);
    bool GrowRows(size_t count);

    const TypeDescriptor* m_Root = nullptr;
    MessageIdentifier** m_Identifiers = nullptr;
    size_t m_IdentifierCount = 0;
    Row* m_Rows = nullptr;
    size_t m_RowsAllocated = 0;
    dynamic_array<uint32_t> m_Bits{kMemPermanent};
    uint32_t m_RowCount = 0;
    uint32_t m_MessageCount = 0;
};

// The process's table.
MessageHandlers& GetMessageHandlers();
