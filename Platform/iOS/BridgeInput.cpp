/*
 * Carries input between the platform shell and the engine. Keys, touches and joystick axes are
 * pushed on to the installed BridgeEngine, and keys also become GUI events. Motion values are kept
 * here in one shared set until they are read or reset, while acceleration samples, joystick names
 * and gyro availability go through the shell's optional hooks.
 */
#include "Platform/iOS/BridgeInput.h"

#include "Platform/iOS/BridgeEngine.h"
#include "Platform/iOS/BridgeShellHooks.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Misc/GUIEventManager.h"

namespace
{
BridgeMotionValues gMotion;

// Codes 1-127 type a character: the key's name when it is one character long, else the code itself
// ("return" types 13). Other codes type nothing.
char KeyCharacter(int keyCode)
{
    if (keyCode < 1 || keyCode > 127)
        return 0;
    const std::string& name = KeyCodeToName(keyCode);
    // The range check above keeps the code within 127, so it fits a char.
    return name.size() == 1 ? name[0] : static_cast<char>(keyCode);
}

// Taking the array by reference fixes its size at three, so passing the four-value attitude would
// not compile.
void Store3(float (&target)[3], float x, float y, float z)
{
    target[0] = x;
    target[1] = y;
    target[2] = z;
}
}

void SetJoystickAxisFromPlatform(int joystick, int axis, float value)
{
    GetBridgeEngine().SetJoystickAxis(joystick, axis, value);
}

void SetKeyFromPlatform(int keyCode, bool down, int modifiers)
{
    // Fetched once, so the whole key change goes to the same engine.
    BridgeEngine& engine = GetBridgeEngine();
    // Comes before SetKeyState because the new input system is to see each key change first.
    engine.NewInputKeyChanged(keyCode, down);
    engine.SetKeyState(keyCode, down);
    const char character = KeyCharacter(keyCode);
    GUIInputEvent event;
    event.type = down ? kGUIEventKeyDown : kGUIEventKeyUp;
    event.keyCode = static_cast<uint16_t>(keyCode);
    event.character = character;
    event.modifiers = modifiers;
    GetGUIEventManager().QueueEvent(event);
    // Releases carry the character in their GUI event as well, but text is typed on the press
    // alone; otherwise a keystroke would type twice.
    if (down && character)
        engine.AppendTypedText(character);
}

void SetTouchesFromPlatform(const iphone::NewInput::PlatformTouch* touches, size_t count)
{
    GetBridgeEngine().NewInputTouchesChanged(touches, count);
}

int BridgeKeyCodeForName(const char* name)
{
    // A null name gives 0 without asking the engine.
    return name ? GetBridgeEngine().KeyCodeForName(name) : 0;
}

void BridgeJoystickNames(std::vector<core::string>& names)
{
    names.clear();
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    const int count = hooks.joystickCount ? hooks.joystickCount() : 0;
    for (int i = 0; i < count; ++i)
    {
        // Zeroed for each joystick: without a name hook the entry is an empty string, and position
        // i in the list still belongs to joystick i.
        char buffer[128] = {};
        if (hooks.joystickName)
            hooks.joystickName(i, buffer, sizeof(buffer));
        // Ends the text even if the hook filled the whole buffer, so a name has at most 127
        // characters.
        buffer[sizeof(buffer) - 1] = 0;
        names.emplace_back(buffer);
    }
}

void BridgeSetGyroRotationRate(float x, float y, float z)
{
    Store3(gMotion.rotationRate, x, y, z);
}

void BridgeSetGyroRotationRateUnbiased(float x, float y, float z)
{
    Store3(gMotion.rotationRateUnbiased, x, y, z);
}

void BridgeSetGravity(float x, float y, float z)
{
    Store3(gMotion.gravity, x, y, z);
}

void BridgeSetUserAcceleration(float x, float y, float z)
{
    Store3(gMotion.userAcceleration, x, y, z);
}

void BridgeSetAttitude(float x, float y, float z, float w)
{
    float (&attitude)[4] = gMotion.attitude;
    attitude[0] = x;
    attitude[1] = y;
    attitude[2] = z;
    attitude[3] = w;
}

void BridgeQueueAcceleration(float x, float y, float z, double timestamp)
{
    // Samples go straight to the hook with their timestamp and are not kept in gMotion; without
    // the hook they are dropped.
    if (const BridgeShellHooks& hooks = GetBridgeShellHooks(); hooks.accelerationStore)
        hooks.accelerationStore(x, y, z, timestamp);
}

bool BridgeGyroAvailable()
{
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    return hooks.gyroAvailable && hooks.gyroAvailable();
}

const BridgeMotionValues& GetBridgeMotionValues()
{
    // This is the live storage, not a snapshot: later setters and a reset show through the
    // reference, so copy it to keep a reading.
    return gMotion;
}

void ResetBridgeMotionValues()
{
    gMotion = BridgeMotionValues();
}
