#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

class HairController;

// The level designer's layout grid of a hair field, centred on this object in its local x-y:
// columns = int(size.x * density / (size.x + size.y)), rows = int(size.y / size.x * columns),
// cells of size.x / columns by size.y / rows. The content builder grows one strand per cell; the
// window's debug overlay draws the grid. No effect on play.
class HairGenerator : public engine::Component
{
public:
  struct Grid
  {
    int columns = 0;
    int rows = 0;
    engine::Vec2 cell{0.0f};
    bool empty() const { return columns < 1 || rows < 1; }
    // Centre of a cell relative to the grid's centre.
    engine::Vec2 CellCentre(int column, int row) const;
  };
  // The grid `size` and `density` give (empty for a size or density not above 0).
  static Grid GridOf(const engine::Vec2& size, int density);

  // Designer-set.
  engine::Ref<HairController> hairController;
  engine::Vec2 size{0.2f, 0.1f};
  int density = 40;

  Grid GetGrid() const { return GridOf(size, density); }
};
