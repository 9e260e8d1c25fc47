// The button edit: the masked editor with its buttons published, one
// ellipsis button by default whose click fires OnButtonClick.
#pragma once

#include "editors/masks/maskedit.h"
#include "editors/masks/maskeditproperties.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxCustomButtonEditProperties : public TcxCustomMaskEditProperties {
  DECLARE_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
public:
  // Adds the one ellipsis button, the default one.
  explicit TcxCustomButtonEditProperties(TPersistent* owner);
  TClass GetEditClass() const override;
};

class TcxButtonEditProperties : public TcxCustomButtonEditProperties {
  DECLARE_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
public:
  using TcxCustomButtonEditProperties::TcxCustomButtonEditProperties;
};

// The class-level answers of button edits.
class TcxCustomButtonEditMeta : public TcxCustomEditMeta {
public:
  using TcxCustomEditMeta::TcxCustomEditMeta;
  // The buttons' looks apply; there is no popup whose border could.
  TcxContainerStyleValues GetUnusedStyleValues() const override;
};

class TcxCustomButtonEdit : public TcxCustomMaskEdit {
  DECLARE_CLASS_META(TcxCustomButtonEdit, TcxCustomMaskEdit, TcxCustomButtonEditMeta)
public:
  explicit TcxCustomButtonEdit(TComponent* owner);
  TcxCustomButtonEditProperties* ActiveProperties() {
    return static_cast<TcxCustomButtonEditProperties*>(TcxCustomMaskEdit::ActiveProperties());
  }
  TcxCustomButtonEditProperties* Properties() {
    return static_cast<TcxCustomButtonEditProperties*>(TcxCustomMaskEdit::Properties());
  }
  TClass GetPropertiesClass() const override;
};

class TcxButtonEdit : public TcxCustomButtonEdit {
  DECLARE_CLASS(TcxButtonEdit, TcxCustomButtonEdit)
public:
  using TcxCustomButtonEdit::TcxCustomButtonEdit;
  TcxButtonEditProperties* ActiveProperties() {
    return static_cast<TcxButtonEditProperties*>(TcxCustomButtonEdit::ActiveProperties());
  }
  TcxButtonEditProperties* Properties() {
    return static_cast<TcxButtonEditProperties*>(TcxCustomButtonEdit::Properties());
  }
  void SetProperties(TcxButtonEditProperties* value) { TcxCustomEdit::SetProperties(value); }
};

}  // namespace tarnel::editors_ext
