#pragma once
// TObject: the common base of objects that a TStringList may hold (and own,
// when OwnsObjects is set). Classes of our own that want to ride in a
// string list's Objects derive from it.

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;
};
