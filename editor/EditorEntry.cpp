// Placeholder until the editor exists: opens nothing.
#include "EditorEntry.h"

namespace tv {

void RunListEditor(QWidget*) {}

}  // namespace tv
