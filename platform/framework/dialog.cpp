/*
 * Forwards every modal dialog to one global service, with a scripted service that stands in for
 * the user.
 */
#include "platform/framework/dialog.h"

#include <utility>

#include "platform/framework/command_ids.h"

namespace framework {
namespace {

DialogService* g_service = nullptr;

}  // namespace

int Dialog::DoModal() { return g_service != nullptr ? g_service->DoModal(*this) : IDCANCEL; }

void SetDialogService(DialogService* service) { g_service = service; }

// Services stack: each one restores its predecessor when destroyed, so nested ScriptedDialogs must
// end in reverse order.
ScriptedDialogs::ScriptedDialogs() : previous_(g_service) { g_service = this; }

ScriptedDialogs::~ScriptedDialogs() { g_service = previous_; }

int ScriptedDialogs::DoModal(Dialog& dialog) {
  // Recorded even when the script is empty and the dialog is cancelled.
  shownTemplates.push_back(dialog.GetTemplateId());
  if (answers.empty()) return IDCANCEL;
  const Answer answer = std::move(answers.front());
  answers.pop_front();
  return answer(dialog);
}

}  // namespace framework
