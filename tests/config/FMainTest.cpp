// The configuration dialog as a user drives it (offscreen): controls set from a settings file,
// the file written on closing, sounds, file dialogs, the editor button and the layout.
#include "FMain.h"

#include "FontList.h"
#include "RowName.h"
#include "SjisText.h"
#include "TestDoubles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

// One section of an INI text: keys in file order with their raw (Shift-JIS) values.
struct Section {
  std::vector<std::pair<std::string, std::string>> keys;
  const std::string* find(const std::string& key) const {
    for (const auto& [k, v] : keys) {
      if (k == key) return &v;
    }
    return nullptr;
  }
};
using IniText = std::map<std::string, Section>;

IniText ParseIni(const QByteArray& bytes) {
  IniText ini;
  Section* current = nullptr;
  for (QByteArray line : bytes.split('\n')) {
    line = line.trimmed();
    if (line.startsWith('[') && line.endsWith(']')) {
      current = &ini[line.mid(1, line.size() - 2).toStdString()];
    } else if (current && line.contains('=')) {
      const int eq = line.indexOf('=');
      current->keys.emplace_back(line.left(eq).toStdString(), line.mid(eq + 1).toStdString());
    }
  }
  return ini;
}

std::vector<std::string> KeyOrder(const Section& s) {
  std::vector<std::string> out;
  for (const auto& kv : s.keys) out.push_back(kv.first);
  return out;
}

// Answers modal widgets (file dialogs, message boxes) from the event loop: the next one goes to
// the handler that a test expects, any other one fails the test and is dismissed, so that a test
// never hangs on a box it did not expect.
class ModalGuard {
 public:
  ModalGuard() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || w == last_) return;
      last_ = w;
      ++seen;
      if (expected_) {
        auto f = std::move(expected_);
        expected_ = nullptr;
        f(w);
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();  // the handler failed early
      } else {
        auto* box = qobject_cast<QMessageBox*>(w);
        ADD_FAILURE() << "unexpected modal " << w->metaObject()->className() << ": "
                      << (box ? box->text().toStdString() : std::string());
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      }
      // A dismissed widget may be reused later (the file dialog is): forget it once it is gone.
      QTimer::singleShot(0, &timer_, [this] { last_ = nullptr; });
    });
    timer_.start(10);
  }
  void expect(std::function<void(QWidget*)> f) { expected_ = std::move(f); }
  int seen = 0;

 private:
  std::function<void(QWidget*)> expected_;
  QWidget* last_ = nullptr;
  QTimer timer_;
};

class FMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    exeDir_ = Utf8ToSjis(QDir::toNativeSeparators(dir_.path() + "/").toStdString());
    ini_ = Utf8ToSjis(QDir::toNativeSeparators(dir_.filePath("Tarvelle.ini")).toStdString());
  }

  QString iniPath() const { return dir_.filePath("Tarvelle.ini"); }

  // Lines "Key=Value" of one section, written with CR LF as the original program's files are.
  void writeIni(const QByteArray& text) {
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  IniText readIni() const {
    QFile f(iniPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ParseIni(f.readAll());
  }

  std::string written(const std::string& section, const std::string& key) const {
    const IniText ini = readIni();
    const auto s = ini.find(section);
    if (s == ini.end()) return "<no section>";
    const std::string* v = s->second.find(key);
    return v ? *v : "<no key>";
  }

  TfrmMain& open() {
    dlg_ = std::make_unique<TfrmMain>(ini_, exeDir_);
    dlg_->setSoundPort(&sound_);
    dlg_->setEditorLauncher([this](QWidget*) { ++editorRuns_; });
    dlg_->show();
    return *dlg_;
  }

  template <class W>
  W* child(const char* name) const {
    W* w = dlg_->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  bool down(const char* name) const { return child<QAbstractButton>(name)->isChecked(); }

  void closeDialog() { ASSERT_TRUE(dlg_->close()); }

  QTemporaryDir dir_;
  std::string exeDir_, ini_;
  test::FakeSoundPort sound_;
  int editorRuns_ = 0;
  ModalGuard modal_;
  std::unique_ptr<TfrmMain> dlg_;
};

TEST_F(FMainTest, NoSettingsFileShowsTheDefaults) {
  open();
  EXPECT_TRUE(down("rdoMouse"));
  EXPECT_FALSE(down("rdoNormal"));
  EXPECT_TRUE(down("rdoRandom"));
  EXPECT_FALSE(down("rdoFile"));
  EXPECT_FALSE(down("rdoNone"));
  EXPECT_TRUE(child<QWidget>("pnlRandom")->isVisibleTo(dlg_.get()));
  EXPECT_FALSE(child<QWidget>("pnlFile")->isVisibleTo(dlg_.get()));
  EXPECT_FALSE(child<QWidget>("pnlNone")->isVisibleTo(dlg_.get()));
  EXPECT_EQ(child<QSlider>("trbSpeed")->value(), 4);
  EXPECT_TRUE(down("sbnColor0"));
  for (int k = 1; k <= 9; ++k) EXPECT_FALSE(down(QStringLiteral("sbnColor%1").arg(k).toLatin1())) << k;
  EXPECT_EQ(child<QSlider>("trbTime")->value(), 5);
  EXPECT_EQ(child<QLabel>("lblTime")->text(), "5");
  EXPECT_EQ(child<QSlider>("trbText")->value(), 5);
  EXPECT_EQ(child<QLabel>("lblText")->text(), "5");
  EXPECT_EQ(child<QSlider>("trbLine")->value(), 4);
  EXPECT_EQ(child<QLabel>("lblLine")->text(), "4");
  EXPECT_EQ(child<QComboBox>("cmbTextColor")->currentText(), QStringLiteral("ランダム"));
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(down(QStringLiteral("sbnType%1").arg(k).toLatin1())) << k;
  EXPECT_FALSE(down("chkSound"));
  EXPECT_FALSE(down("chkText"));
  EXPECT_EQ(child<QLineEdit>("edtText")->text(), QStringLiteral("Velyra　スクリーンセーバー２"));
  EXPECT_EQ(child<QLineEdit>("edtSpecial")->text(), QStringLiteral("☆"));
  EXPECT_EQ(child<QLineEdit>("edtSound1")->text(), QString::fromStdString(SjisToUtf8(exeDir_)) + "BigFire.wav");
  EXPECT_EQ(child<QLineEdit>("edtSound9")->text(), QString::fromStdString(SjisToUtf8(exeDir_)) + "Tarvelle.wav");
  EXPECT_EQ(child<QTabWidget>("pclMain")->currentIndex(), 0);
  EXPECT_FALSE(QFile::exists(iniPath())) << "reading must not create the file";
}

TEST_F(FMainTest, ClosingCreatesBothSectionsInWriteOrder) {
  open();
  closeDialog();
  ASSERT_TRUE(QFile::exists(iniPath())) << "waits on the settings file implementation in storage/";
  const IniText ini = readIni();
  ASSERT_TRUE(ini.count("Status"));
  ASSERT_TRUE(ini.count("Sound"));
  EXPECT_EQ(KeyOrder(ini.at("Status")),
            (std::vector<std::string>{"FileName", "TextName", "Special", "Font", "RandFlag", "FileFlag", "NoneFlag",
                                      "TextFlag", "MouseFlag", "Left", "Top", "RandSpeed", "RandColor", "TextTime",
                                      "TextNumber", "TextLine", "TextColor"}));
  std::vector<std::string> sound;
  for (int k = 1; k <= 9; ++k) sound.push_back("pyrolan" + std::to_string(k));
  for (int k = 1; k <= 9; ++k) sound.push_back("Play" + std::to_string(k));
  sound.push_back("Next");
  sound.push_back("MusicFlag");
  EXPECT_EQ(KeyOrder(ini.at("Sound")), sound);
  EXPECT_EQ(written("Status", "RandSpeed"), "13");
  EXPECT_EQ(written("Status", "TextTime"), "17");
  EXPECT_EQ(written("Status", "RandFlag"), "1");
  EXPECT_EQ(written("Status", "MouseFlag"), "1");
  EXPECT_EQ(written("Status", "TextColor"), "0");
  EXPECT_EQ(written("Status", "TextName"), Sjis("Velyra　スクリーンセーバー２"));
  EXPECT_EQ(written("Status", "Special"), Sjis("☆"));
  EXPECT_EQ(written("Sound", "pyrolan1"), exeDir_ + "BigFire.wav");
  EXPECT_EQ(written("Sound", "Play5"), "1");
  EXPECT_EQ(written("Sound", "Next"), "0");
}

struct LaunchCase {
  const char* name;
  const char* flags;  // Status lines
  const char* checked;  // nullptr: none
  const char* panel;
  const char* rand;
  const char* file;
  const char* none;
};

class LaunchModeTest : public FMainTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchModeTest, FlagsCheckOneButtonShowItsPanelAndAreWrittenBack) {
  const LaunchCase& c = GetParam();
  writeIni(QByteArray("[Status]\r\n") + c.flags);
  open();
  for (const char* b : {"rdoRandom", "rdoFile", "rdoNone"}) {
    EXPECT_EQ(down(b), c.checked && std::string(b) == c.checked) << b;
  }
  for (const char* p : {"pnlRandom", "pnlFile", "pnlNone"}) {
    EXPECT_EQ(child<QWidget>(p)->isVisibleTo(dlg_.get()), std::string(p) == c.panel) << p;
  }
  closeDialog();
  EXPECT_EQ(written("Status", "RandFlag"), c.rand);
  EXPECT_EQ(written("Status", "FileFlag"), c.file);
  EXPECT_EQ(written("Status", "NoneFlag"), c.none);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LaunchModeTest,
    ::testing::Values(
        LaunchCase{"FileWinsOverRandom", "RandFlag=1\r\nFileFlag=1\r\n", "rdoFile", "pnlFile", "0", "1", "0"},
        LaunchCase{"AllFalseChecksNone", "RandFlag=0\r\nFileFlag=0\r\nNoneFlag=0\r\n", nullptr, "pnlNone", "0", "0",
                   "0"},
        LaunchCase{"NoneOnly", "RandFlag=0\r\nNoneFlag=1\r\n", "rdoNone", "pnlNone", "0", "0", "1"},
        LaunchCase{"RandomWinsOverNone", "NoneFlag=1\r\n", "rdoRandom", "pnlRandom", "1", "0", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FMainTest, ClickingALaunchButtonSwitchesThePanel) {
  open();
  QTest::mouseClick(child<QRadioButton>("rdoFile"), Qt::LeftButton);
  EXPECT_TRUE(child<QWidget>("pnlFile")->isVisibleTo(dlg_.get()));
  EXPECT_FALSE(child<QWidget>("pnlRandom")->isVisibleTo(dlg_.get()));
  QTest::mouseClick(child<QRadioButton>("rdoNone"), Qt::LeftButton);
  EXPECT_TRUE(child<QWidget>("pnlNone")->isVisibleTo(dlg_.get()));
  EXPECT_FALSE(child<QWidget>("pnlFile")->isVisibleTo(dlg_.get()));
  EXPECT_FALSE(down("rdoFile"));
}

TEST_F(FMainTest, OutOfRangeRandomColourPressesNoButtonAndIsKept) {
  writeIni("[Status]\r\nRandColor=12\r\nTextColor=12\r\n");
  open();
  EXPECT_EQ(dlg_->ColorChoice(), 12);
  EXPECT_TRUE(down("sbnColor0")) << "the design state stays";
  EXPECT_EQ(child<QComboBox>("cmbTextColor")->currentIndex(), -1);
  closeDialog();
  EXPECT_EQ(written("Status", "RandColor"), "12");
  EXPECT_EQ(written("Status", "TextColor"), "-1");
}

TEST_F(FMainTest, StoredColourPressesItsButtonAndAPressIsStored) {
  writeIni("[Status]\r\nRandColor=6\r\nTextColor=9\r\n");
  open();
  EXPECT_TRUE(down("sbnColor6"));
  EXPECT_FALSE(down("sbnColor0"));
  EXPECT_EQ(child<QComboBox>("cmbTextColor")->currentText(), QStringLiteral("虹色"));
  QTest::mouseClick(child<QToolButton>("sbnColor3"), Qt::LeftButton);
  EXPECT_TRUE(down("sbnColor3"));
  EXPECT_FALSE(down("sbnColor6"));
  EXPECT_EQ(dlg_->ColorChoice(), 3);
  closeDialog();
  EXPECT_EQ(written("Status", "RandColor"), "3");
  EXPECT_EQ(written("Status", "TextColor"), "9");
}

struct SliderCase {
  const char* name;
  const char* slider;
  int position;
  const char* key;
  const char* stored;
};

class SliderStoreTest : public FMainTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderStoreTest, PositionIsStoredByItsRule) {
  const SliderCase& c = GetParam();
  open();
  child<QSlider>(c.slider)->setValue(c.position);
  closeDialog();
  EXPECT_EQ(written("Status", c.key), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Rows, SliderStoreTest,
                         ::testing::Values(SliderCase{"SpeedFlashyEnd", "trbSpeed", 1, "RandSpeed", "1"},
                                           SliderCase{"SpeedTastefulEnd", "trbSpeed", 11, "RandSpeed", "41"},
                                           SliderCase{"WaitZeroAllAtOnce", "trbTime", 0, "TextTime", "0"},
                                           SliderCase{"WaitOne", "trbTime", 1, "TextTime", "1"},
                                           SliderCase{"WaitTop", "trbTime", 10, "TextTime", "37"},
                                           SliderCase{"CharsPerLineTop", "trbText", 20, "TextNumber", "20"},
                                           SliderCase{"LinesBottom", "trbLine", 1, "TextLine", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FMainTest, PositionLabelsFollowTheirSliders) {
  open();
  child<QSlider>("trbTime")->setValue(0);
  child<QSlider>("trbText")->setValue(17);
  child<QSlider>("trbLine")->setValue(10);
  EXPECT_EQ(child<QLabel>("lblTime")->text(), "0");
  EXPECT_EQ(child<QLabel>("lblText")->text(), "17");
  EXPECT_EQ(child<QLabel>("lblLine")->text(), "10");
}

TEST_F(FMainTest, ValuesOutsideTheSlidersAreHeldToTheirEnds) {
  writeIni("[Status]\r\nRandSpeed=1000\r\nTextTime=-9\r\nTextNumber=0\r\nTextLine=99\r\n");
  open();
  EXPECT_EQ(child<QSlider>("trbSpeed")->value(), 11);
  EXPECT_EQ(child<QSlider>("trbTime")->value(), 0);
  EXPECT_EQ(child<QLabel>("lblTime")->text(), "0");
  EXPECT_EQ(child<QSlider>("trbText")->value(), 1);
  EXPECT_EQ(child<QSlider>("trbLine")->value(), 10);
}

TEST_F(FMainTest, StoredPlaceIsUsedAndNegativeEdgesBecomeZero) {
  writeIni("[Status]\r\nLeft=-50\r\nTop=77\r\n");
  open();
  EXPECT_EQ(dlg_->pos(), QPoint(0, 77));
  closeDialog();
  EXPECT_EQ(written("Status", "Left"), "0");
  EXPECT_EQ(written("Status", "Top"), "77");
}

TEST_F(FMainTest, PlaceBeyondEveryScreenOpensOnTheScreenAndIsWrittenAsShown) {
  writeIni("[Status]\r\nLeft=2147483647\r\nTop=2147483647\r\n");
  open();
  EXPECT_TRUE(dlg_->screen()->availableGeometry().contains(dlg_->frameGeometry())) << dlg_->x() << "," << dlg_->y();
  const QPoint shown = dlg_->pos();
  closeDialog();
  EXPECT_EQ(written("Status", "Left"), std::to_string(shown.x()));
  EXPECT_EQ(written("Status", "Top"), std::to_string(shown.y()));
}

TEST_F(FMainTest, WithoutAPlaceTheDialogIsCentred) {
  open();
  const QRect screen = dlg_->screen()->geometry();
  const QRect outer = dlg_->frameGeometry();
  EXPECT_LE(std::abs(outer.center().x() - screen.center().x()), 1 + (outer.width() - dlg_->width()));
  EXPECT_LE(std::abs(outer.center().y() - screen.center().y()), 1 + (outer.height() - dlg_->height()));
}

TEST_F(FMainTest, UnknownFontChoosesTheFirstEntryAndStoresIt) {
  writeIni("[Status]\r\nFont=No Such Face 123\r\n");
  open();
  auto* font = child<QComboBox>("cmbFont");
  ASSERT_GT(font->count(), 0);
  EXPECT_EQ(font->currentIndex(), 0);
  const std::string first = ScreenFontNames().front();
  closeDialog();
  EXPECT_EQ(written("Status", "Font"), first);
}

TEST_F(FMainTest, DefaultFontNameShowsTheBannerInTheGothicFace) {
  open();
  auto* font = child<QComboBox>("cmbFont");
  EXPECT_EQ(font->currentText(), QStringLiteral("ＭＳ ゴシック"));
  EXPECT_EQ(child<QLineEdit>("edtText")->font().family(), FontFamilyFor(Sjis("ＭＳ ゴシック")));
  // Choosing another entry changes the banner field's face.
  const int other = font->findText(QStringLiteral("ＭＳ Ｐゴシック"));
  ASSERT_GE(other, 0);
  font->setCurrentIndex(other);
  EXPECT_EQ(child<QLineEdit>("edtText")->font().family(), FontFamilyFor(Sjis("ＭＳ Ｐゴシック")));
}

TEST_F(FMainTest, ControlsAreWrittenBackAsTheUserSetThem) {
  open();
  QTest::mouseClick(child<QRadioButton>("rdoNormal"), Qt::LeftButton);
  QTest::mouseClick(child<QCheckBox>("chkText"), Qt::LeftButton);
  QTest::mouseClick(child<QCheckBox>("chkSound"), Qt::LeftButton);
  QTest::mouseClick(child<QToolButton>("sbnType4"), Qt::LeftButton);
  child<QLineEdit>("edtText")->setText(QStringLiteral("祝　花火"));
  child<QLineEdit>("edtSound2")->setText(QStringLiteral("/音/b.wav"));
  child<QComboBox>("cmbTextColor")->setCurrentIndex(5);
  closeDialog();
  EXPECT_EQ(written("Status", "MouseFlag"), "0");
  EXPECT_EQ(written("Status", "TextFlag"), "1");
  EXPECT_EQ(written("Status", "TextName"), Sjis("祝　花火"));
  EXPECT_EQ(written("Status", "TextColor"), "5");
  EXPECT_EQ(written("Sound", "Next"), "1");
  EXPECT_EQ(written("Sound", "Play4"), "0");
  EXPECT_EQ(written("Sound", "Play3"), "1");
  EXPECT_EQ(written("Sound", "pyrolan2"), Sjis("/音/b.wav"));
}

TEST_F(FMainTest, TheMusicSwitchIsOnByDefaultAndTheUsersChoiceIsKept) {
  open();
  QCheckBox* music = child<QCheckBox>("chkMusic");
  EXPECT_TRUE(music->isChecked());
  EXPECT_EQ(music->text(), QStringLiteral("音楽"));
  EXPECT_TRUE(music->parentWidget()->rect().contains(music->geometry())) << "inside its tab page";
  EXPECT_FALSE(music->geometry().intersects(child<QCheckBox>("chkSound")->geometry()));
  QTest::mouseClick(music, Qt::LeftButton);
  closeDialog();
  EXPECT_EQ(written("Sound", "MusicFlag"), "0");
  open();
  EXPECT_FALSE(child<QCheckBox>("chkMusic")->isChecked()) << "read back as written";
  closeDialog();
  EXPECT_EQ(written("Sound", "MusicFlag"), "0");
}

TEST_F(FMainTest, UntouchedTextsAreWrittenBackByteForByte) {
  // 0x85 0x40 is unassigned in code page 932: shown as a substitute, it must still be kept.
  writeIni("[Status]\r\nTextName=ab\x85\x40z\r\nFileName=C:\\fw\\x\x85\x40.fwl\r\n");
  open();
  closeDialog();
  EXPECT_EQ(written("Status", "TextName"), "ab\x85\x40z");
  EXPECT_EQ(written("Status", "FileName"), "C:\\fw\\x\x85\x40.fwl");
}

TEST_F(FMainTest, StoredSwitchesAreShownEvenForMissingFiles) {
  writeIni("[Sound]\r\npyrolan4=/no/such/file.wav\r\nPlay4=1\r\nPlay7=0\r\nNext=1\r\n");
  open();
  EXPECT_TRUE(down("sbnType4"));
  EXPECT_FALSE(down("sbnType7"));
  EXPECT_TRUE(down("chkSound"));
  closeDialog();
  EXPECT_EQ(written("Sound", "Play4"), "1");
  EXPECT_EQ(written("Sound", "pyrolan4"), "/no/such/file.wav");
}

TEST_F(FMainTest, SpecialFieldTakesOneDoubleByteCharacter) {
  open();
  auto* special = child<QLineEdit>("edtSpecial");
  special->clear();
  // Typed text as an input method commits it.
  auto commit = [special](const QString& text) {
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(special, &e);
  };
  commit(QStringLiteral("★"));
  commit(QStringLiteral("x"));
  EXPECT_EQ(special->text(), QStringLiteral("★"));
  special->clear();
  QTest::keyClicks(special, QStringLiteral("abc"));
  EXPECT_EQ(special->text(), QStringLiteral("ab"));
}

TEST_F(FMainTest, ListenButtonPlaysAnExistingFileOnly) {
  const QString wav = dir_.filePath("boom.wav");
  {
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
  }
  open();
  child<QLineEdit>("edtSound3")->setText(QDir::toNativeSeparators(wav));
  child<QLineEdit>("edtSound4")->setText(dir_.filePath("missing.wav"));
  child<QLineEdit>("edtSound5")->clear();
  QTest::mouseClick(child<QToolButton>("sbnSound4"), Qt::LeftButton);
  QTest::mouseClick(child<QToolButton>("sbnSound5"), Qt::LeftButton);
  EXPECT_TRUE(sound_.calls.empty()) << "a path naming nothing is silent";
  QTest::mouseClick(child<QToolButton>("sbnSound3"), Qt::LeftButton);
  ASSERT_EQ(sound_.calls.size(), 1u);
  EXPECT_EQ(sound_.calls[0].path, Utf8ToSjis(QDir::toNativeSeparators(wav).toStdString()));
  EXPECT_FALSE(sound_.calls[0].noStop) << "listening cuts off a playing sound";
}

TEST_F(FMainTest, ClosingStopsEverySound) {
  open();
  sound_.playing = true;
  closeDialog();
  EXPECT_FALSE(sound_.playing);
  EXPECT_GE(sound_.stops, 1);
}

TEST_F(FMainTest, SoundBrowseUsesTheSoundFilterThenTheListFilterReturns) {
  const QString chosen = dir_.filePath("pick.wav");
  {
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  open();
  QStringList soundFilters, listFilters;
  QString listDir;
  {
    const int before = modal_.seen;
    modal_.expect([&](QWidget* m) {
      auto* fd = qobject_cast<QFileDialog*>(m);
      ASSERT_NE(fd, nullptr);
      soundFilters = fd->nameFilters();
      fd->selectFile(chosen);
      static_cast<QDialog*>(fd)->accept();
    });
    QTest::mouseClick(child<QPushButton>("btnSound5"), Qt::LeftButton);
    EXPECT_EQ(modal_.seen, before + 1);
  }
  EXPECT_EQ(soundFilters, (QStringList{QStringLiteral("音声ファイル(*.wav)"), QStringLiteral("すべてのファイル(*.*)")}));
  EXPECT_EQ(child<QLineEdit>("edtSound5")->text(), QDir::toNativeSeparators(chosen));

  QTest::mouseClick(child<QRadioButton>("rdoFile"), Qt::LeftButton);
  {
    const int before = modal_.seen;
    modal_.expect([&](QWidget* m) {
      auto* fd = qobject_cast<QFileDialog*>(m);
      ASSERT_NE(fd, nullptr);
      listFilters = fd->nameFilters();
      listDir = fd->directory().absolutePath();
      fd->reject();
    });
    QTest::mouseClick(child<QPushButton>("btnOpen"), Qt::LeftButton);
    EXPECT_EQ(modal_.seen, before + 1);
  }
  EXPECT_EQ(listFilters, (QStringList{QStringLiteral("花火リスト(*.fwl)"), QStringLiteral("すべてのファイル(*.*)")}));
  EXPECT_EQ(QDir(listDir), QDir(dir_.path())) << "the list dialog starts in the executable's folder";
  EXPECT_TRUE(child<QLineEdit>("edtPath")->text().isEmpty()) << "cancel leaves the path as it was";
}

TEST_F(FMainTest, CancelledSoundBrowseKeepsThePathAndRestoresTheListFilter) {
  open();
  auto* field = child<QLineEdit>("edtSound2");
  const QString before = field->text();
  QStringList after;
  {
    const int before = modal_.seen;
    modal_.expect([](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); });
    QTest::mouseClick(child<QPushButton>("btnSound2"), Qt::LeftButton);
    EXPECT_EQ(modal_.seen, before + 1);
  }
  EXPECT_EQ(field->text(), before);
  after = dlg_->findChild<QFileDialog*>("OpenDialog1")->nameFilters();
  EXPECT_EQ(after.value(0), QStringLiteral("花火リスト(*.fwl)"));
}

TEST_F(FMainTest, EditorButtonWritesTheSettingsBeforeTheEditorOpens) {
  open();
  child<QSlider>("trbSpeed")->setValue(2);
  std::string seenByEditor;
  dlg_->setEditorLauncher([&](QWidget* parent) {
    EXPECT_EQ(parent, dlg_.get());
    seenByEditor = written("Status", "RandSpeed");
  });
  QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
  EXPECT_EQ(seenByEditor, "5");
  EXPECT_TRUE(dlg_->isVisible()) << "the dialog stays open under the editor";
}

TEST_F(FMainTest, EscapeClosesAndWrites) {
  open();
  dlg_->activateWindow();
  QTest::keyClick(dlg_.get(), Qt::Key_Escape);
  EXPECT_FALSE(dlg_->isVisible());
  EXPECT_EQ(written("Status", "RandSpeed"), "13");
}

TEST_F(FMainTest, FailedWriteNamesTheFileAndTheDialogStillCloses) {
  // The settings "file" is a folder: no key can be written.
  ASSERT_TRUE(QDir(dir_.path()).mkdir("Tarvelle.ini"));
  open();
  QString message;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  {
    const int before = modal_.seen;
    modal_.expect([&](QWidget* m) {
      auto* box = qobject_cast<QMessageBox*>(m);
      ASSERT_NE(box, nullptr);
      message = box->text();
      icon = box->icon();
      box->accept();
    });
    EXPECT_TRUE(dlg_->close());
    EXPECT_EQ(modal_.seen, before + 1);
  }
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(iniPath()))) << message.toStdString();
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_FALSE(dlg_->isVisible());
  EXPECT_TRUE(QFileInfo(iniPath()).isDir()) << "nothing replaced what was there";
}

TEST_F(FMainTest, ADialogNeverShownDoesNotOverwriteTheSettings) {
  const QByteArray stored = "[Status]\r\nRandSpeed=33\r\nTextName=keep\r\n";
  writeIni(stored);
  TfrmMain never(ini_, exeDir_);
  never.setSoundPort(&sound_);
  never.close();
  QFile f(iniPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), stored);
}

TEST_F(FMainTest, ChoosingFileLaunchFocusesThePathWithAllOfItSelected) {
  writeIni("[Status]\r\nFileName=/lists/summer.fwl\r\n");
  open();
  dlg_->activateWindow();
  if (!QTest::qWaitForWindowActive(dlg_.get())) GTEST_SKIP() << "the platform gives the window no focus";
  QTest::mouseClick(child<QRadioButton>("rdoFile"), Qt::LeftButton);
  auto* path = child<QLineEdit>("edtPath");
  EXPECT_TRUE(path->hasFocus());
  for (int i = 0; i < 100 && path->selectedText().isEmpty(); ++i) QTest::qWait(10);  // selected once idle
  EXPECT_EQ(path->selectedText(), QStringLiteral("/lists/summer.fwl"));
}

TEST_F(FMainTest, WindowIsFixedAndEndsTwoPixelsBelowTheCloseButton) {
  open();
  EXPECT_EQ(dlg_->windowTitle(), QStringLiteral("Velyraスクリーンセーバー２"));
  EXPECT_EQ(dlg_->minimumSize(), dlg_->maximumSize());
  EXPECT_FALSE(dlg_->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(dlg_->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(dlg_->windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_EQ(dlg_->width(), 362);
  const QRect close = child<QPushButton>("btnScreen")->geometry();
  EXPECT_EQ(dlg_->height(), close.y() + close.height() + 2);
  EXPECT_EQ(child<QPushButton>("btnScreen")->text(), QStringLiteral("閉じる"));
  EXPECT_EQ(child<QPushButton>("Button1")->text(), QStringLiteral("花火ファイルを作る"));
}

TEST_F(FMainTest, TabsAndHints) {
  open();
  auto* tabs = child<QTabWidget>("pclMain");
  ASSERT_EQ(tabs->count(), 4);
  const QStringList captions = {"全般", "色", "音", "文字"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tabs->tabText(i), captions[i]);
    EXPECT_EQ(tabs->tabBar()->tabRect(i).width(), 88);
  }
  const QStringList typeHints = {"一尺玉", "菊", "牡丹", "千輪", "蝶", "柳", "火柱", "閃光", "字"};
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(child<QWidget>(QStringLiteral("sbnType%1").arg(k).toLatin1())->toolTip(), typeHints[k - 1]);
    EXPECT_EQ(child<QWidget>(QStringLiteral("sbnSound%1").arg(k).toLatin1())->toolTip(), QStringLiteral("試聴"));
    EXPECT_EQ(child<QWidget>(QStringLiteral("btnSound%1").arg(k).toLatin1())->toolTip(),
              QStringLiteral("ファイルを探します"));
  }
  EXPECT_EQ(child<QWidget>("sbnColor9")->toolTip(), QStringLiteral("虹色"));
  EXPECT_EQ(child<QWidget>("btnOpen")->toolTip(), QStringLiteral("参照"));
}

TEST_F(FMainTest, DisplayListsShowTheStoredChoicesAndAreWrittenAfterTheSound) {
  open();
  auto* monitors = child<QComboBox>("cmbMonitors");
  auto* scale = child<QComboBox>("cmbScale");
  ASSERT_EQ(monitors->count(), 3);
  EXPECT_EQ(monitors->itemText(0), QStringLiteral("各モニタ"));
  EXPECT_EQ(monitors->itemText(1), QStringLiteral("全体で一つ"));
  EXPECT_EQ(monitors->itemText(2), QStringLiteral("メインのみ"));
  ASSERT_EQ(scale->count(), 5);
  const QStringList scales = {"自動", "1", "2", "3", "4"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(scale->itemText(i), scales[i]);
  EXPECT_EQ(monitors->currentIndex(), 0) << "no settings file: every monitor";
  EXPECT_EQ(scale->currentIndex(), 0) << "no settings file: automatic";
  monitors->setCurrentIndex(2);
  scale->setCurrentIndex(3);
  closeDialog();
  QFile f(iniPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_LT(bytes.indexOf("[Sound]"), bytes.indexOf("[Display]")) << "the new section follows Sound";
  EXPECT_EQ(KeyOrder(readIni().at("Display")), (std::vector<std::string>{"Monitors", "Scale"}));
  EXPECT_EQ(written("Display", "Monitors"), "2");
  EXPECT_EQ(written("Display", "Scale"), "3");

  open();
  EXPECT_EQ(child<QComboBox>("cmbMonitors")->currentIndex(), 2);
  EXPECT_EQ(child<QComboBox>("cmbScale")->currentText(), QStringLiteral("3"));
}

TEST_F(FMainTest, DisplayValuesTheListsCannotShowAreKeptUntilChosenOtherwise) {
  writeIni("[Display]\r\nMonitors=7\r\nScale=9\r\n");
  open();
  EXPECT_EQ(child<QComboBox>("cmbMonitors")->currentIndex(), 0) << "read as every monitor";
  EXPECT_EQ(child<QComboBox>("cmbScale")->currentIndex(), 0) << "read as automatic";
  closeDialog();
  EXPECT_EQ(written("Display", "Monitors"), "7");
  EXPECT_EQ(written("Display", "Scale"), "9");
  open();
  child<QComboBox>("cmbScale")->setCurrentIndex(1);
  closeDialog();
  EXPECT_EQ(written("Display", "Monitors"), "7");
  EXPECT_EQ(written("Display", "Scale"), "1");
}

// The two lists sit in the general tab's free strip: inside the page, clear of every group that
// the design places there.
TEST_F(FMainTest, DisplayListsLieInTheFreeStripOfTheGeneralTab) {
  open();
  QWidget* page = child<QWidget>("cmbMonitors")->parentWidget();
  EXPECT_EQ(child<QTabWidget>("pclMain")->widget(0), page);
  std::vector<QWidget*> added{child<QWidget>("cmbMonitors"), child<QWidget>("cmbScale")};
  for (QLabel* l : page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) added.push_back(l);
  for (QWidget* w : added) {
    EXPECT_TRUE(page->rect().contains(w->geometry())) << w->objectName().toStdString();
    for (const char* placed : {"grpMouse", "grpRadio", "grpSpecial"})
      EXPECT_FALSE(w->geometry().intersects(child<QWidget>(placed)->geometry())) << placed;
  }
  EXPECT_FALSE(added[0]->geometry().intersects(added[1]->geometry()));
}

// Every label and button shows its whole text and lies inside its parent, on all four tabs.
TEST_F(FMainTest, NothingIsClipped) {
  open();
  for (QWidget* w : dlg_->findChildren<QWidget*>()) {
    QWidget* parent = w->parentWidget();
    if (w->isWindow() || w->window() != dlg_.get() || w->isHidden()) continue;  // dialogs, Qt's hidden parts
    if (qobject_cast<QTabWidget*>(parent) || parent->inherits("QStackedWidget") || parent->inherits("QTabBar") ||
        qobject_cast<QComboBox*>(parent))
      continue;  // placed by Qt itself
    const std::string what = std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() +
                             " \"" + w->property("text").toString().toStdString() + "\"";
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      // Push buttons ask for a minimum width of their style's; what counts is that the text fits.
      EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << what;
      EXPECT_LE(b->fontMetrics().height() + 4, b->height()) << what;
    } else if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
      EXPECT_LE(w->sizeHint().width(), w->width()) << what;
      EXPECT_LE(w->sizeHint().height(), w->height() + 2) << what;
    }
    EXPECT_TRUE(parent->rect().contains(w->geometry())) << what;
  }
}

}  // namespace
}  // namespace tv
