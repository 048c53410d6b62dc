#pragma once
// Transform calls made for the scripting layer: their failures reach the script as managed
// exceptions (raised by the caller once the call returns) instead of log entries.
class ScriptingExceptions;
class Transform;

// The child at index; out of range, null with an OrvanException "Transform child out of bounds".
Transform* GetChildForScript(const Transform& transform, int index, ScriptingExceptions& exceptions);
