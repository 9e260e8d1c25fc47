// The exception tree every library raises: one root class with a message,
// and the standard failures of the runtime, streams, lists and conversions.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/rtl/object.h"

// Root of all failures raised by our code. Catch `Exception&` to see every one;
// `what()` returns the message so that std handlers print something useful.
class Exception : public TObject, public std::exception {
  DECLARE_CLASS(Exception, TObject)
public:
  explicit Exception(std::string message = {}, int helpContext = 0);
  ~Exception() override;

  const std::string& Message() const { return FMessage; }
  void SetMessage(std::string value) { FMessage = std::move(value); }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int value) { FHelpContext = value; }
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
  int FHelpContext = 0;
};

// Declares an exception class with the root's constructors.
#define DECLARE_EXCEPTION(Name, Parent)                                        \
  class Name : public Parent {                                                 \
    DECLARE_CLASS(Name, Parent)                                                \
  public:                                                                      \
    using Parent::Parent;                                                      \
  };

// The silent exception: the application's handler swallows it without a box.
DECLARE_EXCEPTION(EAbort, Exception)
DECLARE_EXCEPTION(EConvertError, Exception)
DECLARE_EXCEPTION(EVariantError, Exception)
DECLARE_EXCEPTION(EInvalidOperation, Exception)
DECLARE_EXCEPTION(EInvalidCast, Exception)
DECLARE_EXCEPTION(EInvalidPointer, Exception)
DECLARE_EXCEPTION(EOutOfMemory, Exception)
DECLARE_EXCEPTION(EIntError, Exception)
DECLARE_EXCEPTION(ERangeError, EIntError)
DECLARE_EXCEPTION(EIntOverflow, EIntError)
DECLARE_EXCEPTION(EDivByZero, EIntError)
DECLARE_EXCEPTION(EMathError, Exception)
DECLARE_EXCEPTION(EZeroDivide, EMathError)
DECLARE_EXCEPTION(EOverflow, EMathError)
DECLARE_EXCEPTION(EInvalidOp, EMathError)
DECLARE_EXCEPTION(EAssertionFailed, Exception)
DECLARE_EXCEPTION(EListError, Exception)
DECLARE_EXCEPTION(EStringListError, EListError)
DECLARE_EXCEPTION(EBitsError, Exception)
DECLARE_EXCEPTION(EStreamError, Exception)
DECLARE_EXCEPTION(EFCreateError, EStreamError)
DECLARE_EXCEPTION(EFOpenError, EStreamError)
DECLARE_EXCEPTION(EFilerError, EStreamError)
DECLARE_EXCEPTION(EReadError, EFilerError)
DECLARE_EXCEPTION(EWriteError, EFilerError)
DECLARE_EXCEPTION(EClassNotFound, EFilerError)
DECLARE_EXCEPTION(EResNotFound, Exception)
DECLARE_EXCEPTION(EComponentError, Exception)
DECLARE_EXCEPTION(EPropertyError, Exception)
DECLARE_EXCEPTION(EPropertyConvertError, Exception)
DECLARE_EXCEPTION(EParserError, EConvertError)
DECLARE_EXCEPTION(EThread, Exception)
DECLARE_EXCEPTION(EIniFileException, Exception)
DECLARE_EXCEPTION(ERegistryException, Exception)
DECLARE_EXCEPTION(EInvalidGraphic, Exception)
DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
DECLARE_EXCEPTION(EOutOfResources, Exception)
DECLARE_EXCEPTION(EMenuError, Exception)
DECLARE_EXCEPTION(EPrinter, Exception)

// A failed operating-system call: the message names the call and its
// argument, ErrorCode keeps GetLastError captured at the throw site.
class EOSError : public Exception {
  DECLARE_CLASS(EOSError, Exception)
public:
  EOSError(std::string message, unsigned long errorCode);
  unsigned long ErrorCode() const { return FErrorCode; }

private:
  unsigned long FErrorCode;
};

// Raises EOSError for the calling thread's last error, naming what failed
// ("CreateFileW 'C:\x.txt'"); the system's text for the code is appended.
[[noreturn]] void RaiseLastOSError(const std::string& what);
// The system's message text for an error code, without the trailing line end.
std::string SysErrorMessage(unsigned long errorCode);

// Raises EAssertionFailed naming the module and line when `condition` fails;
// the check stays in release builds, as the libraries rely on it.
#define TARNEL_ASSERT(condition, message)                                      \
  do {                                                                         \
    if (!(condition))                                                          \
      ::AssertionFailed((message), __FILE__, __LINE__);                        \
  } while (0)
[[noreturn]] void AssertionFailed(const std::string& message, const char* file, int line);

// Raises EAbort with no message: the quiet way to cancel an operation.
[[noreturn]] void Abort();

// Hands the exception being handled (call it inside a catch block) to the
// application's handler: an error box, nothing for EAbort. Code below the
// application layer calls this where an exception must not escape (event
// handlers run from a loop, filter callbacks).
void ApplicationHandleException(TObject* sender);
// The handler behind it. The default shows the message through the
// message-box service; the application object installs its own.
using TExceptionHandler = std::function<void(TObject* sender, std::exception_ptr error)>;
// Installs `handler` (empty: the default) and returns the previous one.
TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler);
