#pragma once
// What the import reads from one FBX material, before the model builder
// turns it into a scene material.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ImportedMaterial {
  // Texts are 8-bit, as the file holds them.
  std::string name;
  // Diffuse colour times the diffuse factor, then the opacity (1 minus the
  // transparency factor, not clamped).
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Red components of the colours times their factors.
  float emissive = 0.0f;
  float ambient = 0.2f;
  float specular = 0.0f;
  float power = 5.0f;  // the specular exponent
  // File name of the diffuse texture, folders as stored; empty when none.
  std::string diffuseTexture;
  // The numbers start as the scene's default material, so that a material
  // read through its shader binding table (which supplies only the texture)
  // draws as the default material with its texture.
};

// The textures met on one colour property: per UV-set name, the file names
// in the order met. The texts are the scene's own (see TextureFiles), so
// that a texture linked many times is one name however often it is listed.
struct MaterialChannel {
  std::unordered_map<std::string_view, std::vector<std::string_view>> textures;
};

// The reader's working record for one material.
struct MaterialChannels {
  MaterialChannel ambient;
  MaterialChannel diffuse;
  MaterialChannel emissive;
  MaterialChannel specular;
};
