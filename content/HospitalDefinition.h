/*
 * Plain data for the hospital: its floors, each with a name and patient slots.
 */
#pragma once

#include <string>
#include <vector>

namespace content
{

struct FloorDefinition
{
  std::string name;
  int patientSlots = 1;
};

struct HospitalDefinition
{
  std::vector<FloorDefinition> floors;
};

} // namespace content
