#pragma once
// The texts of the error messages about an archive, shared by the window's boxes and the
// command line. "%s" stands for the archive's name.
#include <string>

inline constexpr char OpenArchiveCaption[] = "Open archive";
inline constexpr char TouchArchiveCaption[] = "Touch archive";

inline constexpr char NotFoundText[] =
    "%s\n\nThis file does not exist and can therefore not be opened.";
inline constexpr char OpenErrorText[] =
    "%s\n\nError opening file. Ensure you have enough permissions and that the file isn't in "
    "use by another application.";
inline constexpr char ReadErrorText[] =
    "%s\n\nError reading file. The archive may be damaged, or it might not even be a ZIP arhive.";
inline constexpr char NotRegularText[] =
    "%s\n\nThis is not a file but a folder, a device or a pipe, and can therefore not be opened.";
inline constexpr char TouchErrorText[] =
    "%s\n\nError touching archive. The file might be opened by another application. The files "
    "inside have been successfully touched.";

// Which of the messages applies: the window shows it as a box, the command line prints it.
enum class TArchiveMessage { None, NotFound, OpenError, ReadError, TouchError, NotRegular };

struct TMessageForm {
  const char* Caption;
  const char* Text;
};

// The caption and text of a message; null for None.
TMessageForm MessageForm(TArchiveMessage Message);

// The message for a scanner result code; None for a complete listing.
TArchiveMessage ScanMessage(int ReadResult);

// Text with its "%s" replaced by FileName, which is never read as a format.
std::string MessageText(const char* Text, const std::string& FileName);
// The text of a message other than None, about FileName.
std::string MessageText(TArchiveMessage Message, const std::string& FileName);
