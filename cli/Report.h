#pragma once
// What the two commands write on stdout: one line per entry or per archive for people, or
// one JSON document for programs.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "archive/Archives.h"
#include "touch/TouchArchive.h"
#include "touch/WriteMode.h"

// An entry's stamp as YYYY-MM-DD HH:MM:SS, or "invalid" when it does not convert.
std::string StampText(uint32_t FileDate);
constexpr size_t StampLength = 19;
// The same moment's StampLength characters written at Text, Between the date and the time:
// a blank as above, or 'T' for ISO 8601 (local time as stored). False, and nothing
// written, for a stamp that does not convert.
bool StampDigits(char* Text, uint32_t FileDate, char Between);
// The compression method's common name, or its code.
std::string MethodName(uint16_t Method);

// Stamp, size, packed size, ratio, method and full name, for the terminal, appended to
// Text (a listing builds its lines in one buffer). With MarkListed, a column before the
// name says whether the window lists the entry: blank, or "unlisted".
void AppendEntryLine(std::string& Text, const TZIPFile& Entry, bool MarkListed = false);

// The version of the JSON documents' layout (docs/json.md), in each as "format".
inline constexpr int JsonFormat = 1;

// One archive's touch as the command saw it through.
struct TArchiveTouch {
  std::string Archive;
  TArchiveTouchResult Result;
};

// Counts for the terminal, for a completed walk; kept headers counted by their reasons. A
// check counts the headers that would change, and tells the archive time.
std::string TouchLine(const TArchiveTouch& Touch, TWriteMode Mode);
// One indented line for each noted entry: those kept (with the reason) when Verbose, those
// that would change in a check; an entry's two headers are told once.
std::string NoteLines(const TTouchResult& Result, TWriteMode Mode, bool Verbose);
// When Verbose, the kept headers' entries and reasons; in a check, the changing headers'
// entries and whether the archive time would change. Every header is listed. A touch that
// writes nothing (a dry run, a check) counts what it would rewrite and change, under names
// of their own, and never what it wrote.
nlohmann::ordered_json TouchJson(const TArchiveTouch& Touch, TWriteMode Mode = TWriteMode::Write, bool Verbose = false);

// The document as text; bytes that are no UTF-8 (a file name on POSIX may hold any) are
// replaced rather than refused.
std::string JsonText(const nlohmann::ordered_json& Document);
