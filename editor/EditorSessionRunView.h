#pragma once
// The window commands and reads of EditorRunView answered by an EditorSession, for a face whose
// window implements the rest (status panels, run buttons, time bar, timer, preview) and says
// whether drag firing is allowed.
#include "EditorRunView.h"
#include "EditorSession.h"

namespace tv {

class EditorSessionRunView : public EditorRunView {
 public:
  explicit EditorSessionRunView(EditorSession& session) : session_(session) {}

  void selectRows(int from, int to) override;
  void setCurrentRow(int row) override;
  void showCurrentRow() override;
  void updateRowStatus() override;
  void insertRow() override;
  void addRow() override;
  void rowChanged(int row) override;
  void setModified() override;
  void listEditBegins() override;
  void rowWriting(int row) override;
  void listEditEnds() override;
  std::string bannerText() const override;
  int chosenType() const override;
  int chosenColor() const override;

 protected:
  EditorSession& session_;
};

}  // namespace tv
