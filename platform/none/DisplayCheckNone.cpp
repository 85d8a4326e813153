#include "DisplayCheck.h"

namespace tv {

// The desktop is always there where no display has to be opened first.
bool DisplayReachable(std::string&) { return true; }
bool DisplayDrawable(std::string&) { return true; }

}  // namespace tv
