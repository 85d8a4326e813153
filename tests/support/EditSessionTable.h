#pragma once
// One table of edit sessions on the list editor, driven on both faces: the Qt editor (offscreen,
// tests/editor/EditSessionTableTest.cpp) and the Win32 editor (under wine, tests/win32_editor).
// Each session starts from a settings file and list files in a fresh folder, acts on controls
// and menu commands named as both faces name them, answers the editor's dialogs from a queue,
// closes the window (as its close box does, once the actions are done) and names the list files it must have written, byte for byte, and keys of
// section Edit. The two faces' list files and settings files are also compared whole by
// scripts/windows-check.sh.
//
// Texts are UTF-8 here; the files are written and compared as Shift-JIS. File contents are given
// with "\n" line ends, which stand for CR LF.
//
// Clicks into the preview are given in list pixels (those of the chosen screen size), as
// multiples of 100: a runner clicks preview pixel x / 100 * PreviewScaleX, which the editor reads
// back as exactly x whatever the size of its preview.
#include "EditorAsk.h"
#include "Profile.h"
#include "SjisText.h"

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tv::edittable {

enum class Act {
  Type,     // focus `control` (a field: edtTime, edtWidth, edtHeight, edtText), select its whole
            // text, then type `text` one character at a time, as the keyboard would
  Choose,   // drop-down list `control` (cmbType, cmbColor, cmbSize): its item `value`
  Click,    // button or check box `control` (sbnType1..sbnType0, sbnColor1..sbnColor0, sbnRec,
            // sbnPlay, sbnStay, sbnStop, sbnBegin, sbnEnd, chkFire): a mouse click on it
  Key,      // key `value` (a Key below) with modifiers `mods` (kShift, kCtrl) pressed and
            // released on `control`, which has the focus first
  Command,  // menu command `control` (mnuNew, mnuOpen, ..., mnuButton, ...) chosen from the menu
  Tick,     // `value` frame ticks of the editor's frame timer
  Preview,  // a left click into the preview at list position (`value`, `value2`)
};

enum class Key { Up, Down, Z, Y };
inline constexpr int kShift = 1;  // the Shift key held
inline constexpr int kCtrl = 2;   // the Ctrl key held

struct Action {
  Act act;
  const char* control = nullptr;
  int value = 0;
  int value2 = 0;
  const char* text = nullptr;
  int mods = 0;
};

// Answers to the editor's dialogs, taken in order. Each dialog the editor shows must find the
// answer of its kind at the head of the queue.
enum class Dialog {
  Open,     // the open dialog: `file` (a name in the session's folder), or nullptr to cancel
  Save,     // the save dialog: likewise
  Yes,      // a question box answered Yes
  No,       // ... No
  Cancel,   // ... Cancel
};

struct Answer {
  Dialog dialog;
  const char* file = nullptr;
};

struct Row {
  const char* name;
  const char* startIni;  // "Tarvelle.ini" in the session's folder before the editor opens; nullptr: none
  std::vector<std::pair<const char*, const char*>> startFiles;  // name, content
  std::vector<Action> actions;
  std::vector<Answer> answers;
  // What the editor showed, in order, one letter each: o open dialog, s save dialog, q question,
  // e error box, m message box.
  const char* shown;
  // The files the folder holds after the window closed (besides Tarvelle.ini), with their whole
  // content; a file named here with nullptr content must not exist.
  std::vector<std::pair<const char*, const char*>> files;
  std::vector<std::pair<const char*, const char*>> expectEdit;  // key of section Edit, value
};

// Window bounds every session starts from, so that both faces write the same ones back.
#define TV_EDIT_BOUNDS "[Edit]\nLeft=40\nTop=30\nWidth=720\nHeight=540\n"

inline const char* const kBanner = "ここに文字を入力";

inline const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"typed_row_saved_as_new_file",
       TV_EDIT_BOUNDS,
       {},
       {{Act::Type, "edtTime", 0, 0, "10"},
        {Act::Choose, "cmbType", 3},
        {Act::Choose, "cmbColor", 1},
        {Act::Type, "edtWidth", 0, 0, "320"},
        {Act::Type, "edtHeight", 0, 0, "240"},
        {Act::Command, "mnuSave"}},
       {{Dialog::Save, "typed.fwl"}},
       "s",
       {{"typed.fwl", "0\n10,牡丹,赤,320,240\nここに文字を入力\n"}},
       {{"Left", "40"}, {"Top", "30"}, {"Width", "720"}, {"Height", "540"}, {"Max", "0"}, {"ScreenMode", "0"},
        {"DragFire", "1"}, {"RunButton", "1"}, {"ProgramList", "1"}, {"Status", "1"}, {"ToolButton", "1"},
        {"TimeBar", "1"}, {"TextBar", "1"}}},
      {"field_filters_limits_and_banner",
       TV_EDIT_BOUNDS,
       {},
       {{Act::Type, "edtTime", 0, 0, "1a+2.34"},
        {Act::Type, "edtWidth", 0, 0, "12345"},
        {Act::Type, "edtHeight", 0, 0, "-9x8"},
        {Act::Choose, "cmbColor", 9},
        {Act::Type, "edtText", 0, 0, "夏祭り, ＡＢ"},
        {Act::Command, "mnuSaveAs"}},
       {{Dialog::Save, "fields.fwl"}},
       "s",
       {{"fields.fwl", "0\n123,,虹,1234,-98\n夏祭り, ＡＢ\n"}},
       {}},
      {"rows_added_inserted_and_deleted",
       TV_EDIT_BOUNDS,
       {{"a.fwl", "3\n0,菊,赤,100,100\n10,柳,青,200,200\n20,蝶,黄,300,300\n30,千輪,紫,400,400\n花\n"}},
       {{Act::Command, "mnuOpen"},
        {Act::Key, "edtTime", static_cast<int>(Key::Down)},  // row 1
        {Act::Command, "mnuInsert"},                          // a blank row 1
        {Act::Type, "edtTime", 0, 0, "7"},
        {Act::Choose, "cmbType", 8},
        {Act::Command, "N1"},  // a blank row 5, current
        {Act::Type, "edtTime", 0, 0, "9"},
        {Act::Type, "edtHeight", 0, 0, "55"},
        {Act::Key, "edtTime", static_cast<int>(Key::Up)},
        {Act::Key, "edtTime", static_cast<int>(Key::Up)},  // row 3 (former row 2)
        {Act::Command, "mnuSelectDelete"},
        {Act::Command, "mnuSave"}},
       {{Dialog::Open, "a.fwl"}},
       "o",
       {{"a.fwl", "4\n0,菊,赤,100,100\n7,閃光,,0,0\n10,柳,青,200,200\n30,千輪,紫,400,400\n9,,,0,55\n花\n"}},
       {}},
      {"typed_rows_saved_then_undone_to_them_and_redone",
       TV_EDIT_BOUNDS,
       {},
       {{Act::Type, "edtTime", 0, 0, "10"},
        {Act::Command, "N1"},
        {Act::Type, "edtTime", 0, 0, "20"},
        {Act::Command, "N1"},
        {Act::Type, "edtTime", 0, 0, "30"},
        {Act::Command, "mnuSave"},
        {Act::Key, "edtTime", static_cast<int>(Key::Up)},  // row 1
        {Act::Command, "mnuSelectDelete"},
        {Act::Command, "N1"},
        {Act::Type, "edtTime", 0, 0, "40"},
        {Act::Type, "edtWidth", 0, 0, "500"},
        // The four steps since the save taken back: the saved rows, saved again as they were.
        {Act::Key, "sgdList", static_cast<int>(Key::Z), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Z), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Z), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Z), 0, nullptr, kCtrl},
        {Act::Command, "mnuSave"},
        // Done again until nothing changes: the edited rows.
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Command, "mnuSaveAs"}},
       {{Dialog::Save, "three.fwl"}, {Dialog::Save, "edited.fwl"}},
       "ss",
       {{"three.fwl", "2\n10,,,0,0\n20,,,0,0\n30,,,0,0\nここに文字を入力\n"},
        {"edited.fwl", "2\n10,,,0,0\n30,,,0,0\n40,,,500,0\nここに文字を入力\n"}},
       {}},
      {"opened_list_undone_until_nothing_changes_then_redone",
       TV_EDIT_BOUNDS,
       {{"a.fwl", "2\n0,菊,赤,100,100\n10,柳,青,200,200\n20,蝶,黄,300,300\n花\n"}},
       {{Act::Command, "mnuOpen"},
        {Act::Key, "edtTime", static_cast<int>(Key::Down)},  // row 1
        {Act::Command, "mnuSelectDelete"},
        {Act::Command, "N1"},
        {Act::Type, "edtTime", 0, 0, "7"},
        {Act::Type, "edtText", 0, 0, "火"},
        {Act::Key, "sgdList", static_cast<int>(Key::Z), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Z), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Z), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Z), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Z), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Z), 0, nullptr, kCtrl},
        {Act::Command, "mnuSave"},
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Command, "mnuSaveAs"}},
       {{Dialog::Open, "a.fwl"}, {Dialog::Save, "b.fwl"}},
       "os",
       {{"a.fwl", "2\n0,菊,赤,100,100\n10,柳,青,200,200\n20,蝶,黄,300,300\n花\n"},
        {"b.fwl", "2\n0,菊,赤,100,100\n20,蝶,黄,300,300\n7,,,0,0\n火\n"}},
       {}},
      {"undone_back_to_the_opened_list_closes_without_asking",
       TV_EDIT_BOUNDS,
       {{"a.fwl", "1\n0,菊,赤,100,100\n10,柳,青,200,200\n花\n"}},
       {{Act::Command, "mnuOpen"},
        {Act::Command, "mnuSelectDelete"},
        {Act::Key, "sgdList", static_cast<int>(Key::Z), 0, nullptr, kCtrl}},
       {{Dialog::Open, "a.fwl"}},
       "o",
       {{"a.fwl", "1\n0,菊,赤,100,100\n10,柳,青,200,200\n花\n"}},
       {}},
      {"ctrl_z_in_a_field_takes_back_its_own_typing_first",
       TV_EDIT_BOUNDS,
       {{"a.fwl", "1\n0,菊,赤,100,100\n10,柳,青,200,200\n花\n"}},
       {{Act::Command, "mnuOpen"},
        {Act::Command, "N1"},
        {Act::Type, "edtTime", 0, 0, "55"},
        // The field's own undo: its typing is gone, and with it the list's step for it.
        {Act::Key, "edtTime", static_cast<int>(Key::Z), 0, nullptr, kCtrl},
        // Then the list's: the added row.
        {Act::Key, "edtTime", static_cast<int>(Key::Z), 0, nullptr, kCtrl},
        // Only the row comes back: the typing was the field's.
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Key, "sgdList", static_cast<int>(Key::Y), 0, nullptr, kCtrl},
        {Act::Command, "mnuSave"}},
       {{Dialog::Open, "a.fwl"}},
       "o",
       {{"a.fwl", "2\n0,菊,赤,100,100\n10,柳,青,200,200\n0,,,0,0\n花\n"}},
       {}},
      {"rows_cut_by_shift_arrows_and_pasted_twice",
       TV_EDIT_BOUNDS,
       {{"six.fwl", "5\n0,一尺玉,赤,100,100\n1,菊,緑,100,100\n2,牡丹,青,100,100\n3,千輪,黄,100,100\n4,蝶,紫,100,100\n"
                    "5,柳,水色,100,100\n六\n"}},
       {{Act::Command, "mnuOpen"},
        {Act::Key, "sgdList", static_cast<int>(Key::Down)},
        {Act::Key, "sgdList", static_cast<int>(Key::Down)},
        {Act::Key, "sgdList", static_cast<int>(Key::Down), 0, nullptr, kShift},
        {Act::Key, "sgdList", static_cast<int>(Key::Down), 0, nullptr, kShift},  // rows 2..4 selected
        {Act::Command, "mnuCut"},
        {Act::Key, "sgdList", static_cast<int>(Key::Up)},
        {Act::Key, "sgdList", static_cast<int>(Key::Up)},  // row 0
        {Act::Command, "mnuPaste"},
        {Act::Command, "mnuPaste"},
        {Act::Command, "mnuSaveAs"}},
       {{Dialog::Open, "six.fwl"}, {Dialog::Save, "pasted.fwl"}},
       "os",
       {{"pasted.fwl", "8\n2,牡丹,青,100,100\n3,千輪,黄,100,100\n4,蝶,紫,100,100\n2,牡丹,青,100,100\n3,千輪,黄,100,100\n"
                       "4,蝶,紫,100,100\n0,一尺玉,赤,100,100\n1,菊,緑,100,100\n5,柳,水色,100,100\n六\n"},
        {"six.fwl", "5\n0,一尺玉,赤,100,100\n1,菊,緑,100,100\n2,牡丹,青,100,100\n3,千輪,黄,100,100\n4,蝶,紫,100,100\n"
                    "5,柳,水色,100,100\n六\n"}},
       {}},
      {"copied_rows_pasted_at_the_end",
       TV_EDIT_BOUNDS,
       {{"three.fwl", "2\n0,一尺玉,赤,10,20\n5,菊,緑,30,40\n9,牡丹,青,50,60\n三\n"}},
       {{Act::Command, "mnuOpen"},
        {Act::Key, "sgdList", static_cast<int>(Key::Down), 0, nullptr, kShift},  // rows 0..1
        {Act::Command, "mnuCopy"},
        {Act::Command, "N1"},  // a blank last row, current
        {Act::Command, "mnuPaste"},
        {Act::Command, "mnuSave"}},
       {{Dialog::Open, "three.fwl"}},
       "o",
       {{"three.fwl", "5\n0,一尺玉,赤,10,20\n5,菊,緑,30,40\n9,牡丹,青,50,60\n0,一尺玉,赤,10,20\n5,菊,緑,30,40\n0,,,0,0\n三\n"}},
       {}},
      {"paste_with_nothing_copied",
       TV_EDIT_BOUNDS,
       {},
       {{Act::Command, "mnuPaste"}, {Act::Command, "mnuExit"}},
       {},
       "m",
       {},
       {}},
      {"clicks_recorded_into_a_new_list",
       TV_EDIT_BOUNDS "ScreenMode=3\n",
       {},
       {{Act::Click, "sbnType3"},
        {Act::Click, "sbnColor2"},
        {Act::Click, "sbnRec"},
        {Act::Preview, nullptr, 300, 200},
        {Act::Tick, nullptr, 5},
        {Act::Preview, nullptr, 500, 400},
        {Act::Tick, nullptr, 3},
        {Act::Command, "mnuColor"},
        {Act::Command, "mnuColor"},
        {Act::Command, "mnuTypeP"},
        {Act::Preview, nullptr, 100, 600},
        {Act::Tick, nullptr, 1},
        {Act::Click, "sbnStop"},
        {Act::Command, "mnuSaveAs"}},
       {{Dialog::Save, "rec.fwl"}},
       "s",
       {{"rec.fwl", "2\n0,牡丹,緑,300,200\n5,牡丹,緑,500,400\n3,菊,黄,100,600\nここに文字を入力\n"}},
       {{"ScreenMode", "3"}}},
      {"click_recorded_between_rows_keeps_their_moments",
       TV_EDIT_BOUNDS "ScreenMode=1\n",
       {{"two.fwl", "1\n0,柳,白,100,100\n40,菊,赤,200,200\n\n"}},
       {{Act::Command, "mnuOpen"},
        {Act::Click, "sbnColor0"},
        {Act::Command, "mnuColorP"},  // 9, rainbow
        {Act::Command, "mnuTypeP"},   // 10, random
        {Act::Command, "mnuTypeP"},   // 9, character
        {Act::Click, "sbnRec"},
        {Act::Tick, nullptr, 15},  // row 0 launches in the first tick
        {Act::Preview, nullptr, 400, 300},
        {Act::Tick, nullptr, 2},
        {Act::Click, "sbnStop"},
        {Act::Command, "mnuSave"}},
       {{Dialog::Open, "two.fwl"}},
       "o",
       {{"two.fwl", "2\n0,柳,白,100,100\n15,文字,虹,400,300\n25,菊,赤,200,200\n\n"}},
       {{"ScreenMode", "1"}}},
      {"unsaved_changes_saved_on_closing",
       TV_EDIT_BOUNDS,
       {},
       {{Act::Type, "edtTime", 0, 0, "5"}, {Act::Choose, "cmbType", 7}, {Act::Command, "mnuExit"}},
       {{Dialog::Yes}, {Dialog::Save, "closing.fwl"}},
       "qs",
       {{"closing.fwl", "0\n5,火柱,,0,0\nここに文字を入力\n"}},
       {{"Width", "720"}}},
      {"unsaved_changes_cancelled_then_discarded",
       TV_EDIT_BOUNDS,
       {},
       {{Act::Type, "edtWidth", 0, 0, "77"},
        {Act::Command, "mnuExit"},  // Cancel: the window stays
        {Act::Type, "edtHeight", 0, 0, "88"},
        {Act::Command, "mnuNew"},  // No: discarded
        {Act::Type, "edtTime", 0, 0, "3"},
        {Act::Command, "mnuExit"}},  // Yes, then the save dialog cancelled: the window stays
       // the runner's own close at the end: No
       {{Dialog::Cancel}, {Dialog::No}, {Dialog::Yes}, {Dialog::Save, nullptr}, {Dialog::No}},
       "qqqsq",
       {},
       {{"Left", "40"}}},
      {"save_as_over_an_existing_file_asks_first",
       TV_EDIT_BOUNDS,
       {{"old.fwl", "0\n1,菊,赤,1,1\n古い\n"}},
       {{Act::Type, "edtTime", 0, 0, "2"}, {Act::Command, "mnuSaveAs"}, {Act::Command, "mnuSaveAs"}},
       {{Dialog::Save, "old.fwl"}, {Dialog::No}, {Dialog::Save, "new.fwl"}, {Dialog::Save, "old.fwl"}, {Dialog::Cancel}},
       "sqssq",
       {{"old.fwl", "0\n1,菊,赤,1,1\n古い\n"}, {"new.fwl", "0\n2,,,0,0\nここに文字を入力\n"}},
       {}},
      {"list_appended_then_saved_into_the_first",
       TV_EDIT_BOUNDS,
       {{"a.fwl", "0\n0,菊,赤,100,100\nあ\n"}, {"b.fwl", "1\n3,柳,青,200,200\n4,蝶,黄,300,300\nい\n"}},
       {{Act::Command, "mnuOpen"}, {Act::Command, "mnuLoad"}, {Act::Command, "mnuSave"}},
       {{Dialog::Open, "a.fwl"}, {Dialog::Open, "b.fwl"}},
       "oo",
       {{"a.fwl", "2\n0,菊,赤,100,100\n3,柳,青,200,200\n4,蝶,黄,300,300\nあい\n"},
        {"b.fwl", "1\n3,柳,青,200,200\n4,蝶,黄,300,300\nい\n"}},
       {}},
      {"open_of_a_file_that_is_no_list",
       TV_EDIT_BOUNDS,
       {{"good.fwl", "0\n1,菊,赤,1,1\n良\n"}, {"bad.fwl", "not a list\n"}},
       {{Act::Command, "mnuOpen"},
        {Act::Command, "mnuOpen"},
        {Act::Type, "edtTime", 0, 0, "8"},
        {Act::Command, "mnuSave"}},
       {{Dialog::Open, "good.fwl"}, {Dialog::Open, "bad.fwl"}},
       "ooe",
       {{"good.fwl", "0\n8,菊,赤,1,1\n良\n"}, {"bad.fwl", "not a list\n"}},
       {}},
      {"view_options_size_and_drag_written_on_closing",
       TV_EDIT_BOUNDS,
       {},
       {{Act::Choose, "cmbSize", 2},
        {Act::Click, "chkFire"},
        {Act::Command, "mnuTool"},
        {Act::Command, "mnuTime"},
        {Act::Command, "mnuButton"},
        {Act::Command, "mnuList"},
        {Act::Command, "mnuText"},
        {Act::Command, "mnuText"}},
       {},
       "",
       {},
       {{"ScreenMode", "2"}, {"DragFire", "0"}, {"RunButton", "0"}, {"ProgramList", "0"}, {"Status", "1"},
        {"ToolButton", "0"}, {"TimeBar", "0"}, {"TextBar", "1"}}},
      {"stored_edit_keys_bounded_and_written_back",
       "[Edit]\nLeft=-50\nTop=-7\nWidth=700\nHeight=560\nScreenMode=5\nDragFire=0\nRunButton=0\nStatus=0\n"
       "ToolButton=0\nTimeBar=0\nTextBar=0\n",
       {},
       {},
       {},
       "",
       {},
       {{"Left", "0"}, {"Top", "0"}, {"Width", "700"}, {"Height", "560"}, {"ScreenMode", "5"}, {"DragFire", "0"},
        {"RunButton", "0"}, {"ProgramList", "1"}, {"Status", "0"}, {"ToolButton", "0"}, {"TimeBar", "0"},
        {"TextBar", "0"}}},
  };
  return rows;
}

// "\n" of the table as the files' CR LF.
inline std::string WithCrLf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A file's bytes for a failure message: UTF-8, CR LF shown as a line end.
inline std::string Readable(std::string_view sjis) {
  std::string out;
  for (const char c : SjisToUtf8(sjis))
    if (c != '\r') out += c;
  return out;
}

// What a runner's dialogs answer, taken from a session's queue; notes each dialog shown.
class AnswerQueue {
 public:
  explicit AnswerQueue(const std::vector<Answer>& answers) : answers_(answers.begin(), answers.end()) {}

  // A file dialog (Dialog::Open or Dialog::Save): the chosen name (UTF-8), empty when cancelled.
  std::string file(Dialog kind) {
    shown_ += kind == Dialog::Open ? 'o' : 's';
    if (answers_.empty() || answers_.front().dialog != kind) {
      problems_.push_back(std::string("the editor showed a ") + (kind == Dialog::Open ? "open" : "save") +
                          " dialog with no answer of its kind next (dialogs so far: " + shown_ + ")");
      return {};
    }
    const char* name = answers_.front().file;
    answers_.pop_front();
    return name ? name : "";
  }
  // A question box: Yes, No or Cancel.
  Dialog question() {
    shown_ += 'q';
    if (answers_.empty() || answers_.front().dialog == Dialog::Open || answers_.front().dialog == Dialog::Save) {
      problems_.push_back("the editor asked a question with no answer next (dialogs so far: " + shown_ + ")");
      return Dialog::Cancel;
    }
    const Dialog d = answers_.front().dialog;
    answers_.pop_front();
    return d;
  }
  void error() { shown_ += 'e'; }
  void message() { shown_ += 'm'; }

  const std::string& shown() const { return shown_; }
  std::size_t left() const { return answers_.size(); }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::deque<Answer> answers_;
  std::string shown_;
  std::vector<std::string> problems_;
};

// The editor's dialogs answered from the queue (both faces' session Ask): files are named in
// `folder` (Shift-JIS, with its trailing separator).
class TableAsk : public EditorAsk {
 public:
  TableAsk(std::string folder, AnswerQueue& queue) : folder_(std::move(folder)), queue_(queue) {}
  std::string chooseOpenFile(const std::string&) override { return path(queue_.file(Dialog::Open)); }
  std::string chooseSaveFile(const std::string&) override { return path(queue_.file(Dialog::Save)); }
  Answer ask(const std::string&) override {
    switch (queue_.question()) {
      case Dialog::Yes: return Answer::Yes;
      case Dialog::No: return Answer::No;
      default: return Answer::Cancel;
    }
  }
  void showError(const std::string&) override { queue_.error(); }
  void showMessage(const std::string&) override { queue_.message(); }

 private:
  std::string path(const std::string& name) const { return name.empty() ? std::string() : folder_ + Utf8ToSjis(name); }
  std::string folder_;
  AnswerQueue& queue_;
};

// Where a closed session differs from its row: the dialogs shown, answers left, the folder's list
// files (name -> bytes, Tarvelle.ini left out) and section Edit of the settings file `ini`. Empty
// when it matches.
inline std::vector<std::string> SessionProblems(const Row& row, const AnswerQueue& answers,
                                                const std::map<std::string, std::string>& files,
                                                const std::string& ini) {
  std::vector<std::string> problems = answers.problems();
  if (answers.shown() != row.shown)
    problems.push_back("dialogs shown: \"" + answers.shown() + "\", the table says \"" + row.shown + "\"");
  if (answers.left() != 0) problems.push_back(std::to_string(answers.left()) + " answers left over");
  std::map<std::string, std::string> expected;
  for (const auto& [name, content] : row.files) expected[name] = Utf8ToSjis(WithCrLf(content));
  for (const auto& [name, content] : expected) {
    const auto it = files.find(name);
    if (it == files.end())
      problems.push_back("no file " + std::string(name));
    else if (it->second != content)
      problems.push_back(std::string(name) + " holds\n" + Readable(it->second) + "instead of\n" + Readable(content));
  }
  for (const auto& [name, content] : files)
    if (!expected.count(name)) problems.push_back("a file the table does not name: " + name);
  if (!FindProfileValue(ini, "Edit", "ScreenMode")) problems.push_back("no section Edit written on closing");
  for (const auto& [key, value] : row.expectEdit) {
    const auto got = FindProfileValue(ini, "Edit", key);
    if (!got)
      problems.push_back(std::string("no Edit/") + key);
    else if (*got != value)
      problems.push_back(std::string("Edit/") + key + "=" + std::string(*got) + ", the table says " + value);
  }
  return problems;
}

}  // namespace tv::edittable
