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
    const auto Candidate = Base / ("stampora-test-" + std::to_string(Random()) + "-" + std::to_string(Counter++));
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
  // Step by step: a step that fails must end the walk, not throw out of a destructor.
  std::error_code Step;
  for (std::filesystem::recursive_directory_iterator It(Root, Step), End; !Step && It != End; It.increment(Step))
    std::filesystem::permissions(It->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 Ignored);
  std::filesystem::remove_all(Root, Ignored);
}

std::string TTempDir::Path(const std::string& Name) const { return Utf8Of((Root / PathOf(Name)).make_preferred()); }

std::string TTempDir::Folder(const std::string& Name) const {
  std::filesystem::create_directories(PathOf(Path(Name)));
  return Path(Name);
}

std::string TTempDir::Write(const std::string& Name, const TBytes& Bytes) const {
  const std::string P = Path(Name);
  WriteBytes(P, Bytes);
  return P;
}

TBytes ReadBytes(const std::string& FileName) {
  std::ifstream In(PathOf(FileName), std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& FileName, const TBytes& Bytes) {
  std::ofstream Out(PathOf(FileName), std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  if (!Out) throw std::runtime_error("cannot write " + FileName);
}

std::string FixturePath(const std::string& Name) {
  const std::string Folder = STAMPORA_FIXTURE_DIR;
  // Run straight from its binary, a test would otherwise fail on an empty read far from
  // the cause.
  std::error_code Ignored;
  if (!std::filesystem::exists(PathOf(Folder + "/complete"), Ignored))
    throw std::runtime_error(Folder + " does not hold the real writers' archives: the test step writer_archives " +
                             "makes them (ctest -R writer_archives, or tests/fixtures/make-writer-archives.sh " +
                             Folder + ")");
  return Folder + "/" + Name;
}

std::string NullDevicePath() {
#ifdef _WIN32
  return "Z:\\dev\\null";  // Wine's view of the same device
#else
  return "/dev/null";
#endif
}
