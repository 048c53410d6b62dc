// The game's ten run-time switches: three exclusive variants and an extra option, the editor switches and the
// first-run intro switches, changed by menu presets and read through static getters.
#pragma once
#include "Game/Framework/SingletonBehaviour.h"

namespace Game {

using Managed::System::String;

// The one-line setters change their own flag and nothing else, so no rule between switches is kept
// by them. The instance getters read the object in hand; the static forms reach the same flags
// through get_Instance, so code without a reference sees a change at once.
class GameSettings final : public SingletonBehaviour<GameSettings> {
    ZORBEL_CLASS(GameSettings, SingletonBehaviour<GameSettings>)
    bool variantA;
    bool variantB;
    bool variantExtra;
    bool rulesEditable;
    bool variantC;
    bool editorMode;
    bool setupChosen;
    bool testPlay;
    bool altIntroTargets;
    bool showIntro;

    void ctor();

    void ClearAll();
    void EnableAltIntroTargets() { altIntroTargets = true; }
    void AltIntroTargetsWithoutIntro();
    void PresetVariantAOnly();
    void PresetStandard();
    void SelectVariantA();
    void SelectVariantB();
    // A second entry to the same selection: a change to SelectVariantB reaches both.
    void SelectVariantB2() { SelectVariantB(); }
    void SelectNoVariant();
    void SelectVariantC();
    // The parameters run a, c, b, which is not the order of the fields. Swapping two bools still
    // compiles, so check the last two at each call: (false, true, false) passes true for c.
    void SetVariants(bool a, bool c, bool b);
    void DisableRuleEditing() { rulesEditable = false; }
    void EnableRuleEditing() { rulesEditable = true; }
    void EnableVariantExtra() { variantExtra = true; }
    void EnterEditor();
    // Clears editorMode alone; rulesEditable keeps the value it had.
    void LeaveEditor() { editorMode = false; }
    void MarkSetupChosen() { setupChosen = true; }
    void ClearSetupChosen() { setupChosen = false; }
    void StartTestPlay();
    void StopTestPlay();

    bool get_variantA() { return variantA; }
    bool get_variantB() { return variantB; }
    bool get_variantExtra() { return variantExtra; }
    bool get_rulesEditable() { return rulesEditable; }
    bool get_variantC() { return variantC; }
    bool get_editorMode() { return editorMode; }
    bool get_setupChosen() { return setupChosen; }
    bool get_testPlay() { return testPlay; }
    bool get_altIntroTargets() { return altIntroTargets; }
    bool get_showIntro() { return showIntro; }

    // Each reads Instance: a missing settings component raises the null-reference error.
    static bool IsVariantA() { return get_Instance()->variantA; }
    static bool IsVariantB() { return get_Instance()->variantB; }
    static bool IsVariantC() { return get_Instance()->variantC; }
    // A plain negation: true whenever variantA is off, whichever other variant is on.
    static bool IsNotVariantA() { return !get_Instance()->variantA; }
    static bool IsNotVariantB() { return !get_Instance()->variantB; }
    static bool IsStandardVariant();
    static bool IsVariantExtra() { return get_Instance()->variantExtra; }
    // Writes the shared instance, with the same effect as calling EnableVariantExtra on it.
    static void SetVariantExtra() { get_Instance()->variantExtra = true; }
    static bool IsRulesEditable() { return get_Instance()->rulesEditable; }
    static bool IsShowIntro() { return get_Instance()->showIntro; }
    static bool NoRootObjectByName();

    Ref<String> ToString() override;
};

}  // namespace Game
