// The keyboard alone reaches every command of the editor's menu table in the Qt editor,
// offscreen: Alt and the menu's mnemonic open the menu, the item's mnemonic (or the arrow keys
// and Return, for an item without one) runs it, and an item's shortcut key runs it whichever
// control has the focus. (That the table's mnemonics and keys are unique: tests/editor_core.)
#include "EditorMenuTable.h"
#include "MenuKeys.h"

#include "AudioFiles.h"
#include "FGEdit.h"
#include "ListGrid.h"
#include "MusicCommand.h"
#include "RowName.h"
#include "ScriptedPrompts.h"
#include "SyntheticTracks.h"
#include "TestDoubles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tv::menukeys {
using tv::testsupport::PrintTo;
}

namespace tv {
namespace {

using menukeys::ItemCase;
using menukeys::Mnemonic;

// Qt numbers A to Z and F1 upwards without gaps, so a key is an offset from the first of its run:
// letter 'C' gives Key_A + 2, function 5 gives Key_F1 + 4. The letter must be upper case. Ctrl is
// not part of the result; the caller passes it as a modifier.
Qt::Key QtKey(const MenuShortcut& s) {
  switch (s.key) {
    case MenuShortcut::Key::Letter: return static_cast<Qt::Key>(Qt::Key_A + (s.letter - 'A'));
    case MenuShortcut::Key::Delete: return Qt::Key_Delete;
    case MenuShortcut::Key::Function: return static_cast<Qt::Key>(Qt::Key_F1 + (s.function - 1));
    case MenuShortcut::Key::None: break;
  }
  return Qt::Key_unknown;
}

// Builds a fresh editor for one menu item. The item's own enabled rule decides which state SetUp
// prepares, because a greyed action would not run from the keys.
class QtMenuKeys : public ::testing::TestWithParam<ItemCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const std::string folder = QDir::toNativeSeparators(dir_.path() + "/").toStdString();
    editor_ = std::make_unique<TfrmGEdit>(nullptr, folder + "Tarvelle.ini", folder);
    // log_ starts with empty queues, so questions get Cancel and the file dialogs an empty name;
    // no command waits there for a user.
    editor_->setPrompts(std::make_unique<ScriptedPrompts>(log_));  // every dialog cancelled
    editor_->setRowBuffer(&buffer_);
    editor_->setSoundPort(&sound_);
    editor_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
    // A changed list: Exit asks, and the unanswered question keeps the window.
    editor_->edtTime->setFocus();
    QTest::keyClicks(editor_->edtTime, QStringLiteral("7"));
    ASSERT_TRUE(editor_->Modified);
    if (GetParam().item->enabled == MenuEnabled::WhenMusic) attachMusic();
    // Two steps to undo, or two to redo (the list stays changed by the typing).
    if (GetParam().item->enabled == MenuEnabled::WhenUndo || GetParam().item->enabled == MenuEnabled::WhenRedo) {
      editor_->mnuAddClick();
      editor_->mnuAddClick();
      // Undoing both additions turns them into redo steps; a WhenUndo item keeps them as undo
      // steps.
      if (GetParam().item->enabled == MenuEnabled::WhenRedo) {
        editor_->session().mnuUndoClick();
        editor_->session().mnuUndoClick();
      }
      ASSERT_TRUE(editor_->Modified);
    }
    // Boxes and viewers the commands open are closed again, as the user would.
    QObject::connect(&closer_, &QTimer::timeout, [this] { closeWhatOpened(); });
    // A modal box runs its own event loop inside the key click that opened it. The timer still
    // fires in that loop and closes the box, which lets the click return.
    closer_.start(20);
  }
  void TearDown() override {
    closer_.stop();
    // TearDown also runs after a failed assertion in SetUp, when editor_ may still be null.
    if (editor_) editor_->TimFire->stop();
  }

  void attachMusic() {
    const QString song = dir_.filePath(QStringLiteral("song.wav"));
    ASSERT_TRUE(music::testing::WriteWaveFile(song.toStdString(), music::testing::SteadyDrums(120, 4, 44100).pcm, 44100));
    auto* c = editor_->findChild<MusicCommand*>(QStringLiteral("musicCommand"));
    ASSERT_NE(c, nullptr);
    c->setFileChooser([song] { return song; });
    // No offset is chosen, and the link must still be there afterwards.
    c->setOffsetChooser([](int) { return std::optional<int>(); });
    c->mnuMusicClick();
    ASSERT_TRUE(editor_->music.link());
    // From here on a command that asks for a song again gets an empty name instead of the same
    // file.
    c->setFileChooser([] { return QString(); });
  }

  // Popup menus are left alone, since the timer can fire while the test is still stepping through
  // the menu it opened. The editor window is skipped too.
  void closeWhatOpened() {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != editor_.get()) modal->close();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != editor_.get() && w->isVisible() && !qobject_cast<QMenu*>(w) && w->isWindow()) w->close();
  }

  // EXPECT is used because an ASSERT cannot return a value; callers must check for null
  // themselves.
  QAction* action() {
    auto* a = editor_->findChild<QAction*>(QString::fromLatin1(GetParam().item->name));
    EXPECT_NE(a, nullptr) << "the Qt editor has no item " << GetParam().name;
    return a;
  }

  // Members are destroyed from the last to the first: closer_, then editor_, then the sound port,
  // row buffer and log that the editor was given. Keep editor_ below them.
  QTemporaryDir dir_;
  PromptLog log_;
  RowBuffer buffer_;
  test::FakeSoundPort sound_;
  std::unique_ptr<TfrmGEdit> editor_;
  QTimer closer_;
};

TEST_P(QtMenuKeys, AltTheMenusMnemonicThenTheItemsKeysRunIt) {
  const ItemCase& c = GetParam();
  QAction* a = action();
  ASSERT_NE(a, nullptr);
  EditorMenuState state = editor_->session().menuState();
  // The caption can depend on the state, so the music link is taken from the editor before the
  // texts are compared.
  state.musicLinked = bool(editor_->music.link());
  EXPECT_EQ(a->text().toStdString(), MenuItemCaption(*c.item, state));
  ASSERT_TRUE(a->isEnabled()) << c.name << " is greyed out";
  QSignalSpy ran(a, &QAction::triggered);

  // The key goes to a text field, so the menu has to open even while an edit control has the
  // focus. Mnemonic 'F' becomes Key_A + 5.
  QTest::keyClick(editor_->edtTime, static_cast<Qt::Key>(Qt::Key_A + (Mnemonic(c.menu->captionUtf8) - 'A')),
                  Qt::AltModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "Alt+" << Mnemonic(c.menu->captionUtf8) << " opened no menu";
  EXPECT_EQ(menu->title().toStdString(), c.menu->captionUtf8);
  if (menukeys::MnemonicChooses(c, true)) {
    const char m = Mnemonic(c.item->captionUtf8);
    // Digits sort below 'A' in ASCII, so '3' takes the second branch and becomes Key_0 + 3.
    QTest::keyClick(menu, m >= 'A' ? static_cast<Qt::Key>(Qt::Key_A + (m - 'A')) : static_cast<Qt::Key>(Qt::Key_0 + (m - '0')));
  } else {
    // Down from the menu's first item until the item is the active one.
    if (!menu->activeAction()) QTest::keyClick(menu, Qt::Key_Down);
    // The bound ends the loop when the item cannot be reached, and the next assertion then reports
    // it.
    for (int i = 0; i < 40 && menu->activeAction() != a; ++i) QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), a) << "the arrow keys do not reach " << c.name;
    QTest::keyClick(menu, Qt::Key_Return);
  }
  EXPECT_EQ(ran.count(), 1) << c.name << " did not run";
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu stayed open";
}

// A type of its own lets the same fixture be instantiated with just the items that have a
// shortcut.
class QtShortcutKeys : public QtMenuKeys {};

TEST_P(QtShortcutKeys, TheShortcutRunsItFromTheGridAndFromAField) {
  const ItemCase& c = GetParam();
  QAction* a = action();
  ASSERT_NE(a, nullptr);
  const Qt::KeyboardModifiers mods = c.item->shortcut.ctrl ? Qt::ControlModifier : Qt::NoModifier;
  QSignalSpy ran(a, &QAction::triggered);
  for (QWidget* focus : {static_cast<QWidget*>(editor_->sgdList), static_cast<QWidget*>(editor_->edtTime)}) {
    // A command may have closed the window on the first pass; the field has nothing to show then.
    if (!editor_->isVisible()) break;
    focus->setFocus();
    // The spy keeps counting over both passes, so the second one expects 2 in total, not 1.
    const int before = ran.count();
    QTest::keyClick(focus, QtKey(c.item->shortcut), mods);
    // Stopped at once, so that a timer the command started does not run into the next pass.
    editor_->TimFire->stop();
    EXPECT_EQ(ran.count(), before + 1) << c.item->shortcut.text() << " from " << focus->objectName().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Items, QtMenuKeys, ::testing::ValuesIn(menukeys::FaceItems(true)),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Items, QtShortcutKeys, ::testing::ValuesIn(menukeys::FaceItemsWithShortcuts(true)),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tv
