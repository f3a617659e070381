#pragma once
// Hand-made FBX files for the tests, as ASCII text. Values are chosen so
// that every expectation can be worked out by hand.

namespace fbx::testing {

// FBX 7.4: a mesh of a quad and a triangle with two UV layers and a
// per-polygon material element, three materials (Phong with two file
// textures, Lambert with a layered texture, a CGFX shader material), a
// skin with one cluster, a three-node hierarchy and one animated channel.
inline constexpr char kSyntheticScene74[] = R"(; FBX 7.4.0 project file
; made by hand for the tests
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 7400
}
Definitions:  {
	Version: 100
	ObjectType: "Model" {
		Count: 3
		PropertyTemplate: "FbxNode" {
			Properties70:  {
				P: "Lcl Scaling", "Lcl Scaling", "", "A",1,1,1
				P: "InheritType", "enum", "", "",1
			}
		}
	}
	ObjectType: "Material" {
		Count: 3
		PropertyTemplate: "FbxSurfacePhong" {
			Properties70:  {
				P: "DiffuseColor", "Color", "", "A",0.8,0.8,0.8
				P: "SpecularColor", "Color", "", "A",0.3,0.3,0.3
				P: "ShininessExponent", "Number", "", "A",20
			}
		}
	}
}
Objects:  {
	Geometry: 100, "Geometry::shape", "Mesh" {
		Vertices: *15 {
			a: 0,0,0,2,0,0,2,2,0,0,2,0,1,3,0
		}
		PolygonVertexIndex: *7 {
			a: 0,1,2,-4,3,2,-5
		}
		LayerElementUV: 0 {
			Version: 101
			Name: "map1"
			MappingInformationType: "ByPolygonVertex"
			ReferenceInformationType: "IndexToDirect"
			UV: *10 {
				a: 0,0,1,0,1,1,0,1,0.5,1.5
			}
			UVIndex: *7 {
				a: 0,1,2,3,3,2,4
			}
		}
		LayerElementUV: 1 {
			Version: 101
			Name: "second"
			MappingInformationType: "ByVertice"
			ReferenceInformationType: "Direct"
			UV: *10 {
				a: 9,0,9,1,9,2,9,3,9,4
			}
		}
		LayerElementMaterial: 0 {
			Version: 101
			Name: ""
			MappingInformationType: "ByPolygon"
			ReferenceInformationType: "IndexToDirect"
			Materials: *2 {
				a: 1,0
			}
		}
		Layer: 0 {
			Version: 100
			LayerElement:  {
				Type: "LayerElementMaterial"
				TypedIndex: 0
			}
			LayerElement:  {
				Type: "LayerElementUV"
				TypedIndex: 0
			}
		}
		Layer: 1 {
			Version: 100
			LayerElement:  {
				Type: "LayerElementUV"
				TypedIndex: 1
			}
		}
	}
	Model: 1, "Model::mesh", "Mesh" {
		Version: 232
		Properties70:  {
			P: "Lcl Translation", "Lcl Translation", "", "A",1,2,3
			P: "GeometricTranslation", "Vector3D", "Vector", "",100,100,100
		}
		Shading: T
		Culling: "CullingOff"
	}
	Model: 2, "Model::bone", "LimbNode" {
		Version: 232
		Properties70:  {
			P: "Lcl Rotation", "Lcl Rotation", "", "A",0,0,90
		}
	}
	Model: 3, "Model::tip", "LimbNode" {
		Version: 232
		Properties70:  {
			P: "Lcl Translation", "Lcl Translation", "", "A",0,4,0
		}
	}
	Material: 10, "Material::red", "" {
		Version: 102
		ShadingModel: "phong"
		MultiLayer: 0
		Properties70:  {
			P: "DiffuseColor", "Color", "", "A",0.5,0.4,0.2
			P: "DiffuseFactor", "Number", "", "A",0.8
			P: "TransparencyFactor", "Number", "", "A",0.25
		}
	}
	Material: 11, "Material::matte", "" {
		Version: 102
		ShadingModel: "lambert"
		MultiLayer: 0
		Properties70:  {
			P: "EmissiveColor", "Color", "", "A",0.2,0.9,0.9
		}
	}
	Material: 12, "Material::shader", "" {
		Version: 102
		ShadingModel: "unknown"
		MultiLayer: 0
		Properties70:  {
			P: "Maya", "Compound", "", ""
			P: "Maya|DiffuseTexture", "Vector3D", "Vector", "",0,0,0
		}
	}
	Texture: 20, "Texture::a", "" {
		Type: "TextureVideoClip"
		Version: 202
		TextureName: "Texture::a"
		Properties70:  {
			P: "UVSet", "KString", "", "", "map1"
		}
		FileName: "C:/maps/a.png"
		RelativeFilename: "maps\a.png"
	}
	Texture: 21, "Texture::b", "" {
		FileName: "C:/maps/b.png"
	}
	Texture: 22, "Texture::base", "" {
		FileName: "base.png"
	}
	Texture: 23, "Texture::detail", "" {
		FileName: "detail.png"
	}
	LayeredTexture: 30, "LayeredTexture::layers", "" {
		LayeredTexture: 101
		BlendModes: 0,0
	}
	Implementation: 40, "Implementation::shader_Implementation", "" {
		Version: 100
		Properties70:  {
			P: "ShaderLanguage", "KString", "", "", "CGFX"
			P: "RenderAPI", "KString", "", "", "OpenGL"
			P: "RootBindingName", "KString", "", "", "root"
		}
	}
	BindingTable: 41, "BindingTable::other", "" {
		Version: 100
		Properties70:  {
			P: "TargetName", "KString", "", "", "other"
		}
		Entry: "Maya|Unused", "FbxPropertyEntry", "unused", "FbxSemanticEntry"
	}
	BindingTable: 42, "BindingTable::root", "" {
		Version: 100
		Properties70:  {
			P: "TargetName", "KString", "", "", "root"
		}
		Entry: "Maya|Other", "FbxPropertyEntry", "other", "FbxSemanticEntry"
		Entry: "Maya|DiffuseTexture", "FbxPropertyEntry", "diffuseMap", "FbxSemanticEntry"
	}
	Deformer: 50, "Deformer::skin", "Skin" {
		Version: 101
	}
	Deformer: 51, "SubDeformer::bone", "Cluster" {
		Version: 100
		Indexes: *3 {
			a: 0,1,4
		}
		Weights: *3 {
			a: 0.5,1,0.25
		}
		Transform: *16 {
			a: 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1
		}
		TransformLink: *16 {
			a: 2,0,0,0,0,2,0,0,0,0,2,0,0,5,0,1
		}
	}
	AnimationStack: 60, "AnimStack::walk", "" {
		Properties70:  {
			P: "LocalStart", "KTime", "Time", "",0
			P: "LocalStop", "KTime", "Time", "",46186158000
		}
	}
	AnimationLayer: 61, "AnimLayer::BaseLayer", "" {
	}
	AnimationCurveNode: 62, "AnimCurveNode::T", "" {
		Properties70:  {
			P: "d|X", "Number", "", "A",0
			P: "d|Y", "Number", "", "A",7
			P: "d|Z", "Number", "", "A",0
		}
	}
	AnimationCurve: 63, "AnimCurve::", "" {
		Default: 0
		KeyVer: 4008
		KeyTime: *2 {
			a: 0,46186158000
		}
		KeyValueFloat: *2 {
			a: 0,10
		}
		KeyAttrFlags: *1 {
			a: 24836
		}
		KeyAttrDataFloat: *4 {
			a: 0,0,218434821,0
		}
		KeyAttrRefCount: *1 {
			a: 2
		}
	}
}
Connections:  {
	C: "OO",1,0
	C: "OO",100,1
	C: "OO",10,1
	C: "OO",11,1
	C: "OO",12,1
	C: "OO",2,0
	C: "OO",3,2
	C: "OP",20,10,"DiffuseColor"
	C: "OP",21,10,"DiffuseColor"
	C: "OP",30,11,"DiffuseColor"
	C: "OO",22,30
	C: "OO",23,30
	C: "OO",12,40
	C: "OO",41,40
	C: "OO",42,40
	C: "OP",20,12,"Maya|DiffuseTexture"
	C: "OP",21,12,"Maya|DiffuseTexture"
	C: "OO",50,100
	C: "OO",51,50
	C: "OO",2,51
	C: "OO",61,60
	C: "OO",62,61
	C: "OP",62,2,"Lcl Translation"
	C: "OP",63,62,"d|X"
}
Takes:  {
	Current: "walk"
	Take: "walk" {
		LocalTime: 0,46186158000
		ReferenceTime: 0,46186158000
	}
}
)";

// FBX 6.1: objects named instead of numbered, full Properties60 blocks, a
// mesh inside its Model, a skin on the model, textures picked per polygon
// by a LayerElementTexture, and animation in a Take.
inline constexpr char kSyntheticScene61[] = R"(; FBX 6.1.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 6100
}
Definitions:  {
	Version: 100
	Count: 3
}
Objects:  {
	Model: "Model::box", "Mesh" {
		Version: 232
		Properties60:  {
			Property: "Lcl Translation", "Lcl Translation", "A+",0,0,0
			Property: "Lcl Rotation", "Lcl Rotation", "A+",0,0,0
			Property: "Lcl Scaling", "Lcl Scaling", "A+",2,2,2
		}
		Vertices: 0,0,0,1,0,0,1,1,0,0,1,0
		,0,0,1
		PolygonVertexIndex: 0,1,2,-4,0,1,-5
		LayerElementMaterial: 0 {
			Version: 101
			Name: ""
			MappingInformationType: "ByPolygon"
			ReferenceInformationType: "IndexToDirect"
			Materials: 0,1
		}
		LayerElementTexture: 0 {
			Version: 101
			Name: ""
			MappingInformationType: "ByPolygon"
			ReferenceInformationType: "IndexToDirect"
			BlendMode: "Translucent"
			TextureAlpha: 1
			TextureId: 1,0
		}
		LayerElementUV: 0 {
			Version: 101
			Name: "map1"
			MappingInformationType: "ByVertice"
			ReferenceInformationType: "Direct"
			UV: 0,0,1,0,1,1,0,1,0.5,0.5
		}
		Layer: 0 {
			Version: 100
			LayerElement:  {
				Type: "LayerElementMaterial"
				TypedIndex: 0
			}
			LayerElement:  {
				Type: "LayerElementUV"
				TypedIndex: 0
			}
		}
	}
	Model: "Model::joint", "Limb" {
		Version: 232
		Properties60:  {
			Property: "Lcl Translation", "Lcl Translation", "A+",1,0,0
		}
	}
	Material: "Material::plain", "" {
		Version: 102
		ShadingModel: "lambert"
		MultiLayer: 0
		Properties60:  {
			Property: "ShadingModel", "KString", "", "lambert"
			Property: "DiffuseColor", "ColorRGB", "A",1,0,0
		}
	}
	Material: "Material::shiny", "" {
		Version: 102
		ShadingModel: "phong"
		MultiLayer: 0
		Properties60:  {
			Property: "DiffuseColor", "ColorRGB", "A",0,1,0
			Property: "ShininessExponent", "double", "A",50
		}
	}
	Texture: "Texture::first", "TextureVideoClip" {
		FileName: "first.png"
	}
	Texture: "Texture::second", "TextureVideoClip" {
		FileName: "second.png"
	}
	Deformer: "Deformer::Skin box", "Skin" {
		Version: 100
	}
	Deformer: "SubDeformer::Cluster joint", "Cluster" {
		Version: 100
		Indexes: 0,4
		Weights: 1,0.5
		Transform: 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1
		TransformLink: 1,0,0,0,0,1,0,0,0,0,1,0,1,0,0,1
	}
}
Connections:  {
	Connect: "OO", "Model::box", "Model::Scene"
	Connect: "OO", "Model::joint", "Model::Scene"
	Connect: "OO", "Material::plain", "Model::box"
	Connect: "OO", "Material::shiny", "Model::box"
	Connect: "OO", "Texture::first", "Model::box"
	Connect: "OO", "Texture::second", "Model::box"
	Connect: "OO", "Deformer::Skin box", "Model::box"
	Connect: "OO", "SubDeformer::Cluster joint", "Deformer::Skin box"
	Connect: "OO", "Model::joint", "SubDeformer::Cluster joint"
}
Takes:  {
	Current: "Take 001"
	Take: "Take 001" {
		FileName: "Take_001.tak"
		LocalTime: 0,92372316000
		ReferenceTime: 0,92372316000
		Model: "Model::joint" {
			Version: 1.1
			Channel: "Transform" {
				Channel: "T" {
					Channel: "X" {
						Default: 1
						KeyVer: 4005
						KeyCount: 3
						Key: 0,1,L,46186158000,3,C,n,92372316000,5,U,s,0,0,n
						Color: 1,0,0
					}
					Channel: "Y" {
						Default: 0
						KeyVer: 4005
						KeyCount: 0
						Color: 0,1,0
					}
					Channel: "Z" {
						Default: -2
						Color: 0,0,1
					}
					LayerType: 1
				}
			}
		}
	}
}
)";

}  // namespace fbx::testing
