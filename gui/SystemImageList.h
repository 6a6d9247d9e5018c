#pragma once
// The system's shared image list of small file-type icons, and what the shell says about
// a file name: its icon there and its type name. Names are only names: no file of that
// name need exist, the answer follows from the extension as the system registers it.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <map>
#include <string>

#include "windowrules/FileTypeKey.h"

struct TFileTypeInfo {
  int IconIndex = -1;
  std::string TypeName;  // at most 79 characters
};

// The shared list; it belongs to the system and is never destroyed.
HIMAGELIST SystemSmallImages();

// One shell call for a file of that name with normal attributes, in the plain state
// (neither selected nor open); a name ending in "\\" is a folder's, with the folder's
// attributes.
TFileTypeInfo ShellFileType(const std::string& Name);

// The answers for one load, one shell call per extension (compared without regard to
// ASCII case). The lookup is a parameter so that tests can watch the calls.
class TFileTypeCache {
public:
  using TLookup = std::function<TFileTypeInfo(const std::string& Name)>;
  explicit TFileTypeCache(TLookup Lookup = ShellFileType);

  const TFileTypeInfo& Find(const std::string& Name);

private:
  TLookup Lookup;
  std::map<std::string, TFileTypeInfo> Known;
};
