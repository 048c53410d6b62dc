// Script components for the GUI tests ("IMGUITestScripts.dll"): an OnGUI that hands each call to the test, and
// scripts whose OnGUI carries a display attribute (or is static, which the attribute lookup never sees).
#pragma once
#include <functional>

#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Runtime.h"

class MonoBehaviour;

namespace GuiTestScripts {

ZORBEL_IMAGE_DECL(GuiTestImage)
void RegisterGuiTestImage();

// Every OnGUI call goes to the test's hook with the script's native side.
class GuiProbe : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(GuiProbe, Managed::OrvanEngine::MonoBehaviour)
    void OnGUI();
    static std::function<void(::MonoBehaviour&)>& Hook();
};

// OnGUI for displays 1 and 2.
class SecondScreenPainter : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SecondScreenPainter, Managed::OrvanEngine::MonoBehaviour)
    void OnGUI() {}
};

class StaticPainter : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(StaticPainter, Managed::OrvanEngine::MonoBehaviour)
    static void OnGUI() {}
};

}  // namespace GuiTestScripts
