#pragma once
// The document class. Everything a project consists of lives in the scene
// (g_pScene); the document writes and reads it as the ".orvane" archive.

#include "platform/framework/runtime_class.h"
#include "scene/document_version.h"

// The version written into every document.
inline constexpr float kDocumentVersion = 0.51f;

class COrvaneDoc : public framework::Object {
 public:
  // Storing: sets g_documentVersion to 0.51 and writes it; loading: reads
  // the file's version into g_documentVersion. Then the scene's body through
  // g_pScene (which must exist). Failures are framework::ArchiveException
  // and framework::FileException.
  void Serialize(framework::Archive& archive) override;
};
