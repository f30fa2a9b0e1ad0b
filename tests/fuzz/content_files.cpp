// Each content file: the first byte picks a file of the shipped content, the rest replaces it in a
// copy; loading reports problems by file and field and never crashes.

#include "content/ContentLoader.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct Copy
{
  fs::path dir;
  std::vector<fs::path> files; // relative, sorted
};

const Copy& ContentCopy()
{
  static const Copy copy = []
  {
    Copy c;
    c.dir = fuzz::Scratch() / "content";
    fs::copy(content::DefaultContentDir(), c.dir, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(c.dir))
      if (entry.is_regular_file())
        c.files.push_back(fs::relative(entry.path(), c.dir));
    std::sort(c.files.begin(), c.files.end());
    return c;
  }();
  return copy;
}

std::string Read(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, std::string_view bytes)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Quiet();
  const Copy& copy = ContentCopy();
  const fs::path file = copy.dir / copy.files[fuzz::Pick(data, size, copy.files.size())];
  const std::string original = Read(file);
  Write(file, fuzz::Text(data, size));
  (void)content::LoadContent(copy.dir);
  Write(file, original);
  return 0;
}
