// "Game.dll": the game's scripts in registration order.
#include "Game/GameImage.h"
#include "Game/Framework/ActivationToggles.h"
#include "Game/Framework/CollectionHelper.h"
#include "Game/Framework/DebugMenu.h"
#include "Game/Framework/DelayedActivators.h"
#include "Game/Framework/LevelLabels.h"
#include "Game/Framework/JointAnchorHelper.h"
#include "Game/Framework/AnimatorBoolHelpers.h"
#include "Game/Flow/LevelEditorScreens.h"
#include "Game/Framework/MoversAndRotators.h"
#include "Game/Framework/VisualHelpers.h"
#include "Game/Framework/SkinApplier.h"
#include "Game/Framework/Skins.h"
#include "Game/Framework/AnimationPlayers.h"

#include "Game/Board/BoardEventLogger.h"
#include "Game/Board/BoardPiece.h"
#include "Game/Board/LevelElementSensor.h"
#include "Game/Board/ForceFieldElements.h"
#include "Game/Board/GridBoard.h"
#include "Game/Board/GridCell.h"
#include "Game/Board/LevelElement.h"
#include "Game/EffectScripts/EffectScriptsImage.h"
#include "Game/Effects/SpriteEffects101To104.h"
#include "Game/Effects/SpriteEffects13To24.h"
#include "Game/Effects/SpriteEffects1To12.h"
#include "Game/Effects/SpriteEffects72To80.h"
#include "Game/Effects/SpriteEffects25To30.h"
#include "Game/Effects/SpriteEffects31To38.h"
#include "Game/Effects/SpriteEffects39To47.h"
#include "Game/Effects/SpriteEffects64To71.h"
#include "Game/Effects/SpriteEffects97To100.h"
#include "Game/Effects/SpriteEffects105To108.h"
#include "Game/Effects/SpriteEffects109To116.h"
#include "Game/Effects/SpriteEffects142To150.h"
#include "Game/Effects/SpriteEffect049.h"
#include "Game/Effects/SpriteEffect125.h"
#include "Game/Effects/SpriteEffects126To132.h"
#include "Game/Effects/SpriteEffects48To55.h"
#include "Game/Effects/SpriteEffect124.h"
#include "Game/Effects/SpriteEffects117To123.h"
#include "Game/Effects/SpriteEffects133To141.h"
#include "Game/Effects/SpriteEffects56To63.h"
#include "Game/Effects/SpriteEffects81To89.h"
#include "Game/Effects/SpriteEffects90To96.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelData.h"
#include "Game/Flow/LevelFileScreen.h"
#include "Game/Flow/LevelDataExporter.h"
#include "Game/Flow/LevelElementRules.h"
#include "Game/Flow/LevelFlowLogger.h"
#include "Game/Flow/LevelGoal.h"
#include "Game/Flow/IntroOverlay.h"
#include "Game/Flow/LevelBoardAccess.h"
#include "Game/Flow/LevelKinds.h"
#include "Game/Stages/RenderProbe.h"
#include "Game/Stages/CommandBufferSamples.h"
#include "Game/Stages/GuiEventProbe.h"
#include "Game/Stages/ImageEffectSamples.h"
#include "Game/Stages/ScriptRenderingProbe.h"
#include "Game/Stages/AtlasRequestListener.h"
#include "Game/Stages/TrailMover.h"
#include "Game/Stages/CullingGroupWatcher.h"
#include "Game/Stages/CubemapCapture.h"
#include "Game/Stages/EffectViewerLogger.h"
#include "Game/Stages/FrameScaler.h"
#include "Game/Stages/FrameQualitySwitch.h"
#include "Game/Stages/FrameSceneLoader.h"
#include "Game/Stages/FrameLightChange.h"
#include "Game/Stages/LightmapIndexLogger.h"
#include "Game/Stages/PhysicsBodyProbe.h"
#include "Game/Stages/PhysicsContactLogger.h"
#include "Game/Stages/EffectStageLoggers.h"
#include "Game/Stages/LevelEffectCues.h"
#include "Game/Stages/LevelFieldPieceStarter.h"
#include "Game/Stages/LevelNumberFeed.h"
#include "Game/Stages/LevelSoundSetting.h"
#include "Game/Stages/GameBoardGoal.h"
#include "Game/Stages/GameStageFlow.h"
#include "Game/Stages/AnalyticsProbe.h"
#include "Game/Stages/GameCenterProbe.h"
#include "Game/Stages/VideoStageScript.h"
#include "Game/Stages/MouseMessageLogger.h"
#include "Game/Stages/ParticleCountProbe.h"
#include "Game/Stages/ParticleTriggerTint.h"
#include "Game/Stages/PointerClickLogger.h"
#include "Game/Stages/StageFrameStats.h"
#include "Game/Stages/StageShot.h"
#include "Game/Stages/WalkStateProbe.h"
#include "Game/Stages/TouchCountProbe.h"
#include "Game/Stages/XRInputProbe.h"
#include "Game/Flow/SessionController.h"
#include "Game/Flow/SessionManager.h"
#include "Game/Flow/SpeedControls.h"
#include "Game/Flow/SaveData.h"
#include "Game/Framework/AdsManager.h"
#include "Game/Framework/AnalyticsListeners.h"
#include "Game/Framework/SocialShare.h"
#include "Game/Framework/WebRequestWaiter.h"
#include "Game/Plugins/AdService.h"
#include "Game/Plugins/SocialService.h"
#include "Game/Framework/ClipboardReader.h"
#include "Game/Framework/LocalNotificationScheduler.h"
#include "Game/Framework/MainThreadDispatcher.h"
#include "Game/Framework/ColorFader.h"
#include "Game/Framework/HudTexts.h"
#include "Game/Framework/MenuPanels.h"
#include "Game/Framework/SendMessageRelay.h"
#include "Game/Mechanics/MapNodeTap.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/EventSenders.h"
#include "Game/Framework/EventSequence.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/HudLabels.h"
#include "Game/Framework/SwitchId.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/Mechanics/MechanicsImage.h"
#include "Game/PostProcessing/PostProcessingImage.h"
#include "Game/Stages/LightingEffectsStage.h"
#include "Game/Stages/PostProcessingStage.h"

namespace Game {

// Defines the image object that the header declares. Class blocks elsewhere in the game name
// GameImage as their last argument, which ties each of those classes to "Game.dll".
ZORBEL_IMAGE(GameImage, "Game.dll", "Game")

namespace {

// Builds one flat list through the builder it is given. A line either adds a single type with Add
// or hands the same builder to a Register function, which makes the Add calls for its own group.
// Writing a ZORBEL_CLASS_BEGIN block for a new class does not put it on this list; it also needs
// an Add, here or in a Register function called from here.
void FillGameImage(zorbel::ImageBuilder& b) {
    // Add takes the type as its template argument, so the header declaring a type has to be among
    // the includes above. The order of those includes has no effect on the order of registration,
    // which follows the calls alone.
    b.Add<GameConstants>();
    b.Add<GameRoot>();
    b.Add<IGameEventListener>();
    b.Add<PassiveEventListener>();
    b.Add<AnalyticsEventListener>();
    b.Add<AnalyticsContextListener>();
    // Other scripts reach this class through its static Send: EventOnEnable sends the event named
    // in its field, and BackAction sends the session end and back events.
    b.Add<EventBroadcaster>();
    b.Add<EmptyDataE>();
    b.Add<EmptyDataF>();
    b.Add<EmptyDataJ>();
    b.Add<SwitchId>();
    b.Add<DelayedEventSender>();
    b.Add<DelayedEventRelay>();
    b.Add<BroadcastOnEnable>();
    b.Add<DestroyOnEvent>();
    b.Add<EventRelayBehaviour>();
    b.Add<ComponentRelay>();
    b.Add<INamedEventSource>();
    b.Add<EventRecord>();
    b.Add<EventArgs>();
    b.Add<EventSequence>();
    b.Add<FaderGroupTag>();
    b.Add<ExemptFaderTag>();
    b.Add<GameTag>();
    b.Add<TagRegistry>();
    b.Add<GameServices>();
    // BackAction::Run picks its branch by asking this class which variant is active, and also
    // changes a setting through it in the first variant.
    b.Add<GameSettings>();
    b.Add<ColorFader>();
    b.Add<ColorFadeA>();
    b.Add<ColorFadeB>();
    b.Add<ColorFadeC>();
    b.Add<ColorFadeTarget>();
    b.Add<SpriteColorFade>();
    b.Add<TimedMessageLabel>();
    b.Add<SpriteSwapper>();
    b.Add<TwoDigitSpriteCounter>();
    b.Add<CounterValueReceiver>();
    b.Add<NumberLabel>();
    b.Add<TextLabel>();
    b.Add<ScrambleRevealLabel>();
    b.Add<SortedTextLabel>();
    b.Add<FpsCounterOverlay>();
    b.Add<SendMessageRelay>();
    // BackAction::Run calls ShowLevelStatic on this class when the third variant is active.
    b.Add<GameDirector>();
    b.Add<LevelProgressController>();
    b.Add<SaveData>();
    b.Add<SavedFlag>();
    b.Add<LevelKind>();
    b.Add<LevelCategory>();
    b.Add<LevelEntry>();
    b.Add<LevelDataStore>();
    b.Add<PositionRecord>();
    b.Add<BoardRecord>();
    b.Add<CellRecord>();
    b.Add<RuleRecord>();
    b.Add<NamedPosition>();
    b.Add<LevelSetup>();
    b.Add<TextEvent>();
    b.Add<JsonRecord>();
    b.Add<JsonExportHelper>();
    b.Add<LevelDataExporter>();
    b.Add<IBoardPiece>();
    b.Add<ILevelBoard>();
    b.Add<SessionController>();
    b.Add<ILevelMarker>();
    b.Add<LevelLook>();
    b.Add<MarkerLook>();
    b.Add<SessionManager>();
    b.Add<ScreenBase>();
    b.Add<LevelFileScreen>();
    b.Add<Rule>();
    b.Add<LevelElementRules>();
    b.Add<LevelGoal>();
    b.Add<IntroOverlay>();
    b.Add<LevelLoader>();
    b.Add<TimeScaleButtons>();
    b.Add<TimeScaleSwitch>();
    // TorqueByKeys takes its shader property name from this class's TintPropertyName, so a change
    // to that constant also changes which material property the torque script writes.
    b.Add<TimeScaleTrigger>();
    b.Add<FrameRateSetup>();
    // From the first Register call on, one line can stand for several types, so counting lines
    // does not give the number of types. The types of such a group take their place in the order
    // at the point of the call, and moving the call moves the whole group.
    RegisterLevelFlowLogger(b);
    // BackAction::Run closes this class's instance before it sends the back event.
    b.Add<MenuEventBinder>();
    b.Add<ProgressRecord>();
    b.Add<ProgressManager>();
    b.Add<ListenerRegistry>();
    RegisterClipboardReader(b);
    RegisterLocalNotificationScheduler(b);
    RegisterMainThreadDispatcher(b);
    RegisterAnimationPlayers(b);
    RegisterSkinApplier(b);
    RegisterSkins(b);
    RegisterLevelLabels(b);
    RegisterActivationToggles(b);
    RegisterCollectionHelper(b);
    RegisterDebugMenu(b);
    RegisterDelayedActivators(b);
    RegisterMoversAndRotators(b);
    RegisterJointAnchorHelper(b);
    RegisterAnimatorBoolHelpers(b);
    RegisterLevelEditorScreens(b);
    RegisterVisualHelpers(b);
    RegisterAdService(b);
    RegisterSocialService(b);
    RegisterAdsManager(b);
    RegisterSocialShare(b);
    // Adds two types, the interface IDownloadOwner and then WebRequestWaiter, which holds a
    // reference to it. Interfaces use the same Add as classes; what sets them apart is the
    // ZORBEL_INTERFACE_BEGIN block in their source file.
    RegisterWebRequestWaiter(b);
    b.Add<NamedObjectSwitch>();
    b.Add<ActivationToggleF>();
    // Hands over to a separate list for a larger group. Everything it adds comes before the effect
    // scripts and the tap behaviours below.
    RegisterMechanicsClasses(b);
    RegisterEffectScripts(b);
    b.Add<TapBehaviourBase>();
    b.Add<TapBehaviourA>();
    b.Add<TapBehaviourB>();
    b.Add<TapBehaviourC>();
    b.Add<TapBehaviourD>();
    b.Add<TapBehaviourE>();
    b.Add<TapBehaviourF>();
    b.Add<TapBehaviourG>();
    b.Add<AnimatedGroupBase>();
    b.Add<AnimatedPanelGroup>();
    b.Add<AnimatedPopupGroup>();
    b.Add<PanelActivatorSingleton>();
    b.Add<CanvasCameraBinder>();
    // Stands apart from TapBehaviourA to TapBehaviourG, which are added together further up.
    // Moving it next to them would shift the position of the types in between.
    b.Add<TapBehaviourH>();
    b.Add<TapArming>();
    b.Add<SoundController>();
    // DragSetter and EventOnEnable use this class's static IsPlayerObject to ignore objects other
    // than the player's.
    b.Add<BoardPiece>();
    b.Add<ModeController>();
    b.Add<GridBoard>();
    b.Add<GridCell>();
    b.Add<BoardEventLogger>();
    b.Add<LevelElement>();
    b.Add<LevelSwitchElement>();
    b.Add<LevelElementSensor>();
    b.Add<ForceField>();
    b.Add<ForceFieldSwitch>();
    // The first of the Effects types, added directly and ahead of the numbered groups. Those
    // groups live in the nested Effects namespace, hence the qualified calls.
    b.Add<Effects::SpriteEffectGlobals>();
    Effects::RegisterSpriteEffects1To12(b);
    Effects::RegisterSpriteEffects13To24(b);
    // The numbers in the names do not give the order: 72 to 80 comes right after 13 to 24, and 101
    // to 104 comes before 25 to 30. Sorting these calls by number would change the registration
    // order.
    Effects::RegisterSpriteEffects72To80(b);
    Effects::RegisterSpriteEffects101To104(b);
    Effects::RegisterSpriteEffects25To30(b);
    Effects::RegisterSpriteEffects31To38(b);
    Effects::RegisterSpriteEffects39To47(b);
    Effects::RegisterSpriteEffects64To71(b);
    Effects::RegisterSpriteEffects97To100(b);
    Effects::RegisterSpriteEffects105To108(b);
    Effects::RegisterSpriteEffects81To89(b);
    Effects::RegisterSpriteEffects90To96(b);
    Effects::RegisterSpriteEffects109To116(b);
    Effects::RegisterSpriteEffects142To150(b);
    Effects::RegisterSpriteEffects48To55(b);
    // Number 49 has a call of its own although it lies within the range 48 to 55 named just above,
    // so neither call stands in for the other. Numbers 124 and 125 also have single calls, which
    // fill the gap between the groups 117 to 123 and 126 to 132. Taken together, the names run
    // from 1 to 150 without a gap.
    Effects::RegisterSpriteEffect049(b);
    Effects::RegisterSpriteEffect125(b);
    Effects::RegisterSpriteEffects56To63(b);
    Effects::RegisterSpriteEffects117To123(b);
    Effects::RegisterSpriteEffect124(b);
    Effects::RegisterSpriteEffects133To141(b);
    Effects::RegisterSpriteEffects126To132(b);
    // From here to the end the list consists of Register calls only, so a type added to one of
    // these groups needs no change here as long as its Register function adds it.
    RegisterStageFrameStats(b);
    RegisterStageShot(b);
    RegisterScriptRenderingProbe(b);
    RegisterAtlasRequestListener(b);
    RegisterTrailMover(b);
    RegisterFrameSceneLoader(b);
    RegisterFrameQualitySwitch(b);
    RegisterLightmapIndexLogger(b);
    RegisterFrameLightChange(b);
    RegisterFrameScaler(b);
    RegisterEffectViewerLogger(b);
    RegisterCullingGroupWatcher(b);
    RegisterCubemapCapture(b);
    RegisterPhysicsContactLogger(b);
    RegisterPhysicsBodyProbe(b);
    RegisterEffectStageLoggers(b);
    RegisterLevelEffectCues(b);
    RegisterLevelFieldPieceStarter(b);
    RegisterLevelNumberFeed(b);
    RegisterLevelSoundSetting(b);
    RegisterGameStageFlow(b);
    RegisterGameBoardGoal(b);
    RegisterMouseMessageLogger(b);
    RegisterPointerClickLogger(b);
    RegisterParticleCountProbe(b);
    RegisterParticleTriggerTint(b);
    RegisterAnalyticsProbe(b);
    RegisterGameCenterProbe(b);
    RegisterVideoStageScript(b);
    RegisterImageEffectSamples(b);
    RegisterCommandBufferSamples(b);
    RegisterGuiEventProbe(b);
    RegisterRenderProbe(b);
    RegisterWalkStateProbe(b);
    RegisterTouchCountProbe(b);
    RegisterXRInputProbe(b);
    // This call and the next have similar names but are separate functions, and both are needed.
    RegisterPostProcessing(b);
    RegisterPostProcessingStage(b);
    // The last entry. A type added after it leaves the position of all the others unchanged, while
    // one inserted higher up shifts everything that follows.
    RegisterLightingEffectsStage(b);
}

}  // namespace

// Passes the image and its fill function to the runtime once per process. The function-local flag
// keeps its value between calls, so several start-up paths may call this without registering the
// image twice.
void RegisterGameImages() {
    static bool registered = false;
    if (registered) return;
    // Set before the call below, so a nested call made during registration returns at once.
    registered = true;
    // The fill function is in an unnamed namespace, so code outside this source file can reach it
    // only through the pointer passed here.
    zorbel::RegisterImage(&GameImage, &FillGameImage);
}

}  // namespace Game
