#pragma once
// One running copy on an X display, kept by the display itself as the managers of a display keep
// theirs: the copy that runs owns the selection "TARVELLE_S<screen>" of its screen through a hidden
// window of its own; a later copy on the same display finds that owner, sends its window the client
// message "TARVELLE_RAISE" (come to the front) and ends. The server lets the selection go when the
// owner's connection closes, so a copy that ended or died leaves nothing behind, and no file or
// socket anywhere takes part: a copy on another display runs beside it.
#include <memory>
#include <string>

namespace tv {

// A copy's hold on its display's selection, for as long as the object lives.
class DisplayHold {
 public:
  virtual ~DisplayHold() = default;
  // The connection's descriptor: readable when requests may have come.
  virtual int descriptor() const = 0;
  // Reads everything that has come; answers how many raise requests were among it.
  virtual int takeRaiseRequests() = 0;
  // False once the connection to the display is lost (nothing will come any more).
  virtual bool connected() const = 0;
};

struct DisplayClaim {
  enum class Outcome {
    Ours,       // nobody owned it: `hold` is this copy's now
    Free,       // nobody owns it (looked only, nothing taken)
    OtherCopy,  // another copy owns it and was asked to come to the front
    NoDisplay,  // no X display answers (or the program has no X support)
  };
  Outcome outcome = Outcome::NoDisplay;
  std::unique_ptr<DisplayHold> hold;
};

// Looks for the copy that owns the selection of `display` (empty: $DISPLAY) and asks it to come to
// the front; where there is none and `take` is set, takes the selection in the same step (the look
// and the take are one step for the server: copies started together never both win).
DisplayClaim ClaimDisplay(const std::string& display, bool take);

}  // namespace tv
