// Style controllers: non-visual components that many in-place editors
// share for their frame (border, buttons, edges, hot tracking, shadow).
// Changing a controller lays out every editor linked to it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/classes/component.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/event.h"
#include "platform/rtl/lifetoken.h"
#include "platform/rtl/sets.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

class TdxEditStyleController;

enum TdxEditBorderStyle : uint8_t { xbsNone, xbsSingle, xbsThick, xbsFlat, xbs3D };
enum TdxEditButtonViewStyle : uint8_t { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat };
enum TdxEditButtonTransparence : uint8_t { ebtNone, ebtInactive, ebtAlways, ebtHideInactive };
enum TdxEditEdge : uint8_t { edgLeft, edgTop, edgRight, edgBottom };
using TdxEditEdges = TSet<TdxEditEdge>;
DECLARE_ENUM_INFO(TdxEditBorderStyle)
DECLARE_ENUM_INFO(TdxEditButtonViewStyle)
DECLARE_ENUM_INFO(TdxEditButtonTransparence)
DECLARE_ENUM_INFO(TdxEditEdge)

inline const TdxEditEdges dxAllEditEdges{edgLeft, edgTop, edgRight, edgBottom};

// What a style and its controllers ask of the editor they serve.
class IdxStyledEdit {
public:
  // The controller given to the editor itself; nullptr when none.
  virtual TdxEditStyleController* StyleController() const = 0;
  // Lays the editor out again and repaints it.
  virtual void LayoutChanged() = 0;

protected:
  ~IdxStyledEdit() = default;
};

using TdxStyleChangedEvent = TEventHandler<void(TObject* Sender, TObject* Link)>;

// Keeps the editors linked to it, in the order they were added, and tells
// each of them about a change; changes between BeginUpdate and EndUpdate
// (or while loading) are told once, at the end.
class TdxStyleController : public TComponent {
  DECLARE_CLASS(TdxStyleController, TComponent)
public:
  explicit TdxStyleController(TComponent* owner);
  ~TdxStyleController() override;
  void Loaded() override;

  virtual void AddLink(TObject* link);
  virtual void RemoveLink(TObject* link);
  // Fires OnStyleChanged(this, link).
  virtual void NotifyLink(TObject* link);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  // NotifyLink for every link, first to last, unless updating or loading.
  void Changed();

  int LinkCount() const { return static_cast<int>(FLinks.size()); }
  TObject* Links(int index) const { return FLinks.at(static_cast<size_t>(index)); }
  // Answers false from the moment the controller is freed.
  TLifeWatch Watch() const { return FLife.Watch(); }

  TdxStyleChangedEvent OnStyleChanged;

private:
  std::vector<TObject*> FLinks;
  int FUpdateCount = 0;
  TLifeToken FLife;
};

// The seven frame values, each with its published default.
class TdxEditStyleController : public TdxStyleController {
  DECLARE_CLASS(TdxEditStyleController, TdxStyleController)
public:
  explicit TdxEditStyleController(TComponent* owner);

  // From another edit style controller: the seven values, one Changed.
  void Assign(TPersistent* source) override;
  // Lays out the linked editor unless it has a controller of its own
  // other than this one, then fires OnStyleChanged.
  void NotifyLink(TObject* link) override;
  // The seven values back to the defaults, one Changed.
  virtual void RestoreDefaults();

  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value);
  TdxEditBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TdxEditBorderStyle value);
  TdxEditButtonViewStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TdxEditButtonViewStyle value);
  TdxEditButtonTransparence ButtonTransparence() const { return FButtonTransparence; }
  void SetButtonTransparence(TdxEditButtonTransparence value);
  TdxEditEdges Edges() const { return FEdges; }
  void SetEdges(TdxEditEdges value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool value);
  bool Shadow() const { return FShadow; }
  void SetShadow(bool value);

private:
  template <class V> void Update(V& field, V value);
  TColor FBorderColor = clWindowFrame;
  TdxEditBorderStyle FBorderStyle = xbs3D;
  TdxEditButtonViewStyle FButtonStyle = btsDefault;
  TdxEditButtonTransparence FButtonTransparence = ebtNone;
  TdxEditEdges FEdges = dxAllEditEdges;
  bool FHotTrack = false;
  bool FShadow = false;
};

// The controller every editor without one of its own follows; made by the
// library's start-up step, freed by its shut-down (nullptr outside them).
TdxEditStyleController* dxDefaultEditStyleController();
void dxCreateDefaultEditStyleController();
void dxFreeDefaultEditStyleController();

}  // namespace tarnel::inplace
