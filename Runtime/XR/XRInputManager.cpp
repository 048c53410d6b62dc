/*
 * Translates XR device features into joystick keys and axes. Connecting a device resolves usage
 * names to feature indices once and stores them as bindings; the early update then only walks the
 * bindings, reads each value from the device's state and hands it to the input manager. Buttons
 * are also merged over the devices into one of two buffers, and comparing it with the other buffer
 * shows which merged keys changed. Mappings keep plain device pointers, so a device must stay
 * alive until its disconnect has been reported.
 */
#include "Runtime/XR/XRInputManager.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/JoystickNames.h"
#include "Runtime/XR/XRArrayHelpers.h"
#include "Runtime/XR/XRInputDevice.h"

namespace
{
struct HandRow
{
    const char* usage;
    int32_t type;
    // The column is picked by role, and second is -1 where the usage has no y axis.
    int32_t index[2];    // role 2, role 3
    int32_t second[2];
};

// For example, Primary2DAxis drives axes 0 and 1 for role 2 but 3 and 4 for role 3, and
// PrimaryButton is button 2 for role 2 but button 0 for role 3. UsageTables::hand is filled in
// this order and shares its row numbers, so it must keep following this table.
constexpr HandRow kHandRows[] = {
    {"Primary2DAxis", kXRFeatureAxis2D, {0, 3}, {1, 4}},
    {"DPad", kXRFeatureAxis2D, {5, 5}, {6, 6}},
    {"Trigger", kXRFeatureAxis1D, {8, 9}, {-1, -1}},
    {"Grip", kXRFeatureAxis1D, {10, 11}, {-1, -1}},
    {"IndexTouch", kXRFeatureAxis1D, {12, 13}, {-1, -1}},
    {"ThumbTouch", kXRFeatureAxis1D, {14, 15}, {-1, -1}},
    {"Secondary2DAxis", kXRFeatureAxis2D, {16, 18}, {17, 19}},
    {"IndexFinger", kXRFeatureAxis1D, {20, 21}, {-1, -1}},
    {"MiddleFinger", kXRFeatureAxis1D, {22, 23}, {-1, -1}},
    {"RingFinger", kXRFeatureAxis1D, {24, 25}, {-1, -1}},
    {"PinkyFinger", kXRFeatureAxis1D, {26, 27}, {-1, -1}},
    {"CombinedTrigger", kXRFeatureAxis1D, {2, 2}, {-1, -1}},
    {"PrimaryButton", kXRFeatureBoolean, {2, 0}, {-1, -1}},
    {"PrimaryTouch", kXRFeatureBoolean, {12, 10}, {-1, -1}},
    {"SecondaryButton", kXRFeatureBoolean, {3, 1}, {-1, -1}},
    {"SecondaryTouch", kXRFeatureBoolean, {13, 11}, {-1, -1}},
    {"GripButton", kXRFeatureBoolean, {4, 5}, {-1, -1}},
    {"TriggerButton", kXRFeatureBoolean, {14, 15}, {-1, -1}},
    {"MenuButton", kXRFeatureBoolean, {6, 7}, {-1, -1}},
    {"2DAxisClick", kXRFeatureBoolean, {8, 9}, {-1, -1}},
    {"2DAxisTouch", kXRFeatureBoolean, {16, 17}, {-1, -1}},
    {"Thumbrest", kXRFeatureBoolean, {18, 19}, {-1, -1}},
};
constexpr size_t kHandRowCount = sizeof(kHandRows) / sizeof(kHandRows[0]);
constexpr int kGenericAxisCount = 28;

// The usage names with their ids, built once at static initialisation. The generic names are
// made here, so they are kept alongside.
struct UsageTables
{
    // Owns the text that buttons and axes point into, so it must not change once they are built.
    std::vector<core::string> names;
    std::vector<XRUsageName> buttons;
    std::vector<XRUsageName> axes;   // entry N-1 is "AxisIdN"
    std::vector<XRUsageName> hand;

    UsageTables()
    {
        // Room for 20 button and 28 axis names.
        names.reserve(XRInputManager::kButtonCount + kGenericAxisCount);
        char text[16];
        for (int n = 0; n < XRInputManager::kButtonCount; ++n)
        {
            std::snprintf(text, sizeof(text), "ButtonId%d", n);
            names.emplace_back(text);
        }
        for (int n = 1; n <= kGenericAxisCount; ++n)
        {
            std::snprintf(text, sizeof(text), "AxisId%d", n);
            names.emplace_back(text);
        }
        // Starts only when names is complete: adding a string later could move the others and
        // leave the stored pointers dangling.
        for (int n = 0; n < XRInputManager::kButtonCount; ++n)
            buttons.emplace_back(names[static_cast<size_t>(n)].c_str());
        // The axis names follow the buttons, so axes[0] takes names[20], which is "AxisId1".
        for (int n = 0; n < kGenericAxisCount; ++n)
            axes.emplace_back(names[static_cast<size_t>(XRInputManager::kButtonCount + n)].c_str());
        for (const HandRow& row : kHandRows)
            hand.emplace_back(row.usage);
    }
};

// Filled by a constructor at run time, so no XRInputManager may be created during another file's
// static initialisation.
const UsageTables s_Usages;
}

XRInputManager::XRInputManager(XRInputSubsystemManager& manager) : IXRInputSubsystemListener(manager)
{
    // The combined states have no initialiser of their own and get their first values here.
    OnReset();
    BindConnectedDevices();
}

XRInputManager::~XRInputManager() = default;

// Marks both buffers unreported but keeps the mappings, since connected devices are not announced
// again after a reset.
void XRInputManager::OnReset()
{
    std::memset(m_CombinedButtons, kNotReported, sizeof(m_CombinedButtons));
    m_CurrentBuffer = 0;
}

// The mapping is created with the first binding, so a device without a usable feature registers no
// joystick name. Bindings are appended unchecked; announcing a device twice would double them,
// which the manager's duplicate test in ConnectDevice prevents.
void XRInputManager::AddBinding(XRInputDevice& device, const XRJoystickBinding& binding)
{
    XRJoystickMapping* mapping = nullptr;
    for (XRJoystickMapping& existing : m_Mappings)
        if (existing.deviceId == device.deviceId)
            mapping = &existing;
    if (mapping == nullptr)
    {
        XRJoystickMapping added;
        added.deviceId = device.deviceId;
        added.device = &device;
        m_Mappings.push_back(added);
        // Taken after the push, which may have moved the array's elements.
        mapping = &m_Mappings.back();
        RegisterJoystickName(device.deviceName.c_str());
        SetJoystickNameConnected(device.deviceName.c_str(), true);
    }
    mapping->bindings.push_back(binding);
}

// Makes three passes: generic buttons, generic axes and, for hands only, the named controls. A
// feature with several matching hints gets a binding for each of them. Only the first feature with
// a usage is considered; if its type does not fit, later ones are not tried.
void XRInputManager::OnDeviceConnected(XRInputDevice* device)
{
    if (device == nullptr)
        return;
    for (int n = 0; n < kButtonCount; ++n)
    {
        const int32_t feature = FindFeatureByUsage(*device, s_Usages.buttons[static_cast<size_t>(n)]);
        if (feature != -1 && GetFeatureType(*device, feature) == kXRFeatureBoolean)
            AddBinding(*device, {static_cast<uint32_t>(feature), kXRFeatureBoolean, static_cast<uint32_t>(n), -1});
    }
    for (int n = 1; n <= kGenericAxisCount; ++n)
    {
        const int32_t feature = FindFeatureByUsage(*device, s_Usages.axes[static_cast<size_t>(n - 1)]);
        if (feature == -1)
            continue;
        const int32_t type = GetFeatureType(*device, feature);
        if (type != kXRFeatureAxis1D && type != kXRFeatureAxis2D)
            continue;
        // The last axis has no neighbour for y.
        const int32_t second = type == kXRFeatureAxis2D && n <= kGenericAxisCount - 1 ? n : -1;
        // The names count from 1 and the axes from 0: a 2D feature tagged AxisId5 puts x on axis 4
        // and y on axis 5.
        AddBinding(*device, {static_cast<uint32_t>(feature), static_cast<uint32_t>(type), static_cast<uint32_t>(n - 1), second});
    }
    if (device->deviceRole != 2 && device->deviceRole != 3)
        return;
    const size_t hand = device->deviceRole == 2 ? 0 : 1;
    for (size_t row = 0; row < kHandRowCount; ++row)
    {
        const int32_t feature = FindFeatureByUsage(*device, s_Usages.hand[row]);
        if (feature == -1 || GetFeatureType(*device, feature) != kHandRows[row].type)
            continue;
        AddBinding(*device, {static_cast<uint32_t>(feature), static_cast<uint32_t>(kHandRows[row].type),
            static_cast<uint32_t>(kHandRows[row].index[hand]), kHandRows[row].second[hand]});
    }
}

void XRInputManager::OnDeviceDisconnected(XRInputDevice* device)
{
    if (device == nullptr)
        return;
    // AddBinding keeps one mapping per device id, so the search can stop at the first match.
    for (size_t index = 0; index < m_Mappings.size(); ++index)
        if (m_Mappings[index].deviceId == device->deviceId)
        {
            SetJoystickNameConnected(device->deviceName.c_str(), false);
            EraseAt(m_Mappings, index);
            return;
        }
}

void XRInputManager::OnUpdate(bool late)
{
    if (late || m_Mappings.empty())
        return;
    InputManager* input = GetInputManagerPtr();
    const int current = m_CurrentBuffer;
    // This buffer still holds the states of an earlier update, which must not leak into the merge.
    for (int button = 0; button < kButtonCount; ++button)
        m_CombinedButtons[button][current] = kNotReported;
    for (const XRJoystickMapping& mapping : m_Mappings)
    {
        const XRInputDevice& device = *mapping.device;
        // The shift by one leaves row 0 to the combined buttons.
        const int row = RegisterJoystickName(device.deviceName.c_str()) + 1;
        SetJoystickNameConnected(device.deviceName.c_str(), true);
        for (const XRJoystickBinding& binding : mapping.bindings)
        {
            const int32_t feature = static_cast<int32_t>(binding.featureIndex);
            const int index = static_cast<int>(binding.index);
            if (binding.featureType == kXRFeatureBoolean)
            {
                bool pressed = false;
                // A failed read leaves the button unreported by this device rather than released.
                if (!TryGetFeatureBool(device, feature, pressed))
                    continue;
                if (input != nullptr)
                    input->SetKeyState(JoystickButtonToKeyCode(row, index), pressed);
                uint8_t& combined = m_CombinedButtons[index][current];
                // The marker has to become 0 first, because 0xFF would swallow any bit ORed into
                // it. With one device released and the next pressed, the state goes from 0xFF to 0
                // to 1, and a further released device leaves it at 1.
                combined = static_cast<uint8_t>((combined == kNotReported ? 0 : combined) | (pressed ? 1 : 0));
            }
            else if (binding.featureType == kXRFeatureAxis1D)
            {
                float value = 0.0f;
                if (TryGetFeatureFloat(device, feature, value) && input != nullptr)
                    input->SetJoystickAxis(row, index, value);
            }
            else
            {
                float x = 0.0f;
                float y = 0.0f;
                if (TryGetFeatureVector2(device, feature, x, y) && input != nullptr)
                {
                    input->SetJoystickAxis(row, index, x);
                    input->SetJoystickAxis(row, binding.secondIndex, y);
                }
            }
        }
    }
    const int previous = current == 0 ? 1 : 0;
    // Row 0 is written only on a change, unlike the device rows above. A button going from 1 to
    // 0xFF, because nothing reports it any longer, differs and is written as released.
    for (int button = 0; button < kButtonCount; ++button)
        if (m_CombinedButtons[button][current] != m_CombinedButtons[button][previous] && input != nullptr)
            input->SetKeyState(JoystickButtonToKeyCode(0, button), m_CombinedButtons[button][current] == 1);
    // The buffer just filled becomes the one the next update compares against.
    m_CurrentBuffer = previous;
}
