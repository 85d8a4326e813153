/*
 * Loads the help file and shows its topics in a dialog, where a title list and a search tab on the
 * left feed one page on the right. Both lists end in showTopic(), which takes an index into the
 * file's topics: a contents row is that index, while a result row is first looked up in found_.
 * OpenEditorHelp() loads the file before it looks for an open viewer, so a failed load gives the
 * error box even when one is open.
 */
#include "HelpViewer.h"

#include "AppPaths.h"
#include "SjisQt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>

#include <algorithm>
#include <QVBoxLayout>

namespace tv {

HelpViewer::HelpViewer(HelpFile help, QWidget* parent) : QDialog(parent), help_(std::move(help)) {
  setWindowTitle(QString::fromUtf8(kHelpViewerCaption));
  resize(720, 480);

  tabs_ = new QTabWidget;
  contents_ = new QListWidget;
  for (const HelpTopic& t : help_.topics()) contents_->addItem(QString::fromStdU16String(t.title));
  tabs_->addTab(contents_, QString::fromUtf8(kHelpContentsTab));

  auto* finder = new QWidget;
  auto* finderLayout = new QVBoxLayout(finder);
  finderLayout->addWidget(new QLabel(QString::fromUtf8(kHelpFinderPrompt)));
  query_ = new QLineEdit;
  finderLayout->addWidget(query_);
  results_ = new QListWidget;
  finderLayout->addWidget(results_);
  tabs_->addTab(finder, QString::fromUtf8(kHelpFinderTab));

  page_ = new QTextBrowser;
  auto* split = new QSplitter;
  split->addWidget(tabs_);
  split->addWidget(page_);
  split->setStretchFactor(1, 1);
  // The contents list as wide as its longest title (with the tab's frame and a scroll bar), the
  // page the rest.
  const int titles = contents_->sizeHintForColumn(0) + 2 * contents_->frameWidth() +
                     contents_->verticalScrollBar()->sizeHint().width() + 16;
  // The left side gets at least 220 pixels and the page 500: titles needing 300 give a window 800
  // wide, titles needing 150 give 220 and 500 in the minimum of 720.
  const int left = std::max(220, titles);
  resize(std::max(720, left + 500), 480);
  split->setSizes({left, width() - left});
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(split);

  connect(contents_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) showTopic(row);
  });
  connect(query_, &QLineEdit::textChanged, this, &HelpViewer::search);
  connect(results_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Row -1 means no current row. search() replaces found_ before it refills the list, so a row
    // is also checked against the new hits.
    if (row >= 0 && static_cast<size_t>(row) < found_.size()) showTopic(found_[static_cast<size_t>(row)]);
  });
}

void HelpViewer::showContents() {
  tabs_->setCurrentIndex(0);
  if (!help_.topics().empty()) {
    contents_->setCurrentRow(0);
    // setCurrentRow() sends no signal when row 0 is already current, so the topic is shown
    // directly; otherwise a page reached through the finder would stay.
    showTopic(0);
  }
}

void HelpViewer::showFinder() {
  tabs_->setCurrentIndex(1);
  query_->setFocus();
}

void HelpViewer::showTopic(int index) {
  if (index < 0 || static_cast<size_t>(index) >= help_.topics().size()) return;
  const HelpTopic& t = help_.topics()[static_cast<size_t>(index)];
  current_ = index;
  // Both strings are escaped, so markup characters in the help text appear as typed. Passing them
  // to one arg() call keeps a "%2" within the title from being replaced.
  page_->setHtml(QStringLiteral("<h2>%1</h2><pre style=\"white-space: pre-wrap; font-family: sans-serif\">%2</pre>")
                     .arg(QString::fromStdU16String(t.title).toHtmlEscaped(), QString::fromStdU16String(t.text).toHtmlEscaped()));
}

void HelpViewer::search(const QString& query) {
  found_ = help_.find(query.toStdU16String());
  results_->clear();
  for (int i : found_) results_->addItem(QString::fromStdU16String(help_.topics()[static_cast<size_t>(i)].title));
  // Selecting the first hit shows its topic through the connection made in the constructor;
  // without hits the page keeps its last topic.
  if (!found_.empty()) results_->setCurrentRow(0);
}

QString EditorHelpPath() { return QStringFromSjis(HelpFile::pathIn(DataDir())); }

void OpenEditorHelp(QWidget* parent, HelpCommand command) {
  const QString path = EditorHelpPath();
  std::optional<HelpFile> help = HelpFile::load(SjisFromQString(path));
  if (!help) {
    QMessageBox::critical(parent, QString::fromUtf8(kHelpErrorCaption),
                          QString::fromStdString(HelpOpenErrorText(path.toStdString())));
    return;
  }
  // One viewer per parent window, reused by later requests.
  HelpViewer* viewer = parent ? parent->findChild<HelpViewer*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!viewer) {
    // Only a new viewer takes the file just loaded; a reused one keeps the topics it was built
    // with.
    viewer = new HelpViewer(std::move(*help), parent);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
  }
  if (command == HelpCommand::Contents) {
    viewer->showContents();
  } else {
    viewer->showFinder();
  }
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
}

}  // namespace tv
