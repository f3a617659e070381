// The script writer: the first model as a JavaScript model file for the
// Draskel3D engine.

#include <string>

#include "document/export_file.h"
#include "document/exporters.h"
#include "platform/framework/number_format.h"
#include "platform/framework/text_writer.h"
#include "scene/model_indices.h"
#include "scene/paths.h"
#include "scene/velmora3d.h"

using framework::TextWriter;

namespace {

// The corners the per-corner writers visit: those of the faces' triangles.
template <typename Visit>
void ForEachCorner(const std::vector<CFace>& faces, Visit visit) {
  // Each face contributes only the corners that TriangleCorners picks for its index count, so the
  // vertex, bone-vertex and UV writers emit the same number of lines in the same order.
  for (const CFace& face : faces) {
    for (const int k : TriangleCorners(face.m_indices.size())) visit(face, k);
  }
}

// Position and corner normal of corner k, then the material slot.
void WriteCornerHead(TextWriter& out, const CModel& model, const CFace& face, int k) {
  const Float3& p = EntryOrZero(model.m_positions, face.m_indices[k]);
  const Float3& n = EntryOrZero(face.m_cornerNormals, k).normal;
  // Six comma-separated values at four decimals, then the material slot; each caller adds its own
  // tail and closing parenthesis.
  out.Fixed(p.x, 4).Text(", ").Fixed(p.y, 4).Text(", ").Fixed(p.z, 4).Text(", ");
  out.Fixed(n.x, 4).Text(", ").Fixed(n.y, 4).Text(", ").Fixed(n.z, 4).Text(", ");
  out.Int(face.m_material);
}

void WriteMaterial(TextWriter& out, const CMaterial& material) {
  out.Text("\tthis.setMaterial(");
  out.Fixed(material.m_color.x, 3).Text(", ").Fixed(material.m_color.y, 3).Text(", ");
  out.Fixed(material.m_color.z, 3).Text(", ").Fixed(material.m_color.w, 3).Text(", ");
  out.Fixed(material.m_diffuse, 3).Text(", ");
  // The ambient term is written at a quarter of its stored value: a stored 0.8 is written as
  // 0.200.
  const float ambient = material.m_ambient * 0.25f;
  out.Fixed(ambient, 3).Text(", ");
  out.Fixed(material.m_emissive, 3).Text(", ").Fixed(material.m_specular, 3).Text(", ");
  out.Fixed(material.m_power, 2);
  const std::string texturePath = material.GetTexturePath();
  // This exact material name is checked before the texture path, so such a material gets the
  // "Fukidashi" argument even when it has a texture.
  if (material.GetName() == "TavroFukidashiMaterial") {
    out.Text(", \"Fukidashi\");\n");
  } else if (texturePath.empty()) {
    out.Text(");\n");
  } else {
    std::string textureName;
    GetFileNamePart(textureName, texturePath);
    // Only the name part of the texture path is written, under the "models/" prefix.
    out.Text(", initTexture(\"models/").Name(textureName).Text("\"));\n");
  }
}

}  // namespace

// Vertices are written once per triangle corner rather than once per shared position, so a
// position used by several corners repeats.
bool CModel::WriteScriptVertices(TextWriter& out) const {
  ForEachCorner(m_faces, [&](const CFace& face, int k) {
    out.Text("\tthis.setVertex(");
    WriteCornerHead(out, *this, face, k);
    out.Text(");\n");
  });
  return true;
}

bool CModel::WriteScriptBoneVertices(TextWriter& out) const {
  ForEachCorner(m_faces, [&](const CFace& face, int k) {
    // Bone indices and weights are looked up by the corner's position index v, while the normal
    // and UV come from the face's per-corner entries at k.
    const int v = face.m_indices[k];
    const Float4& bone = EntryOrZero(m_boneIndices, v);
    const Float4& weight = EntryOrZero(m_boneWeights, v);
    out.Text("\tthis.setBVertex(");
    WriteCornerHead(out, *this, face, k);
    // The stored bone indices are floats; each is truncated to an integer when written.
    out.Text(", [").Int(framework::TruncateToInt(bone.x)).Text(", ").Int(framework::TruncateToInt(bone.y));
    out.Text(", ").Int(framework::TruncateToInt(bone.z)).Text(", ").Int(framework::TruncateToInt(bone.w));
    out.Text("], [").Fixed(weight.x, 4).Text(",").Fixed(weight.y, 4).Text(",").Fixed(weight.z, 4);
    out.Text(",").Fixed(weight.w, 4).Text("]);\n");
  });
  return true;
}

bool CModel::WriteScriptUVs(TextWriter& out) const {
  ForEachCorner(m_faces, [&](const CFace& face, int k) {
    // A corner without texture coordinate is written as 0, 0.
    const Float2& uv = EntryOrZero(face.m_uvs, k);
    out.Text("\tthis.setUV(").Fixed(uv.x, 4).Text(", ").Fixed(uv.y, 4).Text(");\n");
  });
  return true;
}

bool CModel::WriteScriptMatrices(TextWriter& out, const std::vector<std::vector<int>>& animationMaterials,
                                 int fpsChoice) const {
  out.Text("\n");
  // A frame-rate choice of 0 writes every second frame. With 5 frames, f takes 0, 2 and 4, giving
  // three setMatrix2 lines. Any other value, including -1, writes every frame.
  const size_t step = fpsChoice != 0 ? 1 : 2;
  for (size_t i = 0; i < m_animations.size(); ++i) {
    const BoneAnimation& animation = m_animations[i];
    for (size_t f = 0; f < animation.frames.size(); f += step) {
      for (const Matrix4& matrix : animation.frames[f]) {
        out.Text("\tthis.setMatrix([");
        for (int e = 0; e < 16; ++e) {
          if (e > 0) out.Text(", ");
          // The 16 elements are written in the order they are stored in m.
          out.Fixed(matrix.m[e], 4);
        }
        out.Text("]);\n");
      }
      out.Text("\tthis.setMatrix2();\n");
    }
    // An animation with no stored list gets setMatrix3 with no argument, which is different from
    // the empty array written for an empty list.
    if (i >= animationMaterials.size()) {
      out.Text("\tthis.setMatrix3();\n");
      continue;
    }
    // An empty list (the scene had no material when the animation was
    // loaded) is written as an empty array.
    out.Text("\tthis.setMatrix3([");
    const std::vector<int>& numbers = animationMaterials[i];
    for (size_t n = 0; n < numbers.size(); ++n) {
      if (n > 0) out.Text(",");
      out.Int(numbers[n]);
    }
    out.Text("]);\n");
  }
  return true;
}

bool ExportScript(const std::string& path, std::exception_ptr* failure) {
  const CVelmora3D& scene = *g_pScene;
  // With no model this returns false and leaves the failure unset; the caller then shows the
  // general file error.
  if (scene.m_models.empty()) return false;
  // From the first script export on, 8-bit export files are written in code
  // page 932, whatever becomes of this one.
  framework::SetExportEncoding(framework::TextEncoding::CodePage932);

  std::string name;
  // The output file's base name is used as the script's variable name in both the constructor and
  // the prototype line.
  GetBaseName(name, path);
  const CModel& model = scene.m_models.front();
  // This one flag selects bone or plain vertices, whether matrices are written, and which
  // prototype the model gets.
  const bool animated = !model.m_animations.empty();
  return WriteExportFile(path, framework::TextEncoding::Utf8, [&](TextWriter& out) {
    // The file is written as UTF-8 and starts with the UTF-8 byte order mark, whatever export
    // encoding was set just above.
    out.Raw("\xEF\xBB\xBF");
    out.Text("var ").Name(name).Text(" = function()\n{\n\tthis.init();\n\n");
    for (const CMaterial& material : scene.m_materials) WriteMaterial(out, material);
    out.Text("\n");
    if (animated) {
      model.WriteScriptBoneVertices(out);
    } else {
      model.WriteScriptVertices(out);
    }
    out.Text("\n");
    model.WriteScriptUVs(out);
    if (animated) {
      out.Text("\n");
      model.WriteScriptMatrices(out, scene.m_animationMaterials, scene.m_fpsChoice);
    }
    out.Text("\n\tthis.initBuffers();\n};\n");
    out.Name(name).Text(animated ? ".prototype = new BoneModel3D();\n" : ".prototype = new Model3D();\n");
  }, failure);
}
