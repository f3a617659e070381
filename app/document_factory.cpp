#include "app/document_factory.h"

#include "platform/framework/document.h"

// Until the program's own document is in place, the framework's plain
// document stands in for it.
std::unique_ptr<framework::Document> CreateOrvaneDocument() { return std::make_unique<framework::Document>(); }
