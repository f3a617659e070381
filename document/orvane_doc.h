#pragma once
// The document class. Everything a project consists of lives in the scene
// (g_pScene); the document owns the FBX loader, writes and reads the scene as
// the ".orvane" archive, opens model files and documents, exports, loads
// animations and runs the settings command. The framework's document part
// keeps the path name, the title and the modified flag.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/framework/document.h"
#include "scene/document_version.h"

class CFbxLoader;
class NodeMatrixProvider;

// The version written into every document.
inline constexpr float kDocumentVersion = 0.51f;

// The hints of UpdateAllViews. The framework's initial update brings 0.
inline constexpr long kHintContentChanged = 1;  // animations, materials, material numbers or settings
inline constexpr long kHintOpenFinished = 2;    // sent at the end of every successful open

// Whether a change of the content sets the document's modified flag: the
// views' edits do; the settings command and a loaded animation do not.
enum class ModifiedFlag { Keep, Set };

// The step that ends every change of animations, materials, material numbers
// or settings: hint 1 to every view of `document`, then, with
// ModifiedFlag::Set, the modified flag set. Any document will do; nothing
// else changes and nothing can fail.
void ContentChanged(framework::Document& document, ModifiedFlag flag);

// The open and save dialogs' filter strings.
inline constexpr const char* kOpenFilter =
    "対応している全ての形式(*.orvane;*.fbx)|*.orvane;*.fbx|Tavro Orvaneファイル(*.orvane)|*.orvane|"
    "FBXファイル(*.fbx)|*.fbx|";
inline constexpr const char* kSaveAsFilter =
    "Tavro Orvaneファイル(*.orvane)|*.orvane|Tavroボーンアニメーションファイル(*.trba)|*.trba|"
    "Metasequoiaファイル(*.mqo)|*.mqo|Draskel3Dファイル(*.js)|*.js|";
inline constexpr const char* kMotionFilter = "FBXモーションファイル(*.fbx)|*.fbx|";

class COrvaneDoc : public framework::Document {
 public:
  static const framework::RuntimeClass classCOrvaneDoc;
  static framework::Object* CreateObject();

  // Makes an empty loader.
  COrvaneDoc();
  // Deletes the loader with its FBX manager and every scene in it.
  ~COrvaneDoc() override;

  const framework::RuntimeClass* GetRuntimeClass() const override;

  // Storing: sets g_documentVersion to 0.51 and writes it; loading: reads
  // the file's version into g_documentVersion. Then the scene's body through
  // g_pScene (which must exist). Failures are framework::ArchiveException
  // and framework::FileException.
  void Serialize(framework::Archive& archive) override;

  // New: the base's New, the scene reset, one frame of the empty scene
  // drawn, the path "無題" in the current directory (title "無題"; the
  // recent-file list untouched). Keeps the loader and the scene's FBX file
  // name.
  bool OnNewDocument() override;

  // The open operation that every way of opening a file ends in. `path` is a
  // full path (UTF-8). The extension is the text after the last "." of the
  // whole path (folders included), compared without regard to ASCII case:
  // - "orvane": the archive is read (failure: false, after the framework's
  //   message, with no hint and the loader kept), the document takes the
  //   path (added to the recent-file list), a new loader imports the named
  //   model file from the document's folder keeping the document's
  //   materials, and every named animation file is imported in order; the
  //   names (and material-number lists) of those that fail are dropped,
  //   but for those refused for their size (the import's byte or work
  //   limit, the work the open allows all of them together, or the end of
  //   memory; see ImportDocumentAnimations): their names and lists move
  //   after those of the animations that loaded, so a save keeps them. When the model file
  //   cannot be opened no animation is imported and the names and lists
  //   stay as stored, so a save keeps them.
  // - "fbx": the path becomes "無題" in the file's folder, a new loader
  //   imports the file with its own materials, and the scene's FBX file name
  //   becomes the file's name.
  // - anything else: nothing is loaded.
  // The scene is reset and the file's folder made the current directory
  // first in every case; a successful open ends with hint 2 and true. A
  // model file (named by the document, or opened) that cannot be opened or
  // is read only in part does not fail the open: after hint 2 one message
  // names it and says why (missing, not a file, not an FBX file, an
  // unsupported version, damaged).
  bool OnOpenDocument(const std::string& path) override;

  // Writes the archive to `path`; on success the document takes the path
  // (the recent-file list untouched) and the result is true. On failure the
  // framework has shown its message and the old path stays.
  bool OnSaveDocument(const std::string& path) override;

  // Command handlers (ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS,
  // ID_FILE_LOAD_ANIMATION, ID_SETTINGS).
  // Open: the open dialog, then the open operation directly: no
  // save-changes prompt, no change of the modified flag, no initial update,
  // the result ignored.
  void OnFileOpen();
  // Save: in place when the path's extension is "orvane", else Save As.
  void OnFileSave();
  // Save As: the save dialog; the chosen file's folder becomes the current
  // directory and the chosen filter (not the name's extension) decides:
  // 1 the archive, 2 ".trba", 3 ".mqo", 4 ".js" (scale 1). An export that
  // fails to write its file shows the file error for the chosen path; the
  // exports change neither the path nor the modified flag.
  void OnFileSaveAs();
  // Load animation: the motion-file dialog, the import into every model,
  // the file's name (without folder) added to the scene's animation files
  // after those of the animations (before the names an open kept for files
  // it refused for their size), AssignAllMaterials and hint 1. A failed
  // import changes nothing.
  void OnLoadAnimation();
  // Settings: the settings dialog (template 313) with the scene's smoothing
  // angle and frame-rate choice; on OK they go into the scene, every model
  // takes the angle, is smoothed again and gets new vertex buffers, and
  // hint 1 is sent. The modified flag is not touched.
  void OnSettings();

  // The node matrices of the current loader, for CVelmora3D::Render. Ask
  // for it per frame: every open replaces the loader.
  const NodeMatrixProvider& GetNodeMatrices() const;

  // The document's FBX loader, never null; replaced by every open of an
  // ".orvane" or FBX file.
  std::unique_ptr<CFbxLoader> m_pLoader;

 protected:
  Handler FindCommandHandler(unsigned id) override;
};

// The newest animation draws every material slot with its own material:
// with a model in the scene, the material-number lists are made as many as
// the first model's animations (new lists empty, surplus ones dropped) and
// the last becomes 0, 1, ..., M - 1 for the scene's M materials. Lists of
// names beyond the animations (motion files an open refused for their
// size) stay after it, as many as there are such names.
void AssignAllMaterials();

// The open's import of the scene's animation files (m_animationFiles) with
// `loader`, which holds the model file, in order: each within the frames'
// byte limit and the work limit of one file, and all of them together
// within `workLimit` units of work (the open passes
// kDocumentAnimationWorkLimit): each file's sampling, a unit for each
// animation already held (the new one's name is made unique among them)
// and, for a file that an earlier name of the document already read, what
// its first reading showed it to cost (by its bytes and the objects it
// made). A file past what the files before it left is refused for its
// size, before it is read when its charges alone pass it; a file refused
// for its size is refused again, unread, when named again. The names, and the material-number lists at the
// same positions, of those that fail are dropped, so every animation that
// loaded keeps the list stored for it; those refused only for their size
// (a limit, or the end of memory) are work the user did not ask to lose:
// their names and lists are kept after those of the animations that
// loaded, where no animation reads them, so that a save keeps them.
void ImportDocumentAnimations(CFbxLoader& loader, uint64_t workLimit);

// The extension of `path` as the document sees it: the text after the last
// "." of the whole path, folders included; empty without a "." or when the
// path ends with it.
std::string DocumentPathExtension(const std::string& path);
