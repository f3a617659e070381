/*
 * Writes the expected bytes of the three exporters with plain fprintf, one call per output piece,
 * for the tests to compare against. HeaderAndMaterials writes the fixed Scene block and the
 * material list, which the document and the bone animation file share, and Object writes one
 * model's vertices and faces. ReferenceMqo follows the header with an Object for every model.
 * ReferenceBoneAnimation follows it with the first model's Object and that model's animations,
 * while ReferenceScript writes a script file with its own layout. Names in the first two pass
 * through the chosen encoding, and the script writes its names unconverted.
 */
#include "document/tests/reference_writers.h"

#include "scene/paths.h"

namespace {

// Converts a name to the target encoding. The encoding test shows that characters with no code
// come out as ?.
std::string Enc(const std::string& text, framework::TextEncoding encoding) {
  return framework::EncodeText(text, encoding);
}

// The x86 conversion: NaN and values outside the int range give INT_MIN.
int TruncSafe(float f) { return (f > -2147483904.0f && f < 2147483648.0f) ? static_cast<int>(f) : -2147483647 - 1; }

// Passes floats as double, the type that %f and %.4f read.
double D(float f) { return static_cast<double>(f); }

// Gives the file name after the last separator, which is empty when the path ends in one.
std::string TextureName(const std::string& path) {
  std::string name;
  GetFileNamePart(name, path);
  return name;
}

void HeaderAndMaterials(std::FILE* f, const CVelmora3D& scene, framework::TextEncoding e) {
  std::fprintf(f, "Metasequoia Document\r\n");
  std::fprintf(f, "Format Text Ver 1.0\r\n\r\n");
  std::fprintf(f, "Scene {\r\n");
  std::fprintf(f, "\tpos 0.0000 0.0000 1500.0000\r\n");
  std::fprintf(f, "\tlookat 0.0000 0.0000 0.0000\r\n");
  std::fprintf(f, "\thead -0.5236\r\n");
  std::fprintf(f, "\tpich 0.5236\r\n");
  std::fprintf(f, "\tortho 0\r\n");
  std::fprintf(f, "\tzoom2 5.0000\r\n");
  std::fprintf(f, "\tamb 0.250 0.250 0.250\r\n");
  std::fprintf(f, "}\r\n");
  // The count is the number of materials, so an empty list writes Material 0 { followed by its
  // closing brace.
  std::fprintf(f, "Material %d {\r\n", static_cast<int>(scene.m_materials.size()));
  for (const CMaterial& m : scene.m_materials) {
    // Ambient is written at a quarter of the stored value, so 0.8 becomes 0.200000.
    const float ambient = m.m_ambient * 0.25f;
    std::fprintf(f, "\t\"%s\" shader(3) col(%f %f %f %f) dif(%f) amb(%f) emi(%f) spc(%f) power(%f)",
                 Enc(m.GetName(), e).c_str(), D(m.m_color.x), D(m.m_color.y), D(m.m_color.z), D(m.m_color.w),
                 D(m.m_diffuse), D(ambient), D(m.m_emissive), D(m.m_specular), D(m.m_power));
    if (!m.GetTexturePath().empty()) std::fprintf(f, " tex(\"%s\")", Enc(TextureName(m.GetTexturePath()), e).c_str());
    std::fprintf(f, "\r\n");
  }
  std::fprintf(f, "}\r\n");
}

void Object(std::FILE* f, const CModel& model, float scale, framework::TextEncoding e) {
  std::fprintf(f, "Object \"%s\" {\r\n", Enc(model.GetName(), e).c_str());
  std::fprintf(f, "\tvisible 15\r\n");
  std::fprintf(f, "\tlocking 1\r\n");
  std::fprintf(f, "\tshading 1\r\n");
  std::fprintf(f, "\tfacet %f\r\n", D(model.m_smoothingAngle));
  std::fprintf(f, "\tcolor 0.898 0.498 0.698\r\n");
  std::fprintf(f, "\tcolor_type 0\r\n");
  // The count covers every position. The bone lists are read at the same index, so m_boneIndices
  // and m_boneWeights must be at least as long as m_positions.
  std::fprintf(f, "\tvertex %d {\r\n", static_cast<int>(model.m_positions.size()));
  for (size_t v = 0; v < model.m_positions.size(); ++v) {
    const Float3& p = model.m_positions[v];
    const Float4& b = model.m_boneIndices[v];
    const Float4& w = model.m_boneWeights[v];
    // Only positions are multiplied by scale; bone indices, weights, UVs and matrices are not.
    const float x = p.x * scale, y = p.y * scale, z = p.z * scale;
    // Bone indices are stored as floats and truncated toward zero, so 2.9 writes B(2). The first
    // weight is W and the others are W2 to W4.
    std::fprintf(f, "\t\t%f %f %f B(%d) P(-2) W(%.4f) B2(%d) B3(%d) B4(%d) W2(%.4f) W3(%.4f) W4(%.4f) \r\n", D(x), D(y),
                 D(z), TruncSafe(b.x), D(w.x), TruncSafe(b.y), TruncSafe(b.z), TruncSafe(b.w), D(w.y), D(w.z), D(w.w));
  }
  std::fprintf(f, "\t}\r\n");
  // The count includes every face, but faces with other than three or four corners write no line.
  std::fprintf(f, "\tface %d {\r\n", static_cast<int>(model.m_faces.size()));
  for (const CFace& face : model.m_faces) {
    const auto& i = face.m_indices;
    const auto& uv = face.m_uvs;
    if (i.size() == 3) {
      std::fprintf(f, "\t\t3 V(%d %d %d) M(%d)", i[0], i[1], i[2], face.m_material);
      // UVs are written only when the face has at least as many as it has corners; with fewer, the
      // UV part is left out.
      if (uv.size() >= 3) {
        std::fprintf(f, " UV(%f %f %f %f %f %f)", D(uv[0].x), D(uv[0].y), D(uv[1].x), D(uv[1].y), D(uv[2].x),
                     D(uv[2].y));
      }
      std::fprintf(f, "\r\n");
    } else if (i.size() == 4) {
      std::fprintf(f, "\t\t4 V(%d %d %d %d) M(%d)", i[0], i[1], i[2], i[3], face.m_material);
      if (uv.size() >= 4) {
        std::fprintf(f, " UV(%f %f %f %f %f %f %f %f)", D(uv[0].x), D(uv[0].y), D(uv[1].x), D(uv[1].y), D(uv[2].x),
                     D(uv[2].y), D(uv[3].x), D(uv[3].y));
      }
      std::fprintf(f, "\r\n");
    }
  }
  std::fprintf(f, "\t}\r\n");
  std::fprintf(f, "}\r\n");
}

// The script's setMatrix lists its sixteen values separated by commas, unlike the space-separated
// bone lines.
const char* const kMatrix16 =
    "%.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f";

}  // namespace

void ReferenceMqo(std::FILE* f, const CVelmora3D& scene, float scale, framework::TextEncoding e) {
  HeaderAndMaterials(f, scene, e);
  for (const CModel& model : scene.m_models) Object(f, model, scale, e);
  std::fprintf(f, "Eof\r\n");
}

void ReferenceBoneAnimation(std::FILE* f, const CVelmora3D& scene, float scale, framework::TextEncoding e) {
  HeaderAndMaterials(f, scene, e);
  // Only the first model is written, and front() needs at least one model to be present.
  const CModel& model = scene.m_models.front();
  Object(f, model, scale, e);
  for (size_t a = 0; a < model.m_animations.size(); ++a) {
    const BoneAnimation& animation = model.m_animations[a];
    std::fprintf(f, "BoneAnimation \"%s\" {\r\n", Enc(animation.name, e).c_str());
    std::fprintf(f, "\tmaterials {\r\n");
    std::fprintf(f, "\t\t");
    // Animations beyond the material lists still get a materials block, whose line holds only the
    // indent.
    if (a < scene.m_animationMaterials.size()) {
      for (int n : scene.m_animationMaterials[a]) std::fprintf(f, "%d ", n);
    }
    std::fprintf(f, "\r\n\t}\r\n");
    // Choice 0 takes every second frame, so a 5-frame animation writes frames 0, 2 and 4; any
    // other choice writes every frame.
    const size_t step = scene.m_fpsChoice != 0 ? 1 : 2;
    // The bone count comes from the first frame, so an animation with no frames writes no bone
    // blocks.
    const size_t bones = animation.frames.empty() ? 0 : animation.frames[0].size();
    for (size_t b = 0; b < bones; ++b) {
      std::fprintf(f, "\tbone {\r\n");
      // Bone-major order: each bone block lists that bone's matrix across the chosen frames.
      for (size_t fr = 0; fr < animation.frames.size(); fr += step) {
        const float* m = animation.frames[fr][b].m;
        std::fprintf(f, "\t\t%.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f\r\n",
                     D(m[0]), D(m[1]), D(m[2]), D(m[3]), D(m[4]), D(m[5]), D(m[6]), D(m[7]), D(m[8]), D(m[9]),
                     D(m[10]), D(m[11]), D(m[12]), D(m[13]), D(m[14]), D(m[15]));
      }
      std::fprintf(f, "\t}\r\n");
    }
    std::fprintf(f, "}\r\n");
  }
  std::fprintf(f, "Eof\r\n");
}

void ReferenceScript(std::FILE* f, const CVelmora3D& scene, const std::string& name) {
  const CModel& model = scene.m_models.front();
  const bool animated = !model.m_animations.empty();
  // The script starts with the UTF-8 byte order mark, and its names and texture names are written
  // unconverted.
  std::fprintf(f, "\xEF\xBB\xBF");
  std::fprintf(f, "var %s = function()\r\n", name.c_str());
  std::fprintf(f, "{\r\n");
  std::fprintf(f, "\tthis.init();\r\n");
  std::fprintf(f, "\r\n");
  for (const CMaterial& m : scene.m_materials) {
    const float ambient = m.m_ambient * 0.25f;
    // A material with this name gets the Fukidashi argument and no texture, whatever its texture
    // path.
    if (m.GetName() == "TavroFukidashiMaterial") {
      std::fprintf(f, "\tthis.setMaterial(%.3f, %.3f, %.3f, %.3f, %.3f, %.3f, %.3f, %.3f, %.2f, \"Fukidashi\");\r\n",
                   D(m.m_color.x), D(m.m_color.y), D(m.m_color.z), D(m.m_color.w), D(m.m_diffuse), D(ambient),
                   D(m.m_emissive), D(m.m_specular), D(m.m_power));
    } else if (m.GetTexturePath().empty()) {
      std::fprintf(f, "\tthis.setMaterial(%.3f, %.3f, %.3f, %.3f, %.3f, %.3f, %.3f, %.3f, %.2f);\r\n", D(m.m_color.x),
                   D(m.m_color.y), D(m.m_color.z), D(m.m_color.w), D(m.m_diffuse), D(ambient), D(m.m_emissive),
                   D(m.m_specular), D(m.m_power));
    } else {
      std::fprintf(f,
                   "\tthis.setMaterial(%.3f, %.3f, %.3f, %.3f, %.3f, %.3f, %.3f, %.3f, %.2f, "
                   "initTexture(\"models/%s\"));\r\n",
                   D(m.m_color.x), D(m.m_color.y), D(m.m_color.z), D(m.m_color.w), D(m.m_diffuse), D(ambient),
                   D(m.m_emissive), D(m.m_specular), D(m.m_power), TextureName(m.GetTexturePath()).c_str());
    }
  }
  std::fprintf(f, "\r\n");
  // Visits face corners as triangles: a quad becomes corners 0,1,2 and 2,3,0, six in all, and
  // faces of other sizes are skipped. Both passes below use it, so positions and UVs line up one
  // to one.
  const auto corners = [&](auto visit) {
    for (const CFace& face : model.m_faces) {
      if (face.m_indices.size() == 3) {
        for (int k : {0, 1, 2}) visit(face, k);
      } else if (face.m_indices.size() == 4) {
        for (int k : {0, 1, 2, 2, 3, 0}) visit(face, k);
      }
    }
  };
  // Positions are written unscaled, with the corner's own normal.
  corners([&](const CFace& face, int k) {
    const int v = face.m_indices[k];
    const Float3& p = model.m_positions[v];
    const Float3& n = face.m_cornerNormals[k].normal;
    // A model with any animation writes skinned vertices that carry bone indices and weights.
    if (animated) {
      const Float4& b = model.m_boneIndices[v];
      const Float4& w = model.m_boneWeights[v];
      std::fprintf(f,
                   "\tthis.setBVertex(%.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %d, [%d, %d, %d, %d], "
                   "[%.4f,%.4f,%.4f,%.4f]);\r\n",
                   D(p.x), D(p.y), D(p.z), D(n.x), D(n.y), D(n.z), face.m_material, TruncSafe(b.x), TruncSafe(b.y),
                   TruncSafe(b.z), TruncSafe(b.w), D(w.x), D(w.y), D(w.z), D(w.w));
    } else {
      std::fprintf(f, "\tthis.setVertex(%.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %d);\r\n", D(p.x), D(p.y), D(p.z),
                   D(n.x), D(n.y), D(n.z), face.m_material);
    }
  });
  std::fprintf(f, "\r\n");
  corners([&](const CFace& face, int k) {
    // A corner with no texture coordinate writes 0 0, so the UV list stays as long as the vertex
    // list.
    const bool has = static_cast<size_t>(k) < face.m_uvs.size();
    std::fprintf(f, "\tthis.setUV(%.4f, %.4f);\r\n", has ? D(face.m_uvs[k].x) : 0.0, has ? D(face.m_uvs[k].y) : 0.0);
  });
  if (animated) {
    std::fprintf(f, "\r\n");
    std::fprintf(f, "\r\n");
    const int step = scene.m_fpsChoice != 0 ? 1 : 2;
    for (size_t i = 0; i < model.m_animations.size(); ++i) {
      const BoneAnimation& animation = model.m_animations[i];
      for (size_t fr = 0; fr < animation.frames.size(); fr += step) {
        // Frame-major order, unlike the bone file: every bone's matrix for one frame, then
        // setMatrix2 closes that frame.
        for (const Matrix4& matrix : animation.frames[fr]) {
          const float* m = matrix.m;
          std::fprintf(f, (std::string("\tthis.setMatrix([") + kMatrix16 + "]);\r\n").c_str(), D(m[0]), D(m[1]),
                       D(m[2]), D(m[3]), D(m[4]), D(m[5]), D(m[6]), D(m[7]), D(m[8]), D(m[9]), D(m[10]), D(m[11]),
                       D(m[12]), D(m[13]), D(m[14]), D(m[15]));
        }
        std::fprintf(f, "\tthis.setMatrix2();\r\n");
      }
      // There are three cases. A listed, non-empty entry writes its indices separated by commas,
      // so {4, 7} gives [4,7]. An empty entry writes [], and an animation beyond the lists calls
      // setMatrix3 with no argument.
      if (i < scene.m_animationMaterials.size() && !scene.m_animationMaterials[i].empty()) {
        const std::vector<int>& list = scene.m_animationMaterials[i];
        std::fprintf(f, "\tthis.setMatrix3([");
        for (size_t n = 0; n + 1 < list.size(); ++n) std::fprintf(f, "%d,", list[n]);
        std::fprintf(f, "%d]);\r\n", list.back());
      } else if (i < scene.m_animationMaterials.size()) {
        std::fprintf(f, "\tthis.setMatrix3([]);\r\n");
      } else {
        std::fprintf(f, "\tthis.setMatrix3();\r\n");
      }
    }
  }
  std::fprintf(f, "\r\n");
  std::fprintf(f, "\tthis.initBuffers();\r\n");
  std::fprintf(f, "};\r\n");
  // Animated models inherit from BoneModel3D, and the others from Model3D.
  if (animated) {
    std::fprintf(f, "%s.prototype = new BoneModel3D();\r\n", name.c_str());
  } else {
    std::fprintf(f, "%s.prototype = new Model3D();\r\n", name.c_str());
  }
}
