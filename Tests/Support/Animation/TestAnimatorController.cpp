/*
 * Registers the class beneath RuntimeAnimatorController, although its C++ base is NamedObject.
 */
#include "Tests/Support/Animation/TestAnimatorController.h"

ORVAN_IMPLEMENT_EXTRA_CLASS(TestAnimatorController, "TestAnimatorController", kTestAnimatorControllerID,
    GetClassType(kClassRow_RuntimeAnimatorController), false)
