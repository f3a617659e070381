/*
 * Supplies the framework with a new COrvaneDoc, owned by the caller.
 */
#include "app/document_factory.h"

#include "document/orvane_doc.h"

std::unique_ptr<framework::Document> CreateOrvaneDocument() { return std::make_unique<COrvaneDoc>(); }
