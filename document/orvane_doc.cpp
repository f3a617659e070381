/*
 * Serialize writes or reads the document version ahead of the scene's body. ContentChanged sends
 * hint 1 to the document's views and can set the modified flag.
 */
#include "document/orvane_doc.h"

#include "platform/framework/archive.h"
#include "scene/velmora3d.h"

void COrvaneDoc::Serialize(framework::Archive& archive) {
  if (archive.IsStoring()) {
    // Storing first overwrites the global with the current version, so it is set before
    // g_pScene->Serialize runs.
    g_documentVersion = kDocumentVersion;
    archive << g_documentVersion;
  } else {
    archive >> g_documentVersion;
  }
  g_pScene->Serialize(archive);
}

void ContentChanged(framework::Document& document, ModifiedFlag flag) {
  document.UpdateAllViews(nullptr, kHintContentChanged);
  if (flag == ModifiedFlag::Set) document.SetModifiedFlag(true);
}
