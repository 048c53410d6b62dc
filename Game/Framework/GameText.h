// The game's fixed texts: event and message names, tags, log and exception messages. One value per name wherever
// the game uses it; event names that receivers answer by method are the names of those methods.
#pragma once

namespace Game::GameText {

// The event hub.
inline constexpr const char* NoArgumentText = "";
inline constexpr const char* RootTag = "GameRoot";
inline constexpr const char* MissingRootMessage = "The game root object (tagged GameRoot) is missing.";
inline constexpr const char* NoticeBeginEvent = "OnNoticeBegin";
inline constexpr const char* NoticeTextEvent = "OnNoticeText";
inline constexpr const char* NoticeDefaultText = "...";
inline constexpr const char* NoticeEndEvent = "OnNoticeEnd";
inline constexpr const char* SequenceStartedEvent = "OnSequenceStarted";
inline constexpr const char* SequenceEndedEvent = "OnSequenceEnded";
inline constexpr const char* StepPositionEvent = "OnStepPosition";
inline constexpr const char* StepNumberEvent = "OnStepNumber";
inline constexpr const char* RelayEventA = "OnRelayA";
inline constexpr const char* RelayEventB = "OnRelayB";
inline constexpr const char* DefaultLiteral = "None";

// Tags of the level objects, and the sorting layer of labels.
inline constexpr const char* PieceTag = "Piece";
inline constexpr const char* ContactTag = "Contact";
inline constexpr const char* ConnectorTag = "Connector";
inline constexpr const char* LabelSortingLayer = "Labels";

// Singletons and tags.
inline constexpr const char* FaderHolderTag = "FaderHolder";
inline constexpr const char* MissingGroupMessage = "Missing fader group: ";
inline constexpr const char* UnknownEnumNamePrefix = "Unknown value name: ";

// Messages the fader's statics name for the camera-size broadcaster.
inline constexpr const char* IntroOpenedMessage = "OnIntroOpened";
inline constexpr const char* PlayerStartMessage = "OnPlayerStart";

// Settings' text form.
inline constexpr const char* SettingsLabel1 = "variantA=";
inline constexpr const char* SettingsLabel2 = " variantB=";
inline constexpr const char* SettingsLabel3 = " variantExtra=";
inline constexpr const char* SettingsLabel4 = " rulesEditable=";
inline constexpr const char* SettingsLabel5 = " variantC=";
inline constexpr const char* SettingsLabel6 = " editorMode=";
inline constexpr const char* SettingsLabel7 = " setupChosen=";
inline constexpr const char* SettingsLabel8 = " testPlay=";

// Events the analytics listeners record.
inline constexpr const char* SessionStartEvent = "OnSessionStart";
inline constexpr const char* PlayerReportedEvent = "OnPlayerReported";
inline constexpr const char* SessionEndEvent = "OnSessionEnd";
inline constexpr const char* SessionEventA = "OnSessionEventA";
inline constexpr const char* GoalReachedEvent = "OnGoalReached";
inline constexpr const char* SessionQuitEvent = "OnSessionQuit";
inline constexpr const char* ChooseLevelEvent = "OnChooseLevel";
inline constexpr const char* LevelReadyEvent = "OnLevelReady";
inline constexpr const char* BackEvent = "OnBack";
inline constexpr const char* SwitchAppliedEvent = "OnSwitchApplied";
inline constexpr const char* MenuProceedEvent = "OnMenuProceed";
inline constexpr const char* ReservedEventA = "OnReservedA";
inline constexpr const char* ReservedEventB = "OnReservedB";
inline constexpr const char* ReservedEventC = "OnReservedC";
inline constexpr const char* PopupClosedEvent = "OnPopupClosed";
inline constexpr const char* PopupOpenedEvent = "OnPopupOpened";
inline constexpr const char* PageShownEvent = "OnPageShown";

// The common parameters of the analytics events, and the text that stands for a level's texts outside a level.
inline constexpr const char* LevelParamA = "level_text";
inline constexpr const char* LevelParamB = "level_name";
inline constexpr const char* LevelParamC = "level_number";
inline constexpr const char* LevelParamD = "level_attempts";
inline constexpr const char* LevelTimeParam = "level_time";
inline constexpr const char* PageParam = "help_page";
inline constexpr const char* NoLevelText = "none";

}  // namespace Game::GameText
