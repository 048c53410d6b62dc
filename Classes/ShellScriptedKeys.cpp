#include "Classes/ShellScriptedKeys.h"

#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Input/ScriptedInput.h"
#include "Platform/iOS/BridgeInput.h"

namespace
{
void PressKey(host::foundation::RunLoop& loop, int keyCode)
{
    SetKeyFromPlatform(keyCode, true);
    loop.DispatchAsync([keyCode] { SetKeyFromPlatform(keyCode, false); });
}
}

void InstallShellScriptedKeys(host::input::ScriptedInput& feed, host::foundation::RunLoop& loop)
{
    feed.SetHandler(host::input::EventType::Key, [&loop](const host::input::InputEvent& event) {
        const int keyCode = BridgeKeyCodeForName(event.text.c_str());
        if (keyCode == 0)
        {
            host::foundation::Log("No key is named \"%s\"", event.text.c_str());
            return;
        }
        PressKey(loop, keyCode);
    });
    feed.SetHandler(host::input::EventType::Text, [&loop](const host::input::InputEvent& event) {
        for (const char character : event.text)
            if (character > 0)
                PressKey(loop, character);
    });
}
