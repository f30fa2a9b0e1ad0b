#pragma once

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"

#include <memory>
#include <vector>

namespace engine
{

class Material;

// Base of everything drawn. Holds the materials, one per sub-mesh (the last one is reused for
// further sub-meshes). A disabled renderer, or one on an inactive object, is not drawn.
//
// Shared versus instance: sharedMaterial()/sharedMaterials() are the materials as assigned,
// possibly held by many renderers, so changing them changes every renderer that shows them.
// material()/materials() first replace each shared material of this renderer by a copy of its
// own (once; later calls return the same copies) and return those, so changes stay on this
// renderer. Assigning materials again drops the copies.
class Renderer : public Component
{
public:
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // The first material, or null when there is none.
  std::shared_ptr<Material> sharedMaterial() const;
  // Replaces the first material (adding the slot when there is none).
  void SetSharedMaterial(std::shared_ptr<Material> material);

  // The first material as this renderer's own copy. With no material at all, a new default
  // material becomes the renderer's own.
  std::shared_ptr<Material> material();
  // Assigning a material is the same as assigning it as shared: it is not copied.
  void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
  // Every material as this renderer's own copy.
  const std::vector<std::shared_ptr<Material>>& materials();
  // Whether slot `index` holds a copy made by material()/materials().
  bool IsInstance(size_t index) const;

  // Axis-aligned world bounds of what is drawn.
  virtual Bounds bounds() const = 0;
  // Whether the renderer would be drawn now (enabled on an active object).
  bool IsVisible() const { return IsActiveAndEnabled(); }

private:
  void MakeInstance(size_t index);

  std::vector<std::shared_ptr<Material>> _materials;
  std::vector<bool> _instanced;
};

} // namespace engine
