#pragma once
// Every connected game controller as a device of the newer input system: registered when a scan
// finds it, removed ('DREM') when a scan no longer does, and its whole state sent as a 100-byte
// 'IGC ' event whenever one of its elements changes. The controller framework is loaded by path;
// without it there are no controllers.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "Runtime/Input/System/InputRegistry.h"

namespace host::gamecontroller
{
class Controller;
class Controllers;
}
namespace host::foundation
{
class NotificationCenter;
class RunLoop;
}

namespace iphone::NewInput
{
constexpr uint32_t kControllerStateFormat = MakeFourCC("IGC ");
constexpr uint16_t kControllerEventSize = 100;

// Offsets in the 'IGC ' event (the state starts at 24).
constexpr size_t kControllerButtonsOffset = 24;
constexpr size_t kControllerAnalogOffset = 28;    // 14 floats, one per button
constexpr size_t kControllerAxesOffset = 84;      // left x, left y, right x, right y

class GameControllers
{
public:
    GameControllers(InputRegistry& registry, host::foundation::NotificationCenter& center,
                    host::foundation::RunLoop& queue);
    // Frees every record without a removal event, as the backend's shutdown does.
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    void InitControllers();
    void ScanControllers();
    void HandleControllerElement(const host::gamecontroller::Controller& controller, const void* element);
    void RemoveControllerObservers();

    size_t GetControllerCount() const { return m_Records.size(); }
    // The state event of the controller's device, or null.
    const uint8_t* FindEvent(int32_t deviceId) const;

private:
    enum ElementKind : int32_t
    {
        kElementButton = 0,
        kElementDpad = 1,
        kElementThumbstick = 3,
    };
    struct ElementSlot
    {
        int32_t kind;
        int32_t index;
    };
    struct Record
    {
        std::shared_ptr<host::gamecontroller::Controller> controller;
        uint8_t event[kControllerEventSize] = {};
        std::unordered_map<const void*, ElementSlot> elements;
        bool seen = false;
    };

    void InstallElementHandlers(Record& record);
    static void SetButton(uint8_t* event, int32_t button, bool pressed, float value);

    InputRegistry& m_Registry;
    host::foundation::NotificationCenter& m_Center;
    host::foundation::RunLoop& m_Queue;
    const host::gamecontroller::Controllers* m_ControllerClass = nullptr;
    std::unordered_map<int32_t, Record> m_Records;
    uint64_t m_ConnectObserver = 0;
    uint64_t m_DisconnectObserver = 0;
};
}
