#include "Runtime/Objects/MessageHandlers.h"

#include <cstdio>

#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
RuntimeStatic<MessageHandlers> s_MessageHandlers(kMemPermanent, "Objects", "MessageHandlers");

const MessageIdentifier* GlobalIdentifier(size_t index)
{
    return GetMessageIdentifier(static_cast<int>(index));
}
}

MessageHandlers& GetMessageHandlers()
{
    return *s_MessageHandlers.Get();
}

MessageHandlers::MessageHandlers() = default;

MessageHandlers::~MessageHandlers()
{
    Cleanup();
}

void MessageHandlers::Initialize(const TypeDescriptor* root)
{
    RegisterMessageIdentifiers();
    m_Root = root;
    m_Identifiers = nullptr;
    m_IdentifierCount = GetMessageIdentifierCount();
    if (root != nullptr)
        GrowRows(root->typeIndex + root->descendantCount);
}

void MessageHandlers::Initialize(const TypeDescriptor* root, MessageIdentifier** identifiers, size_t count)
{
    RegisterMessageIdentifiers(identifiers, count);
    m_Root = root;
    m_Identifiers = identifiers;
    m_IdentifierCount = count;
    if (root != nullptr)
        GrowRows(root->typeIndex + root->descendantCount);
}

bool MessageHandlers::GrowRows(size_t count)
{
    if (count <= m_RowsAllocated)
        return true;
    Row* rows = static_cast<Row*>(ORVAN_MALLOC_ALIGNED(kMemPermanent, sizeof(Row) * count, alignof(Row)));
    if (rows == nullptr)
        return false;
    for (size_t i = 0; i < count; ++i)
        new (&rows[i]) Row();
    for (size_t i = 0; i < m_RowsAllocated; ++i)
    {
        rows[i].handlers.assign(m_Rows[i].handlers.begin(), m_Rows[i].handlers.end());
        rows[i].parameterTypes.assign(m_Rows[i].parameterTypes.begin(), m_Rows[i].parameterTypes.end());
        rows[i].generic = m_Rows[i].generic;
        rows[i].canHandle = m_Rows[i].canHandle;
        m_Rows[i].~Row();
    }
    ORVAN_FREE(kMemPermanent, m_Rows);
    m_Rows = rows;
    m_RowsAllocated = count;
    return true;
}

MessageHandlers::Row* MessageHandlers::RowFor(const TypeDescriptor* type)
{
    if (type == nullptr || type->typeIndex == kTypeIndexUnassigned)
        return nullptr;
    size_t needed = type->typeIndex + 1;
    if (m_Root != nullptr && m_Root->typeIndex + m_Root->descendantCount > needed)
        needed = m_Root->typeIndex + m_Root->descendantCount;
    if (!GrowRows(needed))
        return nullptr;
    return &m_Rows[type->typeIndex];
}

void MessageHandlers::RegisterMessageHandler(const TypeDescriptor* type, const MessageIdentifier& message,
    MessageHandler handler, const TypeDescriptor* parameterType)
{
    Row* row = RowFor(type);
    if (row == nullptr || message.messageIndex < 0)
        return;
    size_t index = static_cast<size_t>(message.messageIndex);
    while (row->handlers.size() <= index)
    {
        row->handlers.push_back(nullptr);
        row->parameterTypes.push_back(nullptr);
    }
    row->handlers[index] = handler;
    row->parameterTypes[index] = parameterType;
}

void MessageHandlers::RegisterGenericMessageHandler(const TypeDescriptor* type, MessageHandler handler, CanHandleMessageQuery canHandle)
{
    if (Row* row = RowFor(type))
    {
        row->generic = handler;
        row->canHandle = canHandle;
    }
}

void MessageHandlers::Build()
{
    const size_t messageCount = m_IdentifierCount;
    auto identifier = [&](size_t j) -> const MessageIdentifier* { return m_Identifiers ? m_Identifiers[j] : GlobalIdentifier(j); };

    // Inheritance: each row takes what it lacks from its bases, nearest first.
    for (size_t i = 0; i < m_RowsAllocated; ++i)
    {
        const TypeDescriptor* type = GetTypeByIndex(static_cast<uint32_t>(i));
        Row& row = m_Rows[i];
        for (const TypeDescriptor* base = type ? type->base : nullptr; base != nullptr; base = base->base)
        {
            if (base->typeIndex >= m_RowsAllocated)
                continue;
            const Row& baseRow = m_Rows[base->typeIndex];
            for (size_t j = 0; j < baseRow.handlers.size(); ++j)
            {
                if (baseRow.handlers[j] == nullptr)
                    continue;
                while (row.handlers.size() <= j)
                {
                    row.handlers.push_back(nullptr);
                    row.parameterTypes.push_back(nullptr);
                }
                if (row.handlers[j] == nullptr)
                {
                    row.handlers[j] = baseRow.handlers[j];
                    row.parameterTypes[j] = baseRow.parameterTypes[j];
                }
            }
            if (row.generic == nullptr && baseRow.generic != nullptr)
            {
                row.generic = baseRow.generic;
                row.canHandle = baseRow.canHandle;
            }
        }
    }

    m_RowCount = static_cast<uint32_t>(m_RowsAllocated);
    m_MessageCount = static_cast<uint32_t>(messageCount);
    size_t bitCount = static_cast<size_t>(m_RowCount) * m_MessageCount;
    m_Bits.clear();
    m_Bits.resize((bitCount + 31) / 32);
    for (uint32_t& word : m_Bits)
        word = 0;

    for (uint32_t i = 0; i < m_RowCount; ++i)
    {
        const Row& row = m_Rows[i];
        for (uint32_t j = 0; j < m_MessageCount; ++j)
        {
            const MessageIdentifier* message = identifier(j);
            if (message == nullptr)
                continue;
            bool own = j < row.handlers.size() && row.handlers[j] != nullptr;
            bool handles = own || (row.generic != nullptr && (message->options & MessageIdentifier::kSendToScripts) != 0);
            if (own && row.parameterTypes[j] != nullptr && row.parameterTypes[j] != message->parameterType)
            {
                char text[4096];
                std::snprintf(text, sizeof(text),
                    "The message: %s in the class with type index: %d uses a parameter type that is different from the message's parameter type: %s != %s.",
                    message->name, static_cast<int>(i), row.parameterTypes[j]->className,
                    message->parameterType ? message->parameterType->className : "null");
                ErrorString(text);
                continue;
            }
            if (handles)
            {
                size_t bit = i + static_cast<size_t>(m_RowCount) * j;
                m_Bits[bit / 32] |= 1u << (bit % 32);
            }
        }
    }
}

void MessageHandlers::HandleMessage(uint32_t typeIndex, Object* receiver, int messageIndex, MessageData& data) const
{
    if (typeIndex >= m_RowsAllocated || messageIndex < 0)
        return;
    const Row& row = m_Rows[typeIndex];
    size_t index = static_cast<size_t>(messageIndex);
    if (index < row.handlers.size() && row.handlers[index] != nullptr)
        row.handlers[index](receiver, messageIndex, data);
    else if (row.generic != nullptr)
        row.generic(receiver, messageIndex, data);
}

bool MessageHandlers::WillHandleMessage(uint32_t typeIndex, Object* receiver, const MessageIdentifier& message) const
{
    if (typeIndex >= m_RowsAllocated || message.messageIndex < 0)
        return false;
    const Row& row = m_Rows[typeIndex];
    size_t index = static_cast<size_t>(message.messageIndex);
    if (index < row.handlers.size() && row.handlers[index] != nullptr)
        return true;
    if (row.generic != nullptr && row.canHandle != nullptr && (message.options & MessageIdentifier::kSendToScripts) != 0)
    {
        MessageData empty;
        return row.canHandle(receiver, message.messageIndex, empty);
    }
    return false;
}

void MessageHandlers::Cleanup()
{
    for (size_t i = 0; i < m_RowsAllocated; ++i)
        m_Rows[i].~Row();
    ORVAN_FREE(kMemPermanent, m_Rows);
    m_Rows = nullptr;
    m_RowsAllocated = 0;
    m_Bits.clear();
    m_Bits.shrink_to_fit();
    m_RowCount = m_MessageCount = 0;
    m_Root = nullptr;
}
