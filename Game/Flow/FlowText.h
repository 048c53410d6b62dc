// Fixed texts of the level flow: log lines of the save data and the level files, and the labels of a level entry's
// text form.
#pragma once
#include <cstdint>

namespace Game::FlowText {

// These are plain C strings; the director and the intro wrap them with Lit where a managed string
// is needed. Being inline constexpr, they can be included by several source files without clashing
// definitions.
inline constexpr const char* DeleteAllMessage = "Deleting all saved progress.";
// Ends in a space, so a value can be joined straight on.
inline constexpr const char* LastLevelLogPrefix = "Last level: ";

inline constexpr const char* MissingListMessage = "No level list file found.";
inline constexpr const char* LoadingListMessage = "Loading the level list.";
inline constexpr const char* UnnamedEntryMessage = "Skipped a level list entry without a name.";
// This line and the next end in a space because the skipped name follows them.
inline constexpr const char* ReservedNameMessage = "Skipped a level named like a saved progress key: ";
inline constexpr const char* RepeatedNameMessage = "Skipped a repeated level name: ";
// Joined around four values, the five labels read LevelEntry(name=a, text2=b, text3=c, flag=d).
inline constexpr const char* EntryLabel1 = "LevelEntry(name=";
inline constexpr const char* EntryLabel2 = ", text2=";
inline constexpr const char* EntryLabel3 = ", text3=";
inline constexpr const char* EntryLabel4 = ", flag=";
inline constexpr const char* EntryLabel5 = ")";
inline constexpr const char* ExportDefaultTextA = "TextA";
inline constexpr const char* ExportDefaultTextB = "TextB";
// A level's setup file in the streaming-assets folder: prefix, level name, suffix.
inline constexpr const char* LevelFilePrefix = "level_";
// For a level named Cave the parts give level_Cave.json.
inline constexpr const char* LevelFileSuffix = ".json";
// StartLevelByName appends the level name, hence the closing space. It logs this when no built-in
// level matches and no level file screen is found.
inline constexpr const char* NoLevelFileScreenMessage = "No level file screen under the root to read the level ";
inline constexpr const char* MissingBoardMessage = "The level has no board child; the board keeps its default position.";

// FindChild looks this name and the next up under the current level, so they must equal the names
// of the children in the level object.
inline constexpr const char* BoardChildName = "Board";
inline constexpr const char* PanelChildName = "Panel";
// The level child the director calls its start object; its text is also the tag that marks it.
inline constexpr const char* StartObjectName = "StartPoint";
// Logged by FindChild in two cases, no current level and no such child. The text does not tell
// which, nor which name was asked for.
inline constexpr const char* MissingChildMessage = "The current level has no child of that name.";

inline constexpr const char* LevelBeginEvent = "OnLevelBegin";
inline constexpr const char* CameraSizeEvent = "OnCameraSize";
inline constexpr const char* CameraPositionEvent = "OnCameraPosition";
inline constexpr const char* AllCellsEvent = "OnAllCells";
inline constexpr const char* CellListEvent = "OnCellList";
inline constexpr const char* FirstCellEvent = "OnFirstCell";
// The grid cell's own selection event.
inline constexpr const char* CellSelectedEvent = "OnCellSelected";
inline constexpr const char* TextAMessage = "OnTextA";
inline constexpr const char* TextBMessage = "OnTextB";
inline constexpr const char* PairNameA = "PairA";
inline constexpr const char* PairNameB = "PairB";
inline constexpr const char* SwitchOffName = "SwitchOff";
// The three parts enclose two values: Level object a (b) has no first cell.
inline constexpr const char* NoFirstCellPrefix = "Level object ";
inline constexpr const char* NoFirstCellMiddle = " (";
inline constexpr const char* NoFirstCellSuffix = ") has no first cell.";

inline constexpr const char* NoRulesMessage = "The level has no element rules.";

// StartLevel sends this before HideAll, when a chosen setup has not been applied yet.
inline constexpr const char* LevelStartingEvent = "OnLevelStarting";
// Sent once the rules are applied and the level's sequence, if it has one, is reset;
// LevelReadyEvent follows directly.
inline constexpr const char* LevelStartedEvent = "OnLevelStarted";
// Goes out from StartLevel, and from ShowLevel when variantB is set. With variantB and variantC
// both set, one start therefore sends it twice.
inline constexpr const char* LevelReadyEvent = "OnLevelReady";
inline constexpr const char* ShowLevelEvent = "OnShowLevel";
// Carries the map position of the level as its argument.
inline constexpr const char* MapFocusEvent = "OnMapFocus";
// Sent by BeginLevel when the session gives no level name or several, say 0 or 3. A single name is
// started directly.
inline constexpr const char* ChooseLevelEvent = "OnChooseLevel";

// Stands before the text in the log line only; the panel shows the text without it.
inline constexpr const char* MenuHandlerMessage = "Menu: ";
// Has to stay equal to the name of GameDirector::SwitchDone: Invoke receives it as text, so the
// compiler cannot check the match.
inline constexpr const char* SwitchDoneMethod = "SwitchDone";
// Shown by PlayEditor only while SavedFlag reports a first time.
inline constexpr const char* EditorHelpText = "Tap a cell to place a piece, then play to try it.";
inline constexpr const char* TitleMessageText = "Welcome back!";
inline constexpr int32_t EditorHelpFontSize = 34;
inline constexpr int32_t TitleMessageFontSize = 61;

inline constexpr const char* PauseMessageText = "Paused. Tap OK to go on.";

inline constexpr const char* GoalMessageText = "Well done! You finished your first level.";
inline constexpr int32_t GoalMessageFontSize = 48;
inline constexpr const char* FinishMethod = "FinishLevel";
inline constexpr const char* LimitEvent = "OnLimit";
inline constexpr const char* LevelEndEvent = "OnLevelEnd";
inline constexpr const char* GoalReachedEvent = "OnGoalReached";
// Filled in, the four parts give one sentence, such as Level 3 done; started at 12 s, attempts: 2.
inline constexpr const char* SummaryLabel1 = "Level ";
inline constexpr const char* SummaryLabel2 = " done; started at ";
inline constexpr const char* SummaryLabel3 = " s, attempts: ";
inline constexpr const char* SummaryLabel4 = ".";

inline constexpr const char* MissingCopyMessage = "The session has no copy of the playing field.";
inline constexpr const char* StartTwiceMessage = "The session start was already sent.";
inline constexpr const char* SessionStartingMessage = "OnSessionStarting";
inline constexpr const char* SessionStartedMessage = "OnSessionStarted";
inline constexpr const char* SessionFinishedMessage = "OnSessionFinished";
inline constexpr const char* CopyNoticeMessage = "OnCopyNotice";
// The text is SendStartOnce, which differs from the constant's name, so search for both when
// tracing its use.
inline constexpr const char* SessionStartedMethod = "SendStartOnce";
inline constexpr const char* StepMethod = "StepReached";
// Here too name and text differ: the text is NotifyCopy.
inline constexpr const char* ShortMethod = "NotifyCopy";
inline constexpr const char* SessionEventA = "OnSessionEventA";
inline constexpr const char* SessionStartEvent = "OnSessionStart";
inline constexpr const char* SessionEndEvent = "OnSessionEnd";
inline constexpr const char* SessionQuitEvent = "OnSessionQuit";
inline constexpr const char* SessionSnapshotEvent = "OnSessionSnapshot";

// SetIntroMarker finds the object by this name and switches it on and off with the intro. When
// none is found, nothing happens.
inline constexpr const char* IntroMarkerName = "IntroMarker";
// A and B are used together when altIntroTargets is set; otherwise C is used alone.
inline constexpr const char* IntroTargetA = "IntroTargetA";
inline constexpr const char* IntroTargetB = "IntroTargetB";
inline constexpr const char* IntroTargetC = "IntroTargetC";

inline constexpr const char* MapNoticeMessage = "The level map is ready.";
inline constexpr const char* MissingRegisteredMessage = "A registered level has no marker: ";
inline constexpr const char* EmptyLevelFileMessage = "The level list file is empty.";
inline constexpr const char* ListFileLinePrefix = "The level list file ";
inline constexpr const char* NotAnObjectSuffix = "' does not hold a JSON object.";
// A level setup file that is refused: the map stays as it was.
inline constexpr const char* SetupFileLinePrefix = "The level file ";
// Follows the prefix and the file's name: The level file a is empty.
inline constexpr const char* EmptySetupFileSuffix = " is empty.";
// With its suffix this gives: The level file a is refused: its field 'b' is missing or damaged.
// The quotes are part of the two texts, so the field name is joined without any.
inline constexpr const char* DamagedFieldMiddle = " is refused: its field '";
inline constexpr const char* DamagedFieldSuffix = "' is missing or damaged.";
// A setup naming a piece or a rule the game does not have: the line names it.
inline constexpr const char* UnknownPieceMiddle = " is refused: it places a piece of unknown kind ";
// The kind goes before this part and the cell after it, as in: a piece of unknown kind 40 on cell
// 7.
inline constexpr const char* UnknownPieceCell = " on cell ";
// The quotes around the rule's name are again split over this part and the suffix.
inline constexpr const char* UnknownRuleMiddle = " is refused: its rule '";
inline constexpr const char* UnknownRuleSuffix = "' names no element.";
inline constexpr int32_t LastPieceKind = 11;
inline constexpr const char* UnknownLevelMessage = "Unknown level: ";
inline constexpr const char* EmptyLevelNameMessage = "No level name given.";
// Serves both endings below: Level a was not found. Or: Level a has no map position.
inline constexpr const char* LevelLookupPrefix = "Level ";
inline constexpr const char* NotFoundSuffix = " was not found.";
inline constexpr const char* NoPositionSuffix = " has no map position.";

}  // namespace Game::FlowText
