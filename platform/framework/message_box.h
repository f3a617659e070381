#pragma once
// The message-box service: every message the user must see goes through it,
// so that tests can see and answer them without a display. The application
// installs the window implementation; tests install a RecordingMessageBox.

#include <deque>
#include <string>
#include <vector>

namespace framework {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Shows `text` modally (caption: the application's name) and gives the
  // button the user chose.
  virtual MessageAnswer Show(const std::string& text, MessageButtons buttons, MessageIcon icon) = 0;
};

// Installs the service used from now on (not owned); null restores the
// fallback, which writes the text to standard error and answers with the
// first button (Ok or Yes).
void SetMessageBoxService(MessageBoxService* service);

MessageAnswer ShowMessageBox(const std::string& text, MessageButtons buttons = MessageButtons::Ok,
                             MessageIcon icon = MessageIcon::Warning);

// Records every message and answers from a script (Ok or Yes when the script
// is empty). Installs itself for its lifetime.
class RecordingMessageBox : public MessageBoxService {
 public:
  struct Message {
    std::string text;
    MessageButtons buttons;
    MessageIcon icon;
  };

  RecordingMessageBox();
  ~RecordingMessageBox() override;

  MessageAnswer Show(const std::string& text, MessageButtons buttons, MessageIcon icon) override;

  // Texts shown so far, in order.
  std::vector<std::string> Texts() const;

  std::vector<Message> messages;
  std::deque<MessageAnswer> answers;

 private:
  MessageBoxService* previous_;
};

}  // namespace framework
