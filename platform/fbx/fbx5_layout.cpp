/*
 * Rewrites an FBX 5 record tree in place into the FBX 6 layout the scene builder reads. Top-level
 * Model records are replaced by one Objects record and one Connections record, placed after the
 * other top-level records, which keep their order. Each model becomes a Model object whose
 * Properties60 come from Transform channel defaults. Its inline materials, skin links, child
 * lists, UV info and material assignments become separate objects, layer elements and "OO"
 * connections. Records are moved out of the models rather than copied, so the source models are
 * consumed.
 */
#include "platform/fbx/fbx5_layout.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/fbx/keyed_hash.h"

namespace fbx {
namespace {

void AddString(Record& r, std::string_view s) {
  Value v;
  v.type = ValueType::kString;
  // The index is taken before emplace_back, so it is the new string's position.
  v.index = static_cast<uint32_t>(r.strings.size());
  r.strings.emplace_back(s);
  r.values.push_back(v);
}

void AddNumber(Record& r, double d) {
  Value v;
  v.type = ValueType::kNumber;
  v.number = d;
  r.values.push_back(v);
}

Record Named(std::string_view name) {
  // Records built here use the default memory resource, not the document's arena.
  Record r;
  r.name = name;
  return r;
}

Record StringRecord(std::string_view name, std::string_view value) {
  Record r = Named(name);
  AddString(r, value);
  return r;
}

// "Class::Name" (ASCII) or "Name\0\1Class" (binary) as "Class::Name", the
// form the scene builder keys FBX 6 objects by.
std::string Key(std::string_view full) {
  // "Cube\0\1Model" becomes "Model::Cube"; text without the separator, such as "Model::Cube", is
  // returned unchanged.
  size_t sep = full.find(std::string_view("\0\1", 2));
  if (sep != std::string_view::npos)
    return std::string(full.substr(sep + 2)) + "::" + std::string(full.substr(0, sep));
  return std::string(full);
}

std::string_view PlainName(std::string_view key) {
  // "Model::Cube" gives "Cube"; a key without "::" is returned whole.
  size_t colons = key.find("::");
  return colons == std::string_view::npos ? key : key.substr(colons + 2);
}

// Number of values in a list written as an array or as scalars.
size_t NumberCount(const Record& r) {
  // Integer and number values are counted, but char values are not.
  for (const Value& v : r.values)
    if (v.type == ValueType::kArray) return r.arrays[v.index].size();
  size_t n = 0;
  for (const Value& v : r.values) n += v.type == ValueType::kInteger || v.type == ValueType::kNumber;
  return n;
}

Record Connection(std::string_view source, std::string_view destination) {
  Record c = Named("Connect");
  AddString(c, "OO");
  AddString(c, source);
  AddString(c, destination);
  return c;
}

// Writes the FBX 6 property form: name, type, the flag string "A", then the numbers.
Record PropertyRecord(std::string_view name, std::string_view type, const std::vector<double>& numbers) {
  Record p = Named("Property");
  AddString(p, name);
  AddString(p, type);
  AddString(p, "A");
  for (double d : numbers) AddNumber(p, d);
  return p;
}

// A take's "Transform" channel per model key, from the first take: in
// FBX 5 files the node's translation, rotation and scaling live only there.
std::unordered_map<std::string, const Record*, KeyedTextHash> TransformChannels(const Document& doc) {
  // Only the first Take is read, and emplace keeps the first Transform channel seen for a key.
  std::unordered_map<std::string, const Record*, KeyedTextHash> channels;
  const Record* takes = doc.root.Find("Takes");
  const Record* take = takes ? takes->Find("Take") : nullptr;
  if (!take) return channels;
  for (const Record& model : take->children) {
    if (model.name != "Model") continue;
    for (const Record& c : model.children)
      if (c.name == "Channel" && c.GetString(0) == "Transform") channels.emplace(Key(model.GetString(0)), &c);
  }
  return channels;
}

// "Lcl Translation", "Lcl Rotation", "Lcl Scaling" from the channels' defaults.
Record TransformProperties(const Record* transform) {
  Record properties = Named("Properties60");
  if (!transform) return properties;
  static const char* kSlots[3] = {"T", "R", "S"};
  static const char* kNames[3] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
  static const char* kAxes[3] = {"X", "Y", "Z"};
  // For each of T, R and S, the first matching channel's X, Y and Z subchannels give their
  // Default. Missing axes are 0 for T and R and 1 for S, so an S channel with only X at 2 gives
  // (2, 1, 1). A missing slot adds no property.
  for (int slot = 0; slot < 3; ++slot) {
    for (const Record& channel : transform->children) {
      if (channel.name != "Channel" || channel.GetString(0) != kSlots[slot]) continue;
      double unset = slot == 2 ? 1.0 : 0.0;
      std::vector<double> values(3, unset);
      for (const Record& axis : channel.children) {
        if (axis.name != "Channel") continue;
        for (int a = 0; a < 3; ++a)
          if (axis.GetString(0) == kAxes[a])
            if (const Record* d = axis.Find("Default")) values[a] = d->GetDouble(0, unset);
      }
      properties.children.push_back(PropertyRecord(kNames[slot], kNames[slot], values));
      break;
    }
  }
  return properties;
}

// A material written inside its model: the colours are plain children.
// FBX 5 materials are all of the Phong kind; one that names no shading
// model is read as one.
Record MaterialObject(Record& written) {
  Record material = Named("Material");
  AddString(material, written.GetString(0));
  AddString(material, "");
  Record* shading = written.Find("ShadingModel");
  // The written ShadingModel record is moved out of `written`, not copied.
  material.children.push_back(shading ? std::move(*shading) : StringRecord("ShadingModel", "phong"));
  Record properties = Named("Properties60");
  static const std::pair<const char*, const char*> kColors[] = {
      {"Diffuse", "DiffuseColor"}, {"Ambient", "AmbientColor"}, {"Specular", "SpecularColor"},
      {"Emissive", "EmissiveColor"}};
  for (const auto& [written_name, property] : kColors) {
    const Record* c = written.Find(written_name);
    if (!c) continue;
    std::vector<double> rgb;
    c->GetDoubles(rgb);
    // Colours are padded with 0 or cut to three, so a Diffuse of 0.8 0.8 becomes (0.8, 0.8, 0).
    rgb.resize(3, 0.0);
    properties.children.push_back(PropertyRecord(property, "ColorRGB", rgb));
  }
  if (const Record* s = written.Find("Shininess"))
    properties.children.push_back(PropertyRecord("ShininessExponent", "double", {s->GetDouble(0)}));
  // Alpha is the opacity.
  if (const Record* a = written.Find("Alpha"))
    properties.children.push_back(PropertyRecord("TransparencyFactor", "double", {1.0 - a->GetDouble(0, 1.0)}));
  material.children.push_back(std::move(properties));
  return material;
}

// GeometryUVInfo as a layer element. Old writers say "ByPolygon" for one
// entry per polygon corner.
Record UVElement(Record& info, size_t corners) {
  Record element = Named("LayerElementUV");
  AddNumber(element, 0);
  std::string mapping(info.Find("MappingInformationType") ? info.Find("MappingInformationType")->GetString(0) : "");
  Record* uv = info.Find("TextureUV");
  Record* index = info.Find("TextureUVVerticeIndex");
  // Entries are counted from the index list when there is one, else as UV pairs. With 24 corners
  // and 24 index entries, "ByPolygon" becomes "ByPolygonVertex".
  size_t entries = index ? NumberCount(*index) : uv ? NumberCount(*uv) / 2 : 0;
  if (mapping == "ByPolygon" && entries == corners) mapping = "ByPolygonVertex";
  element.children.push_back(StringRecord("MappingInformationType", mapping));
  element.children.push_back(StringRecord("ReferenceInformationType", index ? "IndexToDirect" : "Direct"));
  if (uv) {
    // The UV and index records are renamed and moved out of `info`.
    uv->name = "UV";
    element.children.push_back(std::move(*uv));
  }
  if (index) {
    index->name = "UVIndex";
    element.children.push_back(std::move(*index));
  }
  return element;
}

class Rewriter {
 public:
  explicit Rewriter(Document& doc) : doc_(doc), transforms_(TransformChannels(doc)) {}

  // Models are separated from the other top-level records and read in file order. Each model named
  // in no Children list is then connected to "Model::Scene". The rebuilt list replaces the root's
  // children.
  void Run() {
    std::pmr::vector<Record> kept;
    std::pmr::vector<Record> models;
    for (Record& r : doc_.root.children) (r.name == "Model" ? models : kept).push_back(std::move(r));
    for (Record& model : models) ReadModel(model);
    for (const std::string& model : model_order_)
      if (!children_.count(model)) connections_.children.push_back(Connection(model, "Model::Scene"));
    kept.push_back(std::move(objects_));
    kept.push_back(std::move(connections_));
    doc_.root.children = std::move(kept);
  }

 private:
  void ReadModel(Record& model) {
    const std::string key = Key(model.GetString(0));
    // File order is kept here so that the scene connections follow it.
    model_order_.push_back(key);
    const Record* type = model.Find("Type");
    bool mesh = model.Find("Vertices") && model.Find("PolygonVertexIndex");
    // "Mesh" when both Vertices and PolygonVertexIndex exist, else the Type string, else "Null".
    std::string sub_type = mesh ? "Mesh" : type && type->IsString(0) ? std::string(type->GetString(0)) : "Null";
    Record node = Named("Model");
    AddString(node, key);
    AddString(node, sub_type);
    auto own = transforms_.find(key);
    const Record* transform = own != transforms_.end() ? own->second : nullptr;
    // Without a channel from the take, the last Transform channel inside the model itself is used.
    if (!transform)
      for (const Record& c : model.children)
        if (c.name == "Channel" && c.GetString(0) == "Transform") transform = &c;
    node.children.push_back(TransformProperties(transform));

    const Record* corners_record = model.Find("PolygonVertexIndex");
    // Counted before the loop below moves PolygonVertexIndex out of the model.
    size_t corners = corners_record ? NumberCount(*corners_record) : 0;
    Record* assignation = model.Find("MaterialAssignation");
    std::string skin;
    for (Record& c : model.children) {
      if (c.name == "Material") {
        std::string material = Key(c.GetString(0));
        // Each material object is written once per key, but every model that carries it still gets
        // its own connection.
        if (materials_.insert(material).second) objects_.children.push_back(MaterialObject(c));
        connections_.children.push_back(Connection(material, key));
      } else if (c.name == "Link") {
        // The first Link creates the model's single skin. Each link becomes a cluster that takes
        // over the link's children, and is connected to the skin while the bone is connected to
        // it.
        if (skin.empty()) {
          skin = "Deformer::Skin " + std::string(PlainName(key));
          Record deformer = Named("Deformer");
          AddString(deformer, skin);
          AddString(deformer, "Skin");
          objects_.children.push_back(std::move(deformer));
          connections_.children.push_back(Connection(skin, key));
        }
        std::string bone = Key(c.GetString(0));
        std::string cluster = "SubDeformer::Cluster " + std::string(PlainName(key)) + " " + std::string(PlainName(bone));
        Record deformer = Named("Deformer");
        AddString(deformer, cluster);
        AddString(deformer, "Cluster");
        deformer.children = std::move(c.children);
        objects_.children.push_back(std::move(deformer));
        connections_.children.push_back(Connection(cluster, skin));
        connections_.children.push_back(Connection(bone, cluster));
      } else if (c.name == "Children") {
        for (size_t i = 0; i < c.values.size(); ++i) {
          // Non-string values are skipped. Each named child is recorded so that Run does not also
          // connect it to the scene.
          if (!c.IsString(i)) continue;
          std::string child = Key(c.GetString(i));
          children_.insert(child);
          connections_.children.push_back(Connection(child, key));
        }
      } else if (c.name == "GeometryUVInfo") {
        node.children.push_back(UVElement(c, corners));
      } else if (c.name == "Materials" && assignation) {
        Record element = Named("LayerElementMaterial");
        AddNumber(element, 0);
        element.children.push_back(StringRecord("MappingInformationType", assignation->GetString(0)));
        element.children.push_back(std::move(c));
        node.children.push_back(std::move(element));
      } else if (c.name == "Vertices" || c.name == "PolygonVertexIndex") {
        node.children.push_back(std::move(c));
      }
    }
    objects_.children.push_back(std::move(node));
  }

  Document& doc_;
  // Pointers into the document's first take, looked up by model key.
  std::unordered_map<std::string, const Record*, KeyedTextHash> transforms_;
  Record objects_ = Named("Objects");
  Record connections_ = Named("Connections");
  std::vector<std::string> model_order_;
  std::unordered_set<std::string, KeyedTextHash> children_;
  std::unordered_set<std::string, KeyedTextHash> materials_;
};

}  // namespace

// Each call builds a fresh Rewriter, so nothing carries over between documents.
void RewriteFbx5Layout(Document& doc) { Rewriter(doc).Run(); }

}  // namespace fbx
