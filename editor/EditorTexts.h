#pragma once
// The editor window's own fixed texts, UTF-8, for both faces: captions, the questions and
// messages of the file and row commands, and the labels and hints of its controls. (The menus'
// texts are in EditorMenuTable, the size presets' in PreviewGeometry.)
#include <array>

namespace tv::editor_text {

inline constexpr const char* kCaptionNew = "Velyraエディタ２";  // the window as it opens
inline constexpr const char* kCaptionBase = "Velyraエディタ";   // after new; " - <path>" follows
inline constexpr const char* kDefaultBanner = "ここに文字を入力";
inline constexpr const char* kProgramTitle = "Velyraスクリーンセーバー２";  // the plain message box

inline constexpr const char* kAskSaveChanges = "内容が変更されています\r\r内容を保存しますか？";
inline constexpr const char* kAskOverwrite = "このファイル名はすでに存在します\r\r上書きしてよろしいですか？";
inline constexpr const char* kOpenFailed = "ファイルを開くのに失敗しました";
inline constexpr const char* kSaveFailed = "保存に失敗しました";
inline constexpr const char* kNothingToPaste = "貼り付けるデータがありません";
inline constexpr const char* kSettingsUnwritable = "設定ファイルに書き込めませんでした\r\r";  // the file follows
inline constexpr const char* kAskCaption = "情報";
inline constexpr const char* kErrorCaption = "エラー";

inline constexpr const char* kSaveStartName = "*.fwl";
inline constexpr const char* kListFilter = "花火リスト(*.fwl)";
inline constexpr const char* kAllFilter = "すべてのファイル(*.*)";
inline constexpr const char* kListExtension = "fwl";

// The names of the history's steps, as the undo and redo items show them ("元に戻す - 行の削除(&U)").
inline constexpr const char* kStepCell = "セルの変更";
inline constexpr const char* kStepBanner = "文字の変更";
inline constexpr const char* kStepAdd = "行の追加";
inline constexpr const char* kStepInsert = "行の挿入";
inline constexpr const char* kStepDelete = "行の削除";
inline constexpr const char* kStepCut = "切り取り";
inline constexpr const char* kStepPaste = "貼り付け";
inline constexpr const char* kStepAppend = "追加読み込み";
inline constexpr const char* kStepRecord = "録画";
inline constexpr const char* kStepSnap = "拍に合わせる";
inline constexpr const char* kStepMove = "行の移動";

// Fonts: the window's, and the grid's fixed-pitch one with its pixel size.
inline constexpr const char* kWindowFont = "ＭＳ Ｐゴシック";
inline constexpr const char* kGridFont = "ＭＳ ゴシック";
inline constexpr int kGridFontPixels = 12;
inline constexpr const char* kLongestTypeName = "一尺玉";  // the Type column is made wide enough for it

// The field bar, by column (Time, Type, Color, Left, Top).
struct FieldText {
  const char* heading;  // Latin-1
  const char* name;     // the heading's name, "lblTime"
  const char* fieldName;  // "edtTime", "cmbType", ...
  const char* hintUtf8;   // tool tip of heading and field
};
inline constexpr std::array<FieldText, 5> kFields = {{
    {"Time", "lblTime", "edtTime", "前回から何秒後に打ち上げるかを設定します（1/20秒単位）"},
    {"Type", "lblType", "cmbType", "どのタイプの花火を打ち上げるか設定します"},
    {"Color", "lblColor", "cmbColor", "花火の基本色を設定します"},
    {"Left", "lblLeft", "edtWidth", "打ち上げる場所（左端からの距離）を設定します"},
    {"Top", "lblTop", "edtHeight", "打ち上げる高さを設定します"},
}};

// Tool bar hints by code ([1]..[9], [10] random; [0] unused).
inline constexpr std::array<const char*, 11> kTypeHints = {"",   "一尺玉", "菊",   "牡丹", "千輪",    "蝶",
                                                           "柳", "火柱",   "閃光", "字",   "ランダム"};
inline constexpr std::array<const char*, 11> kColorHints = {"",     "赤", "緑", "青",   "黄",      "紫",
                                                            "水色", "白", "黒", "虹色", "ランダム"};

// Run bar hints: begin, record, play, end, pause, stop.
inline constexpr std::array<const char*, 6> kRunHints = {"巻き戻し", "録画", "再生", "早送り", "一時停止", "停止"};

// Size bar.
inline constexpr const char* kSizeLabel = "画面サイズ";
inline constexpr const char* kDragFire = "ドラッグでの点火を許可";

}  // namespace tv::editor_text
