#pragma once
// Every text the configuration dialog shows, in UTF-8, for both faces (the Qt dialog and the Win32
// dialog turn them into their own strings at the edge). Indexed tables follow the code they name.
#include <array>

namespace tv::dialogtext {

inline constexpr const char* kCaption = "Velyraスクリーンセーバー２";
inline constexpr const char* kDialogFont = "ＭＳ Ｐゴシック";  // 12 pixels at 96 dpi

// Tabs pclMain, in order: tbsMain, tbsFire, tbsSound, tbsString.
inline constexpr std::array<const char*, 4> kTabs = {"全般", "色", "音", "文字"};
inline constexpr const char* kMakeList = "花火ファイルを作る";  // Button1
inline constexpr const char* kClose = "閉じる";               // btnScreen

// "全般"
inline constexpr const char* kMouse = "マウスで遊べるｽｸﾘｰﾝｾｰﾊﾞｰ";
inline constexpr const char* kNormal = "普通のｽｸﾘｰﾝｾｰﾊﾞｰ";
inline constexpr const char* kRandom = "ランダム打ち上げ";
inline constexpr const char* kFile = "ファイル打ち上げ";
inline constexpr const char* kNone = "打ち上げ無し";
inline constexpr const char* kFlashy = "派手";
inline constexpr const char* kTasteful = "風情";
inline constexpr const char* kChooseList = "打ち上げる花火ファイルを選択して下さい";  // maroon
inline constexpr const char* kBrowse = "参照";                                       // btnOpen and its hint
inline constexpr const char* kNothing = "何も打ち上げません";
inline constexpr const char* kMouseOnly = "マウスのクリック、ドラッグだけで打ち上げる時";  // maroon
inline constexpr const char* kTextOnly = "文字だけを打ち上げる時　　　などに使います。";  // maroon
inline constexpr const char* kSpecial = "スペシャル花火（絵文字、記号などを１文字入力）";
inline constexpr const char* kMonitors = "モニタ";
inline constexpr std::array<const char*, 3> kMonitorItems = {"各モニタ", "全体で一つ", "メインのみ"};  // MonitorMode
inline constexpr const char* kScale = "表示倍率";
inline constexpr std::array<const char*, 5> kScaleItems = {"自動", "1", "2", "3", "4"};  // Scale 0..4

// "色": per colour code 0..9 the button's hint and the label beside it. The colour list of the tab
// "文字" shows the hints as its items.
inline constexpr std::array<const char*, 10> kColorHints = {"ランダム", "赤", "緑",   "青", "黄",
                                                            "紫",       "水色", "白", "黒", "虹色"};
inline constexpr std::array<const char*, 10> kColorLabels = {
    "おまかせ（何色で打ちかげるか分かりません）", "すべての花火を赤色一色に染めます",
    "すべての花火を緑色一色に染めます",           "すべての花火を青色一色に染めます",
    "すべての花火を黄色一色に染めます",           "すべての花火を紫色一色に染めます",
    "すべての花火を水色一色に染めます",           "すべての花火を白色一色に染めます",
    "すべての花火を黒色一色に染めます",           "すべての花火を虹色に輝かせます"};

// "音": per burst type 1..9 (index 0 unused) the type button's hint.
inline constexpr std::array<const char*, 10> kTypeHints = {"", "一尺玉", "菊", "牡丹", "千輪", "蝶", "柳", "火柱", "閃光", "字"};
inline constexpr const char* kSoundsAbove = "↓音声ファイル(*.wav)を指定して下さい";         // maroon
inline constexpr const char* kSoundHint = "音声ファイル(*.wav)を指定して下さい";            // edtSound1..9
inline constexpr const char* kSoundBrowseHint = "ファイルを探します";                       // btnSound1..9
inline constexpr const char* kListenHint = "試聴";                                          // sbnSound1..9
inline constexpr const char* kSoundsBelow = "↑押された状態にすると音が鳴るようになります";  // maroon
inline constexpr const char* kWaitForSound = "再生中の音が鳴り終わるまで、次の音を鳴らさない";
inline constexpr const char* kMusic = "音楽";
inline constexpr const char* kMusicHint = "ファイル打ち上げで、花火リストに付いている音楽をリストと一緒に鳴らします";

// "文字"
inline constexpr const char* kLaunchText = "文字を打ち上げる";
inline constexpr const char* kWriteText = "打ち上げたい文字を記入して下さい";  // maroon
inline constexpr const char* kWaitCaption = "次の文字までの待ち時間";
inline constexpr const char* kPerLineCaption = "一行あたりの文字数";
inline constexpr const char* kLinesCaption = "一画面あたりの行数";
inline constexpr const char* kSmall = "小";
inline constexpr const char* kLarge = "大";
inline constexpr const char* kFontLabel = "フォント";
inline constexpr const char* kColorLabel = "色";

// The file dialog's filters, "description|pattern|...".
inline constexpr const char* kListFilter = "花火リスト(*.fwl)|*.fwl|すべてのファイル(*.*)|*.*";
inline constexpr const char* kSoundFilter = "音声ファイル(*.wav)|*.wav|すべてのファイル(*.*)|*.*";

// A settings write that failed: this line, two line breaks, then the file's path.
inline constexpr const char* kWriteFailed = "設定ファイルに書き込めませんでした。";

}  // namespace tv::dialogtext
