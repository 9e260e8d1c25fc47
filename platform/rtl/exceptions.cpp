// The exception tree.
#include "platform/rtl/exceptions.h"

#include "platform/rtl/typinfo.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Builds the exception classes' runtime entries, turns system error codes into text and
// exceptions, and routes caught exceptions to one process-wide handler. A failing Win32 call goes
// through RaiseLastOSError, which takes the code and adds the text from SysErrorMessage.
// ApplicationHandleException picks up the exception in flight and passes it to the installed
// handler, or to the default message box if none is installed.
Exception::Exception(std::string message, int helpContext)
    : FMessage(std::move(message)), FHelpContext(helpContext) {}

Exception::~Exception() = default;

// Pairs with the DECLARE_CLASS or DECLARE_EXCEPTION entry in the header; a new exception class
// takes a line in both places.
IMPLEMENT_CLASS(Exception)
IMPLEMENT_CLASS(EAbort)
IMPLEMENT_CLASS(EConvertError)
IMPLEMENT_CLASS(EVariantError)
IMPLEMENT_CLASS(EInvalidOperation)
IMPLEMENT_CLASS(EInvalidCast)
IMPLEMENT_CLASS(EInvalidPointer)
IMPLEMENT_CLASS(EOutOfMemory)
IMPLEMENT_CLASS(EIntError)
IMPLEMENT_CLASS(ERangeError)
IMPLEMENT_CLASS(EIntOverflow)
IMPLEMENT_CLASS(EDivByZero)
IMPLEMENT_CLASS(EMathError)
IMPLEMENT_CLASS(EZeroDivide)
IMPLEMENT_CLASS(EOverflow)
IMPLEMENT_CLASS(EInvalidOp)
IMPLEMENT_CLASS(EAssertionFailed)
IMPLEMENT_CLASS(EListError)
IMPLEMENT_CLASS(EStringListError)
IMPLEMENT_CLASS(EBitsError)
IMPLEMENT_CLASS(EStreamError)
IMPLEMENT_CLASS(EFCreateError)
IMPLEMENT_CLASS(EFOpenError)
IMPLEMENT_CLASS(EFilerError)
IMPLEMENT_CLASS(EReadError)
IMPLEMENT_CLASS(EWriteError)
IMPLEMENT_CLASS(EClassNotFound)
IMPLEMENT_CLASS(EResNotFound)
IMPLEMENT_CLASS(EComponentError)
IMPLEMENT_CLASS(EPropertyError)
IMPLEMENT_CLASS(EPropertyConvertError)
IMPLEMENT_CLASS(EParserError)
IMPLEMENT_CLASS(EThread)
IMPLEMENT_CLASS(EIniFileException)
IMPLEMENT_CLASS(ERegistryException)
IMPLEMENT_CLASS(EInvalidGraphic)
IMPLEMENT_CLASS(EInvalidGraphicOperation)
IMPLEMENT_CLASS(EOutOfResources)
IMPLEMENT_CLASS(EMenuError)
IMPLEMENT_CLASS(EPrinter)
IMPLEMENT_CLASS(EOSError)

EOSError::EOSError(std::string message, unsigned long errorCode)
    : Exception(std::move(message)), FErrorCode(errorCode) {}

std::string SysErrorMessage(unsigned long errorCode) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in `buffer`, hence
  // the cast and the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 alone, as no
  // arguments are passed.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (n && buffer) text = TrimRight(WideToUtf8(std::wstring_view(buffer, n)));
  if (buffer) LocalFree(buffer);
  // A code without system text still gives a readable result: 12345 becomes "error 12345".
  if (text.empty()) text = "error " + std::to_string(errorCode);
  return text;
}

void RaiseLastOSError(const std::string& what) {
  // Read first, because FormatMessageW and the string building below may overwrite the thread's
  // last error.
  DWORD code = GetLastError();
  throw EOSError(what + " failed: " + SysErrorMessage(code) + " (code " + std::to_string(code) + ")", code);
}

void AssertionFailed(const std::string& message, const char* file, int line) {
  std::string module = file;
  // Both slash kinds count, so "src/rtl/a.cpp" is reported as "a.cpp".
  size_t slash = module.find_last_of("/\\");
  if (slash != std::string::npos) module = module.substr(slash + 1);
  throw EAssertionFailed(message + " (" + module + ", line " + std::to_string(line) + ")");
}

void Abort() { throw EAbort("Operation aborted"); }

namespace {
void DefaultExceptionHandler(TObject*, std::exception_ptr error) {
  std::string message;
  try {
    // Rethrowing is how the type behind an exception_ptr is found. EAbort must be caught before
    // std::exception, which it also derives from.
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    return;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unknown exception";
  }
  Service<TMessageBoxService>().Show(nullptr, message, "Error", MB_OK | MB_ICONSTOP);
}

// A function-local static is built on first use, so a handler can be installed even during static
// initialisation.
TExceptionHandler& CurrentExceptionHandler() {
  static TExceptionHandler handler;
  return handler;
}
} // namespace

void ApplicationHandleException(TObject* sender) {
  std::exception_ptr error = std::current_exception();
  // Outside a catch block there is no current exception, and the call does nothing.
  if (!error) return;
  // The copy keeps the handler alive while it runs, even if it installs another one.
  TExceptionHandler handler = CurrentExceptionHandler();
  if (handler)
    handler(sender, error);
  else
    DefaultExceptionHandler(sender, error);
}

TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler) {
  TExceptionHandler previous = std::move(CurrentExceptionHandler());
  CurrentExceptionHandler() = std::move(handler);
  return previous;
}
