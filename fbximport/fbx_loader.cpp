// The loader's life: loading a model file into its scene and records, and
// freeing everything.

#include "fbximport/fbx_loader.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/fbx/manager.h"

CFbxLoader::CFbxLoader() = default;

CFbxLoader::~CFbxLoader() { Clear(); }

bool CFbxLoader::Load(const char* path) {
  // A loader loads one model file in its life; a second call starts afresh
  // rather than leaking the first manager.
  if (m_pManager) Clear();
  // A file too large for the memory left fails like an unreadable one,
  // with nothing of it kept, rather than ending the program.
  try {
    m_pManager = fbx::Manager::Create();
    m_pManager->SetIOSettings(fbx::IOSettings::Create(m_pManager, "IOSRoot"));

    fbx::Importer* importer = fbx::Importer::Create(m_pManager, "");
    const bool opened = importer->Initialize(path, -1, m_pManager->GetIOSettings());
    // A damaged file whose format was recognised opens with its damage noted.
    m_loadStatus = importer->GetStatus();
    if (!opened) {
      // Freed now rather than with the manager: it may hold a whole file.
      importer->Destroy();
      return false;
    }
    m_pScene = fbx::Scene::Create(m_pManager, "originalScene");
    importer->Import(m_pScene);
    importer->Destroy();

    fbx::GeometryConverter converter(m_pManager);
    converter.Triangulate(m_pScene, true, false);

    const int materialCount = m_pScene->GetMaterialCount();
    m_materialRecords.reserve(materialCount);
    // The records repeat a name or a bind matrix per mesh or per cluster
    // link where the file holds it once; what they may hold in all is
    // bounded (kRecordTextLimit).
    size_t recordText = 0;
    const auto overLimit = [&](size_t bytes) { return (recordText += bytes) > kRecordTextLimit; };
    TextureFiles textureFiles;
    for (int i = 0; i < materialCount; ++i) {
      m_materialRecords.push_back(ReadMaterial(*m_pScene->GetMaterial(i), textureFiles));
      const ImportedMaterial& record = m_materialRecords.back();
      if (overLimit(record.name.size() + record.diffuseTexture.size())) return Refuse();
      const int32_t first = m_materialIndex.emplace(record.name, i).first->second;
      m_materialOfObject.emplace(m_pScene->GetMaterial(i), first);
    }

    // Materials first: the mesh reader looks triangle materials up by name.
    // What the mesh records would hold of names and bind matrices, and the
    // influences their skins would gather, are counted before any is read,
    // the names only as far as the limit.
    const int meshCount = m_pScene->GetSrcObjectCount<fbx::Mesh>();
    SharedMeshParts shared;
    size_t influences = 0;
    for (int i = 0; i < meshCount; ++i) {
      const fbx::Mesh& mesh = *m_pScene->GetSrcObject<fbx::Mesh>(i);
      const fbx::Node* node = mesh.GetNode(0);
      const size_t name = node ? strnlen(node->GetName(), kRecordTextLimit - recordText + 1) : 0;
      const SkinReader::Cost skin = shared.skins.Count(mesh);
      if (overLimit(name) || overLimit(skin.recordBytes)) return Refuse();
      influences += skin.influences;
      if (influences > kInfluenceLimit) return Refuse();
    }
    m_meshes.reserve(meshCount);
    for (int i = 0; i < meshCount; ++i) m_meshes.push_back(ReadMesh(*m_pScene->GetSrcObject<fbx::Mesh>(i), shared));
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  Clear();
  m_loadStatus = {fbx::ErrorKind::kLimit, "out of memory", 0};
  return false;
}

bool CFbxLoader::Refuse() {
  Clear();
  m_loadStatus = {fbx::ErrorKind::kLimit, "the meshes' and materials' records or skins are too large", 0};
  return false;
}

void CFbxLoader::Clear() {
  if (m_pScene) {
    m_pScene->Destroy();
    m_pScene = nullptr;
  }
  if (m_pManager) {
    m_pManager->Destroy();
    m_pManager = nullptr;
  }
  // The animation scene went with the manager.
  m_pAnimScene = nullptr;
  m_endFrame = 0.0f;
  m_animationWork = 0;
  m_meshes.clear();
  m_materialRecords.clear();
  m_materialIndex.clear();
  m_materialOfObject.clear();
  m_animNodeIndex.clear();
  m_animNodes = {};
}
