#include "EditorMenuTable.h"

namespace tv {

namespace {

using C = EditorCommand;
using Key = MenuShortcut::Key;

constexpr MenuShortcut None{};
constexpr MenuShortcut Ctrl(char letter) { return {Key::Letter, letter, 0, true}; }
constexpr MenuShortcut CtrlShift(char letter) { return {Key::Letter, letter, 0, true, true}; }
constexpr MenuShortcut CtrlDelete{Key::Delete, 0, 0, true};
constexpr MenuShortcut F(int n) { return {Key::Function, 0, n, false}; }

EditorMenuItem Item(C command, const char* name, const char* caption, MenuShortcut key = None) {
  EditorMenuItem item;
  item.command = command;
  item.name = name;
  item.captionUtf8 = caption;
  item.shortcut = key;
  return item;
}

EditorMenuItem Check(EditorMenuItem item, MenuEnabled enabled = MenuEnabled::Always) {
  item.checkable = true;
  item.enabled = enabled;
  return item;
}

EditorMenuItem LinuxOnly(EditorMenuItem item, MenuEnabled enabled = MenuEnabled::Always) {
  item.face = MenuFace::LinuxOnly;
  item.enabled = enabled;
  return item;
}

EditorMenuItem Separator(MenuFace face = MenuFace::Both) {
  EditorMenuItem item;
  item.face = face;
  return item;
}

std::vector<EditorMenu> BuildTable() {
  EditorMenuItem undo = Item(C::Undo, "mnuUndo", "元に戻す(&U)", Ctrl('Z'));
  undo.enabled = MenuEnabled::WhenUndo;
  EditorMenuItem redo = Item(C::Redo, "mnuRedo", "やり直し(&R)", Ctrl('Y'));
  redo.alternate = CtrlShift('Z');
  redo.enabled = MenuEnabled::WhenRedo;
  EditorMenuItem music = LinuxOnly(Item(C::Music, "mnuMusic", "音楽を付ける(&M)..."));
  music.musicCaptionUtf8 = "音楽を差し替える(&M)...";
  return {
      {"mnuFile",
       "ファイル(&F)",
       {Item(C::New, "mnuNew", "新規作成(&N)"), Item(C::Open, "mnuOpen", "開く(&O)..."),
        Item(C::Load, "mnuLoad", "追加読み込み(&L)"), Separator(),
        // The music group sits between the open items and the save items.
        music, LinuxOnly(Item(C::MusicOffset, "mnuMusicOffset", "音楽の開始位置(&G)..."), MenuEnabled::WhenMusic),
        LinuxOnly(Item(C::MusicRemove, "mnuMusicRemove", "音楽を外す(&U)"), MenuEnabled::WhenMusic),
        Separator(MenuFace::LinuxOnly), Item(C::Save, "mnuSave", "上書き保存(&S)"),
        Item(C::SaveAs, "mnuSaveAs", "名前をつけて保存(&A)..."),
        LinuxOnly(Item(C::Video, "mnuVideo", "動画に書き出す..."), MenuEnabled::WhenNoExport), Separator(),
        Item(C::Exit, "mnuExit", "終了(&X)")}},
      {"mnuEdit",
       "編集(&E)",
       {undo, redo, Separator(), Item(C::Cut, "mnuCut", "切り取り(&T)", Ctrl('X')), Item(C::Copy, "mnuCopy", "コピー(&C)", Ctrl('C')),
        Item(C::Paste, "mnuPaste", "貼り付け(&P)", Ctrl('V')),
        Item(C::SelectDelete, "mnuSelectDelete", "削除(&D)", CtrlDelete), Separator(),
        Item(C::Add, "N1", "行を追加(&A)", Ctrl('A')), Item(C::Insert, "mnuInsert", "行を挿入(&I)", Ctrl('I')),
        Separator(MenuFace::LinuxOnly), LinuxOnly(Item(C::Snap, "mnuSnap", "拍に合わせる(&B)", Ctrl('B')))}},
      {"mnuPro",
       "実行(&R)",
       {Item(C::Begin, "mnuBegin", "巻き戻し(&B)"), Item(C::Rec, "mnuRec", "録画(&R)", F(5)),
        Item(C::Play, "mnuPlay", "再生(P)", F(6)), Item(C::End, "mnuEnd", "早送り(&E)"),
        Check(Item(C::Stay, "mnuStay", "一時停止(&T)", F(7))), Item(C::Stop, "mnuStop", "停止(&S)", F(8)),
        Separator(MenuFace::LinuxOnly), LinuxOnly(Item(C::Tap, "mnuTap", "タップで打ち上げ(&K)", F(4)))}},
      {"N2",
       "ｵﾌﾟｼｮﾝ(&O)",
       {Item(C::TypeP, "mnuTypeP", "前の花火タイプへ", F(9)), Item(C::Type, "mnuType", "次の花火タイプへ", F(10)),
        Separator(), Item(C::ColorP, "mnuColorP", "前の花火カラーへ", F(11)),
        Item(C::Color, "mnuColor", "次の花火カラーへ", F(12))}},
      {"mnuShow",
       "表示(&V)",
       {Check(Item(C::ViewButton, "mnuButton", "実行ボタン"), MenuEnabled::WhenListShown),
        Check(Item(C::ViewList, "mnuList", "プログラムリスト")),
        Check(Item(C::ViewStatus, "mnuStatus", "ステータス"), MenuEnabled::WhenListShown),
        Check(Item(C::ViewTool, "mnuTool", "ツールボタン")), Check(Item(C::ViewText, "mnuText", "テキストバー")),
        Check(Item(C::ViewTime, "mnuTime", "タイムバー")), Check(Item(C::ViewTimeline, "mnuTimeline", "タイムライン"))}},
      {"mnuHelp",
       "ヘルプ(&H)",
       {Item(C::Contents, "mnuContents", "Velyraエディタ ﾍﾙﾌﾟ(&H)", F(1)),
        Item(C::HelpSeek, "mnuHelpSeek", "トピックの検索(&C)"), Separator(),
        Item(C::About, "mnuAbout", "バージョン情報(&A)...")}},
  };
}

}  // namespace

std::string MenuShortcut::text() const {
  std::string t = ctrl ? "Ctrl+" : "";
  if (shift) t += "Shift+";
  switch (key) {
    case Key::None: return {};
    case Key::Letter: return t + letter;
    case Key::Delete: return t + "Del";
    case Key::Function: return t + "F" + std::to_string(function);
  }
  return {};
}

const std::vector<EditorMenu>& EditorMenuTable() {
  static const std::vector<EditorMenu> table = BuildTable();
  return table;
}

const EditorMenu* MenuOf(EditorCommand command) {
  if (command == EditorCommand::None) return nullptr;
  for (const EditorMenu& menu : EditorMenuTable())
    for (const EditorMenuItem& item : menu.items)
      if (item.command == command) return &menu;
  return nullptr;
}

const EditorMenuItem* FindMenuItem(EditorCommand command) {
  if (const EditorMenu* menu = MenuOf(command))
    for (const EditorMenuItem& item : menu->items)
      if (item.command == command) return &item;
  return nullptr;
}

bool MenuItemOnFace(const EditorMenuItem& item, bool linuxFace) { return linuxFace || item.face == MenuFace::Both; }

bool MenuItemEnabled(const EditorMenuItem& item, const EditorMenuState& state) {
  switch (item.enabled) {
    case MenuEnabled::Always: return true;
    case MenuEnabled::WhenListShown: return state.view.programList;
    case MenuEnabled::WhenMusic: return state.musicLinked;
    case MenuEnabled::WhenNoExport: return !state.exportBusy;
    case MenuEnabled::WhenUndo: return state.undoStep != nullptr;
    case MenuEnabled::WhenRedo: return state.redoStep != nullptr;
  }
  return true;
}

std::optional<ViewItem> ViewItemOf(EditorCommand command) {
  switch (command) {
    case EditorCommand::ViewButton: return ViewItem::Button;
    case EditorCommand::ViewList: return ViewItem::List;
    case EditorCommand::ViewStatus: return ViewItem::Status;
    case EditorCommand::ViewTool: return ViewItem::Tool;
    case EditorCommand::ViewText: return ViewItem::Text;
    case EditorCommand::ViewTime: return ViewItem::Time;
    default: return std::nullopt;
  }
}

bool MenuItemChecked(const EditorMenuItem& item, const EditorMenuState& state) {
  if (!item.checkable) return false;
  if (item.command == EditorCommand::Stay) return state.paused;
  if (item.command == EditorCommand::ViewTimeline) return state.timeline;
  if (const std::optional<ViewItem> view = ViewItemOf(item.command)) return ViewItemChecked(state.view, *view);
  return false;
}

std::string MenuItemCaption(const EditorMenuItem& item, const EditorMenuState& state) {
  const char* step = item.command == EditorCommand::Undo   ? state.undoStep
                     : item.command == EditorCommand::Redo ? state.redoStep
                                                           : nullptr;
  if (step && *step) {
    // "元に戻す(&U)" naming its step: "元に戻す - 行の削除(&U)".
    const std::string caption = item.captionUtf8;
    const std::size_t mnemonic = caption.find("(&");
    return caption.substr(0, mnemonic) + " - " + step + (mnemonic == std::string::npos ? "" : caption.substr(mnemonic));
  }
  return state.musicLinked && item.musicCaptionUtf8 ? item.musicCaptionUtf8 : item.captionUtf8;
}

}  // namespace tv
