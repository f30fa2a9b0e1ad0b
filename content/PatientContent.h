#pragma once

#include "content/ContentLoader.h"

namespace content::detail
{
// Read into out.patient / out.rooms, recording every problem in out.errors.
void ReadPatientFile(Content& out);
void ReadRoomFile(Content& out);

class Fields;
// The array `key` of lights (name, type, color, intensity, range, spotAngle, position, angles).
void ReadLights(Fields& f, const char* key, std::vector<LightDefinition>& out);
} // namespace content::detail
