#include "ListTool.h"
#include "StdStreams.h"

#ifdef TARVELLE_LIST_MUSIC
#include "MusicTool.h"
#include "SnapTool.h"
#endif

#include <iostream>

int main(int argc, char** argv) {
  tv::UseBinaryStandardStreams();
  std::vector<std::string> args(argv + 1, argv + argc);
#ifdef TARVELLE_LIST_MUSIC
  if (int code = tv::RunMusicTool(args, std::cout, std::cerr); code >= 0) return code;
  if (int code = tv::RunSnapTool(args, std::cout, std::cerr); code >= 0) return code;
#else
  if (!args.empty() && (args[0] == "onsets" || args[0] == "beats" || args[0] == "tempo" ||
                         args[0] == "snap")) {
    std::cerr << "tarvelle-list: " << args[0] << ": this build has no music decoding\n";
    return 2;
  }
#endif
  return tv::RunListTool(args, std::cout, std::cerr);
}
