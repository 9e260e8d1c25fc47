// The dataset framework's exception class and the routines that raise it
// with the name of the component the failure concerns.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/resstrings.h"

class TComponent;

// A failure of a dataset, field, data link, parameter or connection.
DECLARE_EXCEPTION(EDatabaseError, Exception)

// Raises EDatabaseError with "<component name>: <message>", or the message
// alone when there is no component or it has no name.
[[noreturn]] void DatabaseError(const std::string& message, const TComponent* component = nullptr);
// As DatabaseError, with the message made by Format.
[[noreturn]] void DatabaseErrorFmt(std::string_view format, std::initializer_list<TVarRec> args,
                                   const TComponent* component = nullptr);
// The same with a replaceable message text.
[[noreturn]] void DatabaseError(const TResStringRec& message, const TComponent* component = nullptr);
[[noreturn]] void DatabaseErrorFmt(const TResStringRec& format, std::initializer_list<TVarRec> args,
                                   const TComponent* component = nullptr);
