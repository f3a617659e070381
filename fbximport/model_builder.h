#pragma once
// The model builder: an FBX model file's records into the scene's materials
// and models.

#include <string>
#include <vector>

#include "fbximport/imported_material.h"
#include "fbximport/imported_mesh.h"

class CFbxLoader;
class CVelmora3D;
class CMaterial;
class CModel;

// Loads the FBX model file `path` (UTF-8, this machine's path; a name
// without folder is taken from the current directory) with `loader`, which
// has loaded nothing yet and keeps the file's scene and records afterwards,
// and fills g_pScene from the records. `replaceMaterials`: true when an FBX
// file is opened (the scene's materials become the file's), false when a
// document is opened (the document's materials stay and stand in for the
// file's position by position). Reports no failure: a file that cannot be
// opened adds no model (and, replacing, leaves the scene without materials).
void ImportFbxFile(const std::string& path, CFbxLoader& loader, bool replaceMaterials);

// The building half of ImportFbxFile, on any scene: replacing empties the
// scene's materials and appends one per material record; then one model per
// mesh record is appended, in record order.
void BuildSceneFromRecords(const std::vector<ImportedMaterial>& materials, const std::vector<ImportedMesh>& meshes,
                           CVelmora3D& scene, bool replaceMaterials);

// A scene material from a record: texts decoded from their 8-bit form (up to
// a NUL), an opacity below 0.1 taken as 1, diffuse 1, and the texture's file
// name without folder ("\" and "/" both separate).
CMaterial MakeSceneMaterial(const ImportedMaterial& record);

// Fills a default model from a mesh record, with the given smoothing angle
// (degrees): the vertices' positions, bone indices and weights, and one face
// per triangle with its corners in reverse order and texture coordinates
// (u, 1 - v).
void FillSceneModel(const ImportedMesh& record, float smoothingAngle, CModel& model);
