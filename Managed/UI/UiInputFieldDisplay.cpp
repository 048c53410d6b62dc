// The text field's display: the shown text (composition, masking, placeholder) and its visible window, the caret
// object beside the text view, the caret and selection geometry rebuilt in the late graphic stage, and the blink.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/UI/MeshBuilder.h"
#include "Managed/UI/UiColourBytes.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiInputField.h"
#include "Managed/UI/UiInputFieldWindow.h"
#include "Managed/UI/UiInputModules.h"
#include "Managed/UI/UiText.h"

namespace Managed::OrvanEngine::UI {

namespace input_display_detail {
// Null becomes an empty string, so callers can measure and edit the copy without a null test.
std::u16string Chars(Ref<System::String> s) { return zorbel::IsNull(s) ? std::u16string() : std::u16string(s->View()); }

// Copies the generator's lists into the plain struct that the window and selection arithmetic
// works on. Values stay in the generator's pixels, to be divided by PixelsPerUnit where local
// units are needed. advances and cursorX run in parallel, one entry per character.
InputFieldLayout LayoutOf(Ref<TextGenerator> g) {
    InputFieldLayout layout;
    Ref<System::Collections::Generic::List<UICharInfo>> chars = g->get_characters();
    for (int32_t i = 0; i < chars->get_Count(); ++i) {
        const UICharInfo info = chars->get_Item(i);
        layout.advances.push_back(info.charWidth);
        layout.cursorX.push_back(info.cursorPos.x);
    }
    Ref<System::Collections::Generic::List<UILineInfo>> lines = g->get_lines();
    for (int32_t i = 0; i < lines->get_Count(); ++i) layout.lines.push_back(lines->get_Item(i));
    layout.visibleCount = g->get_characterCountVisible();
    const Rect extents = g->get_rectExtents();
    layout.width = extents.get_width();
    layout.height = extents.m_Height;
    return layout;
}

// Starts from the engine's simple vertex, so that the channels not set here keep its defaults.
UIVertex DefaultUiVertex(Color32 colour) {
    UIVertex v = UIVertex::simpleVert();
    v.color = colour;
    v.uv0 = Vector2{0.0f, 0.0f};
    return v;
}
}  // namespace input_display_detail

namespace idd = input_display_detail;

Ref<TextGenerator> UiInputField::InputGenerator() {
    if (zorbel::IsNull(inputGenerator)) inputGenerator = zorbel::New<TextGenerator>();
    return inputGenerator;
}

void UiInputField::RefreshLabel() {
    if (zorbel::IsNull(textView) || zorbel::IsNull(textView->GetFont()) || suppressLabelRefresh) return;
    // Guards against re-entry: setting the view's text below can fire its listeners, and a nested
    // call must not start over on half-updated state. The last line clears the flag, so an early
    // return added in between would leave the label frozen.
    suppressLabelRefresh = true;
    std::u16string full = idd::Chars(value);
    const std::u16string composition = idd::Chars(CompositionString());
    if (!composition.empty()) {
        // The composition is shown at the caret but not stored: "abc" with anchorIndex 1 and
        // composition "xy" shows "axybc". The clamp matters because insert throws on a position
        // past the end.
        const size_t at = static_cast<size_t>(std::clamp(anchorIndex, 0, static_cast<int32_t>(full.size())));
        full.insert(at, composition);
    }
    std::u16string shown = entryKind == InputEntryKind::HiddenEntry ? std::u16string(full.size(), maskChar) : full;
    // The composition counts as content, so the placeholder goes away as soon as an input method
    // starts composing.
    const bool empty = full.empty();
    if (!zorbel::IsNull(placeholder)) placeholder->set_enabled(empty);
    if (!focused) {
        viewStart = 0;
        viewEnd = ValueLength();
    }
    if (!empty) {
        const Rect rect = textView->GetRectTransform()->get_rect();
        TextGenerationSettings settings = textView->MakeSettings(Vector2{rect.get_width(), rect.m_Height});
        // Characters that do not fit the rectangle are laid out too; otherwise the window could
        // not be moved to text that is not visible yet.
        settings.generateOutOfBounds = true;
        Ref<System::String> shownText = System::String::New(shown);
        // Must come before FitViewToCaret, which reads the lines and characters of this generator.
        InputGenerator()->PopulateWithErrors(shownText, settings, Ref<Object>(get_gameObject().Get()));
        FitViewToCaret(FocusDisplay());
        const int32_t length = static_cast<int32_t>(shown.size());
        // Keeps substr within the string and its length from going negative. "abcdefgh" with a
        // window of 2 to 6 shows "cdef".
        const int32_t from = std::clamp(viewStart, 0, length);
        const int32_t to = std::clamp(std::min(viewEnd, length), from, length);
        shown = shown.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
        ShowCaret();
    }
    textView->SetText(System::String::New(shown));
    MarkCaretDirty();
    suppressLabelRefresh = false;
}

void UiInputField::FitViewToCaret(int32_t p) {
    Ref<TextGenerator> g = InputGenerator();
    // With no lines there is no layout to fit to, so the window stays as it was. Otherwise
    // viewStart and viewEnd go in as the present window and are updated in place.
    if (g->get_lineCount() == 0) return;
    FitWindowToCaret(idd::LayoutOf(g), IsMultiLine(), p, viewStart, viewEnd);
}

// Only queues the work; the mesh is built when the canvas update reaches RebuildForStage.
void UiInputField::MarkCaretDirty() { CanvasUpdateQueue::QueueGraphicRebuild(Ref<RebuildableElement>(this)); }

void UiInputField::RebuildForStage(RebuildStage stage) {
    // Earlier stages are ignored because the caret is placed from the text view's DrawGenerator,
    // which needs to have been laid out for the new text first.
    if (stage == RebuildStage::GraphicStageLate) RebuildCaretMesh();
}

void UiInputField::RefreshCaretMaterial() {
    if (zorbel::IsNull(textView) || zorbel::IsNull(caretRenderer)) return;
    // Taking the text view's modified material lets masking apply to the caret as it does to the
    // text. The white texture leaves the vertex colours unchanged.
    Ref<Material> material = textView->ModifiedMaterial(textView->UiGraphic::DefaultMaterial());
    caretRenderer->SetMaterialAndTexture(material, Ref<Texture>(Texture2D::get_whiteTexture().Get()));
}

void UiInputField::ShowCaret() {
    if (!focused) return;
    caretShown = true;
    // Moving the cycle's start to now puts the elapsed time at zero, which is the lit half, so the
    // caret stays visible while the user types.
    blinkStart = Time::get_unscaledTime();
    StartBlinking();
}

void UiInputField::StartBlinking() {
    if (!focused) return;
    if (blinkRate > 0.0f) {
        // A running routine reads blinkRate and blinkStart afresh each turn, so a change of either
        // needs no restart.
        if (zorbel::IsNull(blinkRoutine)) {
            blinkRoutine = BlinkRoutine();
            StartCoroutine(blinkRoutine);
        }
    } else {
        caretShown = true;
    }
}

zorbel::Enumerator UiInputField::BlinkRoutine() {
    caretShown = true;
    co_yield nullptr;
    while (focused && blinkRate > 0.0f) {
        // The caret is lit in the first half of each period. At a rate of 2 the period is 0.5 s:
        // 1.1 s after blinkStart the remainder is 0.1, below 0.25, so it shows; at 1.3 s the
        // remainder is 0.3 and it is hidden.
        const float period = 1.0f / blinkRate;
        const bool visible = std::fmod(Time::get_unscaledTime() - blinkStart, period) < period / 2.0f;
        if (caretShown != visible) {
            caretShown = visible;
            // With a selection the mesh holds boxes instead of a caret, so a blink changes nothing
            // that is drawn.
            if (!HasSelection()) MarkCaretDirty();
        }
        co_yield nullptr;
    }
    blinkRoutine = nullptr;
}

void UiInputField::MakeCaretObject() {
    Ref<GameObject> owner = get_gameObject();
    Ref<System::String> name = System::String::Concat(owner->get_name(), System::String::FromUtf8(kCaretNameSuffix));
    Ref<GameObject> caret = zorbel::New<GameObject>(name);
    caret->set_hideFlags(kCaretHideFlags);
    caretRect = caret->AddComponent<RectTransform>();
    // A sibling of the text under the same parent, keeping local rather than world values. Being
    // first among the siblings, it is drawn before the text, so a selection box lies behind the
    // characters.
    caretRect->SetParent(textView->get_transform()->get_parent(), false);
    caretRect->SetAsFirstSibling();
    caret->set_layer(owner->get_layer());
    caretRenderer = caret->AddComponent<CanvasRenderer>();
    RefreshCaretMaterial();
    // Without this, a layout group on the parent would give the caret a slot of its own and move
    // the text.
    if (Ref<LayoutSizeOverride> exclusion = caret->AddComponent<LayoutSizeOverride>(); !zorbel::IsNull(exclusion))
        exclusion->SetExcludeFromLayout(true);
}

void UiInputField::RebuildCaretMesh() {
    if (DrawsNoCaretOnPlatform() && !hideSystemInput) return;
    // The caret object is made at the first rebuild that needs it and takes over the text's
    // rectangle at once, so that its first mesh is already aligned.
    if (zorbel::IsNull(caretRenderer) && !zorbel::IsNull(textView)) {
        MakeCaretObject();
        FollowTextRect();
    }
    if (zorbel::IsNull(caretRenderer)) return;
    // Asks whether the engine object is alive, since a destroyed mesh can leave a non-null
    // reference behind.
    if (!Object::EngineObjectIsAlive(caretMesh.Get())) caretMesh = zorbel::New<Mesh>();
    FillCaretMesh(caretMesh);
    caretRenderer->SetMesh(caretMesh);
}

void UiInputField::FollowTextRect() {
    if (zorbel::IsNull(textView) || zorbel::IsNull(caretRect)) return;
    Ref<RectTransform> view = textView->GetRectTransform();
    if (zorbel::IsNull(view)) return;
    // Compares all eight values that are copied below, so that nothing is written, and no
    // transform change is raised, while the two rectangles agree. A property added to the copy has
    // to be added here too.
    const bool same = view->get_localPosition() == caretRect->get_localPosition() &&
                      view->get_localRotation() == caretRect->get_localRotation() &&
                      view->get_localScale() == caretRect->get_localScale() &&
                      view->get_anchorMin() == caretRect->get_anchorMin() && view->get_anchorMax() == caretRect->get_anchorMax() &&
                      view->get_anchoredPosition() == caretRect->get_anchoredPosition() &&
                      view->get_sizeDelta() == caretRect->get_sizeDelta() && view->get_pivot() == caretRect->get_pivot();
    if (same) return;
    caretRect->set_localPosition(view->get_localPosition());
    caretRect->set_localRotation(view->get_localRotation());
    caretRect->set_localScale(view->get_localScale());
    caretRect->set_anchorMin(view->get_anchorMin());
    caretRect->set_anchorMax(view->get_anchorMax());
    caretRect->set_anchoredPosition(view->get_anchoredPosition());
    caretRect->set_sizeDelta(view->get_sizeDelta());
    caretRect->set_pivot(view->get_pivot());
}

void UiInputField::FillCaretMesh(Ref<Mesh> mesh) {
    Ref<MeshBuilder> builder = zorbel::New<MeshBuilder>();
    zorbel::Finally release([&] { builder->Dispose(); });
    // Without focus the builder stays empty, and filling the mesh from it wipes the old caret or
    // selection. That is how the MarkCaretDirty call in StopEditing removes them.
    if (focused && !zorbel::IsNull(textView)) {
        const Vector2 offset = textView->SnapPoint(Vector2{0.0f, 0.0f});
        if (HasSelection()) AddSelectionRects(builder, offset);
        else AddCaretQuad(builder, offset);
    }
    builder->FillMesh(mesh);
}

void UiInputField::AddCaretQuad(Ref<MeshBuilder> builder, Vector2 offset) {
    if (!caretShown) return;
    if (zorbel::IsNull(caretQuad)) {
        caretQuad = System::Array<UIVertex>::New(4);
        for (int32_t i = 0; i < 4; ++i) (*caretQuad)[i] = idd::DefaultUiVertex(UIVertex::simpleVert().color);
    }
    // The drawn text starts at viewStart, so position 12 in a window that starts at 10 is
    // character 2 of the generator. The same shift is applied to both selection ends.
    const int32_t i = std::max(0, AnchorDisplay() - viewStart);
    Ref<TextGenerator> g = textView->DrawGenerator();
    if (zorbel::IsNull(g) || g->get_lineCount() == 0) return;
    Ref<System::Collections::Generic::List<UICharInfo>> chars = g->get_characters();
    const float ppu = textView->PixelsPerUnit();
    // Generator positions are in pixels and the rectangle is in local units: 40 at 2 pixels per
    // unit becomes 20. An index past the list falls back to 0, and the right-edge limit below
    // keeps the caret from leaving the rectangle.
    float x = i < chars->get_Count() ? chars->get_Item(i).cursorPos.x : 0.0f;
    x /= ppu;
    const Rect rect = textView->GetRectTransform()->get_rect();
    if (x > rect.get_xMax()) x = rect.get_xMax();
    const InputFieldLayout layout = idd::LayoutOf(g);
    const UILineInfo line = layout.lines[static_cast<size_t>(layout.LineOfChar(i))];
    const float top = line.topY / ppu;
    const float height = static_cast<float>(line.height) / ppu;
    const float width = static_cast<float>(caretThickness);
    const Color32 colour = ColourToBytes(CaretColour());
    // Bottom left, bottom right, top right, top left: the caret hangs down from the top of its
    // line. The quad is cached, so colour and position are both rewritten on each pass.
    const Vector3 positions[4] = {{x, top - height, 0.0f}, {x + width, top - height, 0.0f}, {x + width, top, 0.0f}, {x, top, 0.0f}};
    for (int32_t k = 0; k < 4; ++k) {
        UIVertex& v = (*caretQuad)[k];
        v.color = colour;
        v.position = positions[k];
        if (offset.x != 0.0f || offset.y != 0.0f) v.position = Vector3{v.position.x + offset.x, v.position.y + offset.y, v.position.z};
    }
    builder->AddVertexQuad(caretQuad);
    // The IME window follows the caret.
    float screenHeight = static_cast<float>(Screen::get_height());
    Ref<Canvas> canvas = textView->GetCanvas();
    if (!zorbel::IsNull(canvas)) {
        // A canvas on a secondary display is measured against that display's height; display 0, or
        // an index beyond the list, keeps the main screen's.
        const int32_t display = canvas->get_targetDisplay();
        Ref<System::Array<Ref<Display>>> displays = Display::get_displays();
        if (display > 0 && !zorbel::IsNull(displays) && display < displays->get_Length())
            screenHeight = static_cast<float>((*displays)[display]->get_renderingHeight());
    }
    if (Ref<UiInputSource> source = ActiveInputSource(); !zorbel::IsNull(source))
        source->set_compositionCursorPos(Vector2{x, screenHeight - top});
}

void UiInputField::AddSelectionRects(Ref<MeshBuilder> builder, Vector2 offset) {
    Ref<TextGenerator> g = textView->DrawGenerator();
    if (zorbel::IsNull(g) || g->get_lineCount() == 0) return;
    const Rect rect = textView->GetRectTransform()->get_rect();
    const std::vector<SelectionBox> boxes =
        SelectionBoxes(idd::LayoutOf(g), std::max(0, AnchorDisplay() - viewStart), std::max(0, FocusDisplay() - viewStart),
                       textView->PixelsPerUnit(), rect.m_XMin, rect.get_xMax());
    const UIVertex base = idd::DefaultUiVertex(ColourToBytes(selectionTint));
    for (const SelectionBox& box : boxes) {
        // Index of this box's first vertex, as earlier boxes share the builder. The second box
        // starts at 4 and gets the triangles 4, 5, 6 and 6, 7, 4.
        const int32_t k = builder->get_currentVertCount();
        const Vector2 corners[4] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
        for (const Vector2& corner : corners) {
            UIVertex v = base;
            v.position = Vector3{corner.x + offset.x, corner.y + offset.y, 0.0f};
            builder->AddVertex(v);
        }
        builder->AddTriangle(k, k + 1, k + 2);
        builder->AddTriangle(k + 2, k + 3, k);
    }
}

}  // namespace Managed::OrvanEngine::UI
