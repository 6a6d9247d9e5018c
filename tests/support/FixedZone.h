#pragma once
// Natively, a time zone fixed for the length of a test (TZ and tzset), the old one restored
// afterwards. Under Wine the prefix's zone stays whatever it is: a program cannot set it.
#include <optional>
#include <string>

// Central European time with its daylight saving, given by its rule so that no zone
// database is needed.
constexpr const char* CentralEuropeanZone = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* UtcZone = "UTC0";

class TFixedZone {
public:
  explicit TFixedZone(const char* Rule);
  ~TFixedZone();
  TFixedZone(const TFixedZone&) = delete;
  TFixedZone& operator=(const TFixedZone&) = delete;

private:
  std::optional<std::string> Saved;
};
