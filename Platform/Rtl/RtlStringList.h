#pragma once
// TStringList with the Delphi runtime's semantics (System.Classes):
// Text, CommaText, DelimitedText, names and values, sorting, duplicates,
// objects. TStrings is the same class.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "RtlEncoding.h"
#include "RtlException.h"
#include "RtlObject.h"

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
  struct TStringItem {
    std::string FString;
    TObject* FObject = nullptr;
  };

public:
  // Compare(List, Index1, Index2) < 0 when item Index1 sorts before Index2.
  using TStringListSortCompare = std::function<int(TStringList& List, int Index1, int Index2)>;
  using TNotifyEvent = std::function<void()>;

  TStringList();
  explicit TStringList(bool OwnsObjects);
  TStringList(std::initializer_list<std::string> Lines);
  TStringList(const TStringList&) = delete;             // use Assign
  TStringList& operator=(const TStringList&) = delete;
  TStringList(TStringList&& Other) noexcept;
  TStringList& operator=(TStringList&& Other) noexcept;
  virtual ~TStringList();

  // --- items; an Index outside 0..Count-1 raises EStringListError
  // "List index out of bounds (%d)".
  int Add(const std::string& S);                       // sorted: at its place, by Duplicates
  int AddObject(const std::string& S, TObject* AObject);
  int AddPair(const std::string& Name, const std::string& Value);  // Name + separator + Value
  void Append(const std::string& S);
  void AddStrings(const TStringList& Strings);         // strings and objects (objects not owned twice: see OwnsObjects)
  void AddStrings(const std::vector<std::string>& Strings);
  void Assign(const TStringList& Source);              // Clear + AddStrings; copies delimiters and separators too
  void Insert(int Index, const std::string& S);        // raises on a sorted list
  void InsertObject(int Index, const std::string& S, TObject* AObject);
  void Delete(int Index);                              // frees the object when OwnsObjects
  void Clear();
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);               // raises on a sorted list
  int Count() const;
  bool Empty() const;

  const std::string& operator[](int Index) const;
  const std::string& Strings(int Index) const;
  const std::string& Get(int Index) const;
  void Put(int Index, const std::string& S);           // raises on a sorted list
  TObject* Objects(int Index) const;
  void PutObject(int Index, TObject* AObject);

  // --- search; comparisons follow CaseSensitive (AnsiCompareText /
  // AnsiCompareStr).
  int IndexOf(const std::string& S) const;             // -1 when absent; binary search when sorted
  int IndexOfName(const std::string& Name) const;
  int IndexOfObject(const TObject* AObject) const;
  // Binary search of a sorted list: true when found; Index is the position
  // of S (the first equal one unless Duplicates is dupAccept) or where it
  // would be inserted.
  bool Find(const std::string& S, int& Index) const;

  // --- sorting
  void Sort();
  void CustomSort(const TStringListSortCompare& Compare);
  bool Sorted() const;
  void SetSorted(bool Value);                          // true sorts at once
  TDuplicates Duplicates() const;
  void SetDuplicates(TDuplicates Value);               // dupError raises "String list does not allow duplicates"
  bool CaseSensitive() const;                          // default false
  void SetCaseSensitive(bool Value);                   // re-sorts a sorted list
  bool OwnsObjects() const;
  void SetOwnsObjects(bool Value);
  // The comparison the list uses (AnsiCompareText or AnsiCompareStr).
  int CompareStrings(const std::string& S1, const std::string& S2) const;

  // --- text forms
  // Each line followed by LineBreak (CR LF by default); "" for no lines.
  std::string Text() const;
  // Splits at CR LF, LF or CR (at LineBreak when it is not CR LF); a final
  // line end adds no empty line.
  void SetText(const std::string& Value);
  // DelimitedText with ',' '"' and StrictDelimiter false, whatever the
  // list's settings.
  std::string CommaText() const;
  void SetCommaText(const std::string& Value);
  // Writing: items joined by Delimiter; an item holding QuoteChar,
  // Delimiter or (unless StrictDelimiter) a character <= ' ' is written
  // with AnsiQuotedStr(QuoteChar); one single empty item is written as two
  // quote characters. Reading: see TStringTokenizer (RtlStrings.h).
  std::string DelimitedText() const;
  void SetDelimitedText(const std::string& Value);
  char Delimiter() const;                               // default ','
  void SetDelimiter(char Value);
  char QuoteChar() const;                               // default '"'
  void SetQuoteChar(char Value);
  bool StrictDelimiter() const;                         // default false
  void SetStrictDelimiter(bool Value);
  char NameValueSeparator() const;                      // default '='
  void SetNameValueSeparator(char Value);
  const std::string& LineBreak() const;                 // default "\r\n"
  void SetLineBreak(const std::string& Value);
  bool TrailingLineBreak() const;                       // default true
  void SetTrailingLineBreak(bool Value);

  // --- names and values ("name=value" lines)
  std::string Names(int Index) const;                   // "" when the line has no separator
  std::string Values(const std::string& Name) const;    // "" when absent
  void SetValues(const std::string& Name, const std::string& Value);  // "" deletes the line
  std::string ValueFromIndex(int Index) const;          // "" when the line has no separator
  void SetValueFromIndex(int Index, const std::string& Value);

  // --- files (through RtlEncoding): LoadFromFile decodes by BOM / UTF-8 /
  // Windows-1252 and splits like SetText; raises EInOutError (EFOpenError).
  void LoadFromFile(const std::string& FileName);
  // Writes Text: UTF-8 without BOM, or the given encoding with its BOM
  // when WithBom; written atomically. Raises EInOutError (EFCreateError).
  void SaveToFile(const std::string& FileName) const;
  void SaveToFile(const std::string& FileName, TTextEncoding Encoding, bool WithBom = true) const;
  // The encoding of the last LoadFromFile (Utf8 before any).
  TTextEncoding Encoding() const;

  // --- updates and events
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const;
  TNotifyEvent OnChanging;  // before a change (not while updating)
  TNotifyEvent OnChange;    // after a change, and at the final EndUpdate

  // --- C++ helpers
  std::vector<std::string> ToStringArray() const;
  bool Equals(const TStringList& Other) const;  // same strings, in order

  class const_iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string*;
    using reference = const std::string&;
    const_iterator() = default;
    explicit const_iterator(std::vector<TStringItem>::const_iterator It) : FIt(It) {}
    reference operator*() const { return FIt->FString; }
    pointer operator->() const { return &FIt->FString; }
    const_iterator& operator++() { ++FIt; return *this; }
    const_iterator operator++(int) { auto T = *this; ++FIt; return T; }
    const_iterator& operator--() { --FIt; return *this; }
    const_iterator operator--(int) { auto T = *this; --FIt; return T; }
    const_iterator& operator+=(difference_type N) { FIt += N; return *this; }
    const_iterator& operator-=(difference_type N) { FIt -= N; return *this; }
    const_iterator operator+(difference_type N) const { return const_iterator(FIt + N); }
    const_iterator operator-(difference_type N) const { return const_iterator(FIt - N); }
    difference_type operator-(const const_iterator& O) const { return FIt - O.FIt; }
    reference operator[](difference_type N) const { return FIt[N].FString; }
    bool operator==(const const_iterator& O) const { return FIt == O.FIt; }
    auto operator<=>(const const_iterator& O) const { return FIt <=> O.FIt; }

  private:
    std::vector<TStringItem>::const_iterator FIt;
  };
  const_iterator begin() const { return const_iterator(FList.cbegin()); }
  const_iterator end() const { return const_iterator(FList.cend()); }

private:
  void Changing();
  void Changed();
  void CheckIndex(int Index) const;
  void InsertItem(int Index, const std::string& S, TObject* AObject);
  void FreeObject(TObject* AObject);
  void QuickSort(int L, int R, const TStringListSortCompare& Compare);
  std::string GetDelimitedText(char Delim, char Quote, bool Strict) const;

  std::vector<TStringItem> FList;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  char FDelimiter = ',';
  char FQuoteChar = '"';
  bool FStrictDelimiter = false;
  char FNameValueSeparator = '=';
  std::string FLineBreak = "\r\n";
  bool FTrailingLineBreak = true;
  int FUpdateCount = 0;
  TTextEncoding FEncoding = TTextEncoding::Utf8;
};

using TStrings = TStringList;
