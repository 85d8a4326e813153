#include "FileSystem.h"

#include <random>
#include <string>

namespace tv {

std::filesystem::path HiddenNameBeside(const std::filesystem::path& target, const char* suffix) {
  thread_local std::mt19937_64 gen = [] {
    std::random_device rd;
    return std::mt19937_64((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
  }();
  std::filesystem::path name(".");
  name += target.filename();
  name += ".";
  name += std::to_string(gen() % 1000000000);
  name += suffix;
  return target.parent_path() / name;
}

}  // namespace tv
