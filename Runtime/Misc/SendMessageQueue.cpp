#include "Runtime/Misc/SendMessageQueue.h"

#include <atomic>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
std::atomic<SendMessageDelivery*> s_Delivery{nullptr};

// Nesting of argument conversion; conversion runs on the draining thread only.
thread_local int t_ConversionDepth = 0;
constexpr int kMaxConversionDepth = 10;

struct ConversionDepthScope
{
    ConversionDepthScope() { ++t_ConversionDepth; }
    ~ConversionDepthScope() { --t_ConversionDepth; }
};

void Deliver(SendMessageDelivery* delivery, const QueuedSendMessage& message)
{
    const char* objectName = message.objectName.GetCharacters();
    GameObject* gameObject = nullptr;
    if (delivery != nullptr && !message.objectName.IsEmpty())
        gameObject = delivery->FindGameObjectByPath(objectName);
    if (gameObject == nullptr)
    {
        printf_console("SendMessage: object %s not found!\n", objectName);
        return;
    }
    const ScriptingObjectPtr argument = SendMessageValueToManaged(message.argument);
    if (!delivery->SendMessageToGameObjectScripts(*gameObject, message.methodName.GetCharacters(), argument))
        printf_console("SendMessage: object %s does not have receiver for function %s!\n", objectName, message.methodName.GetCharacters());
}

void DestroyLastFirst(dynamic_array<QueuedSendMessage>& messages)
{
    while (!messages.empty())
        messages.pop_back();
}
}  // namespace

SendMessageDelivery* GetSendMessageDelivery()
{
    return s_Delivery.load(std::memory_order_acquire);
}

void SetSendMessageDelivery(SendMessageDelivery* delivery)
{
    s_Delivery.store(delivery, std::memory_order_release);
}

SendMessageQueue& GetSendMessageQueue()
{
    // A function-local static is created once even when threads race to the first call. The
    // queue is never destroyed: plug-in threads may still enqueue while the process ends.
    static SendMessageQueue* queue = ORVAN_NEW(SendMessageQueue, kMemManager);
    return *queue;
}

void EnqueueSendMessage(SendMessageQueue& queue, const QueuedSendMessage& message)
{
    Mutex::AutoLock lock(queue.mutex);
    queue.messages.push_back(message);
}

void EnqueueSendMessage(const char* objectName, const char* methodName, const char* message)
{
    QueuedSendMessage queued;
    queued.objectName = SendMessageText(objectName, -1);
    queued.methodName = SendMessageText(methodName, -1);
    queued.argument = SendMessageValue::MakeString(SendMessageText(message, -1));
    EnqueueSendMessage(GetSendMessageQueue(), queued);
}

void ProcessSendMessageQueue(SendMessageQueue& queue)
{
    dynamic_array<QueuedSendMessage> batch(kMemManager);
    for (;;)
    {
        // Take everything queued so far; deliver it unlocked. Script code may enqueue into the
        // (now empty) queue meanwhile, and those messages are taken on the next turn.
        {
            Mutex::AutoLock lock(queue.mutex);
            batch.swap(queue.messages);
        }
        if (batch.empty())
            break;
        SendMessageDelivery* delivery = GetSendMessageDelivery();
        // Script code cannot reach the local batch, so its elements stay put while scripts run.
        for (size_t i = 0; i < batch.size(); ++i)
            Deliver(delivery, batch[i]);
        DestroyLastFirst(batch);
    }
}

ScriptingObjectPtr SendMessageValueToManaged(const SendMessageValue& value)
{
    ConversionDepthScope depth;
    SendMessageDelivery* delivery = GetSendMessageDelivery();
    if (t_ConversionDepth > kMaxConversionDepth || delivery == nullptr)
        return nullptr;
    switch (value.kind)
    {
        case kSendMessageInteger: return delivery->NewBoxedInt32(value.integer);
        case kSendMessageFloat: return delivery->NewBoxedFloat(value.floatValue);
        case kSendMessageString: return delivery->NewManagedStringLen(value.text.GetCharacters(), value.text.GetLength());
        case kSendMessageArray:
        {
            const ScriptingObjectPtr array = delivery->NewObjectArray(value.GetElementCount());
            if (array == nullptr)
                return nullptr;
            for (uint32_t i = 0; i < value.GetElementCount(); ++i)
                delivery->SetScriptingArrayElementRef(array, i, SendMessageValueToManaged(value.GetElement(i)));
            return array;
        }
        default: return nullptr;
    }
}
