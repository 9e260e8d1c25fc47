// The byte stream of filter criteria: written as the tree stands, read into
// a new tree that replaces the old one only when the whole stream was good.
#include "datacontroller/filters/filtercriteria.h"

#include "datacontroller/controller/dcmessages.h"
#include "datacontroller/storage/variants.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

namespace {
// The smallest node: the list flag, its operator and its child count.
constexpr int64_t kMinNodeBytes = 6;

[[noreturn]] void ReadError() { throw EReadError(LoadResString(cxSDataReadError)); }

int32_t ReadCount(TStream& stream) {
  const int32_t count = cxReadInteger(stream);
  const int64_t left = stream.Size() - stream.Position();
  if (count < 0 || count > left / kMinNodeBytes) ReadError();
  return count;
}
} // namespace

void TcxFilterCriteria::WriteData(TStream& stream) {
  cxWriteInteger(stream, -1);
  cxWriteByte(stream, FRoot->BoolOperatorKind());
  cxWriteInteger(stream, FRoot->Count());
  for (int i = 0; i < FRoot->Count(); ++i) FRoot->Items(i)->WriteData(stream);
}

void TcxFilterCriteria::ReadData(TStream& stream) {
  BeginUpdate();
  try {
    auto root = std::make_unique<TcxFilterCriteriaItemList>(nullptr, fbkAnd);
    root->FCriteria = this;
    std::function<void(TcxFilterCriteriaItemList*, int)> readNode = [&](TcxFilterCriteriaItemList* parent,
                                                                         int depth) {
      TcxCustomFilterCriteriaItem* node;
      if (cxReadBoolean(stream)) {
        if (depth >= MaxNesting) ReadError();
        const uint8_t kind = cxReadByte(stream);
        if (kind > fbkNotOr) ReadError();
        TcxFilterCriteriaItemList* list = parent->AddItemList(static_cast<TcxFilterBoolOperatorKind>(kind));
        const int32_t count = ReadCount(stream);
        for (int32_t i = 0; i < count; ++i) readNode(list, depth + 1);
        node = list;
      } else {
        const uint8_t kind = cxReadByte(stream);
        if (kind >= cxFilterOperatorKindCount) ReadError();
        const std::string displayValue = cxReadString(stream);
        const int32_t id = cxReadInteger(stream);
        const Variant value = cxReadVariant(stream);
        node = AddItem(parent, GetItemLinkByID(id), static_cast<TcxFilterOperatorKind>(kind), value, displayValue);
      }
      node->ReadData(stream);
    };
    int32_t count = cxReadInteger(stream);
    if (count == -1) {
      const uint8_t kind = cxReadByte(stream);
      if (kind > fbkNotOr) ReadError();
      root->FBoolOperatorKind = static_cast<TcxFilterBoolOperatorKind>(kind);
      count = ReadCount(stream);
    } else if (count < 0 || count > (stream.Size() - stream.Position()) / kMinNodeBytes) {
      ReadError();
    }
    for (int32_t i = 0; i < count; ++i) readNode(root.get(), 1);
    // Only a stream read to its end of the tree replaces what was here.
    std::swap(FRoot, root);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

}  // namespace tarnel::datacontroller
