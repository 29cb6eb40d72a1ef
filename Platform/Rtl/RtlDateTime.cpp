// TDateTime routines: ports of SysUtils / DateUtils over the C library's
// time zone functions.

#include "RtlDateTime.h"

#include <cmath>
#include <ctime>

#include "RtlException.h"
#include "RtlStrings.h"

namespace {

constexpr std::int64_t IMSecsPerDay = 86400000;
constexpr std::int64_t DateDelta = 693594;  // days from 0001-01-01 to 1899-12-31 (TTimeStamp.Date of 1899-12-30)

struct TTimeStamp {
  std::int64_t Time;  // milliseconds since midnight
  std::int64_t Date;  // one plus days since 0001-01-01
};

// The time of day counts forward from midnight even for negative values. -1.25 is -108000000 ms,
// which gives day -1 and Time 21600000: 1899-12-29 06:00, not 18:00 of the day before.
TTimeStamp DateTimeToTimeStamp(TDateTime DateTime) {
  // Rounding to whole milliseconds absorbs the error of the binary fraction; truncating could lose
  // a millisecond.
  const auto LTemp = static_cast<std::int64_t>(std::nearbyint(DateTime * MSecsPerDay));
  const std::int64_t LTemp2 = LTemp / IMSecsPerDay;  // truncates toward zero, as Delphi's div
  return TTimeStamp{(LTemp < 0 ? -LTemp : LTemp) % IMSecsPerDay, DateDelta + LTemp2};
}

TDateTime TimeStampToDateTime(const TTimeStamp& TS) {
  // The inverse of DateTimeToTimeStamp: for days before 1899-12-30 the time is subtracted, so day
  // -1 with 21600000 ms gives -1.25 again.
  std::int64_t Temp = (TS.Date - DateDelta) * IMSecsPerDay;
  if (Temp >= 0)
    Temp += TS.Time;
  else
    Temp -= TS.Time;
  return static_cast<double>(Temp) / MSecsPerDay;
}

// A count that grows evenly with time, which the raw double does not below zero: -1.75 (18:00) is
// the smaller number but later than -1.25 (06:00) on the same day. Comparing, subtracting and
// adding time therefore go through it.
std::int64_t DateTimeToMilliseconds(TDateTime DateTime) {
  const TTimeStamp TS = DateTimeToTimeStamp(DateTime);
  return TS.Date * IMSecsPerDay + TS.Time;
}

TTimeStamp MSecsToTimeStamp(std::int64_t MSecs) {
  std::int64_t Date = MSecs / IMSecsPerDay;
  std::int64_t Time = MSecs % IMSecsPerDay;
  // The remainder takes the sign of the dividend, so a day is borrowed: -1 ms becomes day -1 with
  // Time 86399999.
  if (Time < 0) {
    Time += IMSecsPerDay;
    --Date;
  }
  return TTimeStamp{Time, Date};
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant).
std::int64_t DaysFromCivil(std::int64_t Y, unsigned M, unsigned D) {
  // January and February count as months of the year before, which puts the leap day at the end of
  // the counted year.
  Y -= M <= 2;
  // Floor division, also for negative years. An era is 400 years, or 146097 days.
  const std::int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const auto Yoe = static_cast<unsigned>(Y - Era * 400);
  // The month is numbered from March as 0. Adding -3 wraps in unsigned arithmetic and comes out
  // right: March gives 0, while January gives 10 and, for its first day, Doy 306.
  const unsigned Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  const unsigned Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
  // 719468 is the count from 0000-03-01 to 1970-01-01. For 1970-01-01 the era is 4, Yoe 369 and
  // Doe 135080; 584388 + 135080 - 719468 is 0.
  return Era * 146097 + static_cast<std::int64_t>(Doe) - 719468;
}

// The inverse of DaysFromCivil, with the same years that start in March.
void CivilFromDays(std::int64_t Z, int& Y, int& M, int& D) {
  Z += 719468;
  const std::int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const auto Doe = static_cast<unsigned>(Z - Era * 146097);
  // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes 145999
  // and so stays in year 399 instead of starting year 400.
  const unsigned Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
  const std::int64_t Yr = static_cast<std::int64_t>(Yoe) + Era * 400;
  const unsigned Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
  // Day 306 gives Mp 10, which is January, and then D = 306 - 306 + 1 = 1.
  const unsigned Mp = (5 * Doy + 2) / 153;
  D = static_cast<int>(Doy - (153 * Mp + 2) / 5 + 1);
  M = static_cast<int>(Mp < 10 ? Mp + 3 : Mp - 9);
  Y = static_cast<int>(Yr + (M <= 2));
}

TDateTime FromTm(const std::tm& Tm, int MSec) {
  // The C library may report second 60 for a leap second; TryEncodeTime refuses 60 and
  // EncodeDateTime would throw.
  return EncodeDateTime(Tm.tm_year + 1900, Tm.tm_mon + 1, Tm.tm_mday, Tm.tm_hour, Tm.tm_min,
                        Tm.tm_sec > 59 ? 59 : Tm.tm_sec, MSec);
}

std::tm ToTm(TDateTime DateTime) {
  int Y, M, D, H, N, S, Ms;
  DecodeDateTime(DateTime, Y, M, D, H, N, S, Ms);
  std::tm Tm{};
  Tm.tm_year = Y - 1900;
  Tm.tm_mon = M - 1;
  Tm.tm_mday = D;
  Tm.tm_hour = H;
  Tm.tm_min = N;
  Tm.tm_sec = S;
  // Leaves it to mktime to find out whether daylight saving time applies. std::tm has no
  // milliseconds, so callers carry them over with MilliSecondOf.
  Tm.tm_isdst = -1;
  return Tm;
}

int MilliSecondOf(TDateTime DateTime) { return static_cast<int>(DateTimeToTimeStamp(DateTime).Time % 1000); }

}  // namespace

// ---------------------------------------------------------- encoding ----
bool IsLeapYear(int Year) { return (Year % 4 == 0) && ((Year % 100 != 0) || (Year % 400 == 0)); }

int DaysInAMonth(int Year, int Month) {
  static const int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) return 0;
  return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date) {
  // The && and || order matters little here, but the whole test must precede the casts to unsigned
  // below. Date is left untouched on failure.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
    return false;
  // Shifts the day count from 1970-01-01 to the TDateTime origin, 1899-12-30.
  Date = static_cast<double>(DaysFromCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day)) +
                             static_cast<std::int64_t>(UnixDateDelta));
  return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time) {
  if (Hour < 0 || Min < 0 || Sec < 0 || MSec < 0) return false;
  // 24:00:00.000 is accepted as the end of the day and gives 1.0, which added to a date is the
  // next midnight.
  const bool Valid = (Hour < 24 && Min < 60 && Sec < 60 && MSec < 1000) ||
                     (Hour == 24 && Min == 0 && Sec == 0 && MSec == 0);
  if (!Valid) return false;
  Time = static_cast<double>(static_cast<std::int64_t>(Hour) * 3600000 + Min * 60000 + Sec * 1000 + MSec) /
         MSecsPerDay;
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  TDateTime R;
  if (!TryEncodeDate(Year, Month, Day, R)) throw EConvertError("Invalid argument to date encode");
  return R;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
  TDateTime R;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, R)) throw EConvertError("Invalid argument to time encode");
  return R;
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec) {
  const TDateTime D = EncodeDate(Year, Month, Day);
  TDateTime T;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, T)) throw EConvertError("Invalid argument to time encode");
  // A date before 1899-12-30 is negative and its time moves it further from zero: day -1 at 06:00
  // is -1.25.
  return D < 0 ? D - T : D + T;
}

void DecodeDate(TDateTime DateTime, int& Year, int& Month, int& Day) {
  const TTimeStamp TS = DateTimeToTimeStamp(DateTime);
  // Day 1 is 0001-01-01. Anything earlier decodes to zeros instead of raising an error.
  if (TS.Date <= 0) {
    Year = Month = Day = 0;
    return;
  }
  CivilFromDays(TS.Date - DateDelta - static_cast<std::int64_t>(UnixDateDelta), Year, Month, Day);
}

void DecodeTime(TDateTime DateTime, int& Hour, int& Min, int& Sec, int& MSec) {
  const std::int64_t T = DateTimeToTimeStamp(DateTime).Time;
  // 45296789 ms splits into 12, 34, 56 and 789.
  Hour = static_cast<int>(T / 3600000);
  Min = static_cast<int>(T / 60000 % 60);
  Sec = static_cast<int>(T / 1000 % 60);
  MSec = static_cast<int>(T % 1000);
}

void DecodeDateTime(TDateTime DateTime, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec,
                    int& MSec) {
  // Both halves round through DateTimeToTimeStamp, so a time that rounds up to midnight also moves
  // the date to the next day.
  DecodeDate(DateTime, Year, Month, Day);
  DecodeTime(DateTime, Hour, Min, Sec, MSec);
}

// 1 is Sunday and 7 is Saturday: 1899-12-30 has Date 693594, whose remainder by 7 is 6, giving 7.
int DayOfWeek(TDateTime DateTime) { return static_cast<int>(DateTimeToTimeStamp(DateTime).Date % 7 + 1); }

// ---------------------------------------------------------- clock ----
TDateTime TimePointToDateTime(std::chrono::system_clock::time_point TimePoint) {
  using namespace std::chrono;
  const auto Ms = duration_cast<milliseconds>(TimePoint.time_since_epoch()).count();
  std::int64_t Secs = Ms / 1000;
  std::int64_t Rem = Ms % 1000;
  // Before 1970 the division truncates toward zero, so a second is borrowed: -1 ms becomes second
  // -1 with 999 ms.
  if (Rem < 0) {
    Rem += 1000;
    --Secs;
  }
  const auto T = static_cast<std::time_t>(Secs);
  std::tm Tm{};
  // The _r form fills the caller's buffer, not one shared between threads.
  localtime_r(&T, &Tm);
  return FromTm(Tm, static_cast<int>(Rem));
}

TDateTime TimePointToDateTime(std::filesystem::file_time_type FileTime) {
  // file_clock may have an epoch of its own, so the time is converted to system_clock first.
  return TimePointToDateTime(std::chrono::file_clock::to_sys(FileTime));
}

std::chrono::system_clock::time_point DateTimeToTimePoint(TDateTime Local) {
  std::tm Tm = ToTm(Local);
  // Reads the fields as local time. time_t holds whole seconds here, so the milliseconds are added
  // afterwards.
  const std::time_t T = std::mktime(&Tm);
  return std::chrono::system_clock::from_time_t(T) + std::chrono::milliseconds(MilliSecondOf(Local));
}

std::filesystem::file_time_type DateTimeToFileTime(TDateTime Local) {
  return std::chrono::file_clock::from_sys(DateTimeToTimePoint(Local));
}

TDateTime Now() { return TimePointToDateTime(std::chrono::system_clock::now()); }
TDateTime Date() { return std::trunc(Now()); }
TDateTime Time() {
  // The clock is read once, so both parts belong to the same instant.
  const TDateTime N = Now();
  return N - std::trunc(N);
}
// Truncating toward zero, not rounding down, finds the day of a negative value: -1.25 belongs to
// day -1.
TDateTime DateOf(TDateTime DateTime) { return std::trunc(DateTime); }
TDateTime TimeOf(TDateTime DateTime) { return DateTime - std::trunc(DateTime); }

// ---------------------------------------------------------- arithmetic ----
TDateTime IncDay(TDateTime DateTime, int NumberOfDays) { return DateTime + NumberOfDays; }

TDateTime IncMilliSecond(TDateTime DateTime, std::int64_t NumberOfMilliSeconds) {
  // Going through the millisecond count makes steps across 1899-12-30 come out right: -1.25 plus
  // 24 hours is 0.25 (06:00 the next day), where plain addition would give -0.25.
  return TimeStampToDateTime(MSecsToTimeStamp(DateTimeToMilliseconds(DateTime) + NumberOfMilliSeconds));
}

TDateTime IncHour(TDateTime DateTime, std::int64_t NumberOfHours) {
  return IncMilliSecond(DateTime, NumberOfHours * 3600000);
}

TDateTime IncMinute(TDateTime DateTime, std::int64_t NumberOfMinutes) {
  return IncMilliSecond(DateTime, NumberOfMinutes * 60000);
}

TDateTime IncSecond(TDateTime DateTime, std::int64_t NumberOfSeconds) {
  return IncMilliSecond(DateTime, NumberOfSeconds * 1000);
}

// Values that round to the same millisecond are equal, so tiny floating-point differences do not
// matter.
int CompareDateTime(TDateTime A, TDateTime B) {
  const std::int64_t MA = DateTimeToMilliseconds(A);
  const std::int64_t MB = DateTimeToMilliseconds(B);
  return MA < MB ? -1 : (MA > MB ? 1 : 0);
}

bool SameDateTime(TDateTime A, TDateTime B) { return CompareDateTime(A, B) == 0; }

std::int64_t MilliSecondsBetween(TDateTime ANow, TDateTime AThen) {
  const std::int64_t D = DateTimeToMilliseconds(ANow) - DateTimeToMilliseconds(AThen);
  return D < 0 ? -D : D;
}

// This and the functions below count whole units and drop the rest: 1999 ms is 1 second. The order
// of the arguments does not matter.
std::int64_t SecondsBetween(TDateTime ANow, TDateTime AThen) { return MilliSecondsBetween(ANow, AThen) / 1000; }
std::int64_t MinutesBetween(TDateTime ANow, TDateTime AThen) { return MilliSecondsBetween(ANow, AThen) / 60000; }
std::int64_t HoursBetween(TDateTime ANow, TDateTime AThen) { return MilliSecondsBetween(ANow, AThen) / 3600000; }
std::int64_t DaysBetween(TDateTime ANow, TDateTime AThen) {
  // Counts full 24-hour spans, not changes of date: from 23:00 to 01:00 the next day is 0.
  return MilliSecondsBetween(ANow, AThen) / IMSecsPerDay;
}

// ---------------------------------------------------------- UTC ----
TDateTime UnixToDateTime(std::int64_t UnixTime) {
  return IncMilliSecond(UnixDateDelta, UnixTime * 1000);
}

std::int64_t DateTimeToUnix(TDateTime UtcDateTime) {
  // Both sides are millisecond counts from the same origin, so their difference is the time since
  // 1970-01-01.
  const std::int64_t Ms = DateTimeToMilliseconds(UtcDateTime) - DateTimeToMilliseconds(UnixDateDelta);
  return Ms / 1000;
}

TDateTime LocalToUtc(TDateTime Local) {
  const auto Tp = DateTimeToTimePoint(Local);
  const std::time_t T = std::chrono::system_clock::to_time_t(Tp);
  std::tm Tm{};
  gmtime_r(&T, &Tm);
  // The milliseconds come from the input, since they do not survive the trip through std::tm.
  return FromTm(Tm, MilliSecondOf(Local));
}

TDateTime UtcToLocal(TDateTime Utc) {
  std::tm Tm = ToTm(Utc);
  // UTC has no daylight saving time; timegm then reads the fields as UTC, where mktime would apply
  // the local zone.
  Tm.tm_isdst = 0;
  const std::time_t T = timegm(&Tm);
  std::tm L{};
  localtime_r(&T, &L);
  return FromTm(L, MilliSecondOf(Utc));
}

// ---------------------------------------------------------- formatting ----
const TFormatSettings& DefaultFormatSettings() {
  // Built on the first call and kept, so the returned reference may be held.
  static const TFormatSettings Settings;
  return Settings;
}

namespace {

// Changes ASCII letters only, whatever the locale; bytes of UTF-8 text pass through as they are.
char UpCase(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }

bool StartsNoCase(std::string_view S, std::size_t Pos, std::string_view What) {
  // Checked first, so a specifier cut off by the end of the format is no match and nothing is read
  // past it.
  if (Pos + What.size() > S.size()) return false;
  for (std::size_t I = 0; I < What.size(); ++I)
    if (UpCase(S[Pos + I]) != UpCase(What[I])) return false;
  return true;
}

void AppendNumber(std::string& R, int Number, int Digits) {
  std::string S = std::to_string(Number);
  // Pads but never cuts: with two digits 5 becomes "05" and 123 stays "123".
  if (static_cast<int>(S.size()) < Digits) S.insert(0, static_cast<std::size_t>(Digits) - S.size(), '0');
  R += S;
}

void AppendFormat(std::string& R, std::string_view Format, TDateTime DateTime, const TFormatSettings& FS,
                  int Nesting) {
  // The settings' formats may refer to each other or to themselves, such as a short date format
  // that contains "ddddd". The limit ends such a loop; deeper levels write nothing.
  if (Nesting > 2) return;
  int Year, Month, Day, Hour, Min, Sec, MSec;
  DecodeDateTime(DateTime, Year, Month, Day, Hour, Min, Sec, MSec);
  char LastToken = ' ';
  std::size_t P = 0;
  const std::size_t N = Format.size();
  // Counts the run of one specifier, starting at 1 because P is already past its first letter. The
  // comparison is case-sensitive, so "Dd" is two runs of one.
  auto GetCount = [&](char Starter) {
    int Count = 1;
    while (P < N && Format[P] == Starter) {
      ++P;
      ++Count;
    }
    return Count;
  };
  while (P < N) {
    const char Starter = Format[P];
    char Token = UpCase(Starter);
    if (Token >= 'A' && Token <= 'Z') {
      // An M whose last preceding specifier was H means minutes, as in "hh:mm". Separators and
      // quoted text do not change LastToken, and storing N makes a later M a month again.
      if (Token == 'M' && LastToken == 'H') Token = 'N';
      LastToken = Token;
    }
    ++P;
    switch (Token) {
      case 'Y': {
        const int Count = GetCount(Starter);
        // For 2024, "yy" writes 24, while three or more letters write 2024.
        if (Count <= 2)
          AppendNumber(R, Year % 100, 2);
        else
          AppendNumber(R, Year, 4);
        break;
      }
      case 'G':  // era: not used by this runtime
        GetCount(Starter);
        break;
      case 'M': {
        const int Count = GetCount(Starter);
        switch (Count) {
          case 1:
          case 2: AppendNumber(R, Month, Count); break;
          case 3: R += FS.ShortMonthNames[Month - 1]; break;
          default: R += FS.LongMonthNames[Month - 1]; break;
        }
        break;
      }
      case 'D': {
        const int Count = GetCount(Starter);
        switch (Count) {
          case 1:
          case 2: AppendNumber(R, Day, Count); break;
          case 3: R += FS.ShortDayNames[DayOfWeek(DateTime) - 1]; break;
          case 4: R += FS.LongDayNames[DayOfWeek(DateTime) - 1]; break;
          case 5: AppendFormat(R, FS.ShortDateFormat, DateTime, FS, Nesting + 1); break;
          default: AppendFormat(R, FS.LongDateFormat, DateTime, FS, Nesting + 1); break;
        }
        break;
      }
      case 'H': {
        int Count = GetCount(Starter);
        // A 12-hour clock when an am/pm specifier follows before the next hour.
        bool BetweenQuotes = false;
        bool Use12 = false;
        // Only looks ahead; P does not move. The first A outside quotes or the next H ends the
        // search, and H and A inside quotes differ: a quoted A is skipped.
        for (std::size_t Q = P; Q < N; ++Q) {
          const char C = Format[Q];
          if (C == 'A' || C == 'a') {
            if (!BetweenQuotes) {
              Use12 = StartsNoCase(Format, Q, "AM/PM") || StartsNoCase(Format, Q, "A/P") ||
                      StartsNoCase(Format, Q, "AMPM");
              break;
            }
          } else if (C == 'H' || C == 'h') {
            break;
          } else if (C == '\'' || C == '"') {
            BetweenQuotes = !BetweenQuotes;
          }
        }
        int H = Hour;
        if (Use12) {
          // Hour 0 is written as 12 and 13 as 1, while 12 stays 12.
          if (H == 0)
            H = 12;
          else if (H > 12)
            H -= 12;
        }
        if (Count > 2) Count = 2;
        AppendNumber(R, H, Count);
        break;
      }
      case 'N': {
        int Count = GetCount(Starter);
        if (Count > 2) Count = 2;
        AppendNumber(R, Min, Count);
        break;
      }
      case 'S': {
        int Count = GetCount(Starter);
        if (Count > 2) Count = 2;
        AppendNumber(R, Sec, Count);
        break;
      }
      case 'T': {
        const int Count = GetCount(Starter);
        AppendFormat(R, Count == 1 ? FS.ShortTimeFormat : FS.LongTimeFormat, DateTime, FS, Nesting + 1);
        break;
      }
      case 'Z': {
        int Count = GetCount(Starter);
        if (Count > 3) Count = 3;
        AppendNumber(R, MSec, Count);
        break;
      }
      case 'A': {
        // P has moved past the A, so step back to match the whole specifier.
        const std::size_t Q = P - 1;
        if (StartsNoCase(Format, Q, "AM/PM")) {
          // The letters are copied from the format and keep its case: "am/pm" writes "am" or "pm".
          // "A/P" works likewise, whereas "AMPM" takes its text from the settings.
          R += Format.substr(Hour >= 12 ? Q + 3 : Q, 2);
          P = Q + 5;
        } else if (StartsNoCase(Format, Q, "A/P")) {
          R += Format[Hour >= 12 ? Q + 2 : Q];
          P = Q + 3;
        } else if (StartsNoCase(Format, Q, "AMPM")) {
          R += Hour >= 12 ? FS.TimePMString : FS.TimeAMString;
          P = Q + 4;
        } else if (StartsNoCase(Format, Q, "AAAA")) {
          // Tested before "AAA", which would match the first three of these letters and leave the
          // fourth over.
          R += FS.LongDayNames[DayOfWeek(DateTime) - 1];
          P = Q + 4;
        } else if (StartsNoCase(Format, Q, "AAA")) {
          R += FS.ShortDayNames[DayOfWeek(DateTime) - 1];
          P = Q + 3;
        } else {
          R += Starter;
        }
        break;
      }
      case 'C': {
        GetCount(Starter);
        AppendFormat(R, FS.ShortDateFormat, DateTime, FS, Nesting + 1);
        // At exactly midnight only the date is written.
        if (Hour != 0 || Min != 0 || Sec != 0 || MSec != 0) {
          R += ' ';
          AppendFormat(R, FS.LongTimeFormat, DateTime, FS, Nesting + 1);
        }
        break;
      }
      case '/':
        R += FS.DateSeparator;
        break;
      case ':':
        R += FS.TimeSeparator;
        break;
      case '\'':
      case '"': {
        // Only the same kind of quote closes the text, so the other kind can stand inside it.
        // Without a closing quote the rest of the format is literal.
        const std::size_t End = Format.find(Starter, P);
        if (End == std::string_view::npos) {
          R += Format.substr(P);
          P = N;
        } else {
          R += Format.substr(P, End - P);
          P = End + 1;
        }
        break;
      }
      default:
        // Everything else is copied, including letters without a meaning and the bytes of UTF-8
        // characters.
        R += Starter;
        break;
    }
  }
}

}  // namespace

std::string FormatDateTime(std::string_view Format, TDateTime DateTime, const TFormatSettings& Settings) {
  std::string R;
  AppendFormat(R, Format.empty() ? std::string_view("c") : Format, DateTime, Settings, 0);
  return R;
}

std::string FormatDateTime(std::string_view Format, TDateTime DateTime) {
  return FormatDateTime(Format, DateTime, DefaultFormatSettings());
}

std::string DateTimeToStr(TDateTime DateTime) { return FormatDateTime("c", DateTime); }
std::string DateToStr(TDateTime DateTime) { return FormatDateTime("ddddd", DateTime); }
std::string TimeToStr(TDateTime DateTime) { return FormatDateTime("tt", DateTime); }

bool TryStrToDateTime(const std::string& S, TDateTime& Value, const TFormatSettings& Settings) {
  std::string_view T(S);
  while (!T.empty() && static_cast<unsigned char>(T.front()) <= ' ') T.remove_prefix(1);
  while (!T.empty() && static_cast<unsigned char>(T.back()) <= ' ') T.remove_suffix(1);
  std::size_t P = 0;
  // Reads at most MaxDigits and leaves further digits where they are, so a month "123" stops after
  // 12 and the separator expected next fails on the 3. The limit of four digits also keeps V from
  // overflowing.
  auto ReadInt = [&](int MinDigits, int MaxDigits, int& Out, int* DigitCount = nullptr) {
    int Digits = 0;
    int V = 0;
    while (P < T.size() && T[P] >= '0' && T[P] <= '9' && Digits < MaxDigits) {
      V = V * 10 + (T[P] - '0');
      ++P;
      ++Digits;
    }
    Out = V;
    if (DigitCount) *DigitCount = Digits;
    return Digits >= MinDigits;
  };
  auto Expect = [&](char C) {
    if (P < T.size() && T[P] == C) {
      ++P;
      return true;
    }
    return false;
  };
  // The order of the date's parts, from the short date format.
  std::string Order;
  // The first appearance of each letter counts: "dd/mm/yyyy" gives "DMY".
  for (char C : Settings.ShortDateFormat) {
    const char U = UpCase(C);
    if ((U == 'Y' || U == 'M' || U == 'D') && Order.find(U) == std::string::npos) Order += U;
  }
  // A format that lacks one of the parts cannot give an order.
  if (Order.size() != 3) Order = "YMD";
  int Parts[3] = {0, 0, 0};
  int YearDigits = 4;
  for (int I = 0; I < 3; ++I) {
    if (I > 0 && !Expect(Settings.DateSeparator)) return false;
    if (Order[static_cast<std::size_t>(I)] == 'Y') {
      if (!ReadInt(1, 4, Parts[I], &YearDigits)) return false;
    } else if (!ReadInt(1, 2, Parts[I])) {
      return false;
    }
  }
  int Y = 0, M = 0, D = 0;
  for (int I = 0; I < 3; ++I) {
    switch (Order[static_cast<std::size_t>(I)]) {
      case 'Y': Y = Parts[I]; break;
      case 'M': M = Parts[I]; break;
      default: D = Parts[I]; break;
    }
  }
  // Decided by the digits typed, not by the value: "49" is 2049 and "50" is 1950, but "0049" stays
  // year 49.
  if (YearDigits <= 2) Y += Y < 50 ? 2000 : 1900;
  int H = 0, N = 0, Sec = 0, Ms = 0;
  if (P < T.size()) {
    if (T[P] != ' ' && T[P] != 'T') return false;
    ++P;
    while (P < T.size() && T[P] == ' ') ++P;
    // Once anything follows the date, hour and minute are required; seconds and their fraction are
    // optional.
    if (!ReadInt(1, 2, H) || !Expect(Settings.TimeSeparator) || !ReadInt(1, 2, N)) return false;
    if (Expect(Settings.TimeSeparator)) {
      if (!ReadInt(1, 2, Sec)) return false;
      if (Expect('.')) {
        const std::size_t Start = P;
        if (!ReadInt(1, 3, Ms)) return false;
        // Scales the fraction to milliseconds: ".5" is read as 5 with one digit and becomes 500.
        for (std::size_t I = P - Start; I < 3; ++I) Ms *= 10;
      }
    }
    // Leftover text, including a fourth digit of the fraction, makes the whole input invalid.
    if (P != T.size()) return false;
  }
  TDateTime Date, Time;
  // Ranges are checked only here, since the reading above limits just the number of digits. Value
  // is written only after both succeed.
  if (!TryEncodeDate(Y, M, D, Date) || !TryEncodeTime(H, N, Sec, Ms, Time)) return false;
  Value = Date < 0 ? Date - Time : Date + Time;
  return true;
}

bool TryStrToDateTime(const std::string& S, TDateTime& Value) {
  return TryStrToDateTime(S, Value, DefaultFormatSettings());
}

TDateTime StrToDateTime(const std::string& S, const TFormatSettings& Settings) {
  TDateTime V;
  if (!TryStrToDateTime(S, V, Settings)) throw EConvertError("'" + S + "' is not a valid date and time");
  return V;
}

TDateTime StrToDateTime(const std::string& S) {
  TDateTime V;
  if (!TryStrToDateTime(S, V)) throw EConvertError("'" + S + "' is not a valid date and time");
  return V;
}

TDateTime StrToDateTimeDef(const std::string& S, TDateTime Default) {
  TDateTime V;
  return TryStrToDateTime(S, V) ? V : Default;
}

// Stores the day number itself, so the date order and separators of the format settings play no
// part in reading it back.
std::string DateTimeToStorageText(TDateTime DateTime) { return FloatToStr(DateTime); }
TDateTime StorageTextToDateTime(const std::string& S) { return StrToFloat(S); }
