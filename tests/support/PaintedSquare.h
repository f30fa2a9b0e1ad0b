/*
 * Builds a small painting target in a test's scene: one object carries the mesh collider, the
 * paintable and its texture. The constructor does all the work and leaves borrowed pointers, which
 * the struct never frees.
 */
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "platform/painting/Paintable.h"
#include "platform/painting/PaintableTexture.h"

#include <memory>

// A paintable 1 x 1 square on the xz plane at the origin, facing up, uv (x + 0.5, z + 0.5), with
// one paintable texture of `width` texels, unpainted black.
struct PaintedSquare
{
  engine::Object* object = nullptr;
  engine::MeshCollider* collider = nullptr;
  platform::Paintable* paintable = nullptr;
  platform::PaintableTexture* texture = nullptr;

  PaintedSquare(engine::Scene& scene, int width)
  {
    auto mesh = std::make_shared<engine::Mesh>("Square");
    const engine::Vec3 corners[] = {
        {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
    const engine::Vec2 uvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The winding sets the facing: for 0, 1, 2 the edges (0, 0, 1) and (1, 0, 1) have the cross
    // product (0, 1, 0), which is up.
    const uint32_t tris[] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(corners);
    mesh->SetUVs(uvs);
    mesh->SetTriangles(tris);
    object = &scene.CreateObject("Dirt");
    collider = &object->AddComponent<engine::MeshCollider>();
    collider->SetSharedMesh(mesh);
    texture = &object->AddComponent<platform::PaintableTexture>();
    texture->width = width;
    texture->unpaintedColor = engine::Color::Black();
    paintable = &object->AddComponent<platform::Paintable>();
    // Width and colour are set before the components wake; activation comes last.
    scene.AwakePending();
    paintable->Activate();
  }
};
