#include "ListTool.h"

#include <iostream>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tv::RunListTool(args, std::cout, std::cerr);
}
