// tarvelle-render: draws N ticks of the show's engine into a PNG, or streams them into a video,
// without a window.
#include "ListMusic.h"
#include "RenderArgs.h"
#include "Renderer.h"
#include "SjisQt.h"
#include "SjisText.h"
#include "ShowSession.h"
#include "Settings.h"
#include "VideoExport.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// Set by Ctrl-C (SIGINT) or SIGTERM: the export stops before its next frame and removes its file.
std::atomic<bool> interrupted{false};
std::atomic<int> interruptSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

extern "C" void OnInterrupt(int signal) {
  interruptSignal.store(signal);
  interrupted.store(true);
}

class SessionFrames : public tv::video::FrameSource {
 public:
  explicit SessionFrames(tv::render::RenderSession& session) : session_(session) {}
  void advance() override { session_.tick(); }
  const QImage& frame() const override { return session_.image(); }

 private:
  tv::render::RenderSession& session_;
};

// One line on a terminal, rewritten in place at most ten times a second.
class ProgressLine {
 public:
  ProgressLine() { clock_.start(); }
  void show(int done, int total) {
    if (done < total && clock_.elapsed() - last_ < 100) return;
    last_ = clock_.elapsed();
    const double seconds = static_cast<double>(clock_.elapsed()) / 1000.0;
    const double left = done > 0 ? seconds * (total - done) / done : 0.0;
    std::fprintf(stderr, "\r\033[Kframes %d/%d  %3d%%  %.0f s left", done, total,
                 static_cast<int>(100LL * done / (total > 0 ? total : 1)), left);
    std::fflush(stderr);
  }
  void end() { std::fprintf(stderr, "\r\033[K"); }

 private:
  QElapsedTimer clock_;
  qint64 last_ = -1000;
};

QtMessageHandler toolkitMessages = nullptr;

void ToolMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  toolkitMessages(type, context, text);
}

int Fail(int code, const std::string& why) {
  std::fprintf(stderr, "tarvelle-render: %s\n", why.c_str());
  return code;
}

// The music under the video: --music (which must play), else the music of the list played (by
// --list, or by the --ini's settings), which, when it cannot be played, is reported and left out,
// as the show leaves it out.
bool LoadMusic(const tv::render::RenderOptions& o, std::shared_ptr<const tv::video::MusicTrack>& track) {
  tv::music::ListMusic music;
  if (!o.music.empty()) {
    const std::filesystem::path file(std::u8string(o.music.begin(), o.music.end()));
    music = tv::music::LoadLinkedMusic({file, o.musicOffsetMs}, tv::video::kAudioRate);
    if (!music.playable()) {
      std::fprintf(stderr, "tarvelle-render: music \"%s\": %s\n", o.music.c_str(), music.decoded.error.c_str());
      return false;
    }
  } else if (!o.list.empty() || !o.ini.empty()) {
    // The list the show plays: --list, else the settings' FileName when they play a list with
    // its music (MusicFlag); a --list plays its music whatever the settings say.
    std::string list;
    if (!o.list.empty()) {
      list = tv::SjisFromQString(QString::fromLocal8Bit(o.list.c_str()));
    } else if (const tv::ShowSettings s = tv::ReadShowSettings(tv::SjisFromQString(QString::fromLocal8Bit(o.ini.c_str())), "");
               tv::ShowPlaysListMusic(s)) {
      list = s.FileName;
    }
    if (!list.empty()) music = tv::music::LoadListMusic(list, tv::video::kAudioRate);
    if (!music.problem.empty()) {
      const std::string name = music.link ? music.link->file.string() : tv::SjisToUtf8(list) + ".music";
      std::fprintf(stderr, "tarvelle-render: the list's music \"%s\" is left out: %s\n", name.c_str(),
                   music.link ? music.decoded.error.c_str() : "its link cannot be read");
    }
  }
  if (music.playable()) {
    track = std::make_shared<tv::video::MusicTrack>(
        tv::video::MusicTrack{std::move(music.decoded.samples), music.link->offsetMs});
  }
  return true;
}

int RenderVideo(const tv::render::RenderOptions& o) {
  using namespace tv::video;
  const QString path = QString::fromLocal8Bit(o.video.c_str());
  // The type, the size and the length before the canvas, which alone takes 4 bytes a pixel (the
  // length of --until-end and --until-list-end is known after a pass, and checked by the export).
  const bool counted = o.untilEnd || o.untilListEnd;
  if (const std::optional<ExportResult> refused = ExportRefusal(path, o.width, o.height, counted ? std::nullopt : std::optional(o.ticks))) {
    return Fail(2, refused->message + "; nothing written");
  }
  RecordingSoundPort cues;
  tv::render::RenderSession session(o, &cues);
  if (!session.ok()) return Fail(1, session.error());
  std::shared_ptr<const MusicTrack> music;
  if (!LoadMusic(o, music)) return 1;
  int frames = o.ticks;
  if (o.untilEnd || o.untilListEnd) {
    const char* option = o.untilEnd ? "--until-end" : "--until-list-end";
    int pass = 0;
    if (session.playsList()) {
      // A banner that keeps something burning all the time means the list never restarts.
      constexpr int kMaxPass = 72'000;  // ticks: one hour of show
      pass = tv::render::PassTicks(o, kMaxPass);
      if (pass < 0) {
        return Fail(2, "the list does not come to its end within " + std::to_string(kMaxPass) + " ticks (one hour)");
      }
    } else if (o.untilListEnd || !music) {
      return Fail(2, std::string(option) + " needs a list to play (--list, or --ini that plays one)" +
                         (o.untilEnd ? ", or --music" : ""));
    }
    frames = o.untilEnd ? FramesUntilEnd(pass, music.get()) : pass;
    if (frames < 1) return Fail(2, "the music ends before the video would start (see --music-offset)");
  }
  SessionFrames source(session);
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  ExportHooks hooks;
  hooks.cancel = &interrupted;
  ProgressLine line;
  const bool terminal = isatty(fileno(stderr)) != 0;
  if (terminal) hooks.progress = [&line](int done, int total) { line.show(done, total); };
  const ExportResult r =
      ExportVideo({path, frames, !o.noSound, music}, source, o.width, o.height, &cues, hooks);
  if (terminal) line.end();
  switch (r.status) {
    case ExportStatus::Done: return 0;
    case ExportStatus::Refused: return Fail(2, r.message + "; nothing written");
    case ExportStatus::Failed: return Fail(1, r.message + "; nothing written");
    case ExportStatus::Cancelled: return Fail(128 + interruptSignal.load(), "interrupted; nothing written");
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const tv::render::ParseResult parsed = tv::render::ParseRenderArgs(args);
  if (parsed.help) {
    std::fputs(tv::render::Usage().c_str(), stdout);
    return 0;
  }
  if (!parsed.options) {
    std::fprintf(stderr, "tarvelle-render: %s\n%s\n", parsed.error.c_str(), tv::render::UsageLine().c_str());
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The toolkit looks for a Wayland socket in $XDG_RUNTIME_DIR and warns when the variable is
  // unset, as it is in cron jobs and containers; the renderer opens nothing there.
  toolkitMessages = qInstallMessageHandler(ToolMessages);
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  if (!parsed.options->video.empty()) return RenderVideo(*parsed.options);
  std::string error;
  const QImage image = tv::render::RenderShow(*parsed.options, &error);
  if (image.isNull()) return Fail(1, error);
  const QString out = QString::fromLocal8Bit(parsed.options->out.c_str());
  if (!image.save(out, "PNG")) return Fail(1, "cannot write \"" + parsed.options->out + "\"");
  return 0;
}
