/*
 * Checks CMaterial's default values from the plain and the numbered constructors, and that copying
 * a material shares its texture view pointer without ever releasing it.
 */
#include <gtest/gtest.h>

#include "scene/material.h"
#include "scene/tests/counted_objects.h"

TEST(Material, ConstructorsGiveTheDefaultValues) {
  struct Case {
    CMaterial material;
    std::string name;
    float ambient;
  };
  // The numbered constructor names the material NoMaterial_ plus the number, negatives included,
  // and uses ambient 0.25, where the plain one gives Mat0 and 0.2.
  const Case cases[] = {{CMaterial(), "Mat0", 0.2f}, {CMaterial(3), "NoMaterial_3", 0.25f}, {CMaterial(-1), "NoMaterial_-1", 0.25f}};
  for (const Case& c : cases) {
    const CMaterial& m = c.material;
    EXPECT_EQ(m.GetName(), c.name);
    EXPECT_EQ(m.m_ambient, c.ambient);
    EXPECT_EQ(m.m_color.x, 1.0f);
    EXPECT_EQ(m.m_color.y, 1.0f);
    EXPECT_EQ(m.m_color.z, 1.0f);
    EXPECT_EQ(m.m_color.w, 1.0f);
    EXPECT_EQ(m.m_diffuse, 1.0f);
    EXPECT_EQ(m.m_emissive, 0.0f);
    EXPECT_EQ(m.m_specular, 0.0f);
    EXPECT_EQ(m.m_power, 5.0f);
    EXPECT_TRUE(m.GetTexturePath().empty());
    EXPECT_TRUE(m.m_reservedText1.empty());
    EXPECT_TRUE(m.m_reservedText2.empty());
    EXPECT_EQ(m.m_pTextureView, nullptr);
  }
  EXPECT_STREQ(CMaterial().GetRuntimeClass()->name, "CMaterial");
}

TEST(Material, CopiesShareTheTextureViewAndNeverReleaseIt) {
  int destroyed = 0;
  CMaterial original;
  original.SetName("Skin");
  original.m_texturePath = "skin.png";
  original.m_pTextureView = new CountedTextureView(destroyed);
  {
    CMaterial copy(original);
    EXPECT_EQ(copy.m_pTextureView, original.m_pTextureView);
    EXPECT_EQ(copy.GetName(), "Skin");
    EXPECT_EQ(copy.GetTexturePath(), "skin.png");
    CMaterial assigned(2);
    assigned = original;
    EXPECT_EQ(assigned.m_pTextureView, original.m_pTextureView);
  }
  // Neither the copy, nor the assignment, nor their destruction released the view; the single
  // Release below brings the count to one.
  EXPECT_EQ(destroyed, 0);
  original.m_pTextureView->Release();
  EXPECT_EQ(destroyed, 1);
}
