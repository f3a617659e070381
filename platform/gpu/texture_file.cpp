// Texture views from image files, decoded by stb_image.

#include <fcntl.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/gpu/device.h"
#include "platform/gpu/gl.h"

namespace gpu {
namespace {

// The file opened for reading when it is a regular file; null for anything
// else. Opened without blocking, so that a named pipe or a device named as
// a texture cannot hang the program.
std::FILE* OpenRegularFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info;
  std::FILE* file = nullptr;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

bool Device::CreateTextureViewFromFile(const std::string& path, ShaderResourceView** view) {
  if (view == nullptr) return false;
  *view = nullptr;

  // The size is checked before decoding, so a header announcing a huge image
  // costs no memory.
  // Direct3D 10's largest texture, 8192 texels a side, bounds what one
  // image file may cost (256 MiB decoded).
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  maxSize = std::min(maxSize, 8192);
  int width = 0;
  int height = 0;
  int channels = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenRegularFile(path), std::fclose);
  if (file == nullptr) return false;
  if (stbi_info_from_file(file.get(), &width, &height, &channels) == 0) return false;
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) return false;

  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_file(file.get(), &width, &height, &channels, 4),
                                                   stbi_image_free);
  if (pixels == nullptr || width > maxSize || height > maxSize) return false;

  auto* made = new ShaderResourceView;
  glCreateTextures(GL_TEXTURE_2D, 1, &made->name_);
  glTextureStorage2D(made->name_, 1, GL_RGBA8, width, height);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The image's first row goes first, so texture coordinate (0, 0) is the
  // image's top-left corner as in Direct3D.
  glTextureSubImage2D(made->name_, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
  made->width_ = width;
  made->height_ = height;
  *view = made;
  return true;
}

}  // namespace gpu
