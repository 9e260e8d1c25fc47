// Exported: LOB and file locators.
#include <algorithm>
#include <cstring>

#include "api/api_internal.h"
#include "handles/lob.h"
#include "platform/oci/ociapi.h"
#include "database/session.h"
#include "win32/utf8text.h"
#include "win32/winapi.h"

using namespace ocisub;

namespace {

// Answers the client's LOB and file locator calls by checking the handles, finding the logged-on
// session and then reading or rewriting the value behind the locator. Changes to a value are
// read-modify-write: LobValue fetches it whole, the call edits it in memory and StoreLobValue puts
// it back, under the session's mutex. Client offsets count from 1 and are turned into positions
// from 0, in bytes for a BLOB and UTF-16 units for a CLOB. Reads and writes in pieces keep their
// place on the locator between calls, so the calls of one sequence must use the same locator.
Session& ServerSession(SvcCtxHandle* svc) {
  if (!svc->session || !svc->session->session) Raise(3114);
  // Comes after the session check, so a context that is not logged on fails with ORA-03114 and
  // never enters a server call.
  EnterServerCall(svc->server, svc);
  return *svc->session->session;
}

// A client character set with one width for every character: UTF-16 and
// the 8-bit sets. Amounts of such sets count characters, of UTF-8 bytes.
bool FixedWidth(ub2 csid) { return csid == OCI_UTF16ID || CodePageOfCharset(csid) != 0; }

// Called before any server work, so an unknown character set is refused with ORA-12715 while the
// LOB and the caller's buffer are still untouched.
void CheckCharset(ub2 csid) {
  if (!IsKnownCharset(csid)) Raise(12715);
}

// Tells the first half of a UTF-16 pair, which must not be parted from the unit after it when a
// piece is cut.
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Characters [start, start + count) of `wide` in the client character set,
// as many as fit `room` bytes (a surrogate pair stays whole); `taken`
// receives the characters taken.
std::string ClientPiece(const std::wstring& wide, size_t start, size_t count, size_t room, ub2 csid, size_t& taken) {
  if (csid == OCI_UTF16ID) {
    // Each unit takes two bytes, so an odd byte of room stays unused: room 7 gives at most 3
    // units.
    size_t n = std::min(count, room / 2);
    // Steps back only when the room, not the count, made the cut. With units A, B, high, low and
    // room 6, n is 3 and ends on the high half, so it drops to 2 and the pair goes whole into the
    // next piece.
    if (n > 1 && n < count && IsHighSurrogate(wide[start + n - 1])) --n;
    taken = n;
    return std::string(reinterpret_cast<const char*>(wide.data() + start), n * 2);
  }
  if (CodePageOfCharset(csid)) {
    // One byte per character lets the room in bytes limit the number of characters directly.
    size_t n = std::min(count, room);
    taken = n;
    return ToClientCharset(WideToUtf8Text(std::wstring_view(wide).substr(start, n)), csid);
  }
  std::string out;
  size_t i = 0;
  // UTF-8 widths vary from character to character, so the text is encoded one code point at a time
  // until the next would overflow the room.
  while (i < count) {
    uint32_t code = static_cast<uint16_t>(wide[start + i]);
    size_t units = 1;
    if (IsHighSurrogate(wide[start + i]) && i + 1 < count) {
      // Joins a surrogate pair into its code point: D83D DE00 gives 10000 + (3D << 10) + 200 =
      // 1F600 in hex, which takes four bytes in UTF-8.
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint16_t>(wide[start + i + 1]) - 0xDC00);
      units = 2;
    }
    std::string encoded = Utf8Encode(code);
    // Stops before a character that does not fit, so no character is cut. If even the first is too
    // wide, `taken` ends as 0, which OCILobRead turns into ORA-24801.
    if (out.size() + encoded.size() > room) break;
    out += encoded;
    i += units;
  }
  // Counts UTF-16 units, not bytes, because the caller advances its position in the wide text by
  // it. One pair counts 2 here while it adds 4 bytes to the output.
  taken = i;
  return out;
}

// The text of `bytes` bytes in the client character set.
std::wstring FromClient(const void* buffer, size_t bytes, ub2 csid) {
  const char* p = static_cast<const char*>(buffer);
  if (csid == OCI_UTF16ID) {
    // Whole units only: an odd last byte is left out, so 5 bytes give 2 units.
    std::wstring wide(bytes / 2, L'\0');
    // Copied bytewise, as the client's buffer need not be aligned for wchar_t.
    std::memcpy(wide.data(), p, wide.size() * 2);
    return wide;
  }
  return Utf8ToWideText(FromClientCharset(std::string(p, bytes), csid));
}

LobHandle* Locator(const void* p) { return LocatorOf(p); }

// A locator naming a file: one of OCI_DTYPE_FILE, or one of OCI_DTYPE_LOB
// a client gave a file's name (clients allocate BFILE locators either way).
LobHandle& FileLocator(const void* p) {
  LobHandle* lob = LocatorOf(p);
  // A null locator ends in ORA-22275 here too. Callers that owe the client OCI_INVALID_HANDLE for
  // it test Locator() first.
  if (!lob || lob->state != LobHandle::State::File) Raise(22275);
  return *lob;
}

// An internal LOB a call reads from or writes to (ORA-22275 for a file or
// a locator that refers to nothing).
LobHandle& InternalLocator(LobHandle* lob) {
  // Both tests for a file are needed, since a locator of type OCI_DTYPE_LOB can be in the File
  // state after OCILobFileSetName. Row, Value and Temporary locators pass.
  if (lob->type != OCI_DTYPE_LOB || lob->state == LobHandle::State::Fresh || lob->state == LobHandle::State::File)
    Raise(22275);
  return *lob;
}

// An internal LOB a call changes: one opened read-only refuses (ORA-22294).
LobHandle& WritableLocator(LobHandle* lob) {
  LobHandle& l = InternalLocator(lob);
  // `readOnly` counts only while the LOB is open; a LOB that was never opened may be changed
  // without opening it.
  if (l.open && l.readOnly) Raise(22294);
  return l;
}

// A file or an internal LOB that refers to something: what OCILobOpen
// may have opened.
LobHandle& OpenableLocator(LobHandle* lob) {
  // A locator of type OCI_DTYPE_FILE that has no name yet goes to FileLocator as well, and is
  // refused there with ORA-22275.
  return lob->type == OCI_DTYPE_FILE || lob->state == LobHandle::State::File ? FileLocator(lob) : InternalLocator(lob);
}

// Both ends of a copy hold the same kind: BLOB to BLOB, CLOB to CLOB.
void CheckSameKind(const LobHandle& dst, const LobHandle& src) {
  if (dst.binary != src.binary) Raise(932, {dst.binary ? "BLOB" : "CLOB", src.binary ? "BLOB" : "CLOB"});
}

// `value`'s units [start, start + count) put at `position` of `lob`'s value;
// a gap before it is filled with zero bytes or spaces, as a write leaves.
// Units count bytes of a BLOB and characters of a CLOB; `value` is bytes or
// UTF-8 text the same way.
void PutUnits(LobHandle& lob, Session& session, uint64_t position, const std::string& value, uint64_t start,
              uint64_t count) {
  // Works on a copy of the whole value, so nothing changes for the LOB until StoreLobValue at the
  // end.
  std::string target = LobValue(lob, session);
  if (lob.binary) {
    // `start` must not lie past the end of `value`, or substr throws; the callers clamp or pass 0.
    // A count past the end is cut by substr itself.
    std::string piece = value.substr(static_cast<size_t>(start), static_cast<size_t>(count));
    // Pads up to the position first, because replace throws when its position is past the end. A
    // value of 2 bytes written at position 5 gets 3 zero bytes.
    if (target.size() < position) target.resize(static_cast<size_t>(position), '\0');
    // Overwrites what is there and lengthens the value by the rest. For 5 bytes, position 3 and a
    // piece of 4, min(4, 2) = 2 bytes are replaced and the value becomes 7 long.
    target.replace(static_cast<size_t>(position),
                   std::min(piece.size(), target.size() - static_cast<size_t>(position)), piece);
  } else {
    // Cut in wide text, since `start` and `count` are characters and would land on the wrong bytes
    // in UTF-8.
    std::wstring piece = Utf8ToWideText(value).substr(static_cast<size_t>(start), static_cast<size_t>(count));
    std::wstring text = Utf8ToWideText(target);
    if (text.size() < position) text.resize(static_cast<size_t>(position), L' ');
    text.replace(static_cast<size_t>(position), std::min(piece.size(), text.size() - static_cast<size_t>(position)),
                 piece);
    target = WideToUtf8Text(text);
  }
  StoreLobValue(lob, session, target);
}

// The buffering calls' common part: a live internal LOB of a session.
template <typename Step>
sword OnBufferedLob(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, Step step) {
  // Runs the checks in a fixed order: invalid handles give a status without a record, then the
  // session and the kind of LOB are checked, and only then does `step` touch the locator.
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* lob = Locator(locp);
    if (!svc || !lob) return OCI_INVALID_HANDLE;
    ServerSession(svc);
    step(InternalLocator(lob));
    return OCI_SUCCESS;
  });
}


}  // namespace

extern "C" {

OCIAPI sword OCILobLocatorIsInit(OCIEnv*, OCIError* errhp, const OCILobLocator* locp, boolean* is_initialized) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    LobHandle* lob = Locator(locp);
    if (!lob) return OCI_INVALID_HANDLE;
    // A null output pointer is reported as ORA-01084 on the error handle, unlike an invalid
    // locator, which gives only a status.
    if (!is_initialized) Raise(1084);
    *is_initialized = lob->state != LobHandle::State::Fresh;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobCharSetForm(OCIEnv*, OCIError* errhp, const OCILobLocator* locp, ub1* csfrm) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    LobHandle* lob = Locator(locp);
    if (!lob) return OCI_INVALID_HANDLE;
    if (!csfrm) Raise(1084);
    *csfrm = lob->binary || lob->state == LobHandle::State::Fresh ? 0 : lob->charsetForm;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobCharSetId(OCIEnv*, OCIError* errhp, const OCILobLocator* locp, ub2* csid) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    LobHandle* lob = Locator(locp);
    if (!lob) return OCI_INVALID_HANDLE;
    if (!csid) Raise(1084);
    // The database keeps text in AL32UTF8 and national text in AL16UTF16.
    *csid = lob->binary || lob->state == LobHandle::State::Fresh ? 0 : lob->charsetForm == SQLCS_NCHAR ? 2000 : 873;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobIsTemporary(OCIEnv*, OCIError* errhp, OCILobLocator* locp, boolean* is_temporary) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    LobHandle* lob = Locator(locp);
    if (!lob) return OCI_INVALID_HANDLE;
    if (!is_temporary) Raise(1084);
    *is_temporary = lob->state == LobHandle::State::Temporary;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobGetLength(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* lenp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* lob = Locator(locp);
    if (!svc || !lob) return OCI_INVALID_HANDLE;
    if (!lenp) Raise(1084);
    Session& session = ServerSession(svc);
    // Held until the lambda returns. The other calls here that read or store a LOB's value take
    // the same mutex, so the value cannot change through them midway.
    std::lock_guard<std::recursive_mutex> lock(session.Mutex());
    if (lob->state == LobHandle::State::File) {
      // A file's length needs no open file; one a ub4 cannot give is refused.
      uint64_t length = LobFileLength(*lob, session, "GETLENGTH");
      if (length > 0xFFFFFFFFu) Raise(22925);
      *lenp = static_cast<ub4>(length);
      return OCI_SUCCESS;
    }
    // Bytes for a BLOB and characters for a CLOB. A count above what a ub4 holds is capped at
    // FFFFFFFF hex, where a file of that size is refused.
    uint64_t units = LobUnits(*lob, LobValue(*lob, session));
    *lenp = units > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ub4>(units);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobRead(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset, dvoid* bufp,
                        ub4 bufl, dvoid* ctxp, OCICallbackLobRead cbfp, ub2 csid, ub1) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* lob = Locator(locp);
    if (!svc || !lob) return OCI_INVALID_HANDLE;
    // A null buffer is accepted only together with a length of 0.
    if (!amtp || (!bufp && bufl)) Raise(1084);
    CheckCharset(csid);
    Session& session = ServerSession(svc);
    std::lock_guard<std::recursive_mutex> lock(session.Mutex());
    // A file is read by the range asked for; other LOBs are at hand whole.
    bool file = lob->state == LobHandle::State::File;
    std::string value;
    uint64_t fileLength = 0;
    try {
      if (file) {
        // Reading needs a file opened before, while OCILobGetLength does not. The check repeats
        // for every piece, so closing the file between pieces stops the read.
        if (!lob->open) Raise(22289, {"FILEREAD"});
        fileLength = LobFileLength(*lob, session, "FILEREAD");
      } else {
        value = LobValue(*lob, session);
      }
    } catch (...) {
      // A failed fetch abandons a read in pieces, so the next call starts from its own offset and
      // amount.
      lob->streaming = false;
      throw;
    }
    bool binary = lob->binary;
    // Wide text makes `start` and `left` count characters. It is built anew on each call; only the
    // position survives between pieces.
    std::wstring wide = binary ? std::wstring() : Utf8ToWideText(value);
    uint64_t total = file ? fileLength : binary ? value.size() : wide.size();
    uint64_t start, left;
    // A read in pieces goes on where the last piece ended whatever amount
    // the calls pass (callers pass back the last piece's); a call at
    // another offset begins anew instead of handing out the rest of an
    // abandoned read.
    if (lob->streaming && offset == lob->streamOffset) {
      // Reading 100 bytes at offset 1 into a buffer of 40 gives pieces of 40, 40 and 20: the first
      // two calls return OCI_NEED_DATA and the third OCI_SUCCESS. The client repeats offset 1
      // throughout.
      start = lob->streamNext;
      left = lob->streamLeft;
    } else {
      lob->streamOffset = offset;
      if (offset == 0) Raise(24801);
      start = offset - 1;
      if (start >= total) {
        *amtp = 0;
        return OCI_SUCCESS;
      }
      // An amount of 0 asks for everything up to the end, and a larger amount than remains is cut
      // to it. With 10 units, offset 4 and amount 20, 7 are left to read.
      left = *amtp == 0 ? total - start : std::min<uint64_t>(*amtp, total - start);
      if (left > 0xFFFFFFFFu) Raise(22925);  // more than the amount can count
    }
    // Cleared before any piece is made, so a failure below leaves no read to go on with. It is set
    // again only when a piece was handed out and more remains.
    lob->streaming = false;
    ub4 delivered = 0;
    // Goes round more than once only with a callback. Without one the first round returns, and the
    // next call of the client fetches the next piece.
    for (bool first = true;; first = false) {
      std::string piece;
      size_t taken = 0;
      if (file) {
        taken = static_cast<size_t>(std::min<uint64_t>(left, bufl));
        piece = LobFileRange(*lob, session, start, taken);
        if (piece.size() < taken) {
          // The file shrank since its length was read: the read ends there.
          taken = piece.size();
          left = taken;
        }
      } else if (binary) {
        taken = static_cast<size_t>(std::min<uint64_t>(left, bufl));
        piece = value.substr(static_cast<size_t>(start), taken);
      } else {
        // `left` and `taken` are characters while `bufl` is bytes; ClientPiece does the fitting
        // between the two.
        piece = ClientPiece(wide, static_cast<size_t>(start), static_cast<size_t>(left), bufl, csid, taken);
      }
      if (taken == 0) Raise(24801);  // not even one character fits the buffer
      if (!piece.empty()) std::memcpy(bufp, piece.data(), piece.size());
      // The amount reported is in characters for a fixed-width set and in bytes otherwise. Three
      // characters in UTF-16 fill 6 bytes but count 3; in UTF-8 the bytes of the piece count.
      ub4 amount = static_cast<ub4>(binary || FixedWidth(csid) ? taken : piece.size());
      start += taken;
      left -= taken;
      if (cbfp) {
        // With a callback every piece goes to it, the last one marked.
        ub1 mark = left == 0 ? (first ? OCI_ONE_PIECE : OCI_LAST_PIECE) : (first ? OCI_FIRST_PIECE : OCI_NEXT_PIECE);
        delivered += amount;
        // The callback gets the piece's length in bytes, whatever unit the amount uses. An answer
        // other than OCI_CONTINUE ends the read with ORA-24343, and no later call can resume it.
        if (cbfp(ctxp, bufp, static_cast<ub4>(piece.size()), mark) != OCI_CONTINUE) Raise(24343);
        if (left == 0) {
          *amtp = delivered;
          return OCI_SUCCESS;
        }
        // The next round writes into the same client buffer, so a callback has to be done with a
        // piece before it returns.
        continue;
      }
      *amtp = amount;
      if (left == 0) return OCI_SUCCESS;
      lob->streaming = true;
      // `start` and `left` are already moved past this piece, so the next call can use them as
      // they are.
      lob->streamNext = start;
      lob->streamLeft = left;
      return OCI_NEED_DATA;
    }
  });
}

OCIAPI sword OCILobWrite(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset, dvoid* bufp,
                         ub4 buflen, ub1 piece, dvoid* ctxp, OCICallbackLobWrite cbfp, ub2 csid, ub1) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* lob = Locator(locp);
    if (!svc || !lob) return OCI_INVALID_HANDLE;
    if (!amtp || (!bufp && buflen)) Raise(1084);
    if (piece > OCI_LAST_PIECE) Raise(24801);
    CheckCharset(csid);
    Session& session = ServerSession(svc);
    std::lock_guard<std::recursive_mutex> lock(session.Mutex());
    // A write drops a read in pieces, whose stored position and remainder belong to the value
    // before the change.
    lob->streaming = false;
    // Stricter than WritableLocator, which lets a Value locator pass: only a Row or a Temporary
    // locator can be written. WritableLocator then adds the check for a LOB opened read-only.
    if (lob->state != LobHandle::State::Row && lob->state != LobHandle::State::Temporary) Raise(22275);
    WritableLocator(lob);
    uint64_t position;
    if (piece == OCI_ONE_PIECE || piece == OCI_FIRST_PIECE) {
      if (offset == 0) Raise(24801);
      position = offset - 1;
    } else {
      // A next or last piece ignores the caller's offset and goes on at `writeNext`, so it needs a
      // first piece written before it on the same locator.
      if (!lob->writing) Raise(24801);
      position = lob->writeNext;
    }
    // The data of this call: one buffer, or with a callback every piece it gives.
    // A one-piece amount counts characters of a fixed-width set (two bytes
    // each in UTF-16) and bytes otherwise.
    uint64_t unit = !lob->binary && csid == OCI_UTF16ID ? 2 : 1;
    // An amount of 0 takes the whole buffer, and no amount reads past it. In UTF-16 an amount of
    // 10 with a buffer of 64 takes 20 bytes; with a buffer of 16 it takes 16. Pieces of a longer
    // write take the full buffer length.
    std::string bytes(static_cast<const char*>(bufp ? bufp : ""),
                      piece == OCI_ONE_PIECE ? static_cast<size_t>(std::min<uint64_t>(*amtp ? *amtp * unit : buflen, buflen))
                                             : buflen);
    bool more = piece == OCI_FIRST_PIECE || piece == OCI_NEXT_PIECE;
    if (cbfp && more) {
      // At least one byte, so the callback gets a real address even when the buffer length is 0.
      std::vector<char> buffer(buflen ? buflen : 1);
      while (more) {
        // Set afresh each round, as the callback overwrites both: `length` tells it the room it
        // has and `next` stays OCI_NEXT_PIECE until it names another. The loop ends only on
        // OCI_LAST_PIECE.
        ub4 length = buflen;
        ub1 next = OCI_NEXT_PIECE;
        if (cbfp(ctxp, buffer.data(), &length, &next) != OCI_CONTINUE) Raise(24343);
        // A length above the buffer's size is cut to it, so bytes beyond the buffer are never
        // read.
        bytes.append(buffer.data(), std::min(length, buflen));
        more = next != OCI_LAST_PIECE;
      }
    }
    std::string value = LobValue(*lob, session);
    uint64_t written;
    if (lob->binary) {
      // Pads and overwrites by the same rule as PutUnits, with the position taken from the offset
      // or from the piece before.
      if (value.size() < position) value.resize(static_cast<size_t>(position), '\0');
      value.replace(static_cast<size_t>(position), std::min(bytes.size(), value.size() - static_cast<size_t>(position)),
                    bytes);
      written = bytes.size();
    } else {
      std::wstring text = Utf8ToWideText(value);
      std::wstring added = FromClient(bytes.data(), bytes.size(), csid);
      if (text.size() < position) text.resize(static_cast<size_t>(position), L' ');
      text.replace(static_cast<size_t>(position), std::min(added.size(), text.size() - static_cast<size_t>(position)),
                   added);
      value = WideToUtf8Text(text);
      // Characters after conversion, not bytes, so that `writeNext` stays in the unit of the LOB's
      // positions.
      written = added.size();
    }
    // Stored before the write's state moves on. If storing throws, `writing` and `writeNext` still
    // describe the piece before.
    StoreLobValue(*lob, session, value);
    *amtp = static_cast<ub4>(written);
    // Stays true only after a first or next piece without a callback. A callback has delivered its
    // last piece by now, so `more` is false and the sequence is closed.
    lob->writing = more;
    lob->writeNext = position + written;
    return more && !cbfp ? OCI_NEED_DATA : OCI_SUCCESS;
  });
}

OCIAPI sword OCILobTrim(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4 newlen) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* lob = Locator(locp);
    if (!svc || !lob) return OCI_INVALID_HANDLE;
    Session& session = ServerSession(svc);
    std::lock_guard<std::recursive_mutex> lock(session.Mutex());
    lob->streaming = false;
    if (lob->state != LobHandle::State::Row && lob->state != LobHandle::State::Temporary) Raise(22275);
    WritableLocator(lob);
    std::string value = LobValue(*lob, session);
    if (lob->binary) {
      // Trimming can only shorten: a length above the current one gives ORA-22926, and an equal
      // one leaves the value as it is.
      if (newlen > value.size()) Raise(22926);
      value.resize(newlen);
    } else {
      // The new length is in characters, so the cut is made in wide text; cutting the UTF-8 bytes
      // could split a character.
      std::wstring text = Utf8ToWideText(value);
      if (newlen > text.size()) Raise(22926);
      text.resize(newlen);
      value = WideToUtf8Text(text);
    }
    StoreLobValue(*lob, session, value);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobCreateTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub2, ub1 csfrm,
                                   ub1 lobtype, boolean, OCIDuration) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* lob = Locator(locp);
    if (!svc || !lob) return OCI_INVALID_HANDLE;
    if (lob->type != OCI_DTYPE_LOB || (lobtype != OCI_TEMP_BLOB && lobtype != OCI_TEMP_CLOB) || csfrm > SQLCS_NCHAR)
      Raise(24801);
    // Fetched before the locator is reset, so a call without a session leaves the old locator
    // intact.
    Session& session = ServerSession(svc);
    *lob = LobHandle(lob->type, lob->env);
    lob->state = LobHandle::State::Temporary;
    lob->binary = lobtype == OCI_TEMP_BLOB;
    // A CLOB created with form 0 gets SQLCS_IMPLICIT, so OCILobCharSetForm reports a real form for
    // it. A BLOB has none.
    lob->charsetForm = lob->binary ? 0 : csfrm ? csfrm : SQLCS_IMPLICIT;
    // Ties the temporary LOB to the database and session that created it; OCILobLocatorAssign sets
    // the same two fields for a copy.
    lob->database = &session.Data();
    lob->sessionId = session.Id();
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobFreeTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* lob = Locator(locp);
    if (!svc || !lob) return OCI_INVALID_HANDLE;
    ServerSession(svc);
    // Only a temporary LOB can be freed. The reset that follows keeps type and environment, so the
    // descriptor itself stays allocated for reuse.
    if (lob->state != LobHandle::State::Temporary) Raise(22275);
    *lob = LobHandle(lob->type, lob->env);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobFileSetName(OCIEnv* envhp, OCIError* errhp, OCILobLocator** filepp, const OraText* dir_alias,
                               ub2 d_length, const OraText* filename, ub2 f_length) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    // A null name with length 0 passes and is stored as an empty string.
    if (!filepp || (!dir_alias && d_length) || (!filename && f_length)) Raise(1084);
    LobHandle* lob = nullptr;
    if (*filepp) {
      lob = Locator(*filepp);
      if (!lob) return OCI_INVALID_HANDLE;
    } else {
      // A null locator is allocated here, as OCIDescriptorAlloc would.
      EnvHandle* env = CheckHandle<EnvHandle>(envhp, OCI_HTYPE_ENV);
      if (!env) return OCI_INVALID_HANDLE;
      lob = static_cast<LobHandle*>(AllocateHandle(env, OCI_DTYPE_FILE));
      *filepp = reinterpret_cast<OCILobLocator*>(lob);
    }
    *lob = LobHandle(lob->type, lob->env);
    // Set whatever the descriptor's type is, which is why file checks elsewhere go by the state.
    // The reset above also drops an earlier name and the open flag.
    lob->state = LobHandle::State::File;
    lob->binary = true;
    lob->directory = CallerText(dir_alias, d_length);
    lob->fileName = CallerText(filename, f_length);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobFileGetName(OCIEnv*, OCIError* errhp, const OCILobLocator* filep, OraText* dir_alias,
                               ub2* d_length, OraText* filename, ub2* f_length) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    // Tested ahead of FileLocator so that an invalid descriptor answers OCI_INVALID_HANDLE, while
    // a valid one that names no file raises ORA-22275.
    if (!Locator(filep)) return OCI_INVALID_HANDLE;
    LobHandle& lob = FileLocator(filep);
    if (!dir_alias || !d_length || !filename || !f_length) Raise(1084);
    // Names longer than the caller's buffers are refused, never cut.
    if (lob.directory.size() > *d_length || lob.fileName.size() > *f_length) Raise(1406);
    // Both sizes were checked first, so a refusal leaves both buffers unwritten. No terminator is
    // added: the caller must go by the returned lengths.
    std::memcpy(dir_alias, lob.directory.data(), lob.directory.size());
    std::memcpy(filename, lob.fileName.data(), lob.fileName.size());
    *d_length = static_cast<ub2>(lob.directory.size());
    *f_length = static_cast<ub2>(lob.fileName.size());
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobFileExists(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* filep, boolean* flag) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc || !Locator(filep)) return OCI_INVALID_HANDLE;
    LobHandle& lob = FileLocator(filep);
    if (!flag) Raise(1084);
    Session& session = ServerSession(svc);
    std::lock_guard<std::recursive_mutex> lock(session.Mutex());
    *flag = LobFileExists(lob, session, "FILEEXISTS");
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobFileOpen(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* filep, ub1 mode) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc || !Locator(filep)) return OCI_INVALID_HANDLE;
    LobHandle& lob = FileLocator(filep);
    if (mode != OCI_FILE_READONLY) Raise(24801);
    Session& session = ServerSession(svc);
    std::lock_guard<std::recursive_mutex> lock(session.Mutex());
    // The file must exist when it is opened; the message carries the directory alias and name as
    // "DIR:file".
    if (!LobFileExists(lob, session, "FILEOPEN")) Raise(22288, {"FILEOPEN", lob.directory + ":" + lob.fileName});
    // Opening only sets a flag on the locator, and the data is fetched range by range later.
    // Opening a file that is already open succeeds again.
    lob.open = true;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobFileClose(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* filep) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc || !Locator(filep)) return OCI_INVALID_HANDLE;
    LobHandle& lob = FileLocator(filep);
    ServerSession(svc);
    // Closing a file that is not open succeeds, unlike OCILobClose, which raises ORA-22289 for it.
    lob.open = false;
    lob.streaming = false;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobFileIsOpen(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* filep, boolean* flag) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc || !Locator(filep)) return OCI_INVALID_HANDLE;
    LobHandle& lob = FileLocator(filep);
    if (!flag) Raise(1084);
    ServerSession(svc);
    *flag = lob.open;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobAssign(OCIEnv* envhp, OCIError* errhp, const OCILobLocator* src_locp, OCILobLocator** dst_locpp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    LobHandle* src = Locator(src_locp);
    if (!src) return OCI_INVALID_HANDLE;
    if (!dst_locpp) Raise(1084);
    LobHandle* dst = nullptr;
    if (*dst_locpp) {
      dst = Locator(*dst_locpp);
      if (!dst) return OCI_INVALID_HANDLE;
      // Types may differ only when the source names a file, since either descriptor type can carry
      // one.
      if (dst->type != src->type && src->state != LobHandle::State::File) Raise(22275);
    } else {
      // A null locator is allocated here, as OCIDescriptorAlloc would.
      EnvHandle* env = CheckHandle<EnvHandle>(envhp, OCI_HTYPE_ENV);
      if (!env) return OCI_INVALID_HANDLE;
      dst = static_cast<LobHandle*>(AllocateHandle(env, src->type));
      *dst_locpp = reinterpret_cast<OCILobLocator*>(dst);
    }
    // Must come before the copy: assigning a locator to itself would otherwise close it and drop
    // its piecewise read or write.
    if (dst == src) return OCI_SUCCESS;
    // A temporary LOB's value is copied: the two are separate LOBs from here
    // on. Any other locator then refers to what the source refers to.
    LobHandle copy = *src;
    // The destination keeps its own environment; the copy of the source would otherwise bring in
    // the source's.
    copy.env = dst->env;
    // Open state and reads or writes in progress stay with the source, so a copied file locator
    // has to be opened itself before reading.
    copy.open = false;
    copy.streaming = copy.writing = copy.buffering = false;
    *dst = copy;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobIsEqual(OCIEnv*, const OCILobLocator* x, const OCILobLocator* y, boolean* is_equal) {
  LobHandle* a = Locator(x);
  LobHandle* b = Locator(y);
  if (!a || !b) return OCI_INVALID_HANDLE;
  if (!is_equal) return OCI_ERROR;
  // The same locator is always equal to itself. Two distinct ones match only as the same row and
  // column or the same file; two separate temporary LOBs are unequal even with equal contents.
  bool same = a == b;
  if (!same && a->state == b->state && a->binary == b->binary) {
    if (a->state == LobHandle::State::Row)
      same = a->database == b->database && a->table == b->table && a->column == b->column && a->rowid == b->rowid;
    else if (a->state == LobHandle::State::File)
      same = a->directory == b->directory && a->fileName == b->fileName;
  }
  *is_equal = same;
  return OCI_SUCCESS;
}

OCIAPI sword OCILobAppend(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* dst_locp, OCILobLocator* src_locp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* dst = Locator(dst_locp);
    LobHandle* src = Locator(src_locp);
    if (!svc || !dst || !src) return OCI_INVALID_HANDLE;
    Session& session = ServerSession(svc);
    std::lock_guard<std::recursive_mutex> lock(session.Mutex());
    CheckSameKind(WritableLocator(dst), InternalLocator(src));
    dst->streaming = dst->writing = false;
    // Taken as a separate copy before the destination changes, so appending a LOB to itself
    // doubles it: "ab" becomes "abab".
    std::string added = LobValue(*src, session);
    // Writing at the position equal to the current length leaves no gap and overwrites nothing.
    PutUnits(*dst, session, LobUnits(*dst, LobValue(*dst, session)), added, 0, LobUnits(*src, added));
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobCopy(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* dst_locp, OCILobLocator* src_locp,
                        ub4 amount, ub4 dst_offset, ub4 src_offset) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* dst = Locator(dst_locp);
    LobHandle* src = Locator(src_locp);
    if (!svc || !dst || !src) return OCI_INVALID_HANDLE;
    if (amount == 0 || dst_offset == 0 || src_offset == 0) Raise(24801);
    Session& session = ServerSession(svc);
    std::lock_guard<std::recursive_mutex> lock(session.Mutex());
    CheckSameKind(WritableLocator(dst), InternalLocator(src));
    dst->streaming = dst->writing = false;
    // An amount past the source's end copies up to its end.
    std::string from = LobValue(*src, session);
    uint64_t total = LobUnits(*src, from);
    uint64_t start = src_offset - 1;
    // With 10 units, source offset 8 and amount 5, start is 7 and 3 are copied. A start past the
    // end copies nothing and still succeeds.
    uint64_t count = start >= total ? 0 : std::min<uint64_t>(amount, total - start);
    if (count > 0) PutUnits(*dst, session, dst_offset - 1, from, start, count);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobLoadFromFile(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* dst_locp, OCILobLocator* src_filep,
                                ub4 amount, ub4 dst_offset, ub4 src_offset) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* dst = Locator(dst_locp);
    if (!svc || !dst || !Locator(src_filep)) return OCI_INVALID_HANDLE;
    LobHandle& file = FileLocator(src_filep);
    if (amount == 0 || dst_offset == 0 || src_offset == 0) Raise(24801);
    Session& session = ServerSession(svc);
    std::lock_guard<std::recursive_mutex> lock(session.Mutex());
    WritableLocator(dst);
    dst->streaming = dst->writing = false;
    // The file's bytes go in unchanged: a CLOB takes them as text of the
    // database character set. The whole amount must be there.
    if (!file.open) Raise(22289, {"FILEREAD"});
    // Widened to 64 bits before adding, so a large offset plus amount cannot wrap. Offset 5 with
    // amount 10 needs a file of at least 14 bytes.
    if (static_cast<uint64_t>(src_offset) - 1 + amount > LobFileLength(file, session, "FILEREAD")) Raise(22993);
    std::string piece = LobFileRange(file, session, src_offset - 1, amount);
    // The length and the bytes are fetched separately, so a short range is checked again before
    // anything is stored.
    if (piece.size() < amount) Raise(22993);
    // For a CLOB the count must be in characters: the bytes read can be more than the characters
    // they decode to.
    PutUnits(*dst, session, dst_offset - 1, piece, 0, dst->binary ? piece.size() : Utf8ToWideText(piece).size());
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobErase(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amount, ub4 offset) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* lob = Locator(locp);
    if (!svc || !lob) return OCI_INVALID_HANDLE;
    if (!amount) Raise(1084);
    if (offset == 0) Raise(24801);
    Session& session = ServerSession(svc);
    std::lock_guard<std::recursive_mutex> lock(session.Mutex());
    WritableLocator(lob);
    lob->streaming = lob->writing = false;
    // Erased units become zero bytes or spaces; the length stays. The
    // amount comes back as what was erased, which stops at the end.
    uint64_t total = LobUnits(*lob, LobValue(*lob, session));
    uint64_t start = offset - 1;
    // With 10 units, offset 8 and amount 5, only 3 are erased and the caller gets 3 back. An
    // offset past the end erases nothing and returns 0.
    uint64_t count = start >= total ? 0 : std::min<uint64_t>(*amount, total - start);
    if (count > 0) {
      std::string blank = lob->binary ? std::string(static_cast<size_t>(count), '\0') : std::string(static_cast<size_t>(count), ' ');
      // The blanks end at or before the value's end, so PutUnits replaces unit for unit and
      // neither pads nor lengthens.
      PutUnits(*lob, session, start, blank, 0, count);
    }
    *amount = static_cast<ub4>(count);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobEnableBuffering(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp) {
  // Only marks the locator: OCILobWrite here stores each piece at once, whether or not the flag is
  // set.
  return OnBufferedLob(svchp, errhp, locp, [](LobHandle& lob) { lob.buffering = true; });
}

OCIAPI sword OCILobDisableBuffering(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp) {
  return OnBufferedLob(svchp, errhp, locp, [](LobHandle& lob) { lob.buffering = false; });
}

OCIAPI sword OCILobFlushBuffer(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4 flag) {
  return OnBufferedLob(svchp, errhp, locp, [&](LobHandle&) {
    // There is no buffered data to write out, so a flush only checks its flag, after OnBufferedLob
    // has checked the locator.
    if (flag != OCI_LOB_BUFFER_FREE && flag != OCI_LOB_BUFFER_NOFREE) Raise(24801);
  });
}

// Opening brackets a run of changes; a LOB may be opened once at a time.
// A file opens read-only as with OCILobFileOpen.
OCIAPI sword OCILobOpen(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub1 mode) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* lob = Locator(locp);
    if (!svc || !lob) return OCI_INVALID_HANDLE;
    if (mode != OCI_LOB_READONLY && mode != OCI_LOB_READWRITE) Raise(24801);
    if (lob->type == OCI_DTYPE_FILE || lob->state == LobHandle::State::File) {
      if (mode != OCI_LOB_READONLY) Raise(24801);
      // Returned as it is: the inner call does its own checks and leaves its own record on the
      // same error handle. It comes before ServerSession so that the server call is entered once.
      return OCILobFileOpen(svchp, errhp, locp, OCI_FILE_READONLY);
    }
    Session& session = ServerSession(svc);
    std::lock_guard<std::recursive_mutex> lock(session.Mutex());
    InternalLocator(lob);
    // A second open is refused for an internal LOB, while files may be opened again.
    if (lob->open) Raise(22293);
    // A stored LOB opened for changes needs its row locked, as a write does.
    if (mode == OCI_LOB_READWRITE && lob->state == LobHandle::State::Value) Raise(22275);
    lob->open = true;
    lob->readOnly = mode == OCI_LOB_READONLY;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobClose(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* lob = Locator(locp);
    if (!svc || !lob) return OCI_INVALID_HANDLE;
    // Called for its checks alone; the locator it returns is the one at hand.
    OpenableLocator(lob);
    ServerSession(svc);
    if (!lob->open) Raise(22289, {"CLOSE"});
    lob->open = lob->readOnly = false;
    lob->streaming = lob->writing = false;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILobIsOpen(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, boolean* flag) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* lob = Locator(locp);
    if (!svc || !lob) return OCI_INVALID_HANDLE;
    OpenableLocator(lob);
    if (!flag) Raise(1084);
    ServerSession(svc);
    *flag = lob->open;
    return OCI_SUCCESS;
  });
}

// The amount a write should come in: one 8 KB block less its header, in
// bytes for a BLOB and in characters (two bytes each) for a CLOB.
OCIAPI sword OCILobGetChunkSize(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* chunksizep) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    LobHandle* lob = Locator(locp);
    if (!svc || !lob) return OCI_INVALID_HANDLE;
    if (!chunksizep) Raise(1084);
    ServerSession(svc);
    InternalLocator(lob);
    // Gives 8132 for a BLOB and 4066 for a CLOB.
    constexpr ub4 kChunkBytes = 8132;
    *chunksizep = lob->binary ? kChunkBytes : kChunkBytes / 2;
    return OCI_SUCCESS;
  });
}

// OCILobAssign on a service context: a temporary LOB's value is copied into
// a new temporary LOB of that context's session.
OCIAPI sword OCILobLocatorAssign(OCISvcCtx* svchp, OCIError* errhp, const OCILobLocator* src_locp,
                                 OCILobLocator** dst_locpp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc || !Locator(src_locp)) return OCI_INVALID_HANDLE;
    Session& session = ServerSession(svc);
    sword status = OCILobAssign(reinterpret_cast<OCIEnv*>(svc->env), errhp, src_locp, dst_locpp);
    // OCILobAssign has already left its record on the error handle, so the status is passed on
    // without another one.
    if (status != OCI_SUCCESS) return status;
    // Read again through the pointer, since a null destination has been allocated by OCILobAssign.
    LobHandle* dst = Locator(*dst_locpp);
    if (dst->state == LobHandle::State::Temporary) {
      dst->database = &session.Data();
      dst->sessionId = session.Id();
    }
    return OCI_SUCCESS;
  });
}

// A write at the LOB's end; the pieces of a write in pieces follow on.
OCIAPI sword OCILobWriteAppend(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, dvoid* bufp,
                               ub4 buflen, ub1 piece, dvoid* ctxp, OCICallbackLobWrite cbfp, ub2 csid, ub1 csfrm) {
  // Stays 0 for next and last pieces, which is harmless because OCILobWrite takes their position
  // from `writeNext`.
  ub4 offset = 0;
  if (piece == OCI_ONE_PIECE || piece == OCI_FIRST_PIECE) {
    sword status = Guarded(errhp, [&](ErrorHandle&) -> sword {
      SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
      LobHandle* lob = Locator(locp);
      if (!svc || !lob) return OCI_INVALID_HANDLE;
      Session& session = ServerSession(svc);
      std::lock_guard<std::recursive_mutex> lock(session.Mutex());
      uint64_t length = LobUnits(WritableLocator(lob), LobValue(*lob, session));
      // The offset is the length plus 1 and must fit a ub4, so a length of FFFFFFFF hex is already
      // too long.
      if (length >= 0xFFFFFFFFu) Raise(24801);
      offset = static_cast<ub4>(length + 1);
      return OCI_SUCCESS;
    });
    if (status != OCI_SUCCESS) return status;
  }
  return OCILobWrite(svchp, errhp, locp, amtp, offset, bufp, buflen, piece, ctxp, cbfp, csid, csfrm);
}

// Closes every file the context's environment has open.
OCIAPI sword OCILobFileCloseAll(OCISvcCtx* svchp, OCIError* errhp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc) return OCI_INVALID_HANDLE;
    ServerSession(svc);
    // Held for the whole walk over the environment's handles.
    std::lock_guard<std::mutex> lock(svc->env->mutex);
    for (Handle* h : svc->env->children) {
      // Files can sit in descriptors of either type, so both are looked at and the state below
      // decides.
      if (h->type != OCI_DTYPE_FILE && h->type != OCI_DTYPE_LOB) continue;
      LobHandle* file = static_cast<LobHandle*>(h);
      if (file->state != LobHandle::State::File) continue;
      file->open = false;
      file->streaming = false;
    }
    return OCI_SUCCESS;
  });
}

}  // extern "C"
