#include "tests/support/TempDir.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

TTempDir::TTempDir() {
  static std::atomic<unsigned> Counter{0};
  std::random_device Random;
  const auto Base = std::filesystem::temp_directory_path();
  for (int Try = 0; Try < 100; ++Try) {
    const auto Candidate =
        Base / ("stampora-test-" + std::to_string(Random()) + "-" + std::to_string(Counter++));
    if (std::filesystem::create_directory(Candidate)) {
      Root = Candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TTempDir::~TTempDir() {
  std::error_code Ignored;
  // Read-only files left by a test must not stop the clean-up.
  for (const auto& Item : std::filesystem::recursive_directory_iterator(Root, Ignored))
    std::filesystem::permissions(Item.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, Ignored);
  std::filesystem::remove_all(Root, Ignored);
}

std::string TTempDir::Path(const std::string& Name) const { return (Root / Name).string(); }

std::string TTempDir::Write(const std::string& Name, const TBytes& Bytes) const {
  const std::string P = Path(Name);
  WriteBytes(P, Bytes);
  return P;
}

TBytes ReadBytes(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& FileName, const TBytes& Bytes) {
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  if (!Out) throw std::runtime_error("cannot write " + FileName);
}

std::string FixturePath(const std::string& Name) {
  return std::string(STAMPORA_FIXTURE_DIR) + "/" + Name;
}
