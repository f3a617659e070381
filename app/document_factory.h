#pragma once
// Makes the program's document for the framework.

#include <memory>

namespace framework {
class Document;
}

std::unique_ptr<framework::Document> CreateOrvaneDocument();
