#pragma once
// What the framework knows about the program's one document type: the
// fields of the document template string and the recent-file list that
// opened and saved documents join.

#include <string>
#include <string_view>

namespace framework {

class RecentFileList;

// The fields of a document template string, "\n"-separated in this order.
struct DocumentTemplateStrings {
  std::string windowTitle;       // the main window's caption after the document's title
  std::string docName;
  std::string fileNewName;       // the name of the document type
  std::string filterName;        // e.g. "Tavro Orvane Files (*.orvane)"
  std::string filterExt;         // with its dot, e.g. ".orvane"
  std::string regFileTypeId;
  std::string regFileTypeName;
};

// Splits a template string; missing fields stay empty.
DocumentTemplateStrings ParseDocumentTemplateString(std::string_view text);

class DocumentTemplate {
 public:
  // `recentFiles` is not owned; null: documents join no recent-file list.
  DocumentTemplate(DocumentTemplateStrings strings, RecentFileList* recentFiles);

  const DocumentTemplateStrings& GetStrings() const { return strings_; }
  RecentFileList* GetRecentFileList() const { return recentFiles_; }

  // The filters of the framework's open and save dialogs: the document
  // type's filter, then "すべてのファイル (*.*)", in "description|pattern|"
  // form.
  std::string DialogFilter() const;

  // The document type's extension without its dot ("orvane"); empty when
  // the template has none.
  std::string DefaultExtension() const;

  // The title of a new document: the template's document name, or "無題"
  // when it has none.
  std::string DefaultTitle() const;

  // The main window's caption for a document titled `documentTitle`:
  // "<title> - <window title>", or the window title alone when the document
  // has no title.
  std::string FrameCaption(const std::string& documentTitle) const;

 private:
  DocumentTemplateStrings strings_;
  RecentFileList* recentFiles_;
};

}  // namespace framework
