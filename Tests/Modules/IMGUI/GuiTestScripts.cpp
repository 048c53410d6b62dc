/*
 * Defines one hookable script and two empty ones and puts all three in a single test image. A test
 * stores a function in the probe's hook; when the engine calls the probe's OnGUI, the call is
 * passed on to that function.
 */
#include "Tests/Modules/IMGUI/GuiTestScripts.h"

#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace GuiTestScripts {

namespace {
zorbel::Object* MakeDisplaysOneAndTwo() {
    auto attribute = zorbel::New<Managed::OrvanEngine::GUITargetAttribute>(6);
    return attribute.Object();
}
}  // namespace

// The function-local static is shared by every probe, so replacing it redirects them all. It
// outlives the test, and hooks often capture a test's locals by reference, so it has to be cleared
// before those go away.
std::function<void(::MonoBehaviour&)>& GuiProbe::Hook() {
    static std::function<void(::MonoBehaviour&)> hook;
    return hook;
}

void GuiProbe::OnGUI() {
    // Calling an empty std::function throws, so a probe without a hook does nothing.
    if (Hook()) Hook()(*static_cast<::MonoBehaviour*>(reinterpret_cast<void*>(m_CachedPtr.value)));
}

ZORBEL_IMAGE(GuiTestImage, "IMGUITestScripts.dll", "IMGUITestScripts")

ZORBEL_CLASS_BEGIN(GuiProbe, "", "GuiProbe", GuiTestImage)
    ZORBEL_METHOD(OnGUI, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SecondScreenPainter, "", "SecondScreenPainter", GuiTestImage)
    ZORBEL_METHOD(OnGUI, zorbel::kPrivate)
    ZORBEL_METHOD_ATTRIBUTE_MADE_BY(Managed::OrvanEngine::GUITargetAttribute, &MakeDisplaysOneAndTwo)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(StaticPainter, "", "StaticPainter", GuiTestImage)
    ZORBEL_METHOD(OnGUI, zorbel::kPrivate)
    ZORBEL_METHOD_ATTRIBUTE_MADE_BY(Managed::OrvanEngine::GUITargetAttribute, &MakeDisplaysOneAndTwo)
ZORBEL_CLASS_END()

void RegisterGuiTestImage() {
    zorbel::RegisterImage(&GuiTestImage, [](zorbel::ImageBuilder& b) {
        b.Add<GuiProbe>();
        b.Add<SecondScreenPainter>();
        b.Add<StaticPainter>();
    });
}

}  // namespace GuiTestScripts
