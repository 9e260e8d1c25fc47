// The editors the column tree list paints inactive cells with: one per
// editor class, never shown, made on first need.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/object.h"
#include "treelist/namespace.h"

namespace tarnel::inplace {
class TdxInplaceEdit;
}

namespace tarnel::treelist {

class TdxCellEditorCache {
public:
  TdxCellEditorCache();
  ~TdxCellEditorCache();
  TdxCellEditorCache(const TdxCellEditorCache&) = delete;
  TdxCellEditorCache& operator=(const TdxCellEditorCache&) = delete;

  // The painting editor of `editorClass` (a TdxInplaceEdit class).
  TdxInplaceEdit* EditorOf(TClass editorClass);

private:
  std::vector<std::pair<TClass, std::unique_ptr<TdxInplaceEdit>>> FEditors;
};

}  // namespace tarnel::treelist
