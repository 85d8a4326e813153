// Placeholder: defaults only; the profile file comes next.
#include "Settings.h"

#include "SjisText.h"

namespace tv {

SoundSettings DefaultSoundSettings(const std::string& exeDir) {
  SoundSettings s;
  for (int t = 1; t <= 9; ++t) {
    s.pyrolan[t] = exeDir + (t == 1 ? "BigFire.wav" : "Tarvelle.wav");
    s.play[t] = true;
  }
  return s;
}

void SwitchOffMissingSounds(SoundSettings&) {}

ShowSettings DefaultShowSettings(const std::string& exeDir) {
  ShowSettings s;
  s.Special = Sjis("☆");
  s.TextName = Sjis("Velyra　スクリーンセーバー２");
  s.Font = Sjis("ＭＳ ゴシック");
  s.sound = DefaultSoundSettings(exeDir);
  return s;
}

ShowSettings ReadShowSettings(const std::string&, const std::string& exeDir) { return DefaultShowSettings(exeDir); }

DialogSettings ReadDialogSettings(const std::string&, const std::string& exeDir, int32_t l, int32_t t) {
  DialogSettings s;
  s.Left = l < 0 ? 0 : l;
  s.Top = t < 0 ? 0 : t;
  s.TextName = Sjis("Velyra　スクリーンセーバー２");
  s.Special = Sjis("☆");
  s.Font = Sjis("ＭＳ ゴシック");
  s.sound = DefaultSoundSettings(exeDir);
  return s;
}

EditSettings ReadEditSettings(const std::string&, int32_t w, int32_t h) {
  EditSettings s;
  s.Left = (w - 800) / 2;
  s.Top = (h - 600) / 2;
  return s;
}

WriteOutcome WriteDialogSettings(const std::string& p, const DialogSettings&) { return {true, p}; }
WriteOutcome WriteEditSettings(const std::string& p, const EditSettings&) { return {true, p}; }

}  // namespace tv
