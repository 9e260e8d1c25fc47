/* The OCI client interface as our OCI library exports it: scalar types,
 * opaque handles, the constants of handles, descriptors, attributes, modes,
 * statuses and external data types, the callback types and the prototypes.
 * Written from the published argument lists and constant values; shared by
 * the library and by every caller that loads it at run time. */
#ifndef TARNEL_OCIAPI_H
#define TARNEL_OCIAPI_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Scalar types of the interface. */
typedef unsigned char ub1;
typedef signed char sb1;
typedef unsigned short ub2;
typedef signed short sb2;
typedef unsigned int ub4;
typedef signed int sb4;
typedef int sword;
typedef unsigned int uword;
typedef int boolean;
typedef unsigned char OraText;
typedef void dvoid;

/* Opaque handles and descriptors. */
typedef struct OCIEnv OCIEnv;
typedef struct OCIError OCIError;
typedef struct OCISvcCtx OCISvcCtx;
typedef struct OCIStmt OCIStmt;
typedef struct OCIBind OCIBind;
typedef struct OCIDefine OCIDefine;
typedef struct OCIDescribe OCIDescribe;
typedef struct OCIServer OCIServer;
typedef struct OCISession OCISession;
typedef struct OCITrans OCITrans;
typedef struct OCIParam OCIParam;
typedef struct OCIRowid OCIRowid;
typedef struct OCISnapshot OCISnapshot;
typedef struct OCIXMLType OCIXMLType;

/* Value layouts callers read and write directly. */
#define OCI_NUMBER_SIZE 22
typedef struct OCINumber {
  ub1 OCINumberPart[OCI_NUMBER_SIZE];
} OCINumber;

typedef struct OCITime {
  ub1 OCITimeHH;
  ub1 OCITimeMI;
  ub1 OCITimeSS;
} OCITime;

typedef struct OCIDate {
  sb2 OCIDateYYYY;
  ub1 OCIDateMM;
  ub1 OCIDateDD;
  OCITime OCIDateTime;
} OCIDate;

/* The failover callback record set with OCI_ATTR_FOCBK. */
typedef sb4 (*OCICallbackFailover)(dvoid* svcctx, dvoid* envctx, dvoid* fo_ctx,
                                   ub4 fo_type, ub4 fo_event);
typedef struct OCIFocbkStruct {
  OCICallbackFailover callback_function;
  dvoid* fo_ctx;
} OCIFocbkStruct;

/* Statuses. */
#define OCI_SUCCESS 0
#define OCI_SUCCESS_WITH_INFO 1
#define OCI_NEED_DATA 99
#define OCI_NO_DATA 100
#define OCI_ERROR (-1)
#define OCI_INVALID_HANDLE (-2)
#define OCI_STILL_EXECUTING (-3123)
#define OCI_CONTINUE (-24200)

/* Handle types. */
#define OCI_HTYPE_ENV 1
#define OCI_HTYPE_ERROR 2
#define OCI_HTYPE_SVCCTX 3
#define OCI_HTYPE_STMT 4
#define OCI_HTYPE_BIND 5
#define OCI_HTYPE_DEFINE 6
#define OCI_HTYPE_DESCRIBE 7
#define OCI_HTYPE_SERVER 8
#define OCI_HTYPE_SESSION 9
#define OCI_HTYPE_TRANS 10

/* Descriptor types. */
#define OCI_DTYPE_LOB 50
#define OCI_DTYPE_SNAP 51
#define OCI_DTYPE_RSET 52
#define OCI_DTYPE_PARAM 53
#define OCI_DTYPE_ROWID 54
#define OCI_DTYPE_FILE 56
#define OCI_DTYPE_INTERVAL_YM 62
#define OCI_DTYPE_INTERVAL_DS 63
#define OCI_DTYPE_TIMESTAMP 68
#define OCI_DTYPE_TIMESTAMP_TZ 69
#define OCI_DTYPE_TIMESTAMP_LTZ 70

/* Attributes of handles. */
#define OCI_ATTR_FNCODE 1
#define OCI_ATTR_OBJECT 2
#define OCI_ATTR_ENV 5
#define OCI_ATTR_SERVER 6
#define OCI_ATTR_SESSION 7
#define OCI_ATTR_TRANS 8
#define OCI_ATTR_ROW_COUNT 9
#define OCI_ATTR_SQLFNCODE 10
#define OCI_ATTR_PREFETCH_ROWS 11
#define OCI_ATTR_NESTED_PREFETCH_ROWS 12
#define OCI_ATTR_PREFETCH_MEMORY 13
#define OCI_ATTR_NESTED_PREFETCH_MEMORY 14
#define OCI_ATTR_PARAM_COUNT 18
#define OCI_ATTR_ROWID 19
#define OCI_ATTR_USERNAME 22
#define OCI_ATTR_PASSWORD 23
#define OCI_ATTR_STMT_TYPE 24
#define OCI_ATTR_INTERNAL_NAME 25
#define OCI_ATTR_EXTERNAL_NAME 26
#define OCI_ATTR_CHARSET_ID 31
#define OCI_ATTR_CHARSET_FORM 32
#define OCI_ATTR_MAXDATA_SIZE 33
#define OCI_ATTR_ROWS_RETURNED 42
#define OCI_ATTR_FOCBK 43
#define OCI_ATTR_LOBEMPTY 45
#define OCI_ATTR_PARAM 124
#define OCI_ATTR_PARSE_ERROR_OFFSET 129
#define OCI_ATTR_SERVER_STATUS 143
#define OCI_ATTR_CURRENT_POSITION 164
#define OCI_ATTR_STMTCACHESIZE 176

/* Attributes of parameter descriptors (read from a describe). */
#define OCI_ATTR_DATA_SIZE 1
#define OCI_ATTR_DATA_TYPE 2
#define OCI_ATTR_DISP_SIZE 3
#define OCI_ATTR_NAME 4
#define OCI_ATTR_PRECISION 5
#define OCI_ATTR_SCALE 6
#define OCI_ATTR_IS_NULL 7
#define OCI_ATTR_TYPE_NAME 8
#define OCI_ATTR_SCHEMA_NAME 9
#define OCI_ATTR_SUB_NAME 10
#define OCI_ATTR_POSITION 11
#define OCI_ATTR_FSPRECISION 16
#define OCI_ATTR_LFPRECISION 17
#define OCI_ATTR_TYPECODE 216
#define OCI_ATTR_COLLECTION_TYPECODE 217
#define OCI_ATTR_COLLECTION_ELEMENT 227
#define OCI_ATTR_NUM_TYPE_ATTRS 228
#define OCI_ATTR_LIST_TYPE_ATTRS 229
#define OCI_ATTR_NUM_ELEMS 234
#define OCI_ATTR_IS_FINAL_TYPE 279
#define OCI_ATTR_CHAR_USED 285
#define OCI_ATTR_CHAR_SIZE 286

/* Environment and initialisation modes. */
#define OCI_DEFAULT 0x00
#define OCI_THREADED 0x01
#define OCI_OBJECT 0x02
#define OCI_EVENTS 0x04
#define OCI_ENV_NO_MUTEX 0x08
#define OCI_SHARED 0x10
#define OCI_NO_UCB 0x40
#define OCI_NO_MUTEX 0x80

/* Credentials and session modes of OCISessionBegin. */
#define OCI_CRED_RDBMS 1
#define OCI_CRED_EXT 2
#define OCI_SYSDBA 0x02
#define OCI_SYSOPER 0x04

/* Statement syntax of OCIStmtPrepare. */
#define OCI_NTV_SYNTAX 1
#define OCI_V7_SYNTAX 2
#define OCI_V8_SYNTAX 3

/* Execute modes. */
#define OCI_BATCH_MODE 0x01
#define OCI_EXACT_FETCH 0x02
#define OCI_STMT_SCROLLABLE_READONLY 0x08
#define OCI_DESCRIBE_ONLY 0x10
#define OCI_COMMIT_ON_SUCCESS 0x20
#define OCI_NON_BLOCKING 0x40
#define OCI_BATCH_ERRORS 0x80
#define OCI_PARSE_ONLY 0x100

/* Bind and define modes. */
#define OCI_SB2_IND_PTR 0x01
#define OCI_DATA_AT_EXEC 0x02
#define OCI_DYNAMIC_FETCH 0x02
#define OCI_PIECEWISE 0x04

/* Fetch orientations. */
#define OCI_FETCH_CURRENT 0x01
#define OCI_FETCH_NEXT 0x02
#define OCI_FETCH_FIRST 0x04
#define OCI_FETCH_LAST 0x08
#define OCI_FETCH_PRIOR 0x10
#define OCI_FETCH_ABSOLUTE 0x20
#define OCI_FETCH_RELATIVE 0x40

/* Pieces of piecewise binds and fetches. */
#define OCI_ONE_PIECE 0
#define OCI_FIRST_PIECE 1
#define OCI_NEXT_PIECE 2
#define OCI_LAST_PIECE 3

/* Directions reported by OCIStmtGetPieceInfo. */
#define OCI_PARAM_IN 0x01
#define OCI_PARAM_OUT 0x02

/* Statement types (OCI_ATTR_STMT_TYPE). */
#define OCI_STMT_SELECT 1
#define OCI_STMT_UPDATE 2
#define OCI_STMT_DELETE 3
#define OCI_STMT_INSERT 4
#define OCI_STMT_CREATE 5
#define OCI_STMT_DROP 6
#define OCI_STMT_ALTER 7
#define OCI_STMT_BEGIN 8
#define OCI_STMT_DECLARE 9

/* Character sets. */
#define OCI_UTF16ID 1000
#define SQLCS_IMPLICIT 1
#define SQLCS_NCHAR 2

/* Number conversions. */
#define OCI_NUMBER_UNSIGNED 0
#define OCI_NUMBER_SIGNED 2

/* Failover events and answers. */
#define OCI_FO_END 0x00000001
#define OCI_FO_ABORT 0x00000002
#define OCI_FO_REAUTH 0x00000004
#define OCI_FO_BEGIN 0x00000008
#define OCI_FO_ERROR 0x00000010
#define OCI_FO_RETRY 25410

/* External data types. */
#define SQLT_CHR 1
#define SQLT_NUM 2
#define SQLT_INT 3
#define SQLT_FLT 4
#define SQLT_STR 5
#define SQLT_VNU 6
#define SQLT_PDN 7
#define SQLT_LNG 8
#define SQLT_VCS 9
#define SQLT_NON 10
#define SQLT_RID 11
#define SQLT_DAT 12
#define SQLT_VBI 15
#define SQLT_BFLOAT 21
#define SQLT_BDOUBLE 22
#define SQLT_BIN 23
#define SQLT_LBI 24
#define SQLT_UIN 68
#define SQLT_SLS 91
#define SQLT_LVC 94
#define SQLT_LVB 95
#define SQLT_AFC 96
#define SQLT_AVC 97
#define SQLT_IBFLOAT 100
#define SQLT_IBDOUBLE 101
#define SQLT_CUR 102
#define SQLT_RDD 104
#define SQLT_LAB 105
#define SQLT_OSL 106
#define SQLT_NTY 108
#define SQLT_REF 110
#define SQLT_CLOB 112
#define SQLT_BLOB 113
#define SQLT_BFILEE 114
#define SQLT_CFILEE 115
#define SQLT_RSET 116
#define SQLT_NCO 122
#define SQLT_VST 155
#define SQLT_ODT 156
#define SQLT_DATE 184
#define SQLT_TIME 185
#define SQLT_TIME_TZ 186
#define SQLT_TIMESTAMP 187
#define SQLT_TIMESTAMP_TZ 188
#define SQLT_INTERVAL_YM 189
#define SQLT_INTERVAL_DS 190
#define SQLT_TIMESTAMP_LTZ 232

/* Callbacks of dynamic binds and defines. */
typedef sb4 (*OCICallbackInBind)(dvoid* ictxp, OCIBind* bindp, ub4 iter, ub4 index,
                                 dvoid** bufpp, ub4* alenp, ub1* piecep, dvoid** indp);
typedef sb4 (*OCICallbackOutBind)(dvoid* octxp, OCIBind* bindp, ub4 iter, ub4 index,
                                  dvoid** bufpp, ub4** alenp, ub1* piecep, dvoid** indp,
                                  ub2** rcodep);
typedef sb4 (*OCICallbackDefine)(dvoid* octxp, OCIDefine* defnp, ub4 iter, dvoid** bufpp,
                                 ub4** alenp, ub1* piecep, dvoid** indp, ub2** rcodep);

#if defined(OCI_BUILDING_LIBRARY)
#define OCIAPI __declspec(dllexport)
#else
#define OCIAPI
#endif

/* Environment, handles, descriptors and attributes. */
OCIAPI sword OCIEnvCreate(OCIEnv** envhpp, ub4 mode, dvoid* ctxp,
                          dvoid* (*malocfp)(dvoid* ctxp, size_t size),
                          dvoid* (*ralocfp)(dvoid* ctxp, dvoid* memptr, size_t newsize),
                          void (*mfreefp)(dvoid* ctxp, dvoid* memptr), size_t xtramem_sz,
                          dvoid** usrmempp);
OCIAPI sword OCIInitialize(ub4 mode, dvoid* ctxp, dvoid* (*malocfp)(dvoid* ctxp, size_t size),
                           dvoid* (*ralocfp)(dvoid* ctxp, dvoid* memptr, size_t newsize),
                           void (*mfreefp)(dvoid* ctxp, dvoid* memptr));
OCIAPI sword OCIEnvInit(OCIEnv** envp, ub4 mode, size_t xtramem_sz, dvoid** usrmempp);
OCIAPI sword OCIHandleAlloc(const dvoid* parenth, dvoid** hndlpp, ub4 type, size_t xtramem_sz,
                            dvoid** usrmempp);
OCIAPI sword OCIHandleFree(dvoid* hndlp, ub4 type);
OCIAPI sword OCIDescriptorAlloc(const dvoid* parenth, dvoid** descpp, ub4 type,
                                size_t xtramem_sz, dvoid** usrmempp);
OCIAPI sword OCIDescriptorFree(dvoid* descp, ub4 type);
OCIAPI sword OCIAttrGet(const dvoid* trgthndlp, ub4 trghndltyp, dvoid* attributep, ub4* sizep,
                        ub4 attrtype, OCIError* errhp);
OCIAPI sword OCIAttrSet(dvoid* trgthndlp, ub4 trghndltyp, dvoid* attributep, ub4 size,
                        ub4 attrtype, OCIError* errhp);
OCIAPI sword OCIParamGet(const dvoid* hndlp, ub4 htype, OCIError* errhp, dvoid** parmdpp,
                         ub4 pos);
OCIAPI sword OCIErrorGet(dvoid* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep,
                         OraText* bufp, ub4 bufsiz, ub4 type);

/* Servers, sessions and transactions. */
OCIAPI sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink,
                             sb4 dblink_len, ub4 mode);
OCIAPI sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4 mode);
OCIAPI sword OCIServerVersion(dvoid* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz,
                              ub1 hndltype);
OCIAPI sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt,
                             ub4 mode);
OCIAPI sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 mode);
OCIAPI sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
OCIAPI sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
OCIAPI sword OCIBreak(dvoid* hndlp, OCIError* errhp);

/* Statements. */
OCIAPI sword OCIStmtPrepare(OCIStmt* stmtp, OCIError* errhp, const OraText* stmt, ub4 stmt_len,
                            ub4 language, ub4 mode);
OCIAPI sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters,
                            ub4 rowoff, const OCISnapshot* snap_in, OCISnapshot* snap_out,
                            ub4 mode);
OCIAPI sword OCIStmtFetch(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, ub4 mode);
OCIAPI sword OCIStmtFetch2(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation,
                           sb4 scrollOffset, ub4 mode);
OCIAPI sword OCIStmtGetPieceInfo(OCIStmt* stmtp, OCIError* errhp, dvoid** hndlpp, ub4* typep,
                                 ub1* in_outp, ub4* iterp, ub4* idxp, ub1* piecep);
OCIAPI sword OCIStmtSetPieceInfo(dvoid* hndlp, ub4 type, OCIError* errhp, const dvoid* bufp,
                                 ub4* alenp, ub1 piece, const dvoid* indp, ub2* rcodep);

/* Binds and defines. */
OCIAPI sword OCIBindByName(OCIStmt* stmtp, OCIBind** bindp, OCIError* errhp,
                           const OraText* placeholder, sb4 placeh_len, dvoid* valuep,
                           sb4 value_sz, ub2 dty, dvoid* indp, ub2* alenp, ub2* rcodep,
                           ub4 maxarr_len, ub4* curelep, ub4 mode);
OCIAPI sword OCIBindByPos(OCIStmt* stmtp, OCIBind** bindp, OCIError* errhp, ub4 position,
                          dvoid* valuep, sb4 value_sz, ub2 dty, dvoid* indp, ub2* alenp,
                          ub2* rcodep, ub4 maxarr_len, ub4* curelep, ub4 mode);
OCIAPI sword OCIBindArrayOfStruct(OCIBind* bindp, OCIError* errhp, ub4 pvskip, ub4 indskip,
                                  ub4 alskip, ub4 rcskip);
OCIAPI sword OCIBindDynamic(OCIBind* bindp, OCIError* errhp, dvoid* ictxp,
                            OCICallbackInBind icbfp, dvoid* octxp, OCICallbackOutBind ocbfp);
OCIAPI sword OCIDefineByPos(OCIStmt* stmtp, OCIDefine** defnp, OCIError* errhp, ub4 position,
                            dvoid* valuep, sb4 value_sz, ub2 dty, dvoid* indp, ub2* rlenp,
                            ub2* rcodep, ub4 mode);
OCIAPI sword OCIDefineArrayOfStruct(OCIDefine* defnp, OCIError* errhp, ub4 pvskip, ub4 indskip,
                                    ub4 rlskip, ub4 rcskip);
OCIAPI sword OCIDefineDynamic(OCIDefine* defnp, OCIError* errhp, dvoid* octxp,
                              OCICallbackDefine ocbfp);

/* ROWIDs. */
OCIAPI sword OCIRowidToChar(OCIRowid* rowidDesc, OraText* outbfp, ub2* outbflp, OCIError* errhp);

/* Numbers. */
OCIAPI sword OCINumberAssign(OCIError* err, const OCINumber* from, OCINumber* to);
OCIAPI sword OCINumberCmp(OCIError* err, const OCINumber* number1, const OCINumber* number2,
                          sword* result);
OCIAPI sword OCINumberFromInt(OCIError* err, const dvoid* inum, uword inum_length,
                              uword inum_s_flag, OCINumber* number);
OCIAPI sword OCINumberToInt(OCIError* err, const OCINumber* number, uword rsl_length,
                            uword rsl_flag, dvoid* rsl);
OCIAPI sword OCINumberFromReal(OCIError* err, const dvoid* rnum, uword rnum_length,
                               OCINumber* number);
OCIAPI sword OCINumberToReal(OCIError* err, const OCINumber* number, uword rsl_length,
                             dvoid* rsl);
OCIAPI sword OCINumberFromText(OCIError* err, const OraText* str, ub4 str_length,
                               const OraText* fmt, ub4 fmt_length, const OraText* nls_params,
                               ub4 nls_p_length, OCINumber* number);
OCIAPI sword OCINumberToText(OCIError* err, const OCINumber* number, const OraText* fmt,
                             ub4 fmt_length, const OraText* nls_params, ub4 nls_p_length,
                             ub4* buf_size, OraText* buf);

/* Dates. */
OCIAPI sword OCIDateAssign(OCIError* err, const OCIDate* from, OCIDate* to);
OCIAPI sword OCIDateFromText(OCIError* err, const OraText* date_str, ub4 d_str_length,
                             const OraText* fmt, ub1 fmt_length, const OraText* lang_name,
                             ub4 lang_length, OCIDate* date);
OCIAPI sword OCIDateToText(OCIError* err, const OCIDate* date, const OraText* fmt, ub1 fmt_length,
                           const OraText* lang_name, ub4 lang_length, ub4* buf_size,
                           OraText* buf);
/* The date parts; the published interface offers these as macros over the
 * structure, and the library exports them under the same names. */
OCIAPI void OCIDateGetDate(const OCIDate* date, sb2* year, ub1* month, ub1* day);
OCIAPI void OCIDateSetDate(OCIDate* date, sb2 year, ub1 month, ub1 day);
OCIAPI void OCIDateGetTime(const OCIDate* date, ub1* hour, ub1* min, ub1* sec);
OCIAPI void OCIDateSetTime(OCIDate* date, ub1 hour, ub1 min, ub1 sec);

#ifdef __cplusplus
}
#endif

#endif
