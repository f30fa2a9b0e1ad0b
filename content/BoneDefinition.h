#pragma once

namespace content
{

// The broken bone of a gameplay: a straight bone lying in the wound along its axis, centred on
// it, broken into `fragmentCount` pieces. Every size is in world units.
struct BonesDefinition
{
  int fragmentCount = 3;
  float length = 0.12f;
  float radius = 0.008f;
  // Space between two neighbouring pieces.
  float gap = 0.006f;
};

} // namespace content
