#include "RowBuffer.h"

namespace tv {

RowBuffer& ProgramRowBuffer() {
  static RowBuffer buffer;
  return buffer;
}

}  // namespace tv
