/*
 * Sends each message to the installed service, or without one writes it to standard error and
 * answers with the first button. RecordingMessageBox installs itself for its lifetime and restores
 * the previous service, so nested instances must end in reverse order.
 */
#include "platform/framework/message_box.h"

#include <cstdio>

namespace framework {
namespace {

MessageBoxService* g_service = nullptr;

// Yes for YesNo and YesNoCancel boxes; Ok for Ok and OkCancel.
MessageAnswer FirstButton(MessageButtons buttons) {
  return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel ? MessageAnswer::Yes
                                                                                      : MessageAnswer::Ok;
}

}  // namespace

void SetMessageBoxService(MessageBoxService* service) { g_service = service; }

MessageAnswer ShowMessageBox(const std::string& text, MessageButtons buttons, MessageIcon icon) {
  if (g_service != nullptr) return g_service->Show(text, buttons, icon);
  std::fprintf(stderr, "Orvane: %s\n", text.c_str());
  return FirstButton(buttons);
}

RecordingMessageBox::RecordingMessageBox() : previous_(g_service) { g_service = this; }

RecordingMessageBox::~RecordingMessageBox() { g_service = previous_; }

MessageAnswer RecordingMessageBox::Show(const std::string& text, MessageButtons buttons, MessageIcon icon) {
  messages.push_back({text, buttons, icon});
  // The message is recorded before answering; an empty script answers with the first button.
  if (answers.empty()) return FirstButton(buttons);
  const MessageAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

std::vector<std::string> RecordingMessageBox::Texts() const {
  std::vector<std::string> texts;
  for (const Message& m : messages) texts.push_back(m.text);
  return texts;
}

}  // namespace framework
