/*
 * Registers a handler on the feed for each kind of application event and turns it into a delegate
 * call or a change to the screen list. The handlers look the application up when an event arrives,
 * so they can be installed before it exists. A map from script ids to screens ties a connect event
 * to the later disconnect, and both handlers share it.
 */
#include "Host/UIKit/ScriptedAppEvents.h"

#include <rapidjson/document.h>

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Host/Foundation/Log.h"
#include "Host/Input/ScriptedInput.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Screen.h"

namespace host::uikit
{
namespace
{
constexpr int kExternalScreenFramesPerSecond = 60;

// JSON values as the platform's property-list objects: strings, whole numbers, doubles, bools,
// arrays and dictionaries; null becomes an empty value.
std::any ToObject(const rapidjson::Value& value)
{
    // The explicit length keeps whatever follows an embedded NUL character.
    if (value.IsString())
        return std::string(value.GetString(), value.GetStringLength());
    if (value.IsBool())
        return value.GetBool();
    // Asked before IsNumber, which holds for whole numbers too: 3 comes back as an int64_t, while
    // 3.0 and integers beyond the int64_t range come back as doubles.
    if (value.IsInt64())
        return value.GetInt64();
    if (value.IsNumber())
        return value.GetDouble();
    if (value.IsArray())
    {
        std::vector<std::any> items;
        for (const rapidjson::Value& item : value.GetArray())
            items.push_back(ToObject(item));
        return items;
    }
    if (value.IsObject())
    {
        Dictionary dictionary;
        // A repeated key keeps its last value: {"a":1,"a":2} gives 2 for "a".
        for (const auto& member : value.GetObject())
            dictionary[std::string(member.name.GetString(), member.name.GetStringLength())] = ToObject(member.value);
        return dictionary;
    }
    return {};
}

// The script checked the payload when it was read; an object always comes back.
Dictionary PayloadDictionary(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return {};
    // ToObject wraps a Dictionary for a JSON object, so after the check above the cast matches;
    // any_cast throws on another type.
    return std::any_cast<Dictionary>(ToObject(document));
}

// External screens by the script's ids.
std::map<int64_t, std::shared_ptr<Screen>>& ScriptedScreens()
{
    static std::map<int64_t, std::shared_ptr<Screen>> screens;
    return screens;
}
}

void InstallScriptedAppEvents(input::ScriptedInput& feed)
{
    using input::EventType;
    using input::InputEvent;
    feed.SetHandler(EventType::OpenUrl, [](const InputEvent& event) {
        Application* app = Application::Shared();
        if (!app)
            return;
        // An event without a source leaves the key out instead of passing an empty string.
        Dictionary options;
        if (!event.source.empty())
            options[kOpenURLOptionsSourceApplicationKey] = event.source;
        app->Delegate().OpenURL(*app, event.text, options);
    });
    feed.SetHandler(EventType::LocalNotification, [](const InputEvent& event) {
        if (Application* app = Application::Shared())
            app->Delegate().DidReceiveLocalNotification(*app, Dictionary{{"alertBody", event.text}});
    });
    feed.SetHandler(EventType::RemoteNotification, [](const InputEvent& event) {
        if (Application* app = Application::Shared())
            app->Delegate().DidReceiveRemoteNotification(*app, PayloadDictionary(event.payload));
    });
    feed.SetHandler(EventType::ScreenConnect, [](const InputEvent& event) {
        Application* app = Application::Shared();
        if (!app)
            return;
        auto& screens = ScriptedScreens();
        // A second connect with the same id would replace the map entry, and the first screen
        // could no longer be disconnected by the script.
        if (screens.contains(event.id))
        {
            foundation::Log("Screen %lld is already connected", static_cast<long long>(event.id));
            return;
        }
        // The event's size counts as points and its one scale also serves as the native scale: 640
        // by 360 at scale 2 has a pixel size of 1280 by 720.
        auto screen = std::make_shared<Screen>(Size{double(event.width), double(event.height)}, event.scale,
                                               event.scale, kExternalScreenFramesPerSecond);
        screens[event.id] = screen;
        app->ConnectScreen(screen);
    });
    feed.SetHandler(EventType::ScreenDisconnect, [](const InputEvent& event) {
        Application* app = Application::Shared();
        auto& screens = ScriptedScreens();
        const auto found = screens.find(event.id);
        if (found == screens.end())
        {
            foundation::Log("Screen %lld is not connected", static_cast<long long>(event.id));
            return;
        }
        // The screen is passed by reference from the map entry, so the entry is erased only after
        // the call. Without an application the id is still forgotten and can be used again.
        if (app)
            app->DisconnectScreen(found->second);
        screens.erase(found);
    });
}
}
