#include "RenderSetup.h"

#include "ListFile.h"

namespace tv::render {

ShowSettings RenderShowSettings(const std::string& iniPath, const std::string& userIniPath, bool bursts,
                                const std::string& listPath, const std::string& dataDir) {
  ShowSettings settings;
  if (!iniPath.empty()) {
    settings = ReadShowWindowSettings(iniPath, dataDir);
  } else if (!bursts) {
    settings = ReadShowWindowSettings(userIniPath, dataDir);
  } else {
    settings = DefaultShowSettings(dataDir);
    SwitchOffMissingSounds(settings.sound);
    settings.RandFlag = false;
  }
  if (!listPath.empty()) {
    settings.FileFlag = true;
    settings.RandFlag = false;
    settings.FileName = listPath;
  }
  return settings;
}

bool StartRenderSession(ShowSession& show, MtRandom& random, const RenderOptions& o) {
  show.context().diagnosticMode = o.diagnostic;
  show.Activate(false);
  random.seed(o.seed);  // the activation seeds from the clock; a render is repeatable
  if (show.LoadList(&LoadShowList)) return false;
  TBurstSlots& table = show.burstSlots();
  for (const BurstSpec& b : o.bursts) {
    const int i = table.ClaimFreeSlot();
    if (i < 0) break;
    const auto s = static_cast<size_t>(i);
    table.BurstType[s] = b.type;
    table.Color[s] = b.color;
    table.X[s] = b.x;
    table.Y[s] = b.y;
    table.Glyph[s] = show.settings().Special;
  }
  return true;
}

}  // namespace tv::render
