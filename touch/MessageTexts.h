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
inline constexpr char TouchErrorText[] =
    "%s\n\nError touching archive. The file might be opened by another application. The files "
    "inside have been successfully touched.";

// Text with its "%s" replaced by FileName, which is never read as a format.
std::string MessageText(const char* Text, const std::string& FileName);
