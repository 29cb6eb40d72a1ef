// TStringList: a port of System.Classes' TStrings / TStringList logic.

#include "RtlStringList.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "RtlFiles.h"
#include "RtlStrings.h"

namespace {

// Keeps an ordered list of strings, each with an optional object pointer, and converts it to and
// from line text, delimited text, name/value lines and files. The parsing and bulk-adding methods
// all end in AddObject, which picks the position (through Find when the list is sorted) and hands
// over to InsertItem. Edits of the items are bracketed by Changing and Changed, which stay silent
// while FUpdateCount is above 0, so a bulk operation reports one change. CompareStrings supplies
// the order for sorting, binary search and name lookup, so a sorted list must be sorted again when
// that comparison changes.
const char* const SListIndexError = "List index out of bounds (%d)";
const char* const SDuplicateString = "String list does not allow duplicates";
const char* const SSortedListError = "Operation not allowed on sorted list";

// Being [[noreturn]], this lets callers go on without a return of their own; the dupError case in
// AddObject relies on it not to run into dupAccept.
[[noreturn]] void ListError(const char* Msg, int Data) { throw EStringListError(Format(Msg, Data)); }

}  // namespace

TStringList::TStringList() = default;

TStringList::TStringList(bool OwnsObjects) : FOwnsObjects(OwnsObjects) {}

// The list is still unsorted here, so the lines keep their given order and duplicates stay.
TStringList::TStringList(std::initializer_list<std::string> Lines) {
  for (const auto& S : Lines) Add(S);
}

// The default member values give an empty list that owns nothing, so the assignment finds nothing
// to free.
TStringList::TStringList(TStringList&& Other) noexcept { *this = std::move(Other); }

TStringList& TStringList::operator=(TStringList&& Other) noexcept {
  if (this == &Other) return *this;
  // The objects held so far are freed under the old FOwnsObjects, before list and flag are
  // overwritten.
  if (FOwnsObjects)
    for (auto& It : FList) FreeObject(It.FObject);
  FList = std::move(Other.FList);
  // Other must end up without items, or its destructor would free objects that now belong to this
  // list.
  Other.FList.clear();
  FSorted = Other.FSorted;
  FDuplicates = Other.FDuplicates;
  FCaseSensitive = Other.FCaseSensitive;
  FOwnsObjects = Other.FOwnsObjects;
  FDelimiter = Other.FDelimiter;
  FQuoteChar = Other.FQuoteChar;
  FStrictDelimiter = Other.FStrictDelimiter;
  FNameValueSeparator = Other.FNameValueSeparator;
  FLineBreak = Other.FLineBreak;
  FTrailingLineBreak = Other.FTrailingLineBreak;
  // An open BeginUpdate is not carried over; a later EndUpdate on this list finds 0 and returns
  // without an event.
  FUpdateCount = 0;
  FEncoding = Other.FEncoding;
  OnChanging = std::move(Other.OnChanging);
  OnChange = std::move(Other.OnChange);
  // A moved-from std::function has an unspecified state, so both handlers are emptied explicitly.
  Other.OnChanging = nullptr;
  Other.OnChange = nullptr;
  return *this;
}

TStringList::~TStringList() {
  // The handlers go first, so that nothing done while the objects are freed can call into them.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (FOwnsObjects)
    for (auto& It : FList) FreeObject(It.FObject);
}

// ------------------------------------------------------------- events ----
void TStringList::Changing() {
  if (FUpdateCount == 0 && OnChanging) OnChanging();
}

void TStringList::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange();
}

// Changing has to run before the increment, because it fires only at count 0. Calls may nest, and
// each needs its own EndUpdate.
void TStringList::BeginUpdate() {
  if (FUpdateCount == 0) Changing();
  ++FUpdateCount;
}

// The decrement comes first so that Changed sees count 0 at the outermost call. A surplus call is
// ignored and cannot drive the count negative.
void TStringList::EndUpdate() {
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0) Changed();
}

int TStringList::UpdateCount() const { return FUpdateCount; }

// -------------------------------------------------------------- items ----
void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) ListError(SListIndexError, Index);
}

void TStringList::FreeObject(TObject* AObject) { delete AObject; }

// Does not check Index: callers must pass 0..Count and, on a sorted list, the position that keeps
// the order. The new item copies S before the vector shifts, so S may refer to a string of this
// list.
void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

// FDuplicates matters only on a sorted list; an unsorted one appends whatever it gets. When Find
// fails, Result already holds the insertion position.
int TStringList::AddObject(const std::string& S, TObject* AObject) {
  int Result;
  if (!FSorted) {
    Result = Count();
  } else if (Find(S, Result)) {
    switch (FDuplicates) {
      // Returns the index of the string already present; AObject is not stored, so it stays with
      // the caller.
      case dupIgnore: return Result;
      case dupError: ListError(SDuplicateString, 0);
      // Result is the first of the equal items, so the new one goes in front of them.
      case dupAccept: break;
    }
  }
  InsertItem(Result, S, AObject);
  return Result;
}

int TStringList::AddPair(const std::string& Name, const std::string& Value) {
  return Add(Name + FNameValueSeparator + Value);
}

void TStringList::Append(const std::string& S) { Add(S); }

void TStringList::AddStrings(const TStringList& Strings) {
  if (&Strings == this) {
    // Adding to FList while iterating over it would invalidate the iterators, hence the copy.
    const std::vector<TStringItem> Copy = FList;
    BeginUpdate();
    try {
      for (const auto& It : Copy) AddObject(It.FString, It.FObject);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  BeginUpdate();
  try {
    for (const auto& It : Strings.FList) AddObject(It.FString, It.FObject);
  } catch (...) {
    // With dupError an add can raise halfway. The count must be restored or the list would stay
    // silent from then on; strings added before the failure remain.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStringList::AddStrings(const std::vector<std::string>& Strings) {
  BeginUpdate();
  try {
    for (const auto& S : Strings) Add(S);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Object pointers are copied but FOwnsObjects is not, so afterwards both lists refer to the same
// objects and at most one of them may own them. The nested AddStrings only moves the count from 1
// to 2 and back, so the event waits for the EndUpdate here.
void TStringList::Assign(const TStringList& Source) {
  if (&Source == this) return;
  BeginUpdate();
  try {
    Clear();
    FDelimiter = Source.FDelimiter;
    FQuoteChar = Source.FQuoteChar;
    FStrictDelimiter = Source.FStrictDelimiter;
    FNameValueSeparator = Source.FNameValueSeparator;
    FLineBreak = Source.FLineBreak;
    FTrailingLineBreak = Source.FTrailingLineBreak;
    AddStrings(Source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  // As TStringList.Assign: the sort settings follow after the strings.
  FCaseSensitive = Source.FCaseSensitive;
  FDuplicates = Source.FDuplicates;
  FSorted = Source.FSorted;
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* AObject) {
  if (FSorted) ListError(SSortedListError, 0);
  // Index equal to Count is allowed and appends, which is why CheckIndex is not used.
  if (Index < 0 || Index > Count()) ListError(SListIndexError, Index);
  InsertItem(Index, S, AObject);
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  // The pointer is saved before the erase and freed after it, so the object's destructor no longer
  // finds its item in the list.
  TObject* Obj = FList[static_cast<std::size_t>(Index)].FObject;
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects) FreeObject(Obj);
  Changed();
}

// An empty list returns early and fires no event.
void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<TStringItem> Old;
  // Swapping the items out leaves the list already empty while the objects are being destroyed.
  Old.swap(FList);
  if (FOwnsObjects)
    for (auto& It : Old) FreeObject(It.FObject);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
  Changed();
}

// NewIndex is the final position, counted after the removal: Move(0, 2) on a, b, c erases a,
// giving b, c, then inserts at 2, giving b, c, a. Equal indexes return before any check is made.
void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  if (FSorted) ListError(SSortedListError, 0);
  CheckIndex(NewIndex);
  Changing();
  TStringItem Item = std::move(FList[static_cast<std::size_t>(CurIndex)]);
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, std::move(Item));
  Changed();
}

int TStringList::Count() const { return static_cast<int>(FList.size()); }
bool TStringList::Empty() const { return FList.empty(); }

const std::string& TStringList::operator[](int Index) const { return Get(Index); }
const std::string& TStringList::Strings(int Index) const { return Get(Index); }

const std::string& TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)].FString;
}

void TStringList::Put(int Index, const std::string& S) {
  if (FSorted) ListError(SSortedListError, 0);
  CheckIndex(Index);
  Changing();
  FList[static_cast<std::size_t>(Index)].FString = S;
  Changed();
}

TObject* TStringList::Objects(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)].FObject;
}

// The previous pointer is overwritten without being freed, even when FOwnsObjects is set; a caller
// replacing an owned object must deal with the old one.
void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[static_cast<std::size_t>(Index)].FObject = AObject;
  Changed();
}

// ------------------------------------------------------------- search ----
int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

// An unsorted list is scanned from the front, so the first equal string is returned.
int TStringList::IndexOf(const std::string& S) const {
  if (FSorted) {
    int Index;
    return Find(S, Index) ? Index : -1;
  }
  for (int I = 0; I < Count(); ++I)
    if (CompareStrings(FList[static_cast<std::size_t>(I)].FString, S) == 0) return I;
  return -1;
}

// Scans linearly even when sorted, since the order is that of whole lines. The name ends at the
// first separator; lines without one are skipped, and the first match wins.
int TStringList::IndexOfName(const std::string& Name) const {
  for (int I = 0; I < Count(); ++I) {
    const std::string& S = FList[static_cast<std::size_t>(I)].FString;
    const std::size_t P = S.find(FNameValueSeparator);
    if (P != std::string::npos && CompareStrings(S.substr(0, P), Name) == 0) return I;
  }
  return -1;
}

// Compares pointers, so nullptr finds the first item that has no object.
int TStringList::IndexOfObject(const TObject* AObject) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<std::size_t>(I)].FObject == AObject) return I;
  return -1;
}

// Does not test FSorted: the items must already be in CompareStrings order. When S is absent,
// Index is where it belongs: for b in a, c the search ends with L = 1.
bool TStringList::Find(const std::string& S, int& Index) const {
  bool Result = false;
  int L = 0;
  int H = Count() - 1;
  while (L <= H) {
    const int I = (L + H) >> 1;
    const int C = CompareStrings(FList[static_cast<std::size_t>(I)].FString, S);
    if (C < 0) {
      L = I + 1;
    } else {
      H = I - 1;
      if (C == 0) {
        Result = true;
        // Setting L above H ends the loop at this hit. With dupAccept the search goes on to the
        // left instead and ends at the first equal item: for b in a, b, b, c it hits 1, then tries
        // 0 and returns 1.
        if (FDuplicates != dupAccept) L = I;
      }
    }
  }
  Index = L;
  return Result;
}

// ------------------------------------------------------------ sorting ----
void TStringList::QuickSort(int L, int R, const TStringListSortCompare& Compare) {
  int I, J, P;
  do {
    I = L;
    J = R;
    // The pivot is kept as an index because Compare takes positions, not strings. The scans below
    // have no bounds test, so Compare must be a consistent order that returns 0 for an item
    // against itself.
    P = (L + R) >> 1;
    do {
      while (Compare(*this, I, P) < 0) ++I;
      while (Compare(*this, J, P) > 0) --J;
      if (I <= J) {
        if (I != J) std::swap(FList[static_cast<std::size_t>(I)], FList[static_cast<std::size_t>(J)]);
        // If the swap moved the pivot item, P follows it. With P = 2, I = 2 and J = 5 the pivot
        // now sits at 5, and comparing against 2 would use a different string.
        if (P == I)
          P = J;
        else if (P == J)
          P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    // Recurses into the left part and loops on the right one. Equal items may change their
    // relative order.
    if (L < J) QuickSort(L, J, Compare);
    L = I;
  } while (I < R);
}

void TStringList::Sort() {
  CustomSort([](TStringList& List, int Index1, int Index2) {
    return List.CompareStrings(List.FList[static_cast<std::size_t>(Index1)].FString,
                               List.FList[static_cast<std::size_t>(Index2)].FString);
  });
}

// Does nothing on a sorted list, so a foreign order cannot break the one Find depends on. Lists of
// 0 or 1 items fire no event.
void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (!FSorted && Count() > 1) {
    Changing();
    QuickSort(0, Count() - 1, Compare);
    Changed();
  }
}

bool TStringList::Sorted() const { return FSorted; }

void TStringList::SetSorted(bool Value) {
  if (FSorted != Value) {
    // The sort must precede the flag, because CustomSort refuses to work once FSorted is set.
    if (Value) Sort();
    FSorted = Value;
  }
}

TDuplicates TStringList::Duplicates() const { return FDuplicates; }
// Affects later adds only; equal strings already in the list stay.
void TStringList::SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
bool TStringList::CaseSensitive() const { return FCaseSensitive; }

void TStringList::SetCaseSensitive(bool Value) {
  if (Value != FCaseSensitive) {
    FCaseSensitive = Value;
    if (FSorted) {
      // SetSorted acts only on a change of value, and Sort only while unsorted, so the flag is
      // dropped first to force a sort under the new comparison.
      FSorted = false;
      SetSorted(true);
    }
  }
}

bool TStringList::OwnsObjects() const { return FOwnsObjects; }
void TStringList::SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

// --------------------------------------------------------- text forms ----
std::string TStringList::Text() const {
  std::string R;
  for (std::size_t I = 0; I < FList.size(); ++I) {
    R += FList[I].FString;
    // With FTrailingLineBreak off the break stands only between items: a, b gives "a\r\nb" instead
    // of "a\r\nb\r\n".
    if (FTrailingLineBreak || I + 1 < FList.size()) R += FLineBreak;
  }
  return R;
}

// Reads Value as a C string, so text after an embedded NUL is not taken over.
void TStringList::SetText(const std::string& Value) {
  BeginUpdate();
  try {
    Clear();
    const char* P = Value.c_str();
    if (FLineBreak == "\r\n" || FLineBreak.empty()) {
      while (*P != '\0') {
        const char* Start = P;
        while (*P != '\0' && *P != '\n' && *P != '\r') ++P;
        Add(std::string(Start, static_cast<std::size_t>(P - Start)));
        // CR and LF are each skipped at most once, so CR LF, CR and LF all count as one line end,
        // while LF LF yields an empty line. A break at the very end leaves P on the NUL and adds
        // no further line.
        if (*P == '\r') ++P;
        if (*P == '\n') ++P;
      }
    } else {
      while (*P != '\0') {
        const char* Start = P;
        // LB is null when no further break exists; P then runs to the NUL and the last line is
        // added without skipping anything.
        const char* LB = std::strstr(P, FLineBreak.c_str());
        while (*P != '\0' && P != LB) ++P;
        Add(std::string(Start, static_cast<std::size_t>(P - Start)));
        if (P == LB) P += FLineBreak.size();
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TStringList::DelimitedText() const {
  return GetDelimitedText(FDelimiter, FQuoteChar, FStrictDelimiter);
}

std::string TStringList::GetDelimitedText(char Delim, char Quote, bool Strict) const {
  // Without this case, one empty item would give the same text as an empty list.
  if (Count() == 1 && FList[0].FString.empty()) return std::string(2, Quote);
  std::string R;
  for (std::size_t I = 0; I < FList.size(); ++I) {
    const std::string& S = FList[I].FString;
    bool NeedsQuotes = false;
    for (char C : S) {
      if (C == '\0') break;
      // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
      // negative and count as <= ' '. With the default settings the items "a b" and "c" become "a
      // b",c and in strict mode the space alone causes no quotes.
      if (C == Quote || C == Delim || (!Strict && static_cast<unsigned char>(C) <= ' ')) {
        NeedsQuotes = true;
        break;
      }
    }
    R += NeedsQuotes ? AnsiQuotedStr(S, Quote) : S;
    if (I + 1 < FList.size()) R += Delim;
  }
  return R;
}

void TStringList::SetDelimitedText(const std::string& Value) {
  BeginUpdate();
  try {
    Clear();
    TStringTokenizer Tokens(Value, FDelimiter, FQuoteChar, FStrictDelimiter);
    while (Tokens.HasMoreTokens()) Add(Tokens.NextToken());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TStringList::CommaText() const { return GetDelimitedText(',', '"', false); }

// SetDelimitedText takes its settings from the fields, so they are switched for the call and put
// back on both the normal and the exception path.
void TStringList::SetCommaText(const std::string& Value) {
  const char OldDelimiter = FDelimiter;
  const char OldQuoteChar = FQuoteChar;
  const bool OldStrict = FStrictDelimiter;
  FDelimiter = ',';
  FQuoteChar = '"';
  FStrictDelimiter = false;
  try {
    SetDelimitedText(Value);
  } catch (...) {
    FDelimiter = OldDelimiter;
    FQuoteChar = OldQuoteChar;
    FStrictDelimiter = OldStrict;
    throw;
  }
  FDelimiter = OldDelimiter;
  FQuoteChar = OldQuoteChar;
  FStrictDelimiter = OldStrict;
}

char TStringList::Delimiter() const { return FDelimiter; }
void TStringList::SetDelimiter(char Value) { FDelimiter = Value; }
char TStringList::QuoteChar() const { return FQuoteChar; }
void TStringList::SetQuoteChar(char Value) { FQuoteChar = Value; }
bool TStringList::StrictDelimiter() const { return FStrictDelimiter; }
void TStringList::SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }
char TStringList::NameValueSeparator() const { return FNameValueSeparator; }
void TStringList::SetNameValueSeparator(char Value) { FNameValueSeparator = Value; }
const std::string& TStringList::LineBreak() const { return FLineBreak; }
// Takes effect at the next Text or SetText; the stored items are not split again. An empty value
// makes SetText accept CR, LF and CR LF, as the default does.
void TStringList::SetLineBreak(const std::string& Value) { FLineBreak = Value; }
bool TStringList::TrailingLineBreak() const { return FTrailingLineBreak; }
void TStringList::SetTrailingLineBreak(bool Value) { FTrailingLineBreak = Value; }

// ---------------------------------------------------- names and values ----
std::string TStringList::Names(int Index) const {
  const std::string& S = Get(Index);
  const std::size_t P = S.find(FNameValueSeparator);
  return P == std::string::npos ? std::string() : S.substr(0, P);
}

// An absent name and a line such as "name=" both give an empty result; IndexOfName tells them
// apart.
std::string TStringList::Values(const std::string& Name) const {
  const int I = IndexOfName(Name);
  if (I < 0) return {};
  return ValueFromIndex(I);
}

void TStringList::SetValues(const std::string& Name, const std::string& Value) {
  int I = IndexOfName(Name);
  if (!Value.empty()) {
    // On an unsorted list an unknown name first gets an empty line at the end, and Put then fills
    // that line.
    if (I < 0) I = Add("");
    Put(I, Name + FNameValueSeparator + Value);
  } else if (I >= 0) {
    Delete(I);
  }
}

// A negative Index gives an empty result, so a failed IndexOfName can be passed straight in; an
// Index of Count or more raises in Get. Only the first separator splits: "k=a=b" gives "a=b".
std::string TStringList::ValueFromIndex(int Index) const {
  if (Index < 0) return {};
  const std::string& S = Get(Index);
  const std::size_t P = S.find(FNameValueSeparator);
  return P == std::string::npos ? std::string() : S.substr(P + 1);
}

void TStringList::SetValueFromIndex(int Index, const std::string& Value) {
  if (!Value.empty()) {
    // The new line has no name yet, so Names returns nothing and SetValueFromIndex(-1, "x") on an
    // unsorted list appends "=x".
    if (Index < 0) Index = Add("");
    Put(Index, Names(Index) + FNameValueSeparator + Value);
  } else if (Index >= 0) {
    Delete(Index);
  }
}

// -------------------------------------------------------------- files ----
void TStringList::LoadFromFile(const std::string& FileName) {
  TTextFile File;
  try {
    // Reading and decoding finish before the list is touched, so a failure here leaves items and
    // FEncoding as they were.
    File = DecodeText(ReadFileBytes(FileName));
  } catch (const EInOutError& E) {
    throw EFOpenError(E.Message(), E.ErrorCode());
  }
  FEncoding = File.Encoding;
  // Outside the try block, so errors raised while adding lines are not turned into EFOpenError.
  SetText(File.Text);
}

// Writes UTF-8 whatever FEncoding says; to keep the encoding of a loaded file, pass Encoding() to
// the other overload.
void TStringList::SaveToFile(const std::string& FileName) const {
  SaveToFile(FileName, TTextEncoding::Utf8, false);
}

void TStringList::SaveToFile(const std::string& FileName, TTextEncoding Encoding, bool WithBom) const {
  try {
    // Line ends come from FLineBreak through Text, not from the file that was loaded.
    WriteFileAtomic(FileName, EncodeText(Text(), Encoding, WithBom));
  } catch (const EInOutError& E) {
    throw EFCreateError(E.Message(), E.ErrorCode());
  }
}

TTextEncoding TStringList::Encoding() const { return FEncoding; }

// ---------------------------------------------------------- C++ helpers ----
std::vector<std::string> TStringList::ToStringArray() const {
  std::vector<std::string> R;
  R.reserve(FList.size());
  for (const auto& It : FList) R.push_back(It.FString);
  return R;
}

// Compares the strings exactly, regardless of FCaseSensitive; objects and settings are not
// considered.
bool TStringList::Equals(const TStringList& Other) const {
  if (Count() != Other.Count()) return false;
  for (std::size_t I = 0; I < FList.size(); ++I)
    if (FList[I].FString != Other.FList[I].FString) return false;
  return true;
}
