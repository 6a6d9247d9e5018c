#include "tests/support/WriterReference.h"

#include <fstream>
#include <sstream>

#include "tests/support/TempDir.h"

std::vector<TReference> WriterReference(const std::string& Archive) {
  std::ifstream In(FixturePath(Archive + ".expected"));
  std::vector<TReference> Result;
  std::string Line;
  while (std::getline(In, Line)) {
    std::istringstream Fields(Line);
    TReference R;
    std::string Stamp;
    std::getline(Fields, R.Name, '\t');
    Fields >> R.Size >> R.PackedSize >> R.Method >> Stamp >> R.Flags >> R.Crc;
    R.Stamp = static_cast<uint32_t>(std::stoul(Stamp, nullptr, 16));
    Result.push_back(R);
  }
  return Result;
}
