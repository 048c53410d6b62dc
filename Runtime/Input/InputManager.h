#pragma once
// The project's named input axes, which turn keys, mouse movement and joystick values into
// smoothed values, and the key, mouse and joystick state the platform layer feeds in. Loaded with
// the global managers.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/GameManager.h"

class InputManager;

// What drives an axis (its stored `type`).
enum InputAxisType : int32_t
{
    kInputAxisKeyOrMouseButton = 0,
    kInputAxisMouseMovement = 1,
    kInputAxisJoystickAxis = 2,
};

struct InputAxis
{
    InputAxis();
    explicit InputAxis(const char* name);

    void SetName(const char* name);
    const core::string& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer);
    static const char* GetTypeString() { return "InputAxis"; }

    core::string m_Name;
    uint32_t m_NameHash = 0;
    core::string descriptiveName;
    core::string descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0;
    int32_t type = 0;
    float value = 0.0f;
    float rawValue = 0.0f;
    int32_t axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

    // One frame's step of the axis from the manager's current input; dt is the frame's scaled delta time.
    void Update(const InputManager& input, float dt);
};

// 32-bit FNV-1a of the name's bytes.
uint32_t InputAxisNameHash(const char* name, size_t length);
inline uint32_t InputAxisNameHash(const core::string& name)
{
    return InputAxisNameHash(name.c_str(), name.size());
}

// Button b (0..19) of joystick row j (0..16, 0 = any joystick); 0 for anything outside those ranges.
int JoystickButtonToKeyCode(int row, int button);

class InputManager : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(InputManager)
public:
    InputManager(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    static constexpr int kJoystickRowCount = 17;
    static constexpr int kJoystickAxisCount = 28;

    // The default axes; also empties the composition string.
    void Reset() override;
    // Loaded data starts from rest.
    void CheckConsistency() override { ResetInputAxes(); }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }
    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }

    // Codes outside 0..669 are ignored.
    void SetKeyState(int key, bool down);
    bool GetKey(int key) const { return IsKeyCode(key) && m_KeysHeld.test(static_cast<size_t>(key)); }
    bool GetKeyDown(int key) const { return IsKeyCode(key) && m_KeysDown.test(static_cast<size_t>(key)); }
    bool GetKeyUp(int key) const { return IsKeyCode(key) && m_KeysUp.test(static_cast<size_t>(key)); }
    // Held, or went down this frame: a press and release between two frames still reads as pressed.
    bool GetKeyHeldOrDown(int key) const { return GetKey(key) || GetKeyDown(key); }
    // What an axis button reads: code 0 is an unassigned button, never pressed, whatever the platform reported.
    bool IsAxisButtonPressed(int key) const { return key != 0 && GetKeyHeldOrDown(key); }
    bool IsAxisButtonDown(int key) const { return key != 0 && GetKeyDown(key); }

    // Over every axis of that name: the value (GetAxis) or, for button axes, the raw value (GetAxisRaw) of
    // largest magnitude, the first winning a tie; 0 when no axis has the name.
    float GetAxis(const char* name) const;
    float GetAxisRaw(const char* name) const;
    // Any button of any button axis of that name went down this frame.
    bool GetButtonDown(const char* name) const;

    // Rows 0..16 (0 combines all joysticks), columns 0..27; anything else is ignored or reads 0.
    void SetJoystickAxis(int row, int column, float value);
    float GetJoystickAxis(int row, int column) const;
    // Screen pixels, origin bottom left.
    Vector2f GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(Vector2f position) { m_MousePosition = position; }
    Vector2f GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(Vector2f delta) { m_MouseDelta = delta; }
    Vector2f GetScrollDelta() const { return m_ScrollDelta; }
    void SetScrollDelta(Vector2f delta) { m_ScrollDelta = delta; }

    // Every axis, key, joystick value and this frame's pointer movement back to rest.
    void ResetInputAxes();
    // The per-frame update: combines the joysticks into row 0, then steps every axis by dt.
    void ProcessInput(float dt);
    // Clears what only lasts one frame: keys down and up, mouse and scroll movement, typed text.
    void InputEndFrame();

    // The characters typed this frame, in order.
    const core::string& GetInputString() const { return m_InputString; }
    void AppendInputCharacter(char character) { m_InputString.push_back(character); }
    // Releases every held key, as if each went up now.
    void ReleaseHeldKeys();

    // The IME's state, read and written by scripts.
    const core::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const core::string& text) { m_CompositionString = text; }
    Vector2f GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(Vector2f position) { m_CompositionCursorPos = position; }
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }

    // Touches drive mouse buttons 0..2; on from construction.
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }

    // A GUI text field has keyboard focus.
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool focused) { m_TextFieldInput = focused; }

    // Set while the player is asked to quit; a script that refuses the quit clears both.
    void SetQuitFlags(bool quitRequested, bool quitting)
    {
        m_QuitRequested = quitRequested;
        m_Quitting = quitting;
    }
    bool IsQuitRequested() const { return m_QuitRequested; }
    bool IsQuitting() const { return m_Quitting; }

private:
    using KeySet = std::bitset<kKeyCodeCount>;
    static bool IsKeyCode(int key) { return key >= 0 && key < kKeyCodeCount; }

    void MakeDefaultAxes();
    // The two "Submit" axes and "Cancel"; also the upgrade of data from before they existed.
    void AddSubmitAndCancelAxes();
    // The axes of that name, in stored order; hashes the name once and compares hashes before bytes.
    template<class TVisit>
    void ForEachAxisNamed(const char* name, TVisit&& visit) const;

    dynamic_array<InputAxis> m_Axes;
    KeySet m_KeysHeld;
    KeySet m_KeysDown;
    KeySet m_KeysUp;
    Vector2f m_MousePosition{0, 0};
    Vector2f m_MouseDelta{0, 0};
    Vector2f m_ScrollDelta{0, 0};
    core::string m_InputString;
    core::string m_CompositionString;
    Vector2f m_CompositionCursorPos{0, 0};
    int32_t m_IMECompositionMode = 0;
    std::array<std::array<float, kJoystickAxisCount>, kJoystickRowCount> m_JoystickValues{};
    bool m_TextFieldInput = false;
    bool m_SimulateMouseWithTouches = true;
    bool m_QuitRequested = false;
    bool m_Quitting = false;
};

InputManager* GetInputManagerPtr();
