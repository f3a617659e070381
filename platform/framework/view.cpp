/*
 * Base view: on destruction it detaches from its document, and its initial update calls OnUpdate.
 */
#include "platform/framework/view.h"

#include "platform/framework/document.h"

namespace framework {

View::~View() {
  if (document_ != nullptr) document_->RemoveView(*this);
}

void View::OnInitialUpdate() { OnUpdate(nullptr, 0); }

void View::OnUpdate(View*, long) {}

}  // namespace framework
