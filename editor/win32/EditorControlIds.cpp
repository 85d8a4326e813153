#include "EditorControlIds.h"

#include "WinWindowKit.h"

#include <string>

namespace tv::win32 {
namespace {

struct Named {
  const char* name;
  int id;
};

constexpr Named kNames[] = {
    {"pnlText", idPnlText},     {"edtText", idEdtText},       {"pnlLeft", idPnlLeft},
    {"pnlRun", idPnlRun},       {"sbnBegin", idSbnBegin},     {"sbnRec", idSbnRec},
    {"sbnPlay", idSbnPlay},     {"sbnEnd", idSbnEnd},         {"sbnStay", idSbnStay},
    {"sbnStop", idSbnStop},     {"pnlList", idPnlList},       {"pnlTop", idPnlTop},
    {"lblTime", idLblTime},     {"lblType", idLblType},       {"lblColor", idLblColor},
    {"lblLeft", idLblLeft},     {"lblTop", idLblTop},         {"edtTime", idEdtTime},
    {"cmbType", idCmbType},     {"cmbColor", idCmbColor},     {"edtWidth", idEdtWidth},
    {"edtHeight", idEdtHeight}, {"sgdList", idSgdList},       {"stbList", idStbList},
    {"pnlStatus", idPnlStatus}, {"lblSize", idLblSize},       {"cmbSize", idCmbSize},
    {"chkFire", idChkFire},     {"pnlTool", idPnlTool},       {"pnlScreen", idPnlScreen},
    {"pbxScreen", idPbxScreen}, {"pnlTime", idPnlTime},       {"slbTime", idSlbTime},
    {"lblFirst", idLblOne},     {"lblNow", idLblNow},         {"lblMax", idLblMax},
    {"stbMain", idStbMain},     {"mnuNew", idMnuNew},         {"mnuOpen", idMnuOpen},
    {"mnuLoad", idMnuLoad},     {"mnuSave", idMnuSave},       {"mnuSaveAs", idMnuSaveAs},
    {"mnuExit", idMnuExit},     {"mnuCut", idMnuCut},         {"mnuCopy", idMnuCopy},
    {"mnuPaste", idMnuPaste},   {"mnuSelectDelete", idMnuSelectDelete}, {"N1", idN1},
    {"mnuInsert", idMnuInsert}, {"mnuBegin", idMnuBegin},     {"mnuRec", idMnuRec},
    {"mnuPlay", idMnuPlay},     {"mnuEnd", idMnuEnd},         {"mnuStay", idMnuStay},
    {"mnuStop", idMnuStop},     {"mnuTypeP", idMnuTypeP},     {"mnuType", idMnuType},
    {"mnuColorP", idMnuColorP}, {"mnuColor", idMnuColor},     {"mnuButton", idMnuButton},
    {"mnuList", idMnuList},     {"mnuStatus", idMnuStatus},   {"mnuTool", idMnuTool},
    {"mnuText", idMnuText},     {"mnuTime", idMnuTime},       {"mnuTimeline", idMnuTimeline}, {"pnlTimeline", idPnlTimeline},       {"mnuContents", idMnuContents},
    {"mnuHelpSeek", idMnuHelpSeek}, {"mnuAbout", idMnuAbout},
    {"mnuUndo", idMnuUndo},     {"mnuRedo", idMnuRedo},
};

// sbnType1..9 and sbnType0 (random, code 10); likewise sbnColor.
int ButtonFamilyId(std::string_view name, std::string_view stem, int base) {
  if (name.size() != stem.size() + 1 || name.substr(0, stem.size()) != stem) return 0;
  const char digit = name.back();
  if (digit < '0' || digit > '9') return 0;
  return base + (digit == '0' ? 10 : digit - '0');
}

}  // namespace

int EditorControlId(std::string_view name) {
  for (const Named& n : kNames) {
    if (name == n.name) return n.id;
  }
  if (int id = ButtonFamilyId(name, "sbnType", idSbnType0)) return id;
  return ButtonFamilyId(name, "sbnColor", idSbnColor0);
}

std::string_view EditorControlName(int id) {
  for (const Named& n : kNames) {
    if (id == n.id) return n.name;
  }
  static const std::string kTypes[11] = {"",         "sbnType1", "sbnType2", "sbnType3", "sbnType4", "sbnType5",
                                         "sbnType6", "sbnType7", "sbnType8", "sbnType9", "sbnType0"};
  static const std::string kColors[11] = {"",          "sbnColor1", "sbnColor2", "sbnColor3",
                                          "sbnColor4", "sbnColor5", "sbnColor6", "sbnColor7",
                                          "sbnColor8", "sbnColor9", "sbnColor0"};
  if (id > idSbnType0 && id <= idSbnType0 + 10) return kTypes[id - idSbnType0];
  if (id > idSbnColor0 && id <= idSbnColor0 + 10) return kColors[id - idSbnColor0];
  return {};
}

HWND FindEditorControlById(HWND editor, int id) { return FindDescendantById(editor, id); }

HWND FindEditorControl(HWND editor, std::string_view name) { return FindEditorControlById(editor, EditorControlId(name)); }

}  // namespace tv::win32
