// Defines of the common plain forms: where each applies, and stored dates.
#include "statements/plaindefine.h"

#include "handles/handles.h"

namespace ocisub {

bool WriteCheckedDate(std::string_view text, uint8_t* out) {
  OraDate date;
  if (!OraDate::ParseStorage(text, date)) return false;
  date.ToBytes(out);
  return true;
}

// An early return leaves `form` at None, so Write refuses each value and the null places are never
// used.
PlainDefine::PlainDefine(const DefineHandle* d, const ColumnDesc& column) {
  if (!d || !d->value || d->size <= 0 || d->callback || (d->mode & OCI_DYNAMIC_FETCH) != 0 ||
      column.type.IsUserType() || column.type.IsNestedCursor())
    return;
  switch (d->dty) {
    case SQLT_INT:
      // Write stores exactly four bytes, so other widths are left to the general conversion.
      if (d->size == 4) form = Form::Int32;
      break;
    case SQLT_FLT:
      if (d->size == 8) form = Form::Double;
      break;
    case SQLT_STR: {
      // Text shown as SQLite keeps it, asked for in UTF-8.
      const bool shownAsStored =
          column.type.typeUnknown || !(column.type.IsDate() || column.type.IsTimestamp() || column.type.IsInterval());
      // Code page 0 also stands for ids that have none, hence the separate test for UTF-16.
      if (shownAsStored && d->charsetId != OCI_UTF16ID && CodePageOfCharset(d->charsetId) == 0) form = Form::Text;
      break;
    }
    case SQLT_DAT:
      if (d->size >= 7) form = Form::Date;
      break;
    default: break;
  }
  auto base = [](void* p) { return static_cast<char*>(p); };
  // A skip of 0 means packed values: with size 20, row 3 starts at byte 60; with a skip of 32, at
  // byte 96.
  auto step = [](ub4 skip, size_t natural) { return skip ? static_cast<size_t>(skip) : natural; };
  size = static_cast<size_t>(d->size);
  value = base(d->value);
  valueStep = step(d->valueSkip, size);
  // A null place stays null through the cast, which Write tests before storing.
  indicator = base(d->indicator);
  indicatorStep = step(d->indicatorSkip, sizeof(sb2));
  length = base(d->length);
  lengthStep = step(d->lengthSkip, sizeof(ub2));
  returnCode = base(d->returnCode);
  returnCodeStep = step(d->returnCodeSkip, sizeof(ub2));
}

}  // namespace ocisub
