#pragma once
// The script components of a game object, in component order: where the audio classes find the
// script filters of the object.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"

template<class Step>
void ForEachScriptComponent(GameObject& object, Step step)
{
    for (int i = 0; i < object.GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_object_cast<MonoBehaviour>(&object.GetComponentAt(i)))
            step(*behaviour);
}
