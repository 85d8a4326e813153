#pragma once
// One table of user actions on the configuration dialog, driven on both faces: the Qt dialog
// (offscreen, tests/config) and the Win32 dialog (under wine, tests/win32_config). Each row starts
// from a settings file (or none), changes controls named as both faces name them, closes the
// dialog and names keys the written file must hold. The two faces' files are also compared
// whole (window place and sound paths aside) by scripts/windows-check.sh.
// Texts are UTF-8 here; files and values are written and compared as Shift-JIS.
#include <string_view>
#include <utility>
#include <vector>

namespace tv::dialogtable {

enum class Act {
  Click,   // a button, radio button, check box or speed button
  Slide,   // a slider to `value`
  Choose,  // a drop-down list's item `value`, or the item whose text is `text`
  Type,    // a text field's whole text := `text`
};

struct Action {
  Act act;
  const char* control;
  int value = 0;
  const char* text = nullptr;
};

struct Row {
  const char* name;
  const char* startIni;  // nullptr: no settings file
  std::vector<Action> actions;
  std::vector<std::pair<const char*, const char*>> expect;  // "Section/Key", value
};

inline const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"untouched_defaults",
       nullptr,
       {},
       {{"Status/RandSpeed", "13"}, {"Status/TextTime", "17"}, {"Status/RandColor", "0"}, {"Status/TextColor", "0"},
        {"Status/Font", "ＭＳ ゴシック"}, {"Status/RandFlag", "1"}, {"Status/MouseFlag", "1"},
        {"Status/TextName", "Velyra　スクリーンセーバー２"}, {"Status/Special", "☆"}, {"Sound/Play1", "1"},
        {"Sound/Next", "0"}, {"Display/Monitors", "0"}}},
      {"slider_ends",
       nullptr,
       {{Act::Slide, "trbSpeed", 1}, {Act::Slide, "trbTime", 0}, {Act::Slide, "trbText", 20}, {Act::Slide, "trbLine", 1}},
       {{"Status/RandSpeed", "1"}, {"Status/TextTime", "0"}, {"Status/TextNumber", "20"}, {"Status/TextLine", "1"}}},
      {"slider_other_ends",
       nullptr,
       {{Act::Slide, "trbSpeed", 11}, {Act::Slide, "trbTime", 10}, {Act::Slide, "trbTime", 1}},
       {{"Status/RandSpeed", "41"}, {"Status/TextTime", "1"}}},
      {"list_file_launch",
       nullptr,
       {{Act::Click, "rdoFile"}, {Act::Type, "edtPath", 0, "C:\\花火\\夏祭り.fwl"}},
       {{"Status/FileFlag", "1"}, {"Status/RandFlag", "0"}, {"Status/NoneFlag", "0"},
        {"Status/FileName", "C:\\花火\\夏祭り.fwl"}}},
      {"no_launch_plain_saver",
       nullptr,
       {{Act::Click, "rdoNone"}, {Act::Click, "rdoNormal"}},
       {{"Status/NoneFlag", "1"}, {"Status/RandFlag", "0"}, {"Status/MouseFlag", "0"}}},
      {"colour_button_and_list",
       nullptr,
       {{Act::Click, "sbnColor9"}, {Act::Click, "sbnColor3"}, {Act::Choose, "cmbTextColor", 6}},
       {{"Status/RandColor", "3"}, {"Status/TextColor", "6"}}},
      {"sound_switches",
       "[Sound]\r\nPlay5=0\r\n",
       {{Act::Click, "sbnType3"}, {Act::Click, "sbnType9"}, {Act::Click, "sbnType5"}, {Act::Click, "chkSound"},
        {Act::Click, "chkMusic"}, {Act::Type, "edtSound4", 0, "C:\\音\\ドン.wav"}},
       {{"Sound/Play3", "0"}, {"Sound/Play9", "0"}, {"Sound/Play5", "1"}, {"Sound/Play1", "1"}, {"Sound/Next", "1"},
        {"Sound/MusicFlag", "0"},
        {"Sound/pyrolan4", "C:\\音\\ドン.wav"}}},
      {"banner_text",
       nullptr,
       {{Act::Click, "chkText"}, {Act::Type, "edtText", 0, "夏祭り　ＡＢＣ"}, {Act::Type, "edtSpecial", 0, "★"}},
       {{"Status/TextFlag", "1"}, {"Status/TextName", "夏祭り　ＡＢＣ"}, {"Status/Special", "★"}}},
      {"font_by_name",
       nullptr,
       {{Act::Choose, "cmbFont", 0, "DejaVu Sans"}},
       {{"Status/Font", "DejaVu Sans"}}},
      {"display_lists",
       nullptr,
       {{Act::Choose, "cmbMonitors", 2}, {Act::Choose, "cmbScale", 3}},
       {{"Display/Monitors", "2"}, {"Display/Scale", "3"}}},
      {"stored_values_bounded",
       "[Status]\r\nRandFlag=1\r\nFileFlag=1\r\nRandColor=12\r\nTextColor=12\r\nRandSpeed=fast\r\nTextTime=0x10\r\n"
       "TextNumber=99\r\nTextLine=-3\r\nTextName=keep me\r\n[Sound]\r\nPlay3=2\r\n"
       "Play4=true\r\nPlay6=0\r\n[Display]\r\nMonitors=7\r\nScale=9\r\n",
       {},
       {{"Status/RandFlag", "0"}, {"Status/FileFlag", "1"}, {"Status/RandColor", "12"}, {"Status/TextColor", "-1"},
        {"Status/RandSpeed", "13"}, {"Status/TextTime", "13"}, {"Status/TextNumber", "20"}, {"Status/TextLine", "1"},
        {"Status/TextName", "keep me"}, {"Sound/Play3", "1"}, {"Sound/Play4", "1"}, {"Sound/Play6", "0"},
        {"Display/Monitors", "7"}, {"Display/Scale", "9"}}},
      {"all_launch_flags_off",
       "[Status]\r\nRandFlag=0\r\nFileFlag=0\r\nNoneFlag=0\r\n",
       {},
       {{"Status/RandFlag", "0"}, {"Status/FileFlag", "0"}, {"Status/NoneFlag", "0"}}},
  };
  return rows;
}

// Splits "Section/Key".
inline std::pair<std::string_view, std::string_view> SectionAndKey(std::string_view where) {
  const auto slash = where.find('/');
  return {where.substr(0, slash), where.substr(slash + 1)};
}

}  // namespace tv::dialogtable
