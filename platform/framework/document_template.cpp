/*
 * Splits a newline-separated template string into seven fields and derives from them the open/save
 * dialog filter, the extension without its dot, the title of a new document and the main window's
 * caption.
 */
#include "platform/framework/document_template.h"

#include <utility>
#include <vector>

#include "platform/framework/framework_strings.h"

namespace framework {

DocumentTemplateStrings ParseDocumentTemplateString(std::string_view text) {
  std::vector<std::string> fields;
  size_t from = 0;
  // Each '\n' ends one field, and the text after the last one is the final field, so "A\nB" gives
  // two fields.
  for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', from)) {
    fields.emplace_back(text.substr(from, at - from));
    from = at + 1;
  }
  fields.emplace_back(text.substr(from));
  // Pads missing fields with empty strings and drops any beyond seven, so indexes 0 to 6 are
  // always valid; "Title" alone gives windowTitle "Title" and six empty fields.
  fields.resize(7);
  return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
}

DocumentTemplate::DocumentTemplate(DocumentTemplateStrings strings, RecentFileList* recentFiles)
    : strings_(std::move(strings)), recentFiles_(recentFiles) {}

std::string DocumentTemplate::DialogFilter() const {
  std::string filter;
  // The document type's pair is added only when both its name and extension are set; otherwise
  // only the all-files pair is returned.
  if (!strings_.filterName.empty() && !strings_.filterExt.empty())
    filter = strings_.filterName + "|*" + strings_.filterExt + "|";
  return filter + kAllFilesFilterName + "|*.*|";
}

std::string DocumentTemplate::DefaultExtension() const {
  const std::string& ext = strings_.filterExt;
  // ".orvane" gives "orvane"; an extension without a leading dot is returned unchanged.
  return !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext;
}

std::string DocumentTemplate::DefaultTitle() const {
  return strings_.docName.empty() ? std::string(kUntitledText) : strings_.docName;
}

std::string DocumentTemplate::FrameCaption(const std::string& documentTitle) const {
  if (documentTitle.empty()) return strings_.windowTitle;
  return documentTitle + " - " + strings_.windowTitle;
}

}  // namespace framework
