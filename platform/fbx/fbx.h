#pragma once
// The FBX reader: include this for the whole SDK-shaped API.
//
// Stages: document.h parses binary (5000 to 7700, 64-bit record headers
// from 7500, zlib arrays, either byte order) and ASCII (5.x, 6.x, 7.x)
// files into one record tree; fbx5_layout.h gives FBX 5 trees the FBX 6
// layout;
// scene_builder.h turns the tree into objects, connections, property
// templates, class defaults and animation; evaluation (curves, node
// transforms) reads the finished scene and changes nothing; manager.h and
// scene.h offer it in the shape of the FBX SDK:
//
//   FBX SDK                                   here (namespace fbx)
//   FbxManager::Create / Destroy              Manager::Create / Destroy
//   FbxIOSettings::Create, Set/GetIOSettings  IOSettings::Create, Manager::Set/GetIOSettings
//   FbxImporter::Create / Initialize / Import Importer::Create / Initialize / Import
//   FbxImporter::GetTakeInfo(0)               Importer::GetTakeInfo(0) -> TakeInfo*
//     mLocalTimeSpan, mImportOffset             local_time_span, import_offset
//   FbxScene::Create / Destroy                Scene::Create / Destroy
//   FbxGeometryConverter::Triangulate         GeometryConverter::Triangulate(scene, true, false)
//   FbxScene::GetMaterialCount / GetMaterial  Scene::GetMaterialCount / GetMaterial
//   GetSrcObjectCount(FbxCriteria::ObjectType(FbxMesh::ClassId))
//                                             Scene::GetSrcObjectCount<Mesh>() / GetSrcObject<Mesh>(i)
//   FbxScene::GetNodeCount / GetNode          Scene::GetNodeCount / GetNode ("RootNode" is node 0)
//   FbxObject::GetName                        Object::GetName
//   FbxObject::FindProperty / FindPropertyHierarchical, FbxProperty::IsValid / Get
//                                             Object::FindProperty / FindPropertyHierarchical,
//                                             Property::IsValid / Get<double>() / Get<Double3>() / Get<std::string>()
//   FbxProperty::GetSrcObjectCount / GetSrcObject (FbxFileTexture, FbxLayeredTexture)
//                                             Property::GetSrcObjectCount<FileTexture>() / GetSrcObject<FileTexture>(i)
//                                             (and <LayeredTexture>; LayeredTexture::GetSrcObject<FileTexture>(i))
//   FbxFileTexture::GetFileName, "UVSet"      FileTexture::GetFileName, FindProperty("UVSet").Get<std::string>()
//   GetImplementation(material, "ImplementationCGFX"), GetRootTable, GetEntryCount,
//   GetEntry, FbxBindingTableEntry::GetSource GetImplementation, Implementation::GetRootTable,
//                                             BindingTable::GetEntryCount / GetEntry, BindingTableEntry::GetSource
//   FbxNodeAttribute::GetNode(0)              Mesh::GetNode(0)
//   FbxNode::GetMaterial(i)                   Node::GetMaterial(i)
//   FbxNode::EvaluateGlobalTransform(t)       Node::EvaluateGlobalTransform(Time t) (default: Time::Infinite())
//   FbxMesh::GetPolygonCount / GetPolygonSize / GetPolygonVertex / GetControlPointAt / GetControlPointsCount
//                                             Mesh:: the same names
//   GetElementUVCount / GetElementUV(0)       Mesh::GetElementUVCount / GetElementUV(0) -> LayerElementUV*
//     GetMappingMode / GetReferenceMode / GetDirectArray / GetIndexArray / GetAt
//                                             the same names; MappingMode::kByControlPoint..., ReferenceMode::kDirect...
//   GetLayer(0)->GetMaterials()               Mesh::GetLayer(0)->GetMaterials() -> LayerElementMaterial*
//   GetDeformerCount / GetDeformer(0, FbxDeformer::eSkin)
//                                             Mesh::GetDeformerCount / GetDeformer(0, DeformerType::kSkin) (a Skin)
//   FbxSkin::GetClusterCount / GetCluster, FbxCluster::GetLink / GetControlPointIndicesCount /
//   GetControlPointIndices / GetControlPointWeights / GetTransformLinkMatrix / GetTransformMatrix
//                                             Skin:: and Cluster:: the same names
//   FbxScene::GetPoseCount / GetPose, FbxPose::IsBindPose / GetCount / GetNode / GetMatrix / Find
//                                             Scene:: and Pose:: the same names
//   FbxAMatrix (16 doubles, row vectors), Inverse, FbxVector4, FbxVector2
//                                             AMatrix (Get(row, col), Data()), Inverse, Vector4, Vector2
//   FbxTime::GetOneFrameValue(eFrames60)      Time::GetOneFrameValue(Time::Mode::kFrames60) == 769769300
//
// Values are as the file stores them: no axis or unit conversion; angles in
// degrees; times in 1/46,186,158,000 s; names as 8-bit text.
#include "platform/fbx/document.h"
#include "platform/fbx/manager.h"
#include "platform/fbx/math.h"
#include "platform/fbx/scene.h"
#include "platform/fbx/time.h"
