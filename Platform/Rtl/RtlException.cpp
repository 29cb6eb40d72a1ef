/*
 * Implements the message and error-code storage of the exception classes, and Abort.
 */
#include "RtlException.h"

#include <utility>

Exception::Exception(std::string Message) : FMessage(std::move(Message)) {}

const std::string& Exception::Message() const noexcept { return FMessage; }

void Exception::SetMessage(std::string Message) { FMessage = std::move(Message); }

// The pointer refers to FMessage itself, so it is valid until SetMessage is called or the
// exception object is destroyed.
const char* Exception::what() const noexcept { return FMessage.c_str(); }

EInOutError::EInOutError(std::string Message, int ErrorCode)
    : Exception(std::move(Message)), FErrorCode(ErrorCode) {}

int EInOutError::ErrorCode() const noexcept { return FErrorCode; }

EOSError::EOSError(std::string Message, int ErrorCode) : Exception(std::move(Message)), FErrorCode(ErrorCode) {}

int EOSError::ErrorCode() const noexcept { return FErrorCode; }

void Abort() { throw EAbort("Operation aborted"); }
