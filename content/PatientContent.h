#pragma once

#include "content/ContentLoader.h"

namespace content::detail
{
// Read into out.patient / out.rooms, recording every problem in out.errors.
void ReadPatientFile(Content& out);
void ReadRoomFile(Content& out);
} // namespace content::detail
