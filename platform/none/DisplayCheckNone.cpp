#include "DisplayCheck.h"

namespace tv {

// The desktop is always there where no display has to be opened first.
bool DisplayUsable(std::string&) { return true; }

}  // namespace tv
