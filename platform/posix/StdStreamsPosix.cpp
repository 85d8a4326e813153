#include "StdStreams.h"

namespace tv {

void UseBinaryStandardStreams() {}  // POSIX streams never translate line ends

}  // namespace tv
