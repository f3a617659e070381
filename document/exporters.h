#pragma once
// The three export formats, written from the scene (g_pScene):
//
// - ExportMqo: a Metasequoia text document (".mqo") with every model.
// - ExportBoneAnimation: the bone-animation file (".trba"): the first model
//   and one "BoneAnimation" chunk per animation.
// - ExportScript: the first model as a JavaScript model file (".js") for the
//   Draskel3D engine, UTF-8 with a signature.
//
// Paths are UTF-8 text. Each file is written through a temporary file and
// replaces its target only when it was written completely; every write and
// the close are checked, and on failure nothing is left behind and the
// result is false. Line ends are CR LF. Names in the two Metasequoia formats
// are in the export encoding in force (framework::GetExportEncoding), which
// the first script export that finds a model switches to code page 932.

#include <exception>
#include <string>

// `failure`, where given, receives why a file could not be created or
// written (a framework::FileException for a file error, with its cause); it
// is left alone otherwise.

// False when the file cannot be created or written.
bool ExportMqo(const std::string& path, float scale, std::exception_ptr* failure = nullptr);

// False when the scene holds no model (no file is touched) or when the file
// cannot be created or written.
bool ExportBoneAnimation(const std::string& path, float scale, std::exception_ptr* failure = nullptr);

// False when the scene holds no model (nothing happens) or when the file
// cannot be created or written.
bool ExportScript(const std::string& path, std::exception_ptr* failure = nullptr);
