#pragma once
// The show run over every monitor: the windows that MonitorLayout plans for the screens and
// section Display (a show window per monitor, one over the whole desktop, or the primary's show
// with black windows beside it), one frame timer that ticks every show in the same tick, and one
// close for all: input that ends a show ends them all, and the password is asked once. Monitors
// that come, go or change while the show runs gain, lose or get a new window. While nobody can see
// any of the shows (every show window covered, the screen blanked) nothing is drawn and the timer
// sleeps; the frame loop starts again when one can be seen.
#include "FScreen.h"
#include "MonitorLayout.h"
#include "ShowMusic.h"
#include "Settings.h"
#include "SightWatch.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace tv {

class ShowDesk : public QObject, public ScreenDesk {
  Q_OBJECT

 public:
  // Takes the settings from "Tarvelle.ini" beside the executable.
  ShowDesk();
  // Takes the given settings (missing sounds already switched off by the caller).
  ShowDesk(ShowSettings settings, std::string firstArg);
  ~ShowDesk() override;

  // Creates and shows the windows for the present screens.
  void start();
  // Brings every window forward (a second copy asked for it).
  void raiseAll();

  void activateAll() override;
  bool queryClose(TfrmScreen& asking) override;
  // One tick of every show.
  void TimFireTimer();
  // Applies the present screens: windows whose plan is unchanged stay, the others are replaced.
  void relayout();

  // The show windows, the keyboard's first; every window's plan, in the layout's order.
  std::vector<TfrmScreen*> shows() const;
  std::vector<ShowWindowPlan> plans() const;
  // The window of plans()[index] (a TfrmScreen or a black window), null when none.
  QWidget* windowAt(size_t index) const;
  bool timerRunning() const { return TimFire.isActive(); }
  // The frame timer sleeps because nobody can see the shows.
  bool asleep() const { return activated_ && !closing_ && sight_ && !sight_->seen(); }
  // The password check of every close (not owned); null: the keyboard window's platform check.
  void setPasswordGate(PasswordGate* gate) { gate_ = gate; }

 signals:
  // Every window has closed: the program ends.
  void finished();

 private:
  class BlackScreen;
  struct Entry {
    ShowWindowPlan plan;
    QPointer<QWidget> window;
    TfrmScreen* show = nullptr;  // null for a black window
  };
  Entry create(const ShowWindowPlan& plan, bool keyboard);
  void scheduleRelayout();
  void watch(QScreen* screen);
  void closeAll(QWidget* except);
  // The watched windows follow the layout; the timer sleeps or wakes with the sight.
  void watchShowWindows();
  void sightChanged();
  TfrmScreen* keyboardShow() const;
  // Input on a black window, judged by the keyboard show's rules.
  friend class BlackScreen;
  ShowSession* keyboardSession() const;

  ShowSettings settings_;
  std::string firstArg_;
  std::vector<Entry> entries_;
  QTimer TimFire;
  QTimer relayoutTimer_;
  bool started_ = false;
  bool activated_ = false;
  bool listFailed_ = false;
  bool closing_ = false;
  PasswordGate* gate_ = nullptr;
  std::unique_ptr<SightWatch> sight_;
  ShowMusic music_;  // the played list's music, from the activation on
};

}  // namespace tv
