#pragma once
// Shared set-up of GameObject tests: the object system with the class callbacks run (active
// lists), the test components' message handlers built in, and the test hierarchy walk; plus
// helpers that build small hierarchies of GameObjects with TestTransforms.
#include "Runtime/Objects/GameObject.h"
#include "Tests/Support/Objects/TestBehaviour.h"
#include "Tests/Support/Objects/TestComponents.h"
#include "Tests/Support/Objects/TestTransform.h"

void EnsureGameObjectSystemStarted();

// A GameObject with a TestTransform first, under 'parent' when given, made active when asked.
GameObject* MakeTestGameObject(const char* name, GameObject* parent = nullptr, bool activate = true);
TestTransform* TestTransformOf(const GameObject& gameObject);
// Appends a new component of the type (TestComponent by default) with the journal label.
TestComponent* AddTestComponent(GameObject& gameObject, const char* label, const TypeDescriptor* type = nullptr);
TestBehaviour* AddTestBehaviour(GameObject& gameObject, const char* label, int executionOrder = 0,
    const TypeDescriptor* type = nullptr);
// Deletes the GameObject's subtree: children first, then components, then the GameObject, without
// the destroy rules.
void DeleteTestHierarchy(GameObject* gameObject);
