#pragma once
// Modal dialogs as a service. A dialog is a data object (its members are
// what the user edits) with the number of its dialog template; the
// application installs the service that shows the window for each template
// and fills the members on OK, tests install ScriptedDialogs, which play the
// user.

#include <deque>
#include <functional>
#include <vector>

namespace framework {

class Dialog {
 public:
  explicit Dialog(int templateId) : templateId_(templateId) {}
  virtual ~Dialog() = default;

  int GetTemplateId() const { return templateId_; }

  // Shows the dialog modally through the installed service and gives how
  // it closed: IDOK (1) after the user confirmed, when the members hold the
  // values entered; otherwise IDCANCEL (2) and the members as they were.
  // Without a service every dialog is cancelled.
  int DoModal();

 private:
  int templateId_;
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual int DoModal(Dialog& dialog) = 0;
};

// Installs the service used from now on (not owned); null restores the
// fallback, which cancels every dialog.
void SetDialogService(DialogService* service);

// Plays the user from a script: each entry gets the dialog, may change its
// members as the user's edits would, and gives IDOK or IDCANCEL. An empty
// script cancels. Records the template of every dialog shown. Installs
// itself for its lifetime.
class ScriptedDialogs : public DialogService {
 public:
  using Answer = std::function<int(Dialog&)>;

  ScriptedDialogs();
  ~ScriptedDialogs() override;

  int DoModal(Dialog& dialog) override;

  std::vector<int> shownTemplates;
  std::deque<Answer> answers;

 private:
  DialogService* previous_;
};

}  // namespace framework
