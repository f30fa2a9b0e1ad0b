/*
 * Splits a rectangle into nearly square cells and finds the cell centres relative to its middle.
 */
#include "game/stages/HairGenerator.h"

// With 26 columns, column 0 lies 0.5 - 13 = -12.5 cells from the centre and column 25 lies +12.5.
engine::Vec2 HairGenerator::Grid::CellCentre(int column, int row) const
{
  return (engine::Vec2(static_cast<float>(column), static_cast<float>(row)) + engine::Vec2(0.5f)) *
             cell -
         cell * engine::Vec2(static_cast<float>(columns), static_cast<float>(rows)) * 0.5f;
}

HairGenerator::Grid HairGenerator::GridOf(const engine::Vec2& size, int density)
{
  Grid grid;
  // Written as a negation so that a NaN size also gives the empty grid.
  if (!(size.x > 0.0f && size.y > 0.0f) || density <= 0)
    return grid;
  // A size of 0.2 by 0.1 with density 40 gives int(26.67) = 26 columns and then 0.5 * 26 = 13
  // rows.
  grid.columns = static_cast<int>(size.x * static_cast<float>(density) / (size.x + size.y));
  grid.rows = static_cast<int>(size.y / size.x * static_cast<float>(grid.columns));
  // A very narrow or flat field can round down to 0 columns or rows; the check avoids dividing by
  // them.
  if (!grid.empty())
    grid.cell = {size.x / static_cast<float>(grid.columns), size.y / static_cast<float>(grid.rows)};
  return grid;
}
