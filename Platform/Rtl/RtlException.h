#pragma once
// Delphi's exception hierarchy: every runtime error the packages raise derives
// from Exception and carries its text in Message().

#include <exception>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string Message);
  const std::string& Message() const noexcept;
  void SetMessage(std::string Message);
  const char* what() const noexcept override;

private:
  std::string FMessage;
};

// A conversion failed: StrToInt, StrToFloat, Format, EncodeDate, ...
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// "List index out of bounds (%d)" and other list misuse.
class EListError : public Exception {
public:
  using Exception::Exception;
};

// TStringList's own errors ("String list does not allow duplicates",
// "Operation not allowed on sorted list", index errors).
class EStringListError : public EListError {
public:
  using EListError::EListError;
};

// A file could not be read or written; the message names the file.
class EInOutError : public Exception {
public:
  explicit EInOutError(std::string Message, int ErrorCode = 0);
  int ErrorCode() const noexcept;

private:
  int FErrorCode;
};

class EFileNotFoundException : public EInOutError {
public:
  using EInOutError::EInOutError;
};

class EFOpenError : public EInOutError {
public:
  using EInOutError::EInOutError;
};

class EFCreateError : public EInOutError {
public:
  using EInOutError::EInOutError;
};

class EOSError : public Exception {
public:
  explicit EOSError(std::string Message, int ErrorCode = 0);
  int ErrorCode() const noexcept;

private:
  int FErrorCode;
};

class EArgumentException : public Exception {
public:
  using Exception::Exception;
};

class EAssertionFailed : public Exception {
public:
  using Exception::Exception;
};

// The silent exception: the host stops the action without a message.
class EAbort : public Exception {
public:
  using Exception::Exception;
};

// Delphi's Abort: raises EAbort ("Operation aborted").
[[noreturn]] void Abort();
