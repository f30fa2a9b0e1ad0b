/*
 * Keeps the material slots and a parallel flag per slot that marks this renderer's own copy.
 * Assigning stores the pointer and clears the flag; material() and materials() go through
 * MakeInstance(), which copies once until the next assignment. Both vectors must change size
 * together.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Material.h"

namespace engine
{

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials)
{
  _materials = std::move(materials);
  _instanced.assign(_materials.size(), false);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const
{
  return _materials.empty() ? nullptr : _materials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material)
{
  if (_materials.empty())
  {
    _materials.push_back(std::move(material));
    _instanced.push_back(false);
    return;
  }
  _materials.front() = std::move(material);
  _instanced.front() = false;
}

void Renderer::MakeInstance(size_t index)
{
  if (_instanced[index])
    return;
  const auto& shared = _materials[index];
  // The new material is built before the slot is overwritten, so the reference into that slot is
  // still valid for Clone().
  _materials[index] = shared ? shared->Clone() : std::make_shared<Material>("Default (Instance)");
  _instanced[index] = true;
}

std::shared_ptr<Material> Renderer::material()
{
  if (_materials.empty())
  {
    // The null slot leads MakeInstance() to create the default material.
    _materials.push_back(nullptr);
    _instanced.push_back(false);
  }
  MakeInstance(0);
  return _materials.front();
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials()
{
  for (size_t i = 0; i < _materials.size(); ++i)
    MakeInstance(i);
  return _materials;
}

bool Renderer::IsInstance(size_t index) const
{
  return index < _instanced.size() && _instanced[index];
}

} // namespace engine
