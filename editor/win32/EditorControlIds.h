#pragma once
// The Win32 list editor's window classes and the ids of its controls and menu commands, named
// after the parts the Qt editor names ("edtTime", "sgdList", "mnuSave", ...), so that tests drive
// both faces from one table of user actions by real window messages.
//
// Every control is a child (or grandchild, inside its bar) of the editor window; find one with
// FindEditorControl. Menu commands arrive as WM_COMMAND with the command's id in LOWORD(wParam)
// (HIWORD 0 from the menu, 1 from the accelerator table); posting that message is what a menu
// click does.
#include <windows.h>

#include <string_view>

namespace tv::win32 {

// The editor's top-level window (EditorWindowWin), its bars and the program list grid.
inline constexpr wchar_t kEditorWindowClass[] = L"TarvelleEditor";
inline constexpr wchar_t kEditorPaneClass[] = L"TarvelleEditorPane";
inline constexpr wchar_t kEditorGridClass[] = L"TarvelleEditorGrid";

enum EditorControlId : int {
  // Text bar with the banner line.
  idPnlText = 2000,
  idEdtText,
  // List pane: run bar, list area (field bar, grid, list status bar), size bar.
  idPnlLeft,
  idPnlRun,
  idSbnBegin,
  idSbnRec,
  idSbnPlay,
  idSbnEnd,
  idSbnStay,
  idSbnStop,
  idPnlList,
  idPnlTop,
  idLblTime,  // the five headings of the field bar
  idLblType,
  idLblColor,
  idLblLeft,
  idLblTop,
  idEdtTime,
  idCmbType,
  idCmbColor,
  idEdtWidth,
  idEdtHeight,
  idSgdList,
  idStbList,
  idPnlStatus,
  idLblSize,  // "画面サイズ"
  idCmbSize,
  idChkFire,
  // Tool bar: type and colour buttons.
  idPnlTool,
  // Preview.
  idPnlScreen,
  idPbxScreen,
  // Time bar: the scroll bar and its three labels.
  idPnlTime,
  idSlbTime,
  idLblOne,  // the fixed "1"
  idLblNow,
  idLblMax,
  // The timeline under the preview.
  idPnlTimeline,
  // Main status bar.
  idStbMain,

  // Type buttons: idSbnType0 + code, code 1..9 (sbnType1..sbnType9) and 10 (sbnType0, random).
  idSbnType0 = 2100,
  // Colour buttons: idSbnColor0 + code, likewise 1..9 and 10 (sbnColor0, random).
  idSbnColor0 = 2120,
};

// The id of the type button for a code 1..10 (10 = sbnType0, random).
constexpr int SbnTypeId(int code) { return idSbnType0 + code; }
constexpr int SbnColorId(int code) { return idSbnColor0 + code; }

// Menu commands (WM_COMMAND ids), one per menu item of the Win32 menu bar.
enum EditorCommandId : int {
  // ファイル(&F)
  idMnuNew = 40001,
  idMnuOpen,
  idMnuLoad,
  idMnuSave,
  idMnuSaveAs,
  idMnuExit,
  // 編集(&E)
  idMnuCut,
  idMnuCopy,
  idMnuPaste,
  idMnuSelectDelete,
  idN1,  // 行を追加 (add row)
  idMnuInsert,
  // 実行(&R)
  idMnuBegin,
  idMnuRec,
  idMnuPlay,
  idMnuEnd,
  idMnuStay,
  idMnuStop,
  // ｵﾌﾟｼｮﾝ(&O)
  idMnuTypeP,
  idMnuType,
  idMnuColorP,
  idMnuColor,
  // 表示(&V)
  idMnuButton,
  idMnuList,
  idMnuStatus,
  idMnuTool,
  idMnuText,
  idMnuTime,
  idMnuTimeline,
  // ヘルプ(&H)
  idMnuContents,
  idMnuHelpSeek,
  idMnuAbout,
  // 編集(&E)'s first two, numbered after the rest
  idMnuUndo,
  idMnuRedo,
  idMnuLast = idMnuRedo,
};

// The id of the named control or menu command ("edtTime", "sbnType3", "sbnColor0", "mnuSave",
// "N1", ...); 0 for a name the Win32 editor does not have.
int EditorControlId(std::string_view name);
// The name of a control or command id; empty for an id that is none of them.
std::string_view EditorControlName(int id);
// The named control of an editor window (searched through its bars); null when there is none.
HWND FindEditorControl(HWND editor, std::string_view name);
HWND FindEditorControlById(HWND editor, int id);

// Messages the grid (kEditorGridClass) answers besides the input a user gives it (mouse, keys,
// the scroll bar). Rows and columns count from 0.
enum EditorGridMessage : UINT {
  // Returns MAKELONG(current row, current column), or -1 while the grid has no current cell.
  GRM_GETCURRENTCELL = WM_APP + 0x40,
  // wParam: RECT* filled with the selection: left/right the columns, top/bottom the rows (inclusive).
  GRM_GETSELECTION,
  // Returns the number of rows.
  GRM_GETROWCOUNT,
  // Returns the first visible row.
  GRM_GETTOPROW,
  // wParam: MAKEWPARAM(row, column); lParam: RECT* filled with that cell in the grid's client
  // coordinates (rows above the first visible one lie above 0), where a click hits the cell.
  GRM_GETCELLRECT,
};

}  // namespace tv::win32
