#pragma once
// Opens a new list editor TfrmGEdit modally over the parent and returns when it has closed.
class QWidget;

namespace tv {
void RunListEditor(QWidget* parent);
}
