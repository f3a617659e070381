#pragma once
// The view base: a window onto the one document, told about the document's
// changes through OnUpdate with a hint number.

#include "platform/framework/command_target.h"

namespace framework {

class Document;

class View : public CommandTarget {
 public:
  View() = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  // Leaves its document.
  ~View() override;

  // The document this view shows (attached with Document::AddView), or null.
  Document* GetDocument() const { return document_; }

  // Called once the document is new or freshly opened through the
  // framework's routes. The base calls OnUpdate(nullptr, 0).
  virtual void OnInitialUpdate();

  // The document changed; `sender` is the view that made the change (or
  // null), `hint` says what changed. The base does nothing.
  virtual void OnUpdate(View* sender, long hint);

 private:
  friend class Document;
  Document* document_ = nullptr;
};

}  // namespace framework
