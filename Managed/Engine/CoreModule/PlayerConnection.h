// The player connection: messages identified by a GUID between the running player and a connected tool. The managed
// side keeps the subscribers per message identifier and the connected tools, and reaches the native connection
// through an interface the tests may replace. Main thread only; nothing here takes a lock.
#pragma once
#include "Managed/Engine/CoreModule/EventActions.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Zorbel/Corlib/Guid.h"
#include "Zorbel/Corlib/List.h"

namespace Managed::OrvanEngine {

class IPlayerConnectionNative {
    ZORBEL_INTERFACE(IPlayerConnectionNative)
    virtual void Initialize() = 0;
    virtual void DisconnectAll() = 0;
    virtual void SendMessage(System::Guid messageId, Ref<System::Array<uint8_t>> data, int32_t playerId) = 0;
    virtual void Poll() = 0;
    virtual void RegisterInternal(System::Guid messageId) = 0;
    virtual void UnregisterInternal(System::Guid messageId) = 0;
    virtual bool IsConnected() = 0;
};

// Identifiers cross to the native side as their hyphenated text.
class PlayerConnectionInternal final : public System::Object, public IPlayerConnectionNative {
    ZORBEL_CLASS(PlayerConnectionInternal, System::Object)
    static constexpr const char* kGuidFormat = "D";
    static constexpr const char* kEmptyGuidMessage = "Cannot send a message with an empty message identifier.";

    void Initialize() override;
    void DisconnectAll() override;
    // The empty GUID raises ArgumentException.
    void SendMessage(System::Guid messageId, Ref<System::Array<uint8_t>> data, int32_t playerId) override;
    void Poll() override;
    void RegisterInternal(System::Guid messageId) override;
    void UnregisterInternal(System::Guid messageId) override;
    bool IsConnected() override;

    static Ref<System::String> IdText(System::Guid messageId);
};

}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Networking::PlayerConnection {

using Events::EventAction;

class MessageEventArgs final : public System::Object {
    ZORBEL_CLASS(MessageEventArgs, System::Object)
    int32_t playerId;
    Ref<System::Array<uint8_t>> data;
};

class MessageEvent final : public Events::OrvanEvent1<Ref<MessageEventArgs>> {
    ZORBEL_CLASS(MessageEvent, Events::OrvanEvent1<Ref<MessageEventArgs>>)
    void ctor() { Events::OrvanEvent1<Ref<MessageEventArgs>>::ctor(); }
};

class ConnectionChangeEvent final : public Events::OrvanEvent1<int32_t> {
    ZORBEL_CLASS(ConnectionChangeEvent, Events::OrvanEvent1<int32_t>)
    void ctor() { Events::OrvanEvent1<int32_t>::ctor(); }
};

class MessageSubscribers final : public System::Object {
    ZORBEL_CLASS(MessageSubscribers, System::Object)
    Ref<System::String> messageTypeIdText;
    int32_t subscriberCount;
    Ref<MessageEvent> messageCallback;

    System::Guid get_MessageTypeId() { return System::Guid::Parse(messageTypeIdText); }
    void set_MessageTypeId(System::Guid value) { messageTypeIdText = value.ToString(); }
};

class ConnectionEvents final : public System::Object {
    ZORBEL_CLASS(ConnectionEvents, System::Object)
    static constexpr const char* kNoSubscriberPrefix = "No subscriber for the player connection message ";

    Ref<System::Collections::Generic::List<Ref<MessageSubscribers>>> subscribers;
    Ref<ConnectionChangeEvent> connectionEvent;
    Ref<ConnectionChangeEvent> disconnectionEvent;

    void ctor();
    // Logs an error and drops the message when nobody subscribed to its identifier.
    void InvokeMessageIdSubscribers(System::Guid messageId, Ref<System::Array<uint8_t>> data, int32_t playerId);
    bool IsSubscribed(System::Guid messageId);
    Ref<MessageEvent> AddAndCreate(System::Guid messageId);
    void UnregisterManagedCallback(System::Guid messageId, Ref<EventAction<Ref<MessageEventArgs>>> callback);
};

class PlayerConnection final : public ScriptableObject {
    ZORBEL_CLASS(PlayerConnection, ScriptableObject)
    static constexpr int32_t kHideFlags = 61;
    static constexpr const char* kEmptyGuidMessage = "The message identifier must not be empty.";
    static constexpr const char* kEmptyGuidParameter = "messageId";

    Ref<ConnectionEvents> events;
    Ref<System::Collections::Generic::List<int32_t>> connectedPlayers;
    bool initialized;

    static inline Ref<IPlayerConnectionNative> connectionNative;
    static inline Ref<PlayerConnection> instance;

    void ctor();
    static Ref<PlayerConnection> get_instance();
    static Ref<PlayerConnection> CreateInstance();
    bool get_isConnected();
    Ref<IPlayerConnectionNative> GetConnectionNativeApi();
    void OnEnable();
    void Register(System::Guid messageId, Ref<EventAction<Ref<MessageEventArgs>>> callback);
    void Unregister(System::Guid messageId, Ref<EventAction<Ref<MessageEventArgs>>> callback);
    void RegisterConnection(Ref<EventAction<int32_t>> callback);
    void RegisterDisconnection(Ref<EventAction<int32_t>> callback);
    void Send(System::Guid messageId, Ref<System::Array<uint8_t>> data);
    // Polls for at most timeout milliseconds of the monotonic clock; 0 does not poll.
    bool BlockUntilRecvMsg(System::Guid messageId, int32_t timeout);
    void DisconnectAll();

    // Called by the native side by name.
    static void MessageCallbackInternal(System::IntPtr data, uint64_t size, uint64_t playerId, Ref<System::String> messageId);
    static void ConnectedCallbackInternal(int32_t playerId);
    static void DisconnectedCallback(int32_t playerId);

private:
    static void CheckMessageId(System::Guid messageId);
};

}  // namespace Managed::OrvanEngine::Networking::PlayerConnection
