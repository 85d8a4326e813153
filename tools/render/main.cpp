// tarvelle-render: draws N ticks of the show's engine into a PNG, without a window.
#include "RenderArgs.h"
#include "Renderer.h"

#include <QGuiApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const tv::render::ParseResult parsed = tv::render::ParseRenderArgs(args);
  if (!parsed.options) {
    std::fprintf(stderr, "tarvelle-render: %s\n%s\n", parsed.error.c_str(), tv::render::UsageLine().c_str());
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  std::string error;
  const QImage image = tv::render::RenderShow(*parsed.options, &error);
  if (image.isNull()) {
    std::fprintf(stderr, "tarvelle-render: %s\n", error.c_str());
    return 1;
  }
  const QString out = QString::fromLocal8Bit(parsed.options->out.c_str());
  if (!image.save(out, "PNG")) {
    std::fprintf(stderr, "tarvelle-render: cannot write \"%s\"\n", parsed.options->out.c_str());
    return 1;
  }
  return 0;
}
