// The Metasequoia writers: ".mqo" documents and ".trba" bone-animation files.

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

// Both formats start with this fixed text: the format line and a Scene block with set camera and
// ambient values.
void WriteHeader(TextWriter& out) {
  out.Text(
      "Metasequoia Document\n"
      "Format Text Ver 1.0\n"
      "\n"
      "Scene {\n"
      "\tpos 0.0000 0.0000 1500.0000\n"
      "\tlookat 0.0000 0.0000 0.0000\n"
      "\thead -0.5236\n"
      "\tpich 0.5236\n"
      "\tortho 0\n"
      "\tzoom2 5.0000\n"
      "\tamb 0.250 0.250 0.250\n"
      "}\n");
}

// Each material goes on one line: its colour as RGBA, then its factors, each to 6 decimals. A
// texture is named by its file name alone, without its folder. A material with no texture path
// gets no tex() entry.
void WriteMaterials(TextWriter& out, const std::vector<CMaterial>& materials) {
  out.Text("Material ").Int(static_cast<int>(materials.size())).Text(" {\n");
  for (const CMaterial& material : materials) {
    out.Text("\t\"").Name(material.GetName()).Text("\" shader(3) col(");
    out.Fixed(material.m_color.x, 6).Text(" ").Fixed(material.m_color.y, 6).Text(" ");
    out.Fixed(material.m_color.z, 6).Text(" ").Fixed(material.m_color.w, 6);
    out.Text(") dif(").Fixed(material.m_diffuse, 6);
    // The ambient factor leaves the scene multiplied by 0.25, in single
    // precision.
    const float ambient = material.m_ambient * 0.25f;
    out.Text(") amb(").Fixed(ambient, 6);
    out.Text(") emi(").Fixed(material.m_emissive, 6);
    out.Text(") spc(").Fixed(material.m_specular, 6);
    out.Text(") power(").Fixed(material.m_power, 6).Text(")");
    const std::string texturePath = material.GetTexturePath();
    if (!texturePath.empty()) {
      std::string textureName;
      GetFileNamePart(textureName, texturePath);
      out.Text(" tex(\"").Name(textureName).Text("\")");
    }
    out.Text("\n");
  }
  out.Text("}\n");
}

// The display settings are fixed. Only the facet angle, taken from the model's smoothing angle,
// and the vertex and face body change from one model to the next.
void WriteObject(TextWriter& out, const CModel& model, float scale) {
  out.Text("Object \"").Name(model.GetName()).Text("\" {\n");
  out.Text("\tvisible 15\n\tlocking 1\n\tshading 1\n");
  out.Text("\tfacet ").Fixed(model.m_smoothingAngle, 6).Text("\n");
  out.Text("\tcolor 0.898 0.498 0.698\n\tcolor_type 0\n");
  model.WriteMqoObject(out, scale);
  out.Text("}\n");
}

// Writes the first `corners` UV pairs of the face. The caller has checked that m_uvs holds at
// least that many.
void WriteUvs(TextWriter& out, const CFace& face, size_t corners) {
  out.Text(" UV(");
  for (size_t k = 0; k < corners; ++k) {
    if (k > 0) out.Text(" ");
    out.Fixed(face.m_uvs[k].x, 6).Text(" ").Fixed(face.m_uvs[k].y, 6);
  }
  out.Text(")");
}

// A null `materialNumbers` gives an empty materials block. The number of bones comes from the
// first frame, and each bone gets a block with one row of 16 matrix elements, to 4 decimals, per
// written frame.
void WriteBoneAnimation(TextWriter& out, const BoneAnimation& animation, const std::vector<int>* materialNumbers,
                        int fpsChoice) {
  out.Text("BoneAnimation \"").Name(animation.name).Text("\" {\n");
  out.Text("\tmaterials {\n\t\t");
  if (materialNumbers != nullptr) {
    for (int number : *materialNumbers) out.Int(number).Text(" ");
  }
  out.Text("\n\t}\n");
  // With fpsChoice 0 only every other frame is written. A 600-frame animation then gives rows for
  // frames 0, 2, …, 598, which is 300 rows per bone.
  const size_t step = fpsChoice != 0 ? 1 : 2;
  const size_t bones = animation.frames.empty() ? 0 : animation.frames.front().size();
  for (size_t b = 0; b < bones; ++b) {
    out.Text("\tbone {\n");
    for (size_t f = 0; f < animation.frames.size(); f += step) {
      // Every frame of an imported animation holds the same bones; a frame
      // with fewer gives no row for the missing ones.
      if (b >= animation.frames[f].size()) continue;
      const Matrix4& matrix = animation.frames[f][b];
      out.Text("\t\t");
      for (int e = 0; e < 16; ++e) {
        if (e > 0) out.Text(" ");
        out.Fixed(matrix.m[e], 4);
      }
      out.Text("\n");
    }
    out.Text("\t}\n");
  }
  out.Text("}\n");
}

}  // namespace

// Each vertex line holds the position multiplied by `scale`, then four bone indices and four
// weights taken from m_boneIndices and m_boneWeights at the vertex's index. Only faces of 3 or 4
// corners are written. The result is always true.
bool CModel::WriteMqoObject(TextWriter& out, float scale) const {
  out.Text("\tvertex ").Int(static_cast<int>(m_positions.size())).Text(" {\n");
  for (size_t v = 0; v < m_positions.size(); ++v) {
    const Float3& p = m_positions[v];
    const Float4& bone = EntryOrZero(m_boneIndices, static_cast<int>(v));
    const Float4& weight = EntryOrZero(m_boneWeights, static_cast<int>(v));
    const float x = p.x * scale;
    const float y = p.y * scale;
    const float z = p.z * scale;
    out.Text("\t\t").Fixed(x, 6).Text(" ").Fixed(y, 6).Text(" ").Fixed(z, 6);
    // Bone indices are stored as floats and written truncated to int, so 3.0f becomes 3. P(-2) is
    // written unchanged on every vertex.
    out.Text(" B(").Int(framework::TruncateToInt(bone.x)).Text(") P(-2) W(").Fixed(weight.x, 4);
    out.Text(") B2(").Int(framework::TruncateToInt(bone.y));
    out.Text(") B3(").Int(framework::TruncateToInt(bone.z));
    out.Text(") B4(").Int(framework::TruncateToInt(bone.w));
    out.Text(") W2(").Fixed(weight.y, 4).Text(") W3(").Fixed(weight.z, 4).Text(") W4(").Fixed(weight.w, 4);
    out.Text(") \n");
  }
  out.Text("\t}\n");

  out.Text("\tface ").Int(static_cast<int>(m_faces.size())).Text(" {\n");
  for (const CFace& face : m_faces) {
    const size_t corners = face.m_indices.size();
    if (corners != 3 && corners != 4) continue;
    out.Text(corners == 3 ? "\t\t3 V(" : "\t\t4 V(");
    for (size_t k = 0; k < corners; ++k) {
      if (k > 0) out.Text(" ");
      out.Int(face.m_indices[k]);
    }
    out.Text(") M(").Int(face.m_material).Text(")");
    // A face whose UV list is shorter than its corner list is written without a UV() entry.
    if (face.m_uvs.size() >= corners) WriteUvs(out, face, corners);
    out.Text("\n");
  }
  out.Text("\t}\n");
  return true;
}

// No check for an empty scene is made here. With no models the file still gets the header, the
// materials and "Eof". g_pScene must be non-null, because it is dereferenced before anything is
// written.
bool ExportMqo(const std::string& path, float scale, std::exception_ptr* failure) {
  const CVelmora3D& scene = *g_pScene;
  return WriteExportFile(path, framework::GetExportEncoding(), [&](TextWriter& out) {
    WriteHeader(out);
    WriteMaterials(out, scene.m_materials);
    for (const CModel& model : scene.m_models) WriteObject(out, model, scale);
    out.Text("Eof\n");
  }, failure);
}

bool ExportBoneAnimation(const std::string& path, float scale, std::exception_ptr* failure) {
  const CVelmora3D& scene = *g_pScene;
  // Returns before WriteExportFile is called, so no file is created or replaced when there is no
  // model.
  if (scene.m_models.empty()) return false;
  return WriteExportFile(path, framework::GetExportEncoding(), [&](TextWriter& out) {
    WriteHeader(out);
    WriteMaterials(out, scene.m_materials);
    const CModel& model = scene.m_models.front();
    WriteObject(out, model, scale);
    for (size_t a = 0; a < model.m_animations.size(); ++a) {
      // A damaged document can hold fewer lists than animations: such an
      // animation is written with an empty list.
      const std::vector<int>* numbers =
          a < scene.m_animationMaterials.size() ? &scene.m_animationMaterials[a] : nullptr;
      // The scene's frame-rate choice decides whether every frame or every other frame is written.
      WriteBoneAnimation(out, model.m_animations[a], numbers, scene.m_fpsChoice);
    }
    out.Text("Eof\n");
  }, failure);
}
