#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine
{

// Files that survive a crash or a power cut. Every step is checked; a failure returns false with
// `error` naming the file and what went wrong (no exception).

// Replaces `path` with `bytes`: written to a temporary file beside it, synced, renamed over it,
// and the folder synced, so the file holds either its old or its new content, never a part.
bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes,
                      std::string* error = nullptr);

// Appends `bytes` to `path` (created if missing) and syncs it before returning.
bool AppendDurably(const std::filesystem::path& path, std::string_view bytes,
                   std::string* error = nullptr);

} // namespace engine
