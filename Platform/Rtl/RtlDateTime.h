#pragma once
// TDateTime: days since 1899-12-30 (local time); the fraction is the time of
// day. For dates before 1899-12-30 the value is negative and the fraction's
// absolute value is still the time (-1.25 is 1899-12-29 06:00), as Delphi.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

using TDateTime = double;

inline constexpr double HoursPerDay = 24;
inline constexpr double MinsPerDay = 24 * 60;
inline constexpr double SecsPerDay = 24 * 60 * 60;
inline constexpr double MSecsPerDay = 24.0 * 60 * 60 * 1000;
inline constexpr TDateTime UnixDateDelta = 25569;  // 1970-01-01

// Raise EConvertError "Invalid argument to date encode" / "... time encode".
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time);
// Rounded to the millisecond, as Delphi.
void DecodeDate(TDateTime DateTime, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime DateTime, int& Hour, int& Min, int& Sec, int& MSec);
void DecodeDateTime(TDateTime DateTime, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec,
                    int& MSec);
int DayOfWeek(TDateTime DateTime);  // 1 = Sunday .. 7 = Saturday
bool IsLeapYear(int Year);
int DaysInAMonth(int Year, int Month);

TDateTime Now();
TDateTime Date();
TDateTime Time();
TDateTime DateOf(TDateTime DateTime);
TDateTime TimeOf(TDateTime DateTime);

TDateTime IncDay(TDateTime DateTime, int NumberOfDays = 1);
TDateTime IncHour(TDateTime DateTime, std::int64_t NumberOfHours = 1);
TDateTime IncMinute(TDateTime DateTime, std::int64_t NumberOfMinutes = 1);
TDateTime IncSecond(TDateTime DateTime, std::int64_t NumberOfSeconds = 1);
TDateTime IncMilliSecond(TDateTime DateTime, std::int64_t NumberOfMilliSeconds = 1);
// -1, 0, 1; values within the same millisecond are equal.
int CompareDateTime(TDateTime A, TDateTime B);
bool SameDateTime(TDateTime A, TDateTime B);
// Whole units between the two (never negative), counted in milliseconds.
std::int64_t MilliSecondsBetween(TDateTime ANow, TDateTime AThen);
std::int64_t SecondsBetween(TDateTime ANow, TDateTime AThen);
std::int64_t MinutesBetween(TDateTime ANow, TDateTime AThen);
std::int64_t HoursBetween(TDateTime ANow, TDateTime AThen);
std::int64_t DaysBetween(TDateTime ANow, TDateTime AThen);

// Unix time (seconds since 1970-01-01 UTC) and TDateTime in UTC.
TDateTime UnixToDateTime(std::int64_t UnixTime);
std::int64_t DateTimeToUnix(TDateTime UtcDateTime);
// Local time and UTC through the system's time zone.
TDateTime LocalToUtc(TDateTime Local);
TDateTime UtcToLocal(TDateTime Utc);

// Time points to local TDateTime and back.
TDateTime TimePointToDateTime(std::chrono::system_clock::time_point TimePoint);
TDateTime TimePointToDateTime(std::filesystem::file_time_type FileTime);
std::chrono::system_clock::time_point DateTimeToTimePoint(TDateTime Local);
std::filesystem::file_time_type DateTimeToFileTime(TDateTime Local);

// The fixed settings this runtime formats with (C locale, English names).
struct TFormatSettings {
  char DateSeparator = '-';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "yyyy-mm-dd";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  std::string ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
  std::string ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
};
const TFormatSettings& DefaultFormatSettings();

// Delphi FormatDateTime: c d dd ddd dddd ddddd dddddd m mm mmm mmmm (m after
// h/hh is minutes) yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm / :
// and literal text in '...' or "..."; other characters are copied.
std::string FormatDateTime(std::string_view Format, TDateTime DateTime);
std::string FormatDateTime(std::string_view Format, TDateTime DateTime, const TFormatSettings& Settings);
// "yyyy-mm-dd hh:nn:ss", the time left out at midnight (Delphi's "c").
std::string DateTimeToStr(TDateTime DateTime);
std::string DateToStr(TDateTime DateTime);  // "yyyy-mm-dd"
std::string TimeToStr(TDateTime DateTime);  // "hh:nn:ss"
// Reads the fixed C-locale form "yyyy-mm-dd", "yyyy-mm-dd hh:nn",
// "yyyy-mm-dd hh:nn:ss" or "yyyy-mm-dd hh:nn:ss.zzz" (a 'T' may stand for the
// blank; blanks around are ignored). Raises EConvertError
// "'%s' is not a valid date and time".
TDateTime StrToDateTime(const std::string& S);
bool TryStrToDateTime(const std::string& S, TDateTime& Value);
TDateTime StrToDateTimeDef(const std::string& S, TDateTime Default);
// The same with the order of year, month and day taken from
// Settings.ShortDateFormat and its DateSeparator / TimeSeparator, e.g.
// ShortDateFormat "yyyy/mm/dd" with DateSeparator '/' reads
// "2024/03/05 14:07:09". A year of one or two digits is taken in the
// century window of Delphi (00-49 -> 20xx, 50-99 -> 19xx).
TDateTime StrToDateTime(const std::string& S, const TFormatSettings& Settings);
bool TryStrToDateTime(const std::string& S, TDateTime& Value, const TFormatSettings& Settings);

// A TDateTime stored as decimal text: FloatToStr's shortest round-trip
// form, which StorageTextToDateTime (StrToFloat) reads back exactly.
std::string DateTimeToStorageText(TDateTime DateTime);
TDateTime StorageTextToDateTime(const std::string& S);
