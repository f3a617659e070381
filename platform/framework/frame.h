#pragma once
// The main frame base: the window that holds the views. It knows the active
// view (the first to be offered a command) and shows the caption the
// framework gives it.

#include <string>

#include "platform/framework/command_target.h"

namespace framework {

class View;

class Frame : public CommandTarget {
 public:
  Frame() = default;
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // The view with the focus, or null. The frame does not own it; whoever
  // destroys the view clears it here first.
  View* GetActiveView() const { return activeView_; }
  void SetActiveView(View* view) { activeView_ = view; }

  // Shows `caption` as the window's caption; the base keeps it.
  virtual void SetCaption(const std::string& caption) { caption_ = caption; }
  const std::string& GetCaption() const { return caption_; }

 private:
  View* activeView_ = nullptr;
  std::string caption_;
};

}  // namespace framework
