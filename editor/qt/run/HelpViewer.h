#pragma once
// The built-in help viewer: a window with the contents page and the topic finder on the left and
// the chosen topic on the right. mnuContentsClick opens it on the contents, mnuHelpSeekClick on
// the finder.
#include "HelpFile.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace tv {

class HelpViewer : public QDialog {
  Q_OBJECT

 public:
  HelpViewer(HelpFile help, QWidget* parent = nullptr);

  void showContents();
  void showFinder();
  void showTopic(int index);
  void search(const QString& query);

  int currentTopic() const { return current_; }
  QListWidget* contentsList() const { return contents_; }
  QListWidget* resultList() const { return results_; }
  QLineEdit* queryField() const { return query_; }
  QTextBrowser* page() const { return page_; }

 private:
  HelpFile help_;
  QTabWidget* tabs_ = nullptr;
  QListWidget* contents_ = nullptr;
  QLineEdit* query_ = nullptr;
  QListWidget* results_ = nullptr;
  QTextBrowser* page_ = nullptr;
  std::vector<int> found_;
  int current_ = -1;
};

enum class HelpCommand { Contents, Finder };

// "Tarvelle.hlp" in the data folder: beside the executable, or in share/tarvelle/ when installed.
QString EditorHelpPath();

// Makes "Tarvelle.hlp" in the executable's folder the help file and opens the viewer on the
// contents or the finder. A missing or unreadable file gives an error box naming it.
void OpenEditorHelp(QWidget* parent, HelpCommand command);

}  // namespace tv
