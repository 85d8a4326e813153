#pragma once
// File > "動画に書き出す...": the editor's current list (rows and banner, as the editor plays it)
// exported for one pass at the chosen screen size as MP4, WebM or GIF; a list with music asks
// whether to run on to the music's end when that comes later, or to stop at the list's. The list is copied when
// the command starts and rendered on a worker thread, so the editor stays usable and its own
// preview and run are untouched; a progress dialog can cancel (nothing is then left behind), and
// a failure shows a message box that names the file.
#include "VideoExport.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QMenu;
class QProgressDialog;
class QThread;

namespace tv {

class TfrmGEdit;
struct EditorExportInput;

class VideoExportCommand : public QObject {
  Q_OBJECT

 public:
  // Lives as long as the window (its child); ending it cancels an export and waits for it.
  explicit VideoExportCommand(TfrmGEdit& window);
  ~VideoExportCommand() override;

  // The menu item: asks for a file, then exports to it.
  void mnuVideoClick();
  // How far the video runs: one pass of the list, or on to the end of its music when that is later.
  enum class End { ListOrMusic, List };
  // Exports the list as it stands to `path` (the extension chooses the format). False when an
  // export is already under way.
  bool exportTo(const QString& path, End end = End::ListOrMusic);
  bool busy() const { return worker_ != nullptr; }
  // Asks the running export to stop; its partial file is removed.
  void cancel() { cancel_ = true; }

  // Dialog seams for tests: the file choice (empty: cancelled) and the error box.
  void setFileChooser(std::function<QString()> chooser) { chooseFile_ = std::move(chooser); }
  void setErrorBox(std::function<void(const QString& text)> box) { showError_ = std::move(box); }
  // The question how far a list with music runs (nullopt: cancelled).
  void setEndChooser(std::function<std::optional<End>()> chooser) { chooseEnd_ = std::move(chooser); }

  // The file dialog's filters, in the order offered.
  static QStringList Filters();

 signals:
  void finished(video::ExportStatus status, const QString& path);

 private:
  void done(const video::ExportResult& result, const QString& path);
  QString chooseFileWithDialog();
  std::optional<End> chooseEndWithBox();

  TfrmGEdit& window_;
  QThread* worker_ = nullptr;
  QPointer<QProgressDialog> progress_;
  std::atomic<bool> cancel_{false};
  std::function<QString()> chooseFile_;
  std::function<void(const QString&)> showError_;
  std::function<std::optional<End>()> chooseEnd_;
  QString lastFolder_;
};

// Wires the File menu's item "mnuVideo" (built from the menu table) to a command owned by the
// window (object name "videoExportCommand"); the item is enabled while no export runs.
void ConnectVideoExportItem(TfrmGEdit& window, QAction* item, QMenu* fileMenu);

}  // namespace tv
