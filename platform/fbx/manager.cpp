/*
 * Implements ownership and the import sequence. The manager holds every importer and IO settings
 * object in one vector of unique pointers: Make adds to it, and each Destroy removes through
 * Release. An importer must be initialized, from a path or from memory, before Import.
 * Initialization parses the whole document and reads its take infos, and Import then consumes that
 * document once.
 */
#include "platform/fbx/manager.h"

#include <algorithm>
#include <cstring>

#include "platform/fbx/scene_builder.h"

namespace fbx {

Manager* Manager::Create() { return new Manager(); }

void Manager::Destroy() { delete this; }

Manager::~Manager() {
  // Scenes hold no pointers into importers or settings, so any order works.
  objects_.clear();
}

void Manager::Adopt(std::unique_ptr<Object> object) { objects_.push_back(std::move(object)); }

void Manager::Release(Object* object) {
  // A linear search; a pointer this manager does not hold is ignored.
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == object; });
  if (it == objects_.end()) return;
  // Clearing the registered settings keeps GetIOSettings from returning a freed object.
  if (object == settings_) settings_ = nullptr;
  objects_.erase(it);
}

IOSettings::IOSettings(Manager* manager, const std::string& name)
    : Object(ClassKind::kIOSettings, nullptr), manager_(manager) {
  name_ = name;
}

IOSettings* IOSettings::Create(Manager* manager, const char* name) {
  return manager ? manager->Make<IOSettings>(name) : nullptr;
}

void IOSettings::Destroy() { manager_->Release(this); }

Importer::Importer(Manager* manager, const std::string& name)
    : Object(ClassKind::kImporter, nullptr), manager_(manager) {
  name_ = name;
}

Importer::~Importer() = default;

Importer* Importer::Create(Manager* manager, const char* name) {
  return manager ? manager->Make<Importer>(name) : nullptr;
}

void Importer::Destroy() { manager_->Release(this); }

bool Importer::Initialize(const char* path, int, IOSettings* settings) {
  initialized_ = false;
  takes_.clear();
  // Drops any earlier document before the file is read, so both are not held at once.
  document_ = Document();
  status_ = Error();
  if (!path) {
    status_ = {ErrorKind::kFileNotFound, "no path", 0};
    return false;
  }
  FileBytes file(path);
  if (!file.ok()) {
    status_ = {ErrorKind::kFileNotFound, std::string("cannot read ") + path, 0};
    return false;
  }
  // The bytes are parsed within this call, so the file buffer may go when it returns.
  return InitializeFromMemory(file.bytes().data(), file.bytes().size(), settings);
}

bool Importer::InitializeFromMemory(const void* data, size_t size, IOSettings* settings) {
  initialized_ = false;
  takes_.clear();
  status_ = Error();
  // A copy of the limits; null settings give the defaults.
  LoadOptions options = settings ? settings->options : LoadOptions();
  std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data), size);
  document_ = ParseDocument(bytes, options);
  status_ = document_.error;
  // A damaged file whose format was recognised still opens and Import gives
  // what could be read; unknown formats and versions, and files of which
  // not one record could be read, do not.
  if (status_.kind == ErrorKind::kNotFbx || status_.kind == ErrorKind::kUnsupported) return false;
  // An error with no top-level record read means nothing usable was parsed.
  if (status_ && document_.root.children.empty()) return false;
  takes_ = ReadTakeInfos(document_);
  initialized_ = true;
  return true;
}

bool Importer::Import(Scene* scene, bool) {
  if (!initialized_ || !scene) return false;
  // The scene takes the document's large arrays; the rest is freed here.
  Document document = std::move(document_);
  document_ = Document();
  document_.version = document.version;
  initialized_ = false;
  BuildScene(document, *scene);
  // The scene is built even when parsing recorded an error; only the result reports it.
  return !document.error;
}

TakeInfo* Importer::GetTakeInfo(int index) {
  if (index < 0 || index >= GetAnimStackCount()) return nullptr;
  return &takes_[index];
}

// Time units in one frame at the mode's rate; an unlisted mode counts as 60 frames a second.
int64_t Time::GetOneFrameValue(Mode mode) {
  switch (mode) {
    case Mode::kFrames120: return kUnitsPerSecond / 120;
    case Mode::kFrames100: return kUnitsPerSecond / 100;
    case Mode::kFrames60: return kUnitsPerSecond / 60;
    case Mode::kFrames50: return kUnitsPerSecond / 50;
    case Mode::kFrames48: return kUnitsPerSecond / 48;
    case Mode::kFrames30: return kUnitsPerSecond / 30;
    case Mode::kFrames24: return kUnitsPerSecond / 24;
    case Mode::kFrames1000: return kUnitsPerSecond / 1000;
  }
  return kUnitsPerSecond / 60;
}

}  // namespace fbx
