#pragma once
// Which entry a listing row stands for: its name as stored, byte for byte, and where its
// local header starts. Two entries may share a name, never a local header. A central header
// names its entry by the same two: its own name and the offset of its local header.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

struct TEntryIdentity {
  std::string StoredName;  // as the name reading keeps it: up to 255 bytes, zero bytes too
  uint64_t LocalHeaderOffset = 0;

  bool operator==(const TEntryIdentity&) const = default;
};

// A header's identity as the walk has it at hand, looked up without a copy of the name.
struct TEntryKey {
  std::string_view StoredName;
  uint64_t LocalHeaderOffset = 0;
};

// Offsets alone tell the entries apart; the name is only compared.
struct TEntryIdentityHash {
  using is_transparent = void;
  size_t operator()(const TEntryIdentity& Identity) const noexcept {
    return std::hash<uint64_t>{}(Identity.LocalHeaderOffset);
  }
  size_t operator()(const TEntryKey& Key) const noexcept {
    return std::hash<uint64_t>{}(Key.LocalHeaderOffset);
  }
};

struct TEntryIdentityEqual {
  using is_transparent = void;
  bool operator()(const TEntryIdentity& A, const TEntryIdentity& B) const { return A == B; }
  bool operator()(const TEntryKey& A, const TEntryIdentity& B) const {
    return A.LocalHeaderOffset == B.LocalHeaderOffset && A.StoredName == B.StoredName;
  }
};

using TEntryIdentities = std::unordered_set<TEntryIdentity, TEntryIdentityHash, TEntryIdentityEqual>;
