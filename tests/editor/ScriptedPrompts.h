#pragma once
// Answers the editor's dialogs from queues that a test fills, and records what was shown.
#include "EditorPrompts.h"

#include <QStringList>

#include <deque>

namespace tv {

struct PromptLog {
  std::deque<QString> openFiles;  // answers of the open dialog; empty string = cancel
  std::deque<QString> saveFiles;  // answers of the save dialog
  std::deque<EditorPrompts::Answer> answers;
  QStringList questions, errors, messages, saveStartNames;
  int openDialogs = 0, saveDialogs = 0;
  QString lastOpenFolder;
};

class ScriptedPrompts : public EditorPrompts {
 public:
  explicit ScriptedPrompts(PromptLog& log) : log_(log) {}
  QString chooseOpenFile(QWidget*, const QString& folder) override {
    ++log_.openDialogs;
    log_.lastOpenFolder = folder;
    return pop(log_.openFiles);
  }
  QString chooseSaveFile(QWidget*, const QString& startName) override {
    ++log_.saveDialogs;
    log_.saveStartNames << startName;
    return pop(log_.saveFiles);
  }
  Answer ask(QWidget*, const QString& text) override {
    log_.questions << text;
    if (log_.answers.empty()) return Answer::Cancel;
    const Answer a = log_.answers.front();
    log_.answers.pop_front();
    return a;
  }
  void showError(QWidget*, const QString& text) override { log_.errors << text; }
  void showMessage(QWidget*, const QString& text) override { log_.messages << text; }

 private:
  static QString pop(std::deque<QString>& q) {
    if (q.empty()) return {};
    QString s = q.front();
    q.pop_front();
    return s;
  }
  PromptLog& log_;
};

}  // namespace tv
