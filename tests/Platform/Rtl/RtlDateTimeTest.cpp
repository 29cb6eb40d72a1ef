/*
 * Checks the encoding, formatting, parsing, arithmetic and zone conversion of TDateTime, a count
 * of days from 1899-12-30 whose fraction is the time of day. The first test pins the encoders to
 * plain numbers; the later ones build most of their expected values with those encoders. Most
 * comparisons are exact, so a result has to land on the same double and not merely close to it.
 * Only the zone test changes process state, through a guard object that puts TZ back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "RtlDateTime.h"
#include "RtlException.h"
#include "RtlStrings.h"

namespace {

// Sets TZ for one test and restores it afterwards.
class TZone {
public:
  // The old value is copied into FOld before setenv(), because the pointer from getenv() may no
  // longer be valid once the environment changes. tzset() makes the C library take up the new
  // rule.
  explicit TZone(const char* Tz) {
    const char* Old = std::getenv("TZ");
    FHadOld = Old != nullptr;
    if (FHadOld) FOld = Old;
    ::setenv("TZ", Tz, 1);
    ::tzset();
  }
  // An unset TZ is not the same as an empty one, so FHadOld decides between setting the old text
  // and removing the variable.
  ~TZone() {
    if (FHadOld)
      ::setenv("TZ", FOld.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

private:
  bool FHadOld = false;
  std::string FOld;
};

}  // namespace

TEST(RtlDateTime, EncodeAndDecode) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  // Before day zero the fraction still counts forward from midnight: day -1 at 06:00 is -1.25, not
  // -0.75.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  int Y, M, D, H, N, S, Ms;
  DecodeDateTime(-1.25, Y, M, D, H, N, S, Ms);
  EXPECT_EQ((std::vector<int>{Y, M, D, H, N, S, Ms}), (std::vector<int>{1899, 12, 29, 6, 0, 0, 0}));
  DecodeDateTime(EncodeDateTime(2024, 2, 29, 23, 59, 59, 999), Y, M, D, H, N, S, Ms);
  EXPECT_EQ((std::vector<int>{Y, M, D, H, N, S, Ms}), (std::vector<int>{2024, 2, 29, 23, 59, 59, 999}));
  // The range starts before year 1 (day -693593) and runs past year 9999. For such days DecodeDate
  // has to give a year outside 1..9999, which the loop skips.
  for (int Day = -800000; Day < 3000000; Day += 997) {
    DecodeDate(Day, Y, M, D);
    if (Y < 1 || Y > 9999) continue;
    EXPECT_EQ(EncodeDate(Y, M, D), Day);
  }
  // Sunday counts as 1, so Tuesday is 3.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);  // a Tuesday
  try {
    EncodeDate(2023, 2, 29);
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Invalid argument to date encode");
  }
  EXPECT_THROW(EncodeTime(24, 0, 1, 0), EConvertError);
  EXPECT_THROW(EncodeDate(10000, 1, 1), EConvertError);
}

TEST(RtlDateTime, FormatDateTime) {
  const TDateTime T = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  // "mm" means minutes right after an hour field and the month elsewhere: "hh:mm:ss" gives 07,
  // "yyyy-mm-dd" gives 03. An am/pm marker turns the hour to the 12-hour clock (14 becomes 2), and
  // quoted text is copied as it stands.
  struct Case {
    const char* Format;
    const char* Text;
  } Cases[] = {
      {"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 14:07:09.045"},
      {"d/m/yy", "5-3-24"},
      {"h:mm am/pm", "2:07 pm"},
      {"hh:mm AM/PM", "02:07 PM"},
      {"h a/p", "2 p"},
      {"h ampm", "2 PM"},
      {"dddd, mmmm d", "Tuesday, March 5"},
      {"ddd mmm", "Tue Mar"},
      {"'yyyy' yyyy", "yyyy 2024"},
      {"\"mm\" mm", "mm 03"},
      {"c", "2024-03-05 14:07:09"},
      {"", "2024-03-05 14:07:09"},
      {"ddddd", "2024-03-05"},
      {"t", "14:07"},
      {"tt", "14:07:09"},
      {"yyyymmddhhnnss", "20240305140709"},
      {"z", "45"},
      {"hh:mm:ss", "14:07:09"},
  };
  for (const auto& C : Cases) EXPECT_EQ(FormatDateTime(C.Format, T), C.Text) << C.Format;
  // "c" leaves out the time when it is exactly midnight.
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "2024-03-05");
  EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(0, 30, 0, 0)), "12 am");
  EXPECT_EQ(DateTimeToStr(T), "2024-03-05 14:07:09");
  EXPECT_EQ(DateToStr(T), "2024-03-05");
  EXPECT_EQ(TimeToStr(T), "14:07:09");
}

TEST(RtlDateTime, StrToDateTime) {
  EXPECT_EQ(StrToDateTime("2024-03-05 14:07:09"), EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
  EXPECT_EQ(StrToDateTime(" 2024-03-05 "), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDateTime("2024-3-5 1:02"), EncodeDateTime(2024, 3, 5, 1, 2, 0, 0));
  // The digits after the point are a decimal fraction of a second, so ".5" is 500 ms and not 5.
  EXPECT_EQ(StrToDateTime("2024-03-05T14:07:09.5"), EncodeDateTime(2024, 3, 5, 14, 7, 9, 500));
  // A time needs at least hours and minutes: "1:02" is accepted above, a lone "1" is not.
  for (const char* Bad : {"05/03/2024", "2024-13-01", "2024-03-05 25:00", "x", "", "2024-03-05 1"}) {
    EXPECT_THROW(StrToDateTime(Bad), EConvertError) << Bad;
  }
  try {
    StrToDateTime("x");
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'x' is not a valid date and time");
  }
  const TDateTime T = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
  EXPECT_EQ(StrToDateTime(DateTimeToStr(T)), T);
  // The NUnit result form: "-" turned into "/", read with "/" as separator.
  TFormatSettings Slash;
  Slash.DateSeparator = '/';
  Slash.ShortDateFormat = "yyyy/mm/dd";
  EXPECT_EQ(StrToDateTime("2024/03/05 14:07:09", Slash), T);
  EXPECT_THROW(StrToDateTime("2024/03/05 14:07:09Z", Slash), EConvertError);
  EXPECT_THROW(StrToDateTime("2024-03-05", Slash), EConvertError);
  TFormatSettings Dmy;
  Dmy.DateSeparator = '.';
  // The order of the fields comes from ShortDateFormat. Its "yy" takes both "24", read as 2024,
  // and a full "1999".
  Dmy.ShortDateFormat = "dd.mm.yy";
  EXPECT_EQ(StrToDateTime("05.03.24", Dmy), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDateTime("5.3.1999", Dmy), EncodeDate(1999, 3, 5));
}

TEST(RtlDateTime, StorageTextRoundTrip) {
  // The text has to carry enough digits to give back the identical double, also for negative
  // values and the last millisecond of year 9999.
  for (TDateTime T : {Now(), -1.25, 0.0, 45000.123456789, EncodeDateTime(9999, 12, 31, 23, 59, 59, 999)}) {
    const std::string S = DateTimeToStorageText(T);
    EXPECT_EQ(StorageTextToDateTime(S), T) << S;
    EXPECT_EQ(S.find(','), std::string::npos);
  }
  EXPECT_EQ(DateTimeToStorageText(45000.5), "45000.5");
}

TEST(RtlDateTime, Arithmetic) {
  const TDateTime A = EncodeDateTime(2024, 1, 1, 23, 59, 0, 0);
  EXPECT_EQ(IncMinute(A, 2), EncodeDateTime(2024, 1, 2, 0, 1, 0, 0));
  EXPECT_EQ(IncSecond(A, -60), EncodeDateTime(2024, 1, 1, 23, 58, 0, 0));
  EXPECT_EQ(IncDay(A, 31), EncodeDateTime(2024, 2, 1, 23, 59, 0, 0));
  // Plain addition would give -0.25, which reads as 06:00 on day zero. The right value is -1.75,
  // day -1 at 18:00.
  EXPECT_EQ(IncHour(EncodeDate(1899, 12, 30), -6), EncodeDateTime(1899, 12, 29, 18, 0, 0, 0));
  // The distance has no sign, and only whole units count: 119 seconds are 1 minute.
  EXPECT_EQ(SecondsBetween(A, IncSecond(A, 90)), 90);
  EXPECT_EQ(SecondsBetween(IncSecond(A, 90), A), 90);
  EXPECT_EQ(MinutesBetween(A, IncSecond(A, 119)), 1);
  EXPECT_EQ(CompareDateTime(A, IncMilliSecond(A, 1)), -1);
  // 1e-10 days is about 9 microseconds, less than the millisecond to which CompareDateTime is held
  // here.
  EXPECT_EQ(CompareDateTime(A, A + 1e-10), 0);
  EXPECT_EQ(CompareDateTime(IncMinute(A), A), 1);
  EXPECT_EQ(DateOf(A), EncodeDate(2024, 1, 1));
}

TEST(RtlDateTime, UnixAndZones) {
  EXPECT_EQ(UnixToDateTime(0), 25569);
  EXPECT_EQ(UnixToDateTime(1000000000), EncodeDateTime(2001, 9, 9, 1, 46, 40, 0));
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2001, 9, 9, 1, 46, 40, 0)), 1000000000);
  EXPECT_EQ(DateTimeToUnix(EncodeDate(1969, 12, 31)), -86400);
  // A full POSIX rule needs no zone database. "CET-1" is one hour ahead of UTC, and summer time
  // adds another, so noon in July is 10:00 UTC and 00:30 on 1 January falls in the year before.
  TZone Zone("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(LocalToUtc(EncodeDateTime(2024, 7, 1, 12, 0, 0, 0)), EncodeDateTime(2024, 7, 1, 10, 0, 0, 0));
  EXPECT_EQ(LocalToUtc(EncodeDateTime(2024, 1, 1, 0, 30, 0, 0)), EncodeDateTime(2023, 12, 31, 23, 30, 0, 0));
  EXPECT_EQ(UtcToLocal(EncodeDateTime(2024, 7, 1, 10, 0, 0, 250)), EncodeDateTime(2024, 7, 1, 12, 0, 0, 250));
}

TEST(RtlDateTime, TimePoints) {
  const TDateTime T = EncodeDateTime(2023, 6, 7, 8, 9, 10, 321);
  EXPECT_EQ(TimePointToDateTime(DateTimeToTimePoint(T)), T);
  EXPECT_EQ(TimePointToDateTime(DateTimeToFileTime(T)), T);
  const TDateTime N = Now();
  // The two clock readings are taken one after the other, hence the slack of 2 seconds; a
  // different zone in either would be far outside it.
  EXPECT_LE(SecondsBetween(N, TimePointToDateTime(std::chrono::system_clock::now())), 2);
  EXPECT_EQ(Date(), DateOf(Now()));
  EXPECT_LT(Time(), 1.0);
}
