#include "ListTool.h"
#include "StdStreams.h"

#include <iostream>

int main(int argc, char** argv) {
  tv::UseBinaryStandardStreams();
  std::vector<std::string> args(argv + 1, argv + argc);
  return tv::RunListTool(args, std::cout, std::cerr);
}
