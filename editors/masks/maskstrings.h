// The texts of the masks and the mask editor that a translation may
// replace; read them through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Supplies the message texts of the regular-expression compiler and the mask editor, and the
// description the editor is registered with. The compiler puts the offending symbol in place of
// the first %s, so a translation without the placeholder still works but loses that detail. The
// text for an expression that is too large takes two values, filled from left to right: the size
// found, then the limit, so a translation must keep them in this order. The words for line and
// character introduce the position in front of a message and are left out for errors that concern
// the whole expression.
RESOURCESTRING(scxRegExprLine, "Line")
RESOURCESTRING(scxRegExprChar, "Char")
RESOURCESTRING(scxRegExprNotAssignedSourceStream, "The source stream is not assigned")
RESOURCESTRING(scxRegExprEmptySourceStream, "The source stream is empty")
RESOURCESTRING(scxRegExprMissing, "Missing '%s'")
RESOURCESTRING(scxRegExprUnnecessary, "Unnecessary '%s'")
RESOURCESTRING(scxRegExprIllegalSymbol, "Illegal '%s'")
RESOURCESTRING(scxRegExprIllegalQuantifier, "Illegal quantifier '%s'")
RESOURCESTRING(scxRegExprIllegalIntegerValue, "Illegal integer value")
RESOURCESTRING(scxRegExprIncorrectParameterQuantifier, "Incorrect parameter quantifier")
RESOURCESTRING(scxRegExprCantUsePlusQuantifier, "The '+' quantifier cannot be applied here")
RESOURCESTRING(scxRegExprCantUseStarQuantifier, "The '*' quantifier cannot be applied here")
RESOURCESTRING(scxRegExprCantUseParameterQuantifier, "The parameter quantifier cannot be applied here")
RESOURCESTRING(scxRegExprEmptyAlternative, "The alternative should not be empty")
RESOURCESTRING(scxRegExprEmptyBlock, "The block should not be empty")
RESOURCESTRING(scxRegExprTooBigReferenceNumber, "Too big reference number")
RESOURCESTRING(scxRegExprCantCreateEmptyEnum, "Can't create empty enumeration")
RESOURCESTRING(scxRegExprSubrangeOrder, "The starting character of the subrange must be less than the finishing one")
RESOURCESTRING(scxRegExprHexNumberExpected0, "Hexadecimal number expected")
RESOURCESTRING(scxRegExprHexNumberExpected, "Hexadecimal number expected but '%s' found")
RESOURCESTRING(scxRegExprSpaceAfterBackslash, "The space character is not allowed after '\\'")
RESOURCESTRING(scxRegExprNotCompiled, "Regular expression is not compiled")
RESOURCESTRING(scxRegExprTooLarge, "The expression is too large: %s states and transitions, at most %s")
RESOURCESTRING(scxMaskEditRegExprError, "Regular expression errors:")
RESOURCESTRING(scxMaskEditInvalidEditValue, "The edit value is invalid")
RESOURCESTRING(scxSEditMaskDescription, "MaskEdit|Represents a generic masked edit control.")

}  // namespace tarnel::editors
