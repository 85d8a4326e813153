// Placeholder until the dialog exists: an empty window bearing the product caption.
#include "ConfigEntry.h"

#include <QWidget>

namespace tv {

QWidget* CreateConfigDialog() {
  auto* w = new QWidget;
  w->setWindowTitle(QStringLiteral("Velyraスクリーンセーバー２"));
  w->resize(400, 300);
  return w;
}

}  // namespace tv
