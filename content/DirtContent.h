#pragma once

#include "content/ContentLoader.h"
#include "content/JsonFields.h"

namespace content::detail
{
// Reads a gameplay's "dirt" object.
DirtDefinition ReadDirt(Fields& f);
// A gameplay using the clean-up stage needs its dirt, and the dirt its wound to lie over, covering
// it whole; on a limb the dirt must not be wider than the limb. Every problem goes to
// content.errors.
void CheckLevelDirt(Content& content, const LevelDefinition& level);
// The radius the dirt of a wound on `part` bends around (0 on the flat chest and belly).
float DirtBendRadius(const PatientDefinition& patient, Gender gender, const WoundDefinition& wound);
} // namespace content::detail
