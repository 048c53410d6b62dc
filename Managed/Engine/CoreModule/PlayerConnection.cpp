#include "Managed/Engine/CoreModule/PlayerConnection.h"

#include <chrono>
#include <cstring>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace Managed::OrvanEngine {

Ref<System::String> PlayerConnectionInternal::IdText(System::Guid messageId) {
    return messageId.ToString(System::String::FromUtf8(kGuidFormat));
}

void PlayerConnectionInternal::Initialize() { ZORBEL_ICALL(void(), "OrvanEngine.PlayerConnectionInternal::Initialize()")(); }

void PlayerConnectionInternal::DisconnectAll() { ZORBEL_ICALL(void(), "OrvanEngine.PlayerConnectionInternal::DisconnectAll()")(); }

void PlayerConnectionInternal::SendMessage(System::Guid messageId, Ref<System::Array<uint8_t>> data, int32_t playerId) {
    if (messageId == System::Guid::get_Empty())
        zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(kEmptyGuidMessage)).Get());
    ZORBEL_ICALL(void(native::Str, zorbel::ArrayObject*, int32_t), "OrvanEngine.PlayerConnectionInternal::SendMessage(System.String,System.Byte[],System.Int32)")(
        IdText(messageId).Get(), data.Get(), playerId);
}

void PlayerConnectionInternal::Poll() { ZORBEL_ICALL(void(), "OrvanEngine.PlayerConnectionInternal::PollInternal()")(); }

void PlayerConnectionInternal::RegisterInternal(System::Guid messageId) {
    ZORBEL_ICALL(void(native::Str), "OrvanEngine.PlayerConnectionInternal::RegisterInternal(System.String)")(IdText(messageId).Get());
}

void PlayerConnectionInternal::UnregisterInternal(System::Guid messageId) {
    ZORBEL_ICALL(void(native::Str), "OrvanEngine.PlayerConnectionInternal::UnregisterInternal(System.String)")(IdText(messageId).Get());
}

bool PlayerConnectionInternal::IsConnected() { return ZORBEL_ICALL(bool(), "OrvanEngine.PlayerConnectionInternal::IsConnected()")(); }

ZORBEL_INTERFACE_BEGIN(IPlayerConnectionNative, "OrvanEngine", "IPlayerConnectionNative", CoreModuleImage)
    ZORBEL_METHOD(Initialize, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(DisconnectAll, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(SendMessage, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(Poll, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(RegisterInternal, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(UnregisterInternal, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(IsConnected, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PlayerConnectionInternal, "OrvanEngine", "PlayerConnectionInternal", CoreModuleImage)
    ZORBEL_IMPLEMENTS(IPlayerConnectionNative)
    ZORBEL_METHOD(Initialize, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DisconnectAll, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SendMessage, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Poll, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(RegisterInternal, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(UnregisterInternal, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsConnected, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Networking::PlayerConnection {

using System::Guid;

void ConnectionEvents::ctor() {
    subscribers = zorbel::New<System::Collections::Generic::List<Ref<MessageSubscribers>>>();
    connectionEvent = zorbel::New<ConnectionChangeEvent>();
    disconnectionEvent = zorbel::New<ConnectionChangeEvent>();
    System::Object::ctor();
}

bool ConnectionEvents::IsSubscribed(Guid messageId) {
    for (int32_t i = 0; i < subscribers->get_Count(); ++i)
        if (subscribers->get_Item(i)->get_MessageTypeId() == messageId) return true;
    return false;
}

void ConnectionEvents::InvokeMessageIdSubscribers(Guid messageId, Ref<System::Array<uint8_t>> data, int32_t playerId) {
    // The selection is taken first, so a listener that changes the subscriptions does not change this delivery.
    Ref<System::Collections::Generic::List<Ref<MessageSubscribers>>> matching =
        zorbel::New<System::Collections::Generic::List<Ref<MessageSubscribers>>>();
    for (int32_t i = 0; i < subscribers->get_Count(); ++i)
        if (subscribers->get_Item(i)->get_MessageTypeId() == messageId) matching->Add(subscribers->get_Item(i));
    if (matching->get_Count() == 0) {
        Debug::LogError(Ref<System::Object>(System::String::Concat(System::String::FromUtf8(kNoSubscriberPrefix), messageId.ToString())));
        return;
    }
    Ref<MessageEventArgs> args = zorbel::New<MessageEventArgs>();
    args->playerId = playerId;
    args->data = data;
    for (int32_t i = 0; i < matching->get_Count(); ++i) matching->get_Item(i)->messageCallback->Invoke(args);
}

Ref<MessageEvent> ConnectionEvents::AddAndCreate(Guid messageId) {
    Ref<MessageSubscribers> entry;
    for (int32_t i = 0; i < subscribers->get_Count(); ++i)
        if (subscribers->get_Item(i)->get_MessageTypeId() == messageId) {
            entry = subscribers->get_Item(i);
            break;
        }
    if (!entry) {
        entry = zorbel::New<MessageSubscribers>();
        entry->set_MessageTypeId(messageId);
        entry->messageCallback = zorbel::New<MessageEvent>();
        entry->subscriberCount = 0;
        subscribers->Add(entry);
    }
    ++entry->subscriberCount;
    return entry->messageCallback;
}

void ConnectionEvents::UnregisterManagedCallback(Guid messageId, Ref<EventAction<Ref<MessageEventArgs>>> callback) {
    for (int32_t i = 0; i < subscribers->get_Count(); ++i) {
        Ref<MessageSubscribers> entry = subscribers->get_Item(i);
        if (entry->get_MessageTypeId() != messageId) continue;
        --entry->subscriberCount;
        entry->messageCallback->RemoveListener(callback);
        if (entry->subscriberCount <= 0) subscribers->RemoveAt(i);
        return;
    }
}

void PlayerConnection::ctor() {
    events = zorbel::New<ConnectionEvents>();
    connectedPlayers = zorbel::New<System::Collections::Generic::List<int32_t>>();
    ScriptableObject::ctor();
}

Ref<PlayerConnection> PlayerConnection::get_instance() {
    if (!Object::EngineObjectIsAlive(instance.Get())) return CreateInstance();
    return instance;
}

Ref<PlayerConnection> PlayerConnection::CreateInstance() {
    instance = ScriptableObject::CreateInstance<PlayerConnection>();
    instance->set_hideFlags(kHideFlags);
    return instance;
}

bool PlayerConnection::get_isConnected() { return GetConnectionNativeApi()->IsConnected(); }

Ref<IPlayerConnectionNative> PlayerConnection::GetConnectionNativeApi() {
    if (connectionNative) return connectionNative;
    Ref<PlayerConnectionInternal> api = zorbel::New<PlayerConnectionInternal>();
    return Ref<IPlayerConnectionNative>::FromObject(api.Get());
}

void PlayerConnection::OnEnable() {
    if (initialized) return;
    initialized = true;
    GetConnectionNativeApi()->Initialize();
}

void PlayerConnection::CheckMessageId(Guid messageId) {
    if (messageId == Guid::get_Empty())
        zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(kEmptyGuidMessage),
                                                             System::String::FromUtf8(kEmptyGuidParameter))
                          .Get());
}

void PlayerConnection::Register(Guid messageId, Ref<EventAction<Ref<MessageEventArgs>>> callback) {
    CheckMessageId(messageId);
    if (!events->IsSubscribed(messageId)) GetConnectionNativeApi()->RegisterInternal(messageId);
    events->AddAndCreate(messageId)->AddListener(callback);
}

void PlayerConnection::Unregister(Guid messageId, Ref<EventAction<Ref<MessageEventArgs>>> callback) {
    events->UnregisterManagedCallback(messageId, callback);
    if (!events->IsSubscribed(messageId)) GetConnectionNativeApi()->UnregisterInternal(messageId);
}

void PlayerConnection::RegisterConnection(Ref<EventAction<int32_t>> callback) {
    for (int32_t i = 0; i < connectedPlayers->get_Count(); ++i) callback->Invoke(connectedPlayers->get_Item(i));
    events->connectionEvent->AddListener(callback);
}

void PlayerConnection::RegisterDisconnection(Ref<EventAction<int32_t>> callback) { events->disconnectionEvent->AddListener(callback); }

void PlayerConnection::Send(Guid messageId, Ref<System::Array<uint8_t>> data) {
    CheckMessageId(messageId);
    GetConnectionNativeApi()->SendMessage(messageId, data, 0);
}

bool PlayerConnection::BlockUntilRecvMsg(Guid messageId, int32_t timeout) {
    bool received = false;
    Ref<EventAction<Ref<MessageEventArgs>>> callback =
        EventAction<Ref<MessageEventArgs>>::FromLambda([&received](Ref<MessageEventArgs>) { received = true; });
    Register(messageId, callback);
    // A clock that a change of the wall clock cannot shorten or stretch.
    const auto start = std::chrono::steady_clock::now();
    while (!received && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(timeout))
        GetConnectionNativeApi()->Poll();
    Unregister(messageId, callback);
    return received;
}

void PlayerConnection::DisconnectAll() { GetConnectionNativeApi()->DisconnectAll(); }

void PlayerConnection::MessageCallbackInternal(System::IntPtr data, uint64_t size, uint64_t playerId, Ref<System::String> messageId) {
    Ref<System::Array<uint8_t>> bytes;
    if (size > 0) {
        bytes = System::Array<uint8_t>::New(static_cast<int32_t>(size));
        std::memcpy(&(*bytes)[0], reinterpret_cast<const void*>(data.value), static_cast<size_t>(size));
    }
    get_instance()->events->InvokeMessageIdSubscribers(Guid::Parse(messageId), bytes, static_cast<int32_t>(playerId));
}

void PlayerConnection::ConnectedCallbackInternal(int32_t playerId) {
    Ref<PlayerConnection> connection = get_instance();
    connection->connectedPlayers->Add(playerId);
    connection->events->connectionEvent->Invoke(playerId);
}

void PlayerConnection::DisconnectedCallback(int32_t playerId) {
    Ref<PlayerConnection> connection = get_instance();
    connection->connectedPlayers->Remove(playerId);
    connection->events->disconnectionEvent->Invoke(playerId);
}

ZORBEL_CLASS_BEGIN(MessageEventArgs, "OrvanEngine.Networking.PlayerConnection", "MessageEventArgs", CoreModuleImage)
    ZORBEL_FIELD(playerId, zorbel::kPublic)
    ZORBEL_FIELD(data, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MessageEvent, "OrvanEngine.Networking.PlayerConnection", "MessageEvent", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ConnectionChangeEvent, "OrvanEngine.Networking.PlayerConnection", "ConnectionChangeEvent", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MessageSubscribers, "OrvanEngine.Networking.PlayerConnection", "MessageSubscribers", CoreModuleImage)
    ZORBEL_FIELD(messageTypeIdText, zorbel::kPrivate)
    ZORBEL_FIELD(subscriberCount, zorbel::kPublic)
    ZORBEL_FIELD(messageCallback, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ConnectionEvents, "OrvanEngine.Networking.PlayerConnection", "ConnectionEvents", CoreModuleImage)
    ZORBEL_FIELD(subscribers, zorbel::kPublic)
    ZORBEL_FIELD(connectionEvent, zorbel::kPublic)
    ZORBEL_FIELD(disconnectionEvent, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PlayerConnection, "OrvanEngine.Networking.PlayerConnection", "PlayerConnection", CoreModuleImage)
    ZORBEL_FIELD(events, zorbel::kPrivate)
    ZORBEL_FIELD(connectedPlayers, zorbel::kPrivate)
    ZORBEL_FIELD(initialized, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(connectionNative, zorbel::kAssembly)
    ZORBEL_STATIC_FIELD(instance, zorbel::kPrivate)
    ZORBEL_METHOD(OnEnable, zorbel::kPublic)
    ZORBEL_METHOD(MessageCallbackInternal, zorbel::kPrivate)
    ZORBEL_METHOD(ConnectedCallbackInternal, zorbel::kPrivate)
    ZORBEL_METHOD(DisconnectedCallback, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Networking::PlayerConnection
