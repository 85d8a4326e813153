#include "DisplayInstance.h"

namespace tv {

// No X display to keep the rule on: the caller keeps it elsewhere.
DisplayClaim ClaimDisplay(const std::string&, bool) { return {}; }

}  // namespace tv
