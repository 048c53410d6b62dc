#pragma once
// One serialized file of sample data. Objects are made by their class's factory under the
// instance ID of (this file, local ID), reset to their defaults, and written with their own
// binary-write transfer; each class's stored layout is its own type-tree transfer. References
// to objects of other files become the file's external references, by file name.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Support/SerializedFileWriter.h"

class Object;
struct TypeDescriptor;

namespace orvan::sample
{
class SampleDataSession;

// The header and metadata choices of a written file. The defaults are what the player reads.
struct SampleFileFormat
{
    uint32_t version = kSerializedFileNewestVersion;
    int32_t targetPlatform = kSerializedFileTargetPlatform;
    // Without type trees the reader takes the binary read and checks the engine version text.
    bool typeTrees = true;
    std::string engineVersion = kEngineVersionText;
};

class SampleFileBuilder
{
public:
    // name: the file's name in the data folder, which other files use to refer to it.
    SampleFileBuilder(SampleDataSession& session, std::string name);
    // Deletes the objects it made.
    ~SampleFileBuilder();
    SampleFileBuilder(const SampleFileBuilder&) = delete;
    SampleFileBuilder& operator=(const SampleFileBuilder&) = delete;

    // A new object of the class at the local ID, in its default state; null, with the builder
    // marked failed, when the class cannot be made or the local ID is taken.
    Object* Create(const TypeDescriptor* type, int64_t localID);
    template<class T>
    T* Create(int64_t localID)
    {
        return static_cast<T*>(Create(T::GetClassTypeStatic(), localID));
    }

    // The object's stored bytes as given instead of its own write (records whose writer leaves out
    // data the sample needs, like a shader's packed programs).
    void SetWrittenData(int64_t localID, std::vector<uint8_t> bytes) { m_WrittenData[localID] = std::move(bytes); }
    int32_t InstanceIDOf(int64_t localID) const;
    SampleDataSession& Session() const { return m_Session; }

    // The whole file: objects in ascending local-ID order, one type record per class in order of
    // first use.
    std::vector<uint8_t> Write(const SampleFileFormat& format = {}) const;
    // What Write writes, before it becomes bytes: for files spoiled in one exact place.
    test::SerializedFileContents Contents(const SampleFileFormat& format = {}) const;

    const std::string& Name() const { return m_Name; }
    bool Failed() const { return m_Failed; }

private:
    SampleDataSession& m_Session;
    std::string m_Name;
    std::map<int64_t, Object*> m_Objects;
    std::map<int64_t, std::vector<uint8_t>> m_WrittenData;
    bool m_Failed = false;
};
}
