// The record list's step of a scan, inline for the store and the memory
// dataset that take it on every record.
#pragma once

#include <new>

#include "dataaccess/store/dataaccess_internal.h"
#include "dataaccess/store/memdata.h"

namespace tarnel::dataaccess {

inline void TMemData::StepTo(PItemHeader item, void* recBuf) {
  FCurrentItem = item;
  // The records that follow are read next in a scan (see SeekMatching).
  __builtin_prefetch(reinterpret_cast<const void*>(
      reinterpret_cast<uintptr_t>(item) + 8 * static_cast<uintptr_t>(TBlockManager::ItemHeaderSize + RecordSize())));
  if (recBuf) CopyBytes(recBuf, TBlockManager::GetRecordData(item), static_cast<size_t>(RecordSize()));
}

inline void TMemData::FillRecordInfo(int32_t& recNo, TUpdateStatus& status, TRecBookmark* bookmark) const {
  const PItemHeader item = FCurrentItem;
  recNo = item ? item->Order + FRecNoOffset : 0;
  status = item ? static_cast<TUpdateStatus>(item->Status) : usUnmodified;
  bookmark->RefreshIteration = static_cast<int32_t>(FRefreshIteration);
  bookmark->Item = item;
  bookmark->Stamp = item ? item->Stamp : 0;
  bookmark->Order = item ? recNo : -1;
}

inline bool TMemData::StepForward(void* recBuf, int32_t& recNo, TUpdateStatus& status, void* bookmark) {
  if (FStepsOwn <= 0 || !FCurrentItem || MayOmit()) return false;
  const PItemHeader item = FBlockMan.Next(FCurrentItem);
  if (!item) return false;
  StepTo(item, recBuf);
  FillRecordInfo(recNo, status, new (bookmark) TRecBookmark);
  return true;
}

}  // namespace tarnel::dataaccess
