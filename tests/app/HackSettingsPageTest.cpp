// The hack's settings page for xscreensaver (data/xscreensaver/tarvelle.xml): it must be a
// well-formed page in the format of xscreensaver's own config files, and every command line that
// the settings dialog can build from it must be one that hack mode accepts, with the values meant.
#include "HackOptions.h"

#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tv {
namespace {

struct Control {
  std::string element;  // number, boolean, select, file, string
  std::map<std::string, std::string> attrs;
  std::vector<std::map<std::string, std::string>> options;  // of a select
};

struct Page {
  std::map<std::string, std::string> rootAttrs;
  std::string rootName;
  std::vector<std::string> commandArgs;
  std::vector<Control> controls;
  std::string description;
  std::vector<std::string> problems;
};

// The attributes each element may carry in xscreensaver's format.
const std::map<std::string, std::set<std::string>> kAllowedAttrs = {
    {"screensaver", {"name", "_label", "gl"}},
    {"command", {"arg"}},
    {"number", {"id", "type", "arg", "_label", "_low-label", "_high-label", "low", "high", "default", "convert"}},
    {"boolean", {"id", "_label", "arg-set", "arg-unset"}},
    {"select", {"id"}},
    {"option", {"id", "_label", "arg-set"}},
    {"file", {"id", "_label", "arg"}},
    {"string", {"id", "_label", "arg"}},
    {"_description", {}},
    {"hgroup", {}},
    {"vgroup", {}},
    {"video", {"href"}},
    {"xscreensaver-updater", {}},
    {"xscreensaver-image", {}},
    {"xscreensaver-text", {}},
};

std::map<std::string, std::string> Attrs(const QXmlStreamReader& xml) {
  std::map<std::string, std::string> out;
  for (const QXmlStreamAttribute& a : xml.attributes()) out[a.name().toString().toStdString()] = a.value().toString().toStdString();
  return out;
}

Page ReadPage(const QString& path) {
  Page page;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    page.problems.push_back("cannot open " + path.toStdString());
    return page;
  }
  QXmlStreamReader xml(&f);
  std::vector<std::string> stack;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const std::string name = xml.name().toString().toStdString();
      const auto attrs = Attrs(xml);
      const auto allowed = kAllowedAttrs.find(name);
      if (allowed == kAllowedAttrs.end()) {
        page.problems.push_back("element <" + name + "> is not in xscreensaver's format");
      } else {
        for (const auto& [k, v] : attrs) {
          if (!allowed->second.count(k)) page.problems.push_back("<" + name + "> has no attribute " + k);
        }
      }
      const std::string parent = stack.empty() ? "" : stack.back();
      if (stack.empty()) {
        page.rootName = name;
        page.rootAttrs = attrs;
      } else if (name == "option") {
        if (parent != "select" || page.controls.empty()) {
          page.problems.push_back("<option> outside a <select>");
        } else {
          page.controls.back().options.push_back(attrs);
        }
      } else if (parent != "screensaver" && parent != "hgroup" && parent != "vgroup") {
        page.problems.push_back("<" + name + "> inside <" + parent + ">");
      } else if (name == "command") {
        page.commandArgs.push_back(attrs.count("arg") ? attrs.at("arg") : "");
      } else if (name == "_description") {
        page.description = xml.readElementText().trimmed().toStdString();
        continue;  // readElementText consumed the end element
      } else if (name == "number" || name == "boolean" || name == "select" || name == "file" || name == "string") {
        page.controls.push_back(Control{name, attrs, {}});
      }
      stack.push_back(name);
    } else if (token == QXmlStreamReader::EndElement) {
      if (!stack.empty()) stack.pop_back();
    }
  }
  if (xml.hasError()) page.problems.push_back("not well-formed: " + xml.errorString().toStdString());
  return page;
}

bool IsNumber(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// The settings dialog's quoting of a typed value: wrapped in double quotes (with !, " and $
// backslashed) when it holds a blank, a control or non-ASCII byte or a shell character.
std::string ShellQuotify(const std::string& v) {
  bool quote = v.empty();
  std::string out = "\"";
  for (const char ch : v) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '!' || c == '"' || c == '$') {
      quote = true;
      out += '\\';
      out += ch;
    } else {
      if (c <= ' ' || c >= 127 || c == '\'' || c == '#' || c == '%' || c == '&' || c == '(' || c == ')' || c == '*')
        quote = true;
      out += ch;
    }
  }
  out += '"';
  return quote ? out : v;
}

std::string Substitute(const std::string& fmt, const std::string& value) {
  std::string out;
  for (const char c : fmt) {
    if (c == '%') {
      out += ShellQuotify(value);
    } else {
      out += c;
    }
  }
  return out;
}

// Splits a command line as /bin/sh does for what the dialog writes: blanks separate words, double
// quotes group, and inside them a backslash escapes only $ ` " and itself.
std::vector<std::string> ShellSplit(const std::string& line) {
  std::vector<std::string> words;
  std::string w;
  bool inWord = false, inQuotes = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inQuotes) {
      if (c == '\\' && i + 1 < line.size() && std::string("$`\"\\").find(line[i + 1]) != std::string::npos) {
        w += line[++i];
      } else if (c == '"') {
        inQuotes = false;
      } else {
        w += c;
      }
    } else if (c == '"') {
      inQuotes = inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(w);
      w.clear();
      inWord = false;
    } else {
      w += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(w);
  return words;
}

const char* const kListPath = "/home/someone/my shows/New Year (2027).fwl";
// (A "!" would arrive with its backslash: the dialog escapes it, the shell keeps both.)
const char* const kBannerText = "Happy New Year \"$HOME\" 100% (花火)";

// Every switch text that a control can add to the command line.
std::vector<std::string> Choices(const Control& c) {
  std::vector<std::string> out;
  const auto attr = [&](const char* k) { return c.attrs.count(k) ? c.attrs.at(k) : std::string(); };
  if (c.element == "number") {
    double lo = 0, hi = 0;
    if (!IsNumber(attr("low"), lo) || !IsNumber(attr("high"), hi)) return out;
    for (double v : {lo, hi, (lo + hi) / 2, lo + 1, hi - 1}) {
      out.push_back(Substitute(attr("arg"), std::to_string(static_cast<long>(v + 0.5))));
    }
  } else if (c.element == "boolean") {
    if (!attr("arg-set").empty()) out.push_back(attr("arg-set"));
    if (!attr("arg-unset").empty()) out.push_back(attr("arg-unset"));
  } else if (c.element == "select") {
    for (const auto& o : c.options) {
      if (o.count("arg-set")) out.push_back(o.at("arg-set"));
    }
  } else if (c.element == "file") {
    out.push_back(Substitute(attr("arg"), kListPath));
  } else if (c.element == "string") {
    out.push_back(Substitute(attr("arg"), kBannerText));
  }
  return out;
}

class HackSettingsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = ReadPage(QStringLiteral(TARVELLE_HACK_XML));
    ASSERT_TRUE(page_.problems.empty()) << page_.problems.front();
  }

  std::vector<std::string> CommandLine(const std::string& extra) const {
    std::string line;
    for (const std::string& a : page_.commandArgs) line += a + " ";
    return ShellSplit(line + extra);
  }

  Page page_;
};

TEST_F(HackSettingsPage, IsAScreensaverPageNamedForTheProgram) {
  EXPECT_EQ(page_.rootName, "screensaver");
  EXPECT_EQ(page_.rootAttrs["name"], "tarvelle");  // the name xscreensaver looks the page up by
  EXPECT_EQ(page_.rootAttrs["_label"], "Tarvelle");
  ASSERT_EQ(page_.commandArgs.size(), 1u);
  EXPECT_EQ(page_.commandArgs.front(), "--root");
  EXPECT_GT(page_.description.size(), 40u);
}

TEST_F(HackSettingsPage, ControlsCarryWhatTheirKindNeeds) {
  std::set<std::string> ids;
  std::set<std::string> kinds;
  for (const Control& c : page_.controls) {
    const auto attr = [&](const char* k) { return c.attrs.count(k) ? c.attrs.at(k) : std::string(); };
    const std::string id = attr("id");
    SCOPED_TRACE(c.element + " " + id);
    kinds.insert(c.element);
    EXPECT_FALSE(id.empty());
    EXPECT_TRUE(ids.insert(id).second) << "id used twice";
    if (c.element == "number") {
      EXPECT_TRUE(attr("type") == "slider" || attr("type") == "spinbutton");
      EXPECT_NE(attr("arg").find('%'), std::string::npos);
      EXPECT_FALSE(attr("_label").empty());
      double lo = 0, hi = 0, def = 0;
      ASSERT_TRUE(IsNumber(attr("low"), lo) && IsNumber(attr("high"), hi) && IsNumber(attr("default"), def));
      EXPECT_LE(lo, def);
      EXPECT_LE(def, hi);
      EXPECT_LT(lo, hi);
      if (attr("type") == "slider") {
        EXPECT_FALSE(attr("_low-label").empty());
        EXPECT_FALSE(attr("_high-label").empty());
      }
      if (c.attrs.count("convert")) {
        EXPECT_EQ(attr("convert"), "invert");
      }
    } else if (c.element == "boolean") {
      EXPECT_FALSE(attr("_label").empty());
      EXPECT_NE(c.attrs.count("arg-set") + c.attrs.count("arg-unset"), 0u);
    } else if (c.element == "select") {
      ASSERT_GE(c.options.size(), 2u);
      int withoutArg = 0;
      std::set<std::string> args;
      for (const auto& o : c.options) {
        EXPECT_TRUE(o.count("_label") && !o.at("_label").empty());
        if (o.count("arg-set")) {
          EXPECT_TRUE(args.insert(o.at("arg-set")).second) << "two options give " << o.at("arg-set");
        } else {
          ++withoutArg;
        }
      }
      EXPECT_LE(withoutArg, 1) << "only the default option adds nothing to the command line";
    } else {
      EXPECT_FALSE(attr("_label").empty());
      EXPECT_NE(attr("arg").find('%'), std::string::npos);
    }
  }
  for (const char* kind : {"number", "boolean", "select", "file"}) EXPECT_TRUE(kinds.count(kind)) << kind;
}

TEST_F(HackSettingsPage, EveryChoiceGivesACommandLineThatHackModeAccepts) {
  std::string all;
  for (const Control& c : page_.controls) {
    const std::vector<std::string> choices = Choices(c);
    EXPECT_FALSE(choices.empty()) << c.element;
    for (const std::string& choice : choices) {
      const std::vector<std::string> args = CommandLine(choice);
      EXPECT_TRUE(IsHackCommandLine(args)) << choice;
      const HackParse r = ParseHackOptions(args);
      EXPECT_TRUE(r.ok()) << choice << ": " << r.error;
    }
    if (!choices.empty()) all += choices.back() + " ";
  }
  // All controls set at once, as the dialog writes them one after the other.
  const HackParse r = ParseHackOptions(CommandLine(all));
  ASSERT_TRUE(r.ok()) << all << ": " << r.error;
  EXPECT_TRUE(r.options.root);
}

TEST_F(HackSettingsPage, TypedValuesArriveUnchangedThroughTheDialogsQuoting) {
  bool sawFile = false, sawText = false;
  for (const Control& c : page_.controls) {
    if (c.element != "file" && c.element != "string") continue;
    const HackParse r = ParseHackOptions(CommandLine(Choices(c).front()));
    ASSERT_TRUE(r.ok()) << r.error;
    if (c.element == "file") {
      sawFile = true;
      EXPECT_EQ(r.options.launches, HackLaunches::List);
      EXPECT_EQ(r.options.listFile, kListPath);
    } else {
      sawText = true;
      EXPECT_EQ(r.options.text, kBannerText);
    }
  }
  EXPECT_TRUE(sawFile && sawText);
}

TEST_F(HackSettingsPage, TheRateSliderCoversTheDialogsRangeAndDefault) {
  // The configuration dialog's speed slider stores 1 to 41; the settings' default is 16.
  for (const Control& c : page_.controls) {
    if (c.element != "number" || c.attrs.at("arg").rfind("--rate", 0) != 0) continue;
    EXPECT_EQ(c.attrs.at("low"), "1");
    EXPECT_EQ(c.attrs.at("high"), "41");
    EXPECT_EQ(c.attrs.at("default"), "16");
    const HackParse r = ParseHackOptions(CommandLine(Substitute(c.attrs.at("arg"), "41")));
    EXPECT_EQ(r.options.rate, 41);
    return;
  }
  ADD_FAILURE() << "no --rate slider";
}

TEST_F(HackSettingsPage, ColourChoicesNameTheColourCodes) {
  for (const Control& c : page_.controls) {
    if (c.element != "select" || c.attrs.at("id") != "color") continue;
    std::set<int> codes;
    for (const auto& o : c.options) {
      if (!o.count("arg-set")) continue;
      const HackParse r = ParseHackOptions(CommandLine(o.at("arg-set")));
      ASSERT_TRUE(r.ok() && r.options.color) << o.at("arg-set");
      codes.insert(*r.options.color);
    }
    // Random, the seven colours and rainbow; black would launch nothing visible.
    EXPECT_EQ(codes, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 9}));
    return;
  }
  ADD_FAILURE() << "no colour choice";
}

}  // namespace
}  // namespace tv
