#include "ConfigControlNames.h"

#include "ConfigDialogWindow.h"
#include "WinWindowKit.h"

#include <string>

namespace tv::win32 {
namespace {

struct Named {
  const char* name;
  int id;
};

constexpr Named kSingles[] = {
    {"pclMain", idPclMain},       {"Button1", idButton1},     {"btnScreen", idBtnScreen},
    {"tbsMain", idTbsMain},       {"tbsFire", idTbsFire},     {"tbsSound", idTbsSound},
    {"tbsString", idTbsString},   {"grpMouse", idGrpMouse},   {"rdoMouse", idRdoMouse},
    {"rdoNormal", idRdoNormal},   {"grpRadio", idGrpRadio},   {"rdoRandom", idRdoRandom},
    {"rdoFile", idRdoFile},       {"rdoNone", idRdoNone},     {"pnlRandom", idPnlRandom},
    {"pnlFile", idPnlFile},       {"pnlNone", idPnlNone},     {"trbSpeed", idTrbSpeed},
    {"edtPath", idEdtPath},       {"btnOpen", idBtnOpen},     {"grpSpecial", idGrpSpecial},
    {"edtSpecial", idEdtSpecial}, {"cmbMonitors", idCmbMonitors}, {"cmbScale", idCmbScale},
    {"chkSound", idChkSound},     {"chkMusic", idChkMusic},     {"chkText", idChkText},     {"pnlText", idPnlText},
    {"edtText", idEdtText},       {"trbTime", idTrbTime},     {"trbText", idTrbText},
    {"trbLine", idTrbLine},       {"lblTime", idLblTime},     {"lblText", idLblText},
    {"lblLine", idLblLine},       {"cmbFont", idCmbFont},     {"cmbTextColor", idCmbTextColor},
};

// Families with a digit: the name's stem, the id of digit 0, the digits allowed.
struct Family {
  const char* stem;
  int base, first, last;
};
constexpr Family kFamilies[] = {
    {"sbnColor", idSbnColor0, 0, 9}, {"sbnType", idSbnType0, 1, 9},   {"edtSound", idEdtSound0, 1, 9},
    {"btnSound", idBtnSound0, 1, 9}, {"sbnSound", idSbnSound0, 1, 9},
};

}  // namespace

int ConfigControlId(std::string_view name) {
  for (const Named& n : kSingles) {
    if (name == n.name) return n.id;
  }
  for (const Family& f : kFamilies) {
    const std::string_view stem(f.stem);
    if (name.size() == stem.size() + 1 && name.substr(0, stem.size()) == stem) {
      const int digit = name.back() - '0';
      if (digit >= f.first && digit <= f.last) return f.base + digit;
    }
  }
  return 0;
}

HWND FindControlById(HWND dialog, int id) { return FindDescendantById(dialog, id); }

HWND FindConfigControl(HWND dialog, std::string_view name) { return FindControlById(dialog, ConfigControlId(name)); }

bool SpeedButtonDown(HWND button) { return GetPropW(button, kDownProperty) != nullptr; }

}  // namespace tv::win32
