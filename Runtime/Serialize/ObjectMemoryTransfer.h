#pragma once
// Copying an object's serialized state through memory: written with the binary write kind into a
// byte array, read back with the binary read kind. Every caller passes kCopyThroughMemory.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class Object;

// Clears the array and writes the object into it; logs "Error while writing serialized data."
// when the write fails or its length differs from the array's. False in that case.
bool WriteObjectToVector(Object& object, dynamic_array<uint8_t>* data, uint32_t options);
// Reads the object from the whole array with the object's memory label. Logs "Error while reading
// serialized data." when the read ends past the array or the stream was damaged; false then.
bool ReadObjectFromVector(Object& object, const dynamic_array<uint8_t>& data, uint32_t options);

// Copies the serialized state of source into destination (same class), then runs the
// destination's consistency check and its awake-after-load with mode 0. Classes whose layout
// depends on the instance are copied only when both current type trees are equal.
void CopySerialized(Object& source, Object& destination);
