/*
 * Gives the framework a record with the class name and a factory for CMaterial, and sets a
 * material's defaults: opaque white, diffuse 1, ambient 0.2, power 5, no texture view. Copies are
 * member-wise, so they hold the same texture view pointer.
 */
#include "scene/material.h"

#include "platform/framework/text.h"

const framework::RuntimeClass CMaterial::classCMaterial = {"CMaterial", 0, &CMaterial::CreateObject};

framework::Object* CMaterial::CreateObject() { return new CMaterial; }

const framework::RuntimeClass* CMaterial::GetRuntimeClass() const { return &classCMaterial; }

CMaterial::CMaterial()
    : m_name("Mat0"),
      m_color{1.0f, 1.0f, 1.0f, 1.0f},
      m_diffuse(1.0f),
      m_ambient(0.2f),
      m_emissive(0.0f),
      m_specular(0.0f),
      m_power(5.0f),
      m_pTextureView(nullptr) {}

CMaterial::CMaterial(int n) : CMaterial() {
  m_name = framework::Format("NoMaterial_%d", n);
  m_ambient = 0.25f;
}

CMaterial::CMaterial(const CMaterial& other) = default;
CMaterial& CMaterial::operator=(const CMaterial& other) = default;
CMaterial::~CMaterial() = default;

void CMaterial::SetName(const std::string& name) { m_name = name; }
std::string CMaterial::GetName() const { return m_name; }
std::string CMaterial::GetTexturePath() const { return m_texturePath; }
