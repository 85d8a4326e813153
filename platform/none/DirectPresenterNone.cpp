// Where the toolkit does not draw through X11 (Windows), the show window always paints through it.
#include "DirectPresenter.h"

namespace tv {

std::unique_ptr<DirectPresenter> OpenDirectPresenter(QWidget&, ScaledPresenting) { return nullptr; }

}  // namespace tv
