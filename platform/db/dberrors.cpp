// The dataset framework's exception class.
#include "platform/db/dberrors.h"

#include "platform/classes/component.h"
#include "platform/rtl/typinfo.h"

// Raises EDatabaseError through a single path: the overloads load a resource string if given one,
// expand the format if there is one, and end in the string form of DatabaseError, which adds the
// component name.
IMPLEMENT_CLASS(EDatabaseError)

void DatabaseError(const std::string& message, const TComponent* component) {
  if (component && !component->Name().empty())
    throw EDatabaseError(component->Name() + ": " + message);
  throw EDatabaseError(message);
}

void DatabaseErrorFmt(std::string_view format, std::initializer_list<TVarRec> args,
                      const TComponent* component) {
  // Formatting comes before the name prefix, so a percent sign in a component name is never read
  // as a format specifier.
  DatabaseError(Format(format, args), component);
}

void DatabaseError(const TResStringRec& message, const TComponent* component) {
  DatabaseError(LoadResString(message), component);
}

void DatabaseErrorFmt(const TResStringRec& format, std::initializer_list<TVarRec> args,
                      const TComponent* component) {
  DatabaseError(Format(LoadResString(format), args), component);
}
