#pragma once
// A serialized file as a build writes a scene's script components: object 1 is the script asset, objects 2, 3, ...
// the components (no game object, enabled, its script asset, its name, then the script's fields); the asset comes first,
// so a load of the whole file reads it before the component asks for its class. The host
// answers the persistent manager's question for a loaded script asset with the asset's resolved class. Users link
// the scripting layer and the object model's test doubles.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/FakeScriptingHost.h"
#include "Tests/Support/SerializedFileWriter.h"

namespace orvan::test
{
class ScriptAssetHost : public FakeScriptingHost
{
public:
    ScriptingClass* GetScriptClass(MonoScript& script) override
    {
        return reinterpret_cast<ScriptingClass*>(const_cast<zorbel::Class*>(GetMonoScriptClass(&script)));
    }
};

// A component's stored bytes: no game object, enabled, the script asset's local ID, its name, the fields.
inline std::vector<uint8_t> ScriptComponentBytes(const zorbel::Class& klass, ScriptingObjectRef fields, const std::string& name,
    int64_t scriptLocalID = 1)
{
    MemoryWriteTransfer host;
    host.WriteInt32(0);
    host.GetCachedWriter().Write(int64_t{0});
    host.GetCachedWriter().Write(uint8_t{1});
    host.Align();
    host.WriteInt32(0);
    host.GetCachedWriter().Write(scriptLocalID);
    host.WriteInt32(static_cast<int32_t>(name.size()));
    for (char c : name)
        host.GetCachedWriter().Write(static_cast<uint8_t>(c));
    host.Align();
    TransferManagedObject(host, fields, &klass, nullptr);
    return host.Bytes();
}

// The script asset at local ID 1, then each component's bytes at local IDs 2, 3, ...; with scriptLast the components
// are 1, 2, ... and the asset follows them (the components' bytes must name its ID).
inline std::vector<uint8_t> WriteScriptComponentsFile(const zorbel::Class& klass, const std::vector<std::vector<uint8_t>>& components,
    bool scriptLast = false)
{
    constexpr int32_t kScriptComponentClassID = 114;
    constexpr int32_t kScriptAssetClassID = 115;
    std::vector<uint8_t> scriptData;
    {
        MonoScript* runtimeScript = CreateMonoScriptForClass(&klass);
        MemoryWriteTransfer writer;
        runtimeScript->TransferWrite(writer);
        scriptData = writer.Bytes();
    }
    SerializedFileContents contents;
    contents.typeTreesPresent = false;
    contents.engineVersion = kEngineVersionText;
    WrittenType componentType;
    componentType.classID = kScriptComponentClassID;
    componentType.scriptTypeIndex = 0;
    WrittenType scriptType;
    scriptType.classID = kScriptAssetClassID;
    contents.types = {componentType, scriptType};
    WrittenObject script;
    script.localID = scriptLast ? static_cast<int64_t>(components.size()) + 1 : 1;
    script.typeIndex = 1;
    script.data = scriptData;
    for (size_t i = 0; i < components.size(); ++i)
    {
        WrittenObject component;
        component.localID = static_cast<int64_t>(i) + (scriptLast ? 1 : 2);
        component.typeIndex = 0;
        component.data = components[i];
        contents.objects.push_back(component);
    }
    contents.objects.insert(scriptLast ? contents.objects.end() : contents.objects.begin(), script);
    contents.scriptTypes.push_back({0, script.localID});
    return WriteSerializedFile(contents);
}

inline std::vector<uint8_t> WriteScriptComponentFile(const zorbel::Class& klass, ScriptingObjectRef fields, const std::string& name)
{
    return WriteScriptComponentsFile(klass, {ScriptComponentBytes(klass, fields, name)});
}
}
