#pragma once
// The three export formats written the plain way: one fprintf per line with
// the formats as documented (line ends spelt "\r\n"). An independent oracle
// for the exporters' bytes, and the baseline of the benchmark.

#include <cstdio>
#include <string>

#include "platform/framework/text_writer.h"
#include "scene/velmora3d.h"

void ReferenceMqo(std::FILE* file, const CVelmora3D& scene, float scale, framework::TextEncoding encoding);
void ReferenceBoneAnimation(std::FILE* file, const CVelmora3D& scene, float scale, framework::TextEncoding encoding);
// `name` is the variable name (the output file's base name).
void ReferenceScript(std::FILE* file, const CVelmora3D& scene, const std::string& name);

// The bytes one of the above writes.
template <typename Write>
std::string ReferenceBytes(Write write) {
  char* data = nullptr;
  size_t size = 0;
  std::FILE* file = open_memstream(&data, &size);
  write(file);
  std::fclose(file);
  std::string bytes(data, size);
  std::free(data);
  return bytes;
}
