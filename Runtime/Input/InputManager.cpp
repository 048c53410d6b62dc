#include "Runtime/Input/InputManager.h"

#include <string>
#include <type_traits>

#include "Runtime/Input/KeyNames.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(InputManager, &InputManager::InitializeClass, nullptr, &InputManager::CleanupClass)

namespace
{
constexpr int kInputManagerVersion = 2;
constexpr int kInputAxisVersion = 3;
// Data up to this version lacks the Submit and Cancel axes.
constexpr int kLastVersionWithoutSubmitAxes = 1;

// Buttons are stored by key name, never by code.
template<class TTransfer>
void TransferKey(TTransfer& transfer, int32_t& code, const char* name)
{
    if constexpr (std::is_same_v<TTransfer, TypeTreeBuilderTransfer>)
    {
        transfer.TransferStringField(name, nullptr, 0);
    }
    else
    {
        core::string text(KeyCodeToName(code).c_str());
        transfer.Transfer(text, name);
        if constexpr (TTransfer::IsReading())
            code = KeyNameToCode(std::string(text.c_str(), text.size()));
    }
}

struct DefaultAxis
{
    const char* name;
    int32_t type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    int32_t axis;
    float gravity, dead, sensitivity;
    bool snap, invert;
};

constexpr DefaultAxis kDefaultAxes[] = {
    {"Horizontal", 0, "right", "left", "d", "a", 0, 3, 0.001f, 3, true, false},
    {"Vertical", 0, "up", "down", "w", "s", 0, 3, 0.001f, 3, true, false},
    {"Fire1", 0, "left ctrl", "", "mouse 0", "", 0, 1000, 0.001f, 1000, false, false},
    {"Fire2", 0, "left alt", "", "mouse 1", "", 0, 1000, 0.001f, 1000, false, false},
    {"Fire3", 0, "left shift", "", "mouse 2", "", 0, 1000, 0.001f, 1000, false, false},
    {"Jump", 0, "space", "", "", "", 0, 1000, 0.001f, 1000, false, false},
    {"Mouse X", 1, "", "", "", "", 0, 0, 0, 0.1f, false, false},
    {"Mouse Y", 1, "", "", "", "", 1, 0, 0, 0.1f, false, false},
    {"Mouse ScrollWheel", 1, "", "", "", "", 2, 0, 0, 0.1f, false, false},
    {"Horizontal", 2, "", "", "", "", 0, 0, 0.19f, 1, false, false},
    {"Vertical", 2, "", "", "", "", 1, 0, 0.19f, 1, false, true},
    {"Fire1", 0, "joystick button 0", "", "", "", 0, 1000, 0.001f, 1000, false, false},
    {"Fire2", 0, "joystick button 1", "", "", "", 0, 1000, 0.001f, 1000, false, false},
    {"Fire3", 0, "joystick button 2", "", "", "", 0, 1000, 0.001f, 1000, false, false},
    {"Jump", 0, "joystick button 3", "", "", "", 0, 1000, 0.001f, 1000, false, false},
};

constexpr DefaultAxis kSubmitAndCancelAxes[] = {
    {"Submit", 0, "return", "", "joystick button 0", "", 0, 1000, 0.001f, 1000, false, false},
    {"Submit", 0, "enter", "", "space", "", 0, 1000, 0.001f, 1000, false, false},
    {"Cancel", 0, "escape", "", "joystick button 1", "", 0, 1000, 0.001f, 1000, false, false},
};

InputAxis MakeAxis(const DefaultAxis& row)
{
    InputAxis axis(row.name);
    axis.type = row.type;
    axis.positiveButton = KeyNameToCode(row.positive);
    axis.negativeButton = KeyNameToCode(row.negative);
    axis.altPositiveButton = KeyNameToCode(row.altPositive);
    axis.altNegativeButton = KeyNameToCode(row.altNegative);
    axis.axis = row.axis;
    axis.gravity = row.gravity;
    axis.dead = row.dead;
    axis.sensitivity = row.sensitivity;
    axis.snap = row.snap;
    axis.invert = row.invert;
    return axis;
}
}

uint32_t InputAxisNameHash(const char* name, size_t length)
{
    uint32_t hash = 0x811c9dc5u;
    for (size_t i = 0; i < length; ++i)
    {
        hash ^= static_cast<uint8_t>(name[i]);
        hash *= 16777619u;
    }
    return hash;
}

int JoystickButtonToKeyCode(int row, int button)
{
    if (row < 0 || row >= InputManager::kJoystickRowCount || button < 0 || button >= kJoystickButtonsPerRow)
        return 0;
    return kJoystickButton0 + kJoystickButtonsPerRow * row + button;
}

InputAxis::InputAxis()
{
    m_NameHash = InputAxisNameHash(m_Name);
}

InputAxis::InputAxis(const char* name)
{
    SetName(name);
}

void InputAxis::SetName(const char* name)
{
    m_Name = name;
    m_NameHash = InputAxisNameHash(m_Name);
}

template<class TTransfer>
void InputAxis::Transfer(TTransfer& transfer)
{
    transfer.SetVersion(kInputAxisVersion);
    transfer.Transfer(m_Name, "m_Name");
    if constexpr (TTransfer::IsReading())
        m_NameHash = InputAxisNameHash(m_Name);
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKey(transfer, negativeButton, "negativeButton");
    TransferKey(transfer, positiveButton, "positiveButton");
    TransferKey(transfer, altNegativeButton, "altNegativeButton");
    TransferKey(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity");
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

InputManager::InputManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Axes(label)
{
    MakeDefaultAxes();
}

void InputManager::InitializeClass()
{
    InitializeKeyNames();
}

void InputManager::CleanupClass()
{
    CleanupKeyNames();
}

void InputManager::Reset()
{
    GlobalGameManager::Reset();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

void InputManager::MakeDefaultAxes()
{
    m_Axes.clear();
    for (const DefaultAxis& row : kDefaultAxes)
        m_Axes.push_back(MakeAxis(row));
    AddSubmitAndCancelAxes();
}

void InputManager::AddSubmitAndCancelAxes()
{
    for (const DefaultAxis& row : kSubmitAndCancelAxes)
        m_Axes.push_back(MakeAxis(row));
}

void InputManager::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    transfer.Transfer(m_Axes, "m_Axes");
}

void InputManager::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    transfer.Transfer(m_Axes, "m_Axes");
}

void InputManager::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    transfer.SetVersion(kInputManagerVersion);
    transfer.Transfer(m_Axes, "m_Axes");
}

void InputManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    transfer.SetVersion(kInputManagerVersion);
    transfer.Transfer(m_Axes, "m_Axes");
    if (transfer.StoredVersionAtMost(kLastVersionWithoutSubmitAxes))
        AddSubmitAndCancelAxes();
}

void InputManager::SetKeyState(int key, bool down)
{
    if (!IsKeyCode(key))
        return;
    const size_t bit = static_cast<size_t>(key);
    if (down)
    {
        if (!m_KeysHeld.test(bit))
            m_KeysDown.set(bit);
        m_KeysHeld.set(bit);
    }
    else
    {
        if (m_KeysHeld.test(bit))
            m_KeysUp.set(bit);
        m_KeysHeld.reset(bit);
    }
}

void InputManager::SetJoystickAxis(int row, int column, float value)
{
    if (row < 0 || row >= kJoystickRowCount || column < 0 || column >= kJoystickAxisCount)
        return;
    m_JoystickValues[static_cast<size_t>(row)][static_cast<size_t>(column)] = value;
}

float InputManager::GetJoystickAxis(int row, int column) const
{
    if (row < 0 || row >= kJoystickRowCount || column < 0 || column >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickValues[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0f;
        axis.rawValue = 0.0f;
    }
    m_KeysHeld.reset();
    m_KeysDown.reset();
    m_KeysUp.reset();
    for (auto& row : m_JoystickValues)
        row.fill(0.0f);
    m_MouseDelta = Vector2f(0, 0);
    m_ScrollDelta = Vector2f(0, 0);
}

InputManager* GetInputManagerPtr()
{
    return dynamic_object_cast<InputManager>(GetGlobalManager(kInputManagerIndex));
}
