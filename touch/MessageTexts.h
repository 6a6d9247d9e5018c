#pragma once
// The texts of the error messages about an archive, shared by the window's boxes and the
// command line. "%s" stands for the archive's name. Where a box's words fit only the
// window, or one box serves two faults, the command line has words of its own.
#include <string>

#include "archive/ArchiveDamage.h"
#include "touch/ArchiveLoad.h"
#include "touch/TouchOutcome.h"

// The boxes' captions name the command the user gave, whatever its failure.
inline constexpr char OpenArchiveCaption[] = "Open archive";
inline constexpr char TouchArchiveCaption[] = "Touch archive";
inline constexpr char UndoTouchCaption[] = "Undo touch";

inline constexpr char NotFoundText[] = "%s\n\nThis file does not exist and can therefore not be opened.";
inline constexpr char OpenErrorText[] =
    "%s\n\nError opening file. Ensure you have enough permissions and that the file isn't in "
    "use by another application.";
inline constexpr char ReadErrorText[] =
    "%s\n\nError reading file. The archive may be damaged, or it might not even be a ZIP archive.";
// The command line's: a read-only file, a file that is no ZIP archive, and one that is.
inline constexpr char OpenErrorLine[] = "The file cannot be opened.";
inline constexpr char ReadOnlyLine[] = "The file is read-only.";
inline constexpr char NotZIPLine[] = "This is not a ZIP archive.";
inline constexpr char ReadErrorLine[] = "The archive is damaged or cut short.";
inline constexpr char NotRegularText[] =
    "%s\n\nThis is not a file but a folder, a device or a pipe, and can therefore not be opened.";
inline constexpr char TouchErrorText[] =
    "%s\n\nError touching archive. The file might be opened by another application. The files "
    "inside have been successfully touched.";
inline constexpr char WriteErrorText[] =
    "%s\n\nError writing file. The archive has been left as it was before the touch.";
inline constexpr char JournalErrorText[] =
    "%s\n\nError writing the touch's journal beside the archive. Nothing has been changed.";
inline constexpr char TemporaryJournalErrorText[] =
    "%s\n\nError writing the touch's record of its changes in the folder for temporary files. "
    "Nothing has been changed.";
inline constexpr char JournalMismatchText[] =
    "%s\n\nAn unfinished touch left its journal %j beside this archive, but the archive has changed "
    "since, so that touch cannot be rolled back. Neither the archive nor the journal has been "
    "changed. If the archive is as it should be, remove the journal; otherwise restore the archive "
    "from a copy.";
inline constexpr char UnfinishedText[] =
    "%s\n\nA touch of this archive could not be finished or rolled back. Its journal stays beside "
    "the archive, and the next open puts the old time stamps back.";
inline constexpr char CancelledText[] =
    "%s\n\nThe touch was cancelled. The archive has been left as it was before the touch.";
inline constexpr char NotARecordText[] = "%s\n\nThis is not the record of a completed touch.";
inline constexpr char RecordGoneText[] =
    "%s\n\nThe record of the touch to undo no longer exists, so the touch cannot be undone. Nothing "
    "has been changed.";
inline constexpr char ArchiveChangedText[] =
    "%s\n\nThis archive no longer holds what the touch wrote, so it cannot be undone. Nothing has "
    "been changed.";
inline constexpr char JournalDamagedText[] =
    "%s\n\nThe file %j at the name of this archive's journal is not the sound journal of a touch. "
    "Neither it nor the archive has been changed. If no touch of this archive was cut short, remove "
    "that file; otherwise restore the archive from a copy.";
inline constexpr char RollbackDueText[] =
    "%s\n\nA touch of this archive was cut short, and its journal %j is still beside it. Nothing "
    "has been changed: list or touch the archive to roll that touch back first.";
inline constexpr char JournalStaysText[] =
    "%s\n\nAn unfinished touch of this archive has been rolled back, but its journal %j could not "
    "be removed. Remove it, then open the archive again.";
inline constexpr char HardLinkedText[] =
    "%s\n\nThis archive has other names (hard links), and a touch through one of them could not "
    "be rolled back through another. Nothing has been changed: touch a copy of it instead.";
inline constexpr char SignedApkText[] =
    "%s\n\nThis is a signed APK; a touch would break its signature, so it is left as it is.";
inline constexpr char ArchiveReplacedText[] =
    "%s\n\nThis archive has changed since it was listed, so the list does not show what it holds. "
    "Nothing has been changed. Show the archive as it is now?";
inline constexpr char RolledBackText[] =
    "%s\n\nAn unfinished touch of this archive has been rolled back: its entries have their old "
    "time stamps again.";

// Which of the messages applies: the window shows it as a box, the command line prints it.
enum class TArchiveMessage {
  None,
  NotFound,
  OpenError,
  ReadOnly,  // an open error of a file without write permission
  ReadError,
  NotZIP,  // a read error of a file that does not begin as a ZIP archive
  TouchError,
  NotRegular,
  WriteError,
  JournalError,
  TemporaryJournalError,  // the same of the journal a touch without one beside the archive keeps
  JournalMismatch,
  Unfinished,
  Cancelled,
  NotARecord,
  RecordGone,
  ArchiveChanged,
  JournalDamaged,
  RollbackDue,
  JournalStays,
  HardLinked,
  ArchiveReplaced,  // the window's: not the archive it listed
  RolledBack,       // not a failure: a notice before the archive is read
  SignedApk,
};

struct TMessageForm {
  const char* Text;
  const char* Line = nullptr;  // the command line's sentences; null: the box's
};

// The text of a message ("%s" for the name); null for None. The box's caption is the
// command's that met it.
TMessageForm MessageForm(TArchiveMessage Message);

// The message for a load's result; None for a complete listing.
TArchiveMessage LoadMessage(const TLoadResult& Result);
// The message for a touch's outcome; None for a completed one.
TArchiveMessage TouchMessage(TTouchOutcome Outcome);
// The message for a path that names no file to open: nothing, a folder, a device or a
// pipe (from which a read may never return); None for a file. Told without opening it.
TArchiveMessage PathMessage(const std::string& Path);

// Text with its "%s" replaced by FileName and its "%j" by Journal (by default FileName's
// journal), which are never read as a format.
std::string MessageText(const char* Text, const std::string& FileName, const std::string& Journal = {});
// The text of a message other than None, about FileName; where the archive's records are
// named as damaged, the damage follows on a line of its own.
std::string MessageText(TArchiveMessage Message, const std::string& FileName, const TArchiveDamage& Damage = {});
// The same on one line for a terminal, after the program's name, with the system's reason:
// "stampora: a.zip: The file cannot be opened. (Permission denied)"; for named damage the
// damage alone: "stampora: a.zip: central header 2 at offset 1234: bad signature".
std::string MessageLine(TArchiveMessage Message, const std::string& FileName, const std::string& Reason = {},
                        const std::string& Journal = {}, const TArchiveDamage& Damage = {});
