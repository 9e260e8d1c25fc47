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
typedef struct OCILobLocator OCILobLocator;
typedef struct OCIDateTime OCIDateTime;
typedef struct OCIInterval OCIInterval;
typedef ub2 OCIDuration;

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
#define OCI_HTYPE_AUTHINFO OCI_HTYPE_SESSION
#define OCI_HTYPE_DIRPATH_CTX 14
#define OCI_HTYPE_DIRPATH_COLUMN_ARRAY 15
#define OCI_HTYPE_DIRPATH_STREAM 16
#define OCI_HTYPE_CPOOL 26
#define OCI_HTYPE_SPOOL 27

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
#define OCI_ATTR_NUM_DML_ERRORS 73
#define OCI_ATTR_DML_ROW_OFFSET 74
#define OCI_ATTR_ROWS_FETCHED 197
#define OCI_ATTR_DESC_PUBLIC 250
#define OCI_ATTR_TRANS_TIMEOUT 142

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
#define OCI_ATTR_REF_TDO 110
#define OCI_ATTR_TYPECODE 216
#define OCI_ATTR_COLLECTION_TYPECODE 217
#define OCI_ATTR_IS_INCOMPLETE_TYPE 219
#define OCI_ATTR_IS_SYSTEM_TYPE 220
#define OCI_ATTR_IS_PREDEFINED_TYPE 221
#define OCI_ATTR_IS_TRANSIENT_TYPE 222
#define OCI_ATTR_IS_SYSTEM_GENERATED_TYPE 223
#define OCI_ATTR_HAS_NESTED_TABLE 224
#define OCI_ATTR_HAS_LOB 225
#define OCI_ATTR_HAS_FILE 226
#define OCI_ATTR_COLLECTION_ELEMENT 227
#define OCI_ATTR_NUM_TYPE_ATTRS 228
#define OCI_ATTR_LIST_TYPE_ATTRS 229
#define OCI_ATTR_NUM_TYPE_METHODS 230
#define OCI_ATTR_NUM_ELEMS 234
#define OCI_ATTR_IS_SUBTYPE 258
#define OCI_ATTR_SUPERTYPE_SCHEMA_NAME 259
#define OCI_ATTR_SUPERTYPE_NAME 260
#define OCI_ATTR_IS_INSTANTIABLE_TYPE 278
#define OCI_ATTR_IS_FINAL_TYPE 279
#define OCI_ATTR_CHAR_USED 285
#define OCI_ATTR_CHAR_SIZE 286

/* Attributes of what OCIDescribeAny describes. */
#define OCI_ATTR_NUM_COLS 102
#define OCI_ATTR_LIST_COLUMNS 103
#define OCI_ATTR_CLUSTERED 105
#define OCI_ATTR_PARTITIONED 106
#define OCI_ATTR_INDEX_ONLY 107
#define OCI_ATTR_LIST_ARGUMENTS 108
#define OCI_ATTR_LIST_SUBPROGRAMS 109
#define OCI_ATTR_MIN 112
#define OCI_ATTR_MAX 113
#define OCI_ATTR_INCR 114
#define OCI_ATTR_CACHE 115
#define OCI_ATTR_ORDER 116
#define OCI_ATTR_HW_MARK 117
#define OCI_ATTR_NUM_PARAMS 121
#define OCI_ATTR_OBJID 122
#define OCI_ATTR_PTYPE 123
#define OCI_ATTR_OVERLOAD_ID 125
#define OCI_ATTR_IS_TEMPORARY 130
#define OCI_ATTR_IS_TYPED 131
#define OCI_ATTR_IS_INVOKER_RIGHTS 133
#define OCI_ATTR_OBJ_NAME 134
#define OCI_ATTR_OBJ_SCHEMA 135
#define OCI_ATTR_OBJ_ID 136
#define OCI_ATTR_LEVEL 211
#define OCI_ATTR_HAS_DEFAULT 212
#define OCI_ATTR_IOMODE 213
#define OCI_ATTR_RADIX 214
#define OCI_ATTR_NUM_ARGS 215

/* How OCIDescribeAny names its object, and the kinds of parameters. */
#define OCI_OTYPE_NAME 1
#define OCI_OTYPE_REF 2
#define OCI_OTYPE_PTR 3
#define OCI_PTYPE_UNK 0
#define OCI_PTYPE_TABLE 1
#define OCI_PTYPE_VIEW 2
#define OCI_PTYPE_PROC 3
#define OCI_PTYPE_FUNC 4
#define OCI_PTYPE_PKG 5
#define OCI_PTYPE_TYPE 6
#define OCI_PTYPE_SYN 7
#define OCI_PTYPE_SEQ 8
#define OCI_PTYPE_COL 9
#define OCI_PTYPE_ARG 10
#define OCI_PTYPE_LIST 11
#define OCI_PTYPE_TYPE_ATTR 12
#define OCI_PTYPE_TYPE_COLL 13

/* Argument modes (OCI_ATTR_IOMODE). */
#define OCI_TYPEPARAM_IN 0
#define OCI_TYPEPARAM_OUT 1
#define OCI_TYPEPARAM_INOUT 2

/* Type codes (OCI_ATTR_TYPECODE). */
#define OCI_TYPECODE_NUMBER 2
#define OCI_TYPECODE_INTEGER 3
#define OCI_TYPECODE_VARCHAR2 9
#define OCI_TYPECODE_DATE 12
#define OCI_TYPECODE_RAW 95
#define OCI_TYPECODE_CHAR 96
#define OCI_TYPECODE_OBJECT 108
#define OCI_TYPECODE_REF 110
#define OCI_TYPECODE_CLOB 112
#define OCI_TYPECODE_BLOB 113
#define OCI_TYPECODE_BFILE 114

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

/* Transactions of OCITransStart. */
#define OCI_TRANS_NEW 0x00000001
#define OCI_TRANS_JOIN 0x00000002
#define OCI_TRANS_RESUME 0x00000004
#define OCI_TRANS_READONLY 0x00000100
#define OCI_TRANS_READWRITE 0x00000200
#define OCI_TRANS_SERIALIZABLE 0x00000400
#define OCI_TRANS_TWOPHASE 0x01000000

/* Modes of OCIStmtPrepare2. */
#define OCI_PREP2_CACHE_SEARCHONLY 0x0010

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
#define OCI_FO_NONE 0x00000001
#define OCI_FO_SESSION 0x00000002
#define OCI_FO_SELECT 0x00000004
#define OCI_FO_TXNAL 0x00000008

/* OCI_ATTR_SERVER_STATUS. */
#define OCI_SERVER_NOT_CONNECTED 0x0
#define OCI_SERVER_NORMAL 0x1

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

/* LOBs and files. */
#define OCI_TEMP_BLOB 1
#define OCI_TEMP_CLOB 2
#define OCI_DURATION_SESSION 10
#define OCI_DURATION_TRANS 11
#define OCI_DURATION_CALL 12
#define OCI_FILE_READONLY 1
/* Flags of OCILobFlushBuffer. */
#define OCI_LOB_BUFFER_FREE 1
#define OCI_LOB_BUFFER_NOFREE 2
#define OCI_LOB_READONLY 1
#define OCI_LOB_READWRITE 2

/* Callbacks of dynamic binds and defines. */
typedef sb4 (*OCICallbackInBind)(dvoid* ictxp, OCIBind* bindp, ub4 iter, ub4 index,
                                 dvoid** bufpp, ub4* alenp, ub1* piecep, dvoid** indp);
typedef sb4 (*OCICallbackOutBind)(dvoid* octxp, OCIBind* bindp, ub4 iter, ub4 index,
                                  dvoid** bufpp, ub4** alenp, ub1* piecep, dvoid** indp,
                                  ub2** rcodep);
typedef sb4 (*OCICallbackDefine)(dvoid* octxp, OCIDefine* defnp, ub4 iter, dvoid** bufpp,
                                 ub4** alenp, ub1* piecep, dvoid** indp, ub2** rcodep);

/* Callbacks of LOB reads and writes in pieces. */
typedef sb4 (*OCICallbackLobRead)(dvoid* ctxp, const dvoid* bufp, ub4 len, ub1 piece);
typedef sb4 (*OCICallbackLobWrite)(dvoid* ctxp, dvoid* bufp, ub4* lenp, ub1* piece);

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
OCIAPI sword OCIEnvNlsCreate(OCIEnv** envhpp, ub4 mode, dvoid* ctxp,
                             dvoid* (*malocfp)(dvoid* ctxp, size_t size),
                             dvoid* (*ralocfp)(dvoid* ctxp, dvoid* memptr, size_t newsize),
                             void (*mfreefp)(dvoid* ctxp, dvoid* memptr), size_t xtramem_sz,
                             dvoid** usrmempp, ub2 charset, ub2 ncharset);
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
/* Changes a user's password; with OCI_AUTH the service context's session
   (set, not yet begun) is then begun with the new password. */
#define OCI_AUTH 0x08
OCIAPI sword OCIPasswordChange(OCISvcCtx* svchp, OCIError* errhp, const OraText* user_name, ub4 usernm_len,
                               const OraText* opasswd, ub4 opasswd_len, const OraText* npasswd, ub4 npasswd_len,
                               ub4 mode);
OCIAPI sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt,
                             ub4 mode);
OCIAPI sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 mode);
OCIAPI sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
OCIAPI sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
OCIAPI sword OCIBreak(dvoid* hndlp, OCIError* errhp);
OCIAPI sword OCITransStart(OCISvcCtx* svchp, OCIError* errhp, uword timeout, ub4 flags);
OCIAPI sword OCITransDetach(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
OCIAPI sword OCITransPrepare(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);

/* Statements. */
OCIAPI sword OCIStmtPrepare(OCIStmt* stmtp, OCIError* errhp, const OraText* stmt, ub4 stmt_len,
                            ub4 language, ub4 mode);
OCIAPI sword OCIStmtPrepare2(OCISvcCtx* svchp, OCIStmt** stmtp, OCIError* errhp, const OraText* stmt,
                             ub4 stmt_len, const OraText* key, ub4 key_len, ub4 language, ub4 mode);
OCIAPI sword OCIStmtRelease(OCIStmt* stmtp, OCIError* errhp, const OraText* key, ub4 key_len, ub4 mode);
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

/* Time stamps and intervals. `hndl` is an environment or a session handle;
 * a session's NLS formats are the default formats of its texts. */
OCIAPI sword OCIDateTimeConstruct(dvoid* hndl, OCIError* err, OCIDateTime* datetime, sb2 year, ub1 month, ub1 day,
                                  ub1 hour, ub1 min, ub1 sec, ub4 fsec, OraText* timezone, size_t timezone_length);
OCIAPI sword OCIDateTimeGetDate(dvoid* hndl, OCIError* err, const OCIDateTime* datetime, sb2* year, ub1* month,
                                ub1* day);
OCIAPI sword OCIDateTimeGetTime(dvoid* hndl, OCIError* err, OCIDateTime* datetime, ub1* hour, ub1* min, ub1* sec,
                                ub4* fsec);
OCIAPI sword OCIDateTimeGetTimeZoneOffset(dvoid* hndl, OCIError* err, const OCIDateTime* datetime, sb1* hour,
                                          sb1* min);
OCIAPI sword OCIDateTimeGetTimeZoneName(dvoid* hndl, OCIError* err, const OCIDateTime* datetime, ub1* buf,
                                          ub4* buflen);
OCIAPI sword OCIDateTimeToText(dvoid* hndl, OCIError* err, const OCIDateTime* date, const OraText* fmt,
                               ub1 fmt_length, ub1 fsprec, const OraText* lang_name, size_t lang_length,
                               ub4* buf_size, OraText* buf);
OCIAPI sword OCIDateTimeFromText(dvoid* hndl, OCIError* err, const OraText* date_str, size_t dstr_length,
                                 const OraText* fmt, ub1 fmt_length, const OraText* lang_name, size_t lang_length,
                                 OCIDateTime* datetime);
OCIAPI sword OCIDateTimeAssign(dvoid* hndl, OCIError* err, const OCIDateTime* from, OCIDateTime* to);
OCIAPI sword OCIDateTimeCompare(dvoid* hndl, OCIError* err, const OCIDateTime* date1, const OCIDateTime* date2,
                                sword* result);
OCIAPI sword OCIDateTimeCheck(dvoid* hndl, OCIError* err, const OCIDateTime* date, ub4* valid);
OCIAPI sword OCIIntervalToText(dvoid* hndl, OCIError* err, const OCIInterval* interval, ub1 lfprec, ub1 fsprec,
                               OraText* buffer, size_t buflen, size_t* resultlen);
OCIAPI sword OCIIntervalFromText(dvoid* hndl, OCIError* err, const OraText* inpstring, size_t str_len,
                                 OCIInterval* result);
OCIAPI sword OCIIntervalCheck(dvoid* hndl, OCIError* err, const OCIInterval* interval, ub4* valid);
OCIAPI sword OCIIntervalAssign(dvoid* hndl, OCIError* err, const OCIInterval* ininter, OCIInterval* outinter);
OCIAPI sword OCIIntervalCompare(dvoid* hndl, OCIError* err, OCIInterval* inter1, OCIInterval* inter2,
                                sword* result);
OCIAPI sword OCIIntervalSetYearMonth(dvoid* hndl, OCIError* err, sb4 yr, sb4 mnth, OCIInterval* result);
OCIAPI sword OCIIntervalGetYearMonth(dvoid* hndl, OCIError* err, sb4* yr, sb4* mnth, const OCIInterval* result);
OCIAPI sword OCIIntervalSetDaySecond(dvoid* hndl, OCIError* err, sb4 dy, sb4 hr, sb4 mm, sb4 ss, sb4 fsec,
                                     OCIInterval* result);
OCIAPI sword OCIIntervalGetDaySecond(dvoid* hndl, OCIError* err, sb4* dy, sb4* hr, sb4* mm, sb4* ss, sb4* fsec,
                                     const OCIInterval* result);
OCIAPI sword OCIIntervalFromNumber(dvoid* hndl, OCIError* err, OCIInterval* interval, OCINumber* number);

/* Describing schema objects. */
OCIAPI sword OCIDescribeAny(OCISvcCtx* svchp, OCIError* errhp, dvoid* objptr, ub4 objnm_len, ub1 objptr_typ,
                            ub1 info_level, ub1 objtyp, OCIDescribe* dschp);

/* LOBs and files. */
OCIAPI sword OCILobLocatorIsInit(OCIEnv* envhp, OCIError* errhp, const OCILobLocator* locp, boolean* is_initialized);
OCIAPI sword OCILobGetLength(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* lenp);
OCIAPI sword OCILobCharSetForm(OCIEnv* envhp, OCIError* errhp, const OCILobLocator* locp, ub1* csfrm);
OCIAPI sword OCILobCharSetId(OCIEnv* envhp, OCIError* errhp, const OCILobLocator* locp, ub2* csid);
OCIAPI sword OCILobRead(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset, dvoid* bufp,
                        ub4 bufl, dvoid* ctxp, OCICallbackLobRead cbfp, ub2 csid, ub1 csfrm);
OCIAPI sword OCILobWrite(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset, dvoid* bufp,
                         ub4 buflen, ub1 piece, dvoid* ctxp, OCICallbackLobWrite cbfp, ub2 csid, ub1 csfrm);
OCIAPI sword OCILobTrim(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4 newlen);
OCIAPI sword OCILobCreateTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub2 csid, ub1 csfrm,
                                   ub1 lobtype, boolean cache, OCIDuration duration);
OCIAPI sword OCILobFreeTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp);
OCIAPI sword OCILobIsTemporary(OCIEnv* envp, OCIError* errhp, OCILobLocator* locp, boolean* is_temporary);
OCIAPI sword OCILobFileOpen(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* filep, ub1 mode);
OCIAPI sword OCILobFileClose(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* filep);
OCIAPI sword OCILobFileIsOpen(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* filep, boolean* flag);
OCIAPI sword OCILobFileExists(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* filep, boolean* flag);
OCIAPI sword OCILobFileGetName(OCIEnv* envhp, OCIError* errhp, const OCILobLocator* filep, OraText* dir_alias,
                               ub2* d_length, OraText* filename, ub2* f_length);
OCIAPI sword OCILobFileSetName(OCIEnv* envhp, OCIError* errhp, OCILobLocator** filepp, const OraText* dir_alias,
                               ub2 d_length, const OraText* filename, ub2 f_length);
OCIAPI sword OCILobAppend(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* dst_locp, OCILobLocator* src_locp);
OCIAPI sword OCILobAssign(OCIEnv* envhp, OCIError* errhp, const OCILobLocator* src_locp, OCILobLocator** dst_locpp);
OCIAPI sword OCILobCopy(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* dst_locp, OCILobLocator* src_locp,
                        ub4 amount, ub4 dst_offset, ub4 src_offset);
OCIAPI sword OCILobErase(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amount, ub4 offset);
OCIAPI sword OCILobIsEqual(OCIEnv* envhp, const OCILobLocator* x, const OCILobLocator* y, boolean* is_equal);
OCIAPI sword OCILobLoadFromFile(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* dst_locp, OCILobLocator* src_filep,
                                ub4 amount, ub4 dst_offset, ub4 src_offset);
OCIAPI sword OCILobEnableBuffering(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp);
OCIAPI sword OCILobDisableBuffering(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp);
OCIAPI sword OCILobFlushBuffer(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4 flag);
OCIAPI sword OCILobOpen(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub1 mode);
OCIAPI sword OCILobClose(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp);
OCIAPI sword OCILobIsOpen(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, boolean* flag);
OCIAPI sword OCILobGetChunkSize(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* chunksizep);
OCIAPI sword OCILobLocatorAssign(OCISvcCtx* svchp, OCIError* errhp, const OCILobLocator* src_locp,
                                 OCILobLocator** dst_locpp);
OCIAPI sword OCILobWriteAppend(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, dvoid* bufp,
                               ub4 buflen, ub1 piece, dvoid* ctxp, OCICallbackLobWrite cbfp, ub2 csid, ub1 csfrm);
OCIAPI sword OCILobFileCloseAll(OCISvcCtx* svchp, OCIError* errhp);

/* ROWIDs. Clients of the 8.0 and 8.1 generations have no OCIRowidToChar:
 * their callers read the ROWID that OCI_ATTR_ROWID put into a descriptor
 * from the descriptor itself. Its first OCI_ROWID_DATA_OFFSET bytes are
 * the library's own; the ROWID data follows, as OCIRowidData80 from an 8.0
 * client and as OCIRowidData81 from an 8.1 client (later clients keep it
 * to themselves). */
#define OCI_ROWID_DATA_OFFSET (3 * sizeof(void*))
typedef struct OCIRowidData80 {
  ub4 objectNumber; /* data object number, 0 for a restricted ROWID */
  ub2 fileNumber;   /* relative file number */
  ub4 blockNumber;
  ub2 rowNumber;    /* row within the block */
} OCIRowidData80;
#define OCI_ROWID81_PHYSICAL 1  /* then the parts big-endian: object 4 bytes, file 2, block 4, row 2 */
#define OCI_ROWID81_UNIVERSAL 2 /* then the bytes of a universal ROWID */
#define OCI_ROWID81_MAX_BYTES 256
typedef struct OCIRowidData81 {
  ub2 byteCount;                     /* bytes used, the kind byte included */
  ub1 bytes[OCI_ROWID81_MAX_BYTES];  /* bytes[0] is the kind: OCI_ROWID81_* */
} OCIRowidData81;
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

/* Number arithmetic: exact for the four operations and integer powers (to
 * the 40 digits of a NUMBER), through doubles for the other functions. */
OCIAPI sword OCINumberAdd(OCIError* err, const OCINumber* number1, const OCINumber* number2, OCINumber* result);
OCIAPI sword OCINumberSub(OCIError* err, const OCINumber* number1, const OCINumber* number2, OCINumber* result);
OCIAPI sword OCINumberMul(OCIError* err, const OCINumber* number1, const OCINumber* number2, OCINumber* result);
OCIAPI sword OCINumberDiv(OCIError* err, const OCINumber* number1, const OCINumber* number2, OCINumber* result);
OCIAPI sword OCINumberMod(OCIError* err, const OCINumber* number1, const OCINumber* number2, OCINumber* result);
OCIAPI sword OCINumberIntPower(OCIError* err, const OCINumber* base, const sword exp, OCINumber* result);
OCIAPI sword OCINumberPower(OCIError* err, const OCINumber* base, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberLog(OCIError* err, const OCINumber* base, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberArcTan2(OCIError* err, const OCINumber* number1, const OCINumber* number2, OCINumber* result);
OCIAPI sword OCINumberNeg(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberAbs(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberCeil(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberFloor(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberRound(OCIError* err, const OCINumber* number, sword decplace, OCINumber* result);
OCIAPI sword OCINumberTrunc(OCIError* err, const OCINumber* number, sword decplace, OCINumber* result);
OCIAPI sword OCINumberPrec(OCIError* err, const OCINumber* number, int nDigs, OCINumber* result);
OCIAPI sword OCINumberShift(OCIError* err, const OCINumber* number, const sword nDig, OCINumber* result);
OCIAPI sword OCINumberSign(OCIError* err, const OCINumber* number, sword* result);
OCIAPI sword OCINumberIsZero(OCIError* err, const OCINumber* number, boolean* result);
OCIAPI sword OCINumberIsInt(OCIError* err, const OCINumber* number, boolean* result);
OCIAPI void OCINumberSetZero(OCIError* err, OCINumber* num);
OCIAPI void OCINumberSetPi(OCIError* err, OCINumber* num);
OCIAPI sword OCINumberInc(OCIError* err, OCINumber* number);
OCIAPI sword OCINumberDec(OCIError* err, OCINumber* number);
OCIAPI sword OCINumberSqrt(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberExp(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberLn(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberSin(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberCos(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberTan(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberArcSin(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberArcCos(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberArcTan(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberHypSin(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberHypCos(OCIError* err, const OCINumber* number, OCINumber* result);
OCIAPI sword OCINumberHypTan(OCIError* err, const OCINumber* number, OCINumber* result);

/* Bits of OCIDateCheck's answer. */
#define OCI_DATE_INVALID_DAY 0x1
#define OCI_DATE_DAY_BELOW_VALID 0x2
#define OCI_DATE_INVALID_MONTH 0x4
#define OCI_DATE_MONTH_BELOW_VALID 0x8
#define OCI_DATE_INVALID_YEAR 0x10
#define OCI_DATE_YEAR_BELOW_VALID 0x20
#define OCI_DATE_INVALID_HOUR 0x40
#define OCI_DATE_HOUR_BELOW_VALID 0x80
#define OCI_DATE_INVALID_MINUTE 0x100
#define OCI_DATE_MINUTE_BELOW_VALID 0x200
#define OCI_DATE_INVALID_SECOND 0x400
#define OCI_DATE_SECOND_BELOW_VALID 0x800
#define OCI_DATE_DAY_MISSING_FROM_1582 0x1000
#define OCI_DATE_YEAR_ZERO 0x2000
#define OCI_DATE_INVALID_FORMAT 0x8000

/* Dates. */
OCIAPI sword OCIDateAddDays(OCIError* err, const OCIDate* date, sb4 num_days, OCIDate* result);
OCIAPI sword OCIDateAddMonths(OCIError* err, const OCIDate* date, sb4 num_months, OCIDate* result);
OCIAPI sword OCIDateCheck(OCIError* err, const OCIDate* date, uword* valid);
OCIAPI sword OCIDateCompare(OCIError* err, const OCIDate* date1, const OCIDate* date2, sword* result);
OCIAPI sword OCIDateDaysBetween(OCIError* err, const OCIDate* date1, const OCIDate* date2, sb4* num_days);
OCIAPI sword OCIDateLastDay(OCIError* err, const OCIDate* date, OCIDate* last_day);
OCIAPI sword OCIDateNextDay(OCIError* err, const OCIDate* date, const OraText* day_p, ub4 day_length,
                            OCIDate* next_day);
OCIAPI sword OCIDateSysDate(OCIError* err, OCIDate* sys_date);
OCIAPI sword OCIDateZoneToZone(OCIError* err, const OCIDate* date1, const OraText* zon1, ub4 zon1_length,
                               const OraText* zon2, ub4 zon2_length, OCIDate* date2);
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

/* OCI 7: the logon and cursor data areas are 64 bytes of the caller's
 * (the host data area of olog 256). Their layout is this library's own;
 * the fields a client reads are the named ones. Every call returns 0 on
 * success; else the negated ORA number, which `rc` holds too, except for
 * the V2 codes of `v2_rc`: 4 at the end of a fetch (rc 1403), -303 past
 * the last select-list item (rc 1007), -3129 and -3130 when a piece is to
 * be sent or taken. `oerhms` gives the message of a code. */
typedef struct Cda_Def {
  sb2 v2_rc;   /* V2 return code of the last call */
  ub2 ft;      /* SQL function code of the statement */
  ub4 rpc;     /* rows processed so far */
  ub2 peo;     /* parse error offset */
  ub1 fc;      /* OCI function code of the last call */
  ub1 rcs1;
  ub2 rc;      /* ORA number of the last call's error, 0 without */
  ub1 wrn;     /* warnings: 1 any, 32 a unit compiled with errors */
  ub1 rcs2;
  sword rcs3;
  struct {
    struct {
      ub4 rcs4; /* data object number */
      ub2 rcs5; /* relative file number */
      ub1 rcs6;
    } rd;
    ub4 rcs7;   /* block number */
    ub2 rcs8;   /* row number in the block */
  } rid;        /* ROWID of the last row a statement changed */
  sword ose;
  ub1 chk;
  dvoid* rcsp;  /* the library's state of the area */
  ub1 rcs9[64 - 2 * sizeof(dvoid*) - 40];
} Cda_Def;
typedef Cda_Def Lda_Def;

#define CDA_SIZE 64
#define HDA_SIZE 256
#define OCI7_WARNING_ANY 0x01
#define OCI7_WARNING_COMPILE 0x20

OCIAPI sword opinit(ub4 mode);
OCIAPI sword olog(Lda_Def* lda, ub1* hda, OraText* uid, sword uidl, OraText* pswd, sword pswdl, OraText* conn,
                  sword connl, ub4 mode);
OCIAPI sword ologof(Lda_Def* lda);
OCIAPI sword ocom(Lda_Def* lda);
OCIAPI sword orol(Lda_Def* lda);
OCIAPI sword obreak(Lda_Def* lda);
OCIAPI sword oerhms(Lda_Def* lda, sb2 rcode, OraText* buf, sword bufsiz);
OCIAPI sword oopen(Cda_Def* cursor, Lda_Def* lda, OraText* dbn, sword dbnl, sword arsize, OraText* uid, sword uidl);
OCIAPI sword oparse(Cda_Def* cursor, OraText* sqlstm, sb4 sqllen, sword defflg, ub4 lngflg);
OCIAPI sword oexn(Cda_Def* cursor, sword iters, sword rowoff);
OCIAPI sword ofen(Cda_Def* cursor, sword nrows);
OCIAPI sword ocan(Cda_Def* cursor);
OCIAPI sword oclose(Cda_Def* cursor);
OCIAPI sword odescr(Cda_Def* cursor, sword pos, sb4* dbsize, sb2* dbtype, sb1* cbuf, sb4* cbufl, sb4* dsize,
                    sb2* prec, sb2* scale, sb2* nullok);
OCIAPI sword odefin(Cda_Def* cursor, sword pos, ub1* buf, sword bufl, sword ftype, sword scale, sb2* indp,
                    OraText* fmt, sword fmtl, sword fmtt, ub2* rlen, ub2* rcode);
OCIAPI sword odefinps(Cda_Def* cursor, ub1 opcode, sword pos, ub1* bufctx, sb4 bufl, sword ftype, sword scale,
                      sb2* indp, OraText* fmt, sb4 fmtl, sword fmtt, ub2* rlen, ub2* rcode, sb4 pv_skip,
                      sb4 ind_skip, sb4 alen_skip, sb4 rc_skip);
OCIAPI sword obndrv(Cda_Def* cursor, OraText* sqlvar, sword sqlvl, ub1* progv, sword progvl, sword ftype,
                    sword scale, sb2* indp, OraText* fmt, sword fmtl, sword fmtt);
OCIAPI sword obndra(Cda_Def* cursor, OraText* sqlvar, sword sqlvl, ub1* progv, sword progvl, sword ftype,
                    sword scale, sb2* indp, ub2* alen, ub2* arcode, ub4 maxsiz, ub4* cursiz, OraText* fmt,
                    sword fmtl, sword fmtt);
OCIAPI sword obindps(Cda_Def* cursor, ub1 opcode, OraText* sqlvar, sb4 sqlvl, ub1* pvctx, sb4 progvl, sword ftype,
                     sword scale, sb2* indp, ub2* alen, ub2* arcode, sb4 pv_skip, sb4 ind_skip, sb4 alen_skip,
                     sb4 rc_skip, ub4 maxsiz, ub4* cursiz, OraText* fmt, sb4 fmtl, sword fmtt);
OCIAPI sword ogetpi(Cda_Def* cursor, ub1* piecep, dvoid** ctxpp, ub4* iterp, ub4* indexp);
OCIAPI sword osetpi(Cda_Def* cursor, ub1 piece, dvoid* bufp, ub4* lenp);
OCIAPI sword oexec(Cda_Def* cursor);
OCIAPI sword ofetch(Cda_Def* cursor);
OCIAPI sword oexfet(Cda_Def* cursor, ub4 nrows, sword cancel, sword exact);
OCIAPI sword obndrn(Cda_Def* cursor, sword sqlvnum, ub1* progv, sword progvl, sword ftype, sword scale, sb2* indp,
                    OraText* fmt, sword fmtl, sword fmtt);
OCIAPI sword ocon(Lda_Def* lda);
OCIAPI sword ocof(Lda_Def* lda);
OCIAPI sword onbset(Lda_Def* lda);
OCIAPI sword onbclr(Lda_Def* lda);
OCIAPI sword onbtst(Lda_Def* lda);
OCIAPI sword oopt(Cda_Def* cursor, sword rbopt, sword waitopt);
OCIAPI void oermsg(sb2 rcode, OraText* buf);
OCIAPI sword odessp(Lda_Def* lda, OraText* objnam, size_t onlen, ub1* rsv1, size_t rsv1ln, ub1* rsv2, size_t rsv2ln,
                    ub2* ovrld, ub2* pos, ub1* level, ub1* argnm, ub1* arnlen, ub4* dtype, sb2* defsup, ub1* mode,
                    ub1* dtsiz, ub2* prec, ub2* scale, ub4* radix, ub4* spare);
OCIAPI sword oflng(Cda_Def* cursor, sword pos, ub1* buf, sb4 bufl, sword dtype, ub4* retl, sb4 offset);
OCIAPI sword ognfd(Lda_Def* lda, dvoid* fdp);
OCIAPI void sqllda(Lda_Def* lda);
OCIAPI void sqlld2(Lda_Def* lda, OraText* cname, sb4* cnlen);
/* An OCI 7 logon data area over an OCI 8 service context, and back; an
 * area made so is given up with ologof, which leaves the session alone. */
OCIAPI sword OCISvcCtxToLda(OCISvcCtx* svchp, OCIError* errhp, Lda_Def* ldap);
OCIAPI sword OCILdaToSvcCtx(OCISvcCtx** svchpp, OCIError* errhp, Lda_Def* ldap);

/* Objects, collections and REFs in the object cache.
 *
 * Instance layout. An instance of an object type is its attribute area
 * plus a separate indicator structure. The attribute area holds the
 * attributes in declaration order; each takes, by kind:
 *   VARCHAR2, CHAR           an OCIString* (OCI_INSTANCE_POINTER_SIZE)
 *   NUMBER                   an OCINumber inline (OCI_NUMBER_SIZE)
 *   DATE                     an OCIDate inline (sizeof(OCIDate))
 *   object of a FINAL type   its attribute area inline, its size rounded
 *                            up to OCI_INSTANCE_ALIGN
 *   object of a NOT FINAL type, collection, REF
 *                            a pointer to the instance, OCIColl or OCIRef
 * A string, pointer or inline object starts at an offset rounded up to
 * OCI_INSTANCE_ALIGN (OCIInstanceAlign); numbers and dates follow the
 * previous attribute directly. The indicator structure is an OCIInd for
 * the whole object, then per attribute an OCIInd, or, for an inline
 * object, that object's whole indicator structure. Collection elements are
 * reached through OCICollGetElem: a string element as an OCIString**, a
 * number as an OCINumber*, a date as an OCIDate*, an object as the
 * element instance (its indicator structure as the element indicator). */
typedef sb2 OCIInd;
typedef struct OCIType OCIType;
typedef struct OCIString OCIString;
typedef struct OCIRaw OCIRaw;
typedef struct OCIRef OCIRef;
typedef struct OCIColl OCIColl;
typedef OCIColl OCIArray;
typedef OCIColl OCITable;
typedef struct OCIIter OCIIter;
typedef struct OCIPStream OCIPStream;
typedef ub2 OCITypeCode;

#define OCI_INSTANCE_POINTER_SIZE ((ub4)sizeof(dvoid*))
#define OCI_INSTANCE_ALIGN ((ub4)sizeof(dvoid*))
static inline ub4 OCIInstanceAlign(ub4 offset) {
  return (offset + OCI_INSTANCE_ALIGN - 1) / OCI_INSTANCE_ALIGN * OCI_INSTANCE_ALIGN;
}

#define OCI_IND_NOTNULL ((OCIInd)0)
#define OCI_IND_NULL ((OCIInd)(-1))

#define OCI_TYPECODE_VARCHAR 1
#define OCI_TYPECODE_OPAQUE 58
#define OCI_TYPECODE_NAMEDCOLLECTION 122
#define OCI_TYPECODE_VARRAY 247
#define OCI_TYPECODE_TABLE 248

#define OCI_TYPEGET_HEADER 0
#define OCI_TYPEGET_ALL 1
#define OCI_PIN_DEFAULT 1
#define OCI_PIN_ANY 3
#define OCI_PIN_RECENT 4
#define OCI_PIN_LATEST 5
#define OCI_LOCK_NONE 1
#define OCI_LOCK_X 2
#define OCI_OBJECTFREE_FORCE 0x0001
#define OCI_OBJECTFREE_NONULL 0x0002
#define OCI_OBJECTCOPY_NOREF 0x01
#define OCI_DURATION_DEFAULT 8
#define OCI_DTYPE_XMLSTREAM 74
#define OCI_XMLTYPE_CREATE_OCISTRING 1
#define OCI_XMLTYPE_CREATE_CLOB 2
#define OCI_XMLTYPE_CREATE_BLOB 3

/* Types. */
OCIAPI sword OCITypeByName(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, const OraText* schema_name,
                           ub4 s_length, const OraText* type_name, ub4 t_length, const OraText* version_name,
                           ub4 v_length, OCIDuration pin_duration, ub4 get_option, OCIType** tdo);

/* Instances. `value` of OCIObjectNew is TRUE for a value instance, FALSE
 * for a transient object; `table` (from OCIObjectPinTable) makes a new
 * persistent object of that object table. */
OCIAPI sword OCIObjectNew(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, OCITypeCode typecode, OCIType* tdo,
                          dvoid* table, OCIDuration duration, boolean value, dvoid** instance);
OCIAPI sword OCIObjectFree(OCIEnv* env, OCIError* err, dvoid* instance, ub2 flags);
OCIAPI sword OCIObjectGetInd(OCIEnv* env, OCIError* err, dvoid* instance, dvoid** null_struct);
OCIAPI sword OCIObjectCopy(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, dvoid* source, dvoid* null_source,
                           dvoid* target, dvoid* null_target, OCIType* tdo, OCIDuration duration, ub1 option);
OCIAPI sword OCIObjectGetAttr(OCIEnv* env, OCIError* err, dvoid* instance, dvoid* null_struct, OCIType* tdo,
                              const OraText** names, const ub4* lengths, const ub4 name_count, const ub4* indexes,
                              const ub4 index_count, OCIInd* attr_null_status, dvoid** attr_null_struct,
                              dvoid** attr_value, OCIType** attr_tdo);
OCIAPI sword OCIObjectSetAttr(OCIEnv* env, OCIError* err, dvoid* instance, dvoid* null_struct, OCIType* tdo,
                              const OraText** names, const ub4* lengths, const ub4 name_count, const ub4* indexes,
                              const ub4 index_count, const OCIInd null_status, const dvoid* attr_null_struct,
                              const dvoid* attr_value);

/* Objects of object tables, reached through REFs. A REF fetched from a
 * query pins on the session it was fetched on: the row is read into a new
 * instance (ORA-21700 when it is gone). OCIObjectFlush writes a pinned
 * instance back to its row, in the session's transaction; for a value
 * instance it does nothing. OCIObjectGetObjectRef gives a pinned
 * instance's REF. OCIObjectMarkDelete marks a pinned instance (ORA-21560
 * for a value instance): its next flush deletes the row instead of
 * writing it, after which the instance stands for no row. */
OCIAPI sword OCIObjectPin(OCIEnv* env, OCIError* err, OCIRef* object_ref, dvoid* corhdl, ub4 pin_option,
                          OCIDuration pin_duration, ub4 lock_option, dvoid** object);
OCIAPI sword OCIObjectUnpin(OCIEnv* env, OCIError* err, dvoid* object);
OCIAPI sword OCIObjectMarkUpdate(OCIEnv* env, OCIError* err, dvoid* object);
OCIAPI sword OCIObjectFlush(OCIEnv* env, OCIError* err, dvoid* object);
OCIAPI sword OCIObjectGetObjectRef(OCIEnv* env, OCIError* err, dvoid* object, OCIRef* object_ref);
OCIAPI sword OCIObjectMarkDelete(OCIEnv* env, OCIError* err, dvoid* object);

/* The cache's view of an instance. A standalone instance is persistent
 * (pinned from an object table, or made in one with OCIObjectNew and a
 * table OCIObjectPinTable gave), transient (OCIObjectNew with `value`
 * FALSE) or a value (anything else). Persistent objects carry a pin count
 * and marks: updated (OCIObjectMarkUpdate), deleted (OCIObjectMarkDelete,
 * OCIObjectMarkDeleteByRef) and new; OCICacheFlush writes the marked
 * objects of a connection (UPDATE, DELETE, INSERT) and unmarks them.
 * OCIObjectLock locks the row for the session's transaction. */
#define OCI_OBJECTPROP_LIFETIME 1
#define OCI_OBJECTPROP_SCHEMA 2
#define OCI_OBJECTPROP_TABLE 3
#define OCI_OBJECTPROP_PIN_DURATION 4
#define OCI_OBJECTPROP_ALLOC_DURATION 5
#define OCI_OBJECTPROP_LOCK 6
#define OCI_OBJECTPROP_MARKSTATUS 7
#define OCI_OBJECTPROP_VIEW 8
#define OCI_OBJECT_PERSISTENT 1
#define OCI_OBJECT_TRANSIENT 2
#define OCI_OBJECT_VALUE 3
#define OCI_OBJECT_NEW 0x0001
#define OCI_OBJECT_DELETED 0x0002
#define OCI_OBJECT_UPDATED 0x0004
#define OCI_LOCK_X_NOWAIT 3
#define OCI_REFRESH_LOADED 1
typedef ub1 OCIObjectPropId;
typedef int OCIObjectLifetime;
typedef unsigned int OCIObjectMarkStatus;
typedef int OCILockOpt;
typedef int OCIRefreshOpt;
typedef int OCITypeGetOpt;

OCIAPI sword OCIObjectExists(OCIEnv* env, OCIError* err, dvoid* ins, boolean* exist);
OCIAPI sword OCIObjectGetProperty(OCIEnv* envh, OCIError* errh, const dvoid* obj, OCIObjectPropId propertyId,
                                  dvoid* property, ub4* size);
OCIAPI sword OCIObjectGetTypeRef(OCIEnv* env, OCIError* err, dvoid* instance, OCIRef* type_ref);
OCIAPI sword OCIObjectIsDirty(OCIEnv* env, OCIError* err, dvoid* ins, boolean* dirty);
OCIAPI sword OCIObjectIsLocked(OCIEnv* env, OCIError* err, dvoid* ins, boolean* lock);
OCIAPI sword OCIObjectLock(OCIEnv* env, OCIError* err, dvoid* object);
OCIAPI sword OCIObjectMarkDeleteByRef(OCIEnv* env, OCIError* err, OCIRef* object_ref);
OCIAPI sword OCIObjectPinCountReset(OCIEnv* env, OCIError* err, dvoid* object);
OCIAPI sword OCIObjectPinTable(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, const OraText* schema_name,
                               ub4 s_n_length, const OraText* object_name, ub4 o_n_length, const OCIRef* scope_obj_ref,
                               OCIDuration pin_duration, dvoid** object);
OCIAPI sword OCIObjectRefresh(OCIEnv* env, OCIError* err, dvoid* object);
OCIAPI sword OCIObjectUnmark(OCIEnv* env, OCIError* err, dvoid* object);
OCIAPI sword OCIObjectUnmarkByRef(OCIEnv* env, OCIError* err, OCIRef* ref);
OCIAPI sword OCITypeByRef(OCIEnv* env, OCIError* err, const OCIRef* type_ref, OCIDuration pin_duration,
                          OCITypeGetOpt get_option, OCIType** tdo);
/* The cache as a whole, for the objects of one connection (`svc`; NULL for
 * all): `get` (when given) names the objects one by one, `last` set on the
 * last; on a failure `*ref` (when `ref` is given) gets the failing object's
 * REF, a new REF when it is NULL. */
OCIAPI sword OCICacheFlush(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, dvoid* context,
                           OCIRef* (*get)(dvoid* context, ub1* last), OCIRef** ref);
OCIAPI sword OCICacheRefresh(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, OCIRefreshOpt option, dvoid* context,
                             OCIRef* (*get)(dvoid* context), OCIRef** ref);
OCIAPI sword OCICacheUnmark(OCIEnv* env, OCIError* err, const OCISvcCtx* svc);
OCIAPI sword OCICacheUnpin(OCIEnv* env, OCIError* err, const OCISvcCtx* svc);
OCIAPI sword OCICacheFree(OCIEnv* env, OCIError* err, const OCISvcCtx* svc);

/* REFs: made with OCIObjectNew (OCI_TYPECODE_REF), defined and bound with
 * SQLT_REF and OCIDefineObject / OCIBindObject (the type may be NULL). */
OCIAPI sword OCIRefAssign(OCIEnv* env, OCIError* err, const OCIRef* source, OCIRef** target);
OCIAPI void OCIRefClear(OCIEnv* env, OCIRef* ref);
OCIAPI boolean OCIRefIsNull(OCIEnv* env, const OCIRef* ref);
OCIAPI boolean OCIRefIsEqual(OCIEnv* env, const OCIRef* x, const OCIRef* y);
OCIAPI sword OCIRefToHex(OCIEnv* env, OCIError* err, const OCIRef* ref, OraText* hex, ub4* hex_length);

/* Strings. */
OCIAPI sword OCIStringAssign(OCIEnv* env, OCIError* err, const OCIString* rhs, OCIString** lhs);
OCIAPI sword OCIStringAssignText(OCIEnv* env, OCIError* err, const OraText* rhs, ub4 rhs_len, OCIString** lhs);
OCIAPI sword OCIStringResize(OCIEnv* env, OCIError* err, ub4 new_size, OCIString** str);
OCIAPI ub4 OCIStringSize(OCIEnv* env, const OCIString* vs);
OCIAPI OraText* OCIStringPtr(OCIEnv* env, const OCIString* vs);
OCIAPI sword OCIStringAllocSize(OCIEnv* env, OCIError* err, const OCIString* vs, ub4* allocsize);

/* RAW values (RAW attributes and elements): bytes behind a pointer, kept as
 * the strings are. */
OCIAPI sword OCIRawAssignBytes(OCIEnv* env, OCIError* err, const ub1* rhs, ub4 rhs_len, OCIRaw** lhs);
OCIAPI ub1* OCIRawPtr(OCIEnv* env, const OCIRaw* raw);
OCIAPI ub4 OCIRawSize(OCIEnv* env, const OCIRaw* raw);

/* Collections: indexes run from 0. */
OCIAPI sword OCICollSize(OCIEnv* env, OCIError* err, const OCIColl* coll, sb4* size);
OCIAPI sb4 OCICollMax(OCIEnv* env, const OCIColl* coll);
OCIAPI sword OCICollGetElem(OCIEnv* env, OCIError* err, const OCIColl* coll, sb4 index, boolean* exists,
                            dvoid** elem, dvoid** elemind);
OCIAPI sword OCICollAssignElem(OCIEnv* env, OCIError* err, sb4 index, const dvoid* elem, const dvoid* elemind,
                               OCIColl* coll);
OCIAPI sword OCICollAssign(OCIEnv* env, OCIError* err, const OCIColl* rhs, OCIColl* lhs);
OCIAPI sword OCICollAppend(OCIEnv* env, OCIError* err, const dvoid* elem, const dvoid* elemind, OCIColl* coll);
OCIAPI sword OCICollTrim(OCIEnv* env, OCIError* err, sb4 trim_num, OCIColl* coll);
/* Nested tables: OCICollSize counts deleted elements, OCITableSize not. */
OCIAPI sword OCITableSize(OCIEnv* env, OCIError* err, const OCITable* tbl, sb4* size);
OCIAPI sword OCITableExists(OCIEnv* env, OCIError* err, const OCITable* tbl, sb4 index, boolean* exists);
OCIAPI sword OCITableDelete(OCIEnv* env, OCIError* err, sb4 index, OCITable* tbl);
OCIAPI sword OCITableFirst(OCIEnv* env, OCIError* err, const OCITable* tbl, sb4* index);
OCIAPI sword OCITableLast(OCIEnv* env, OCIError* err, const OCITable* tbl, sb4* index);
OCIAPI sword OCITableNext(OCIEnv* env, OCIError* err, sb4 index, const OCITable* tbl, sb4* next_index,
                          boolean* exists);
OCIAPI sword OCITablePrev(OCIEnv* env, OCIError* err, sb4 index, const OCITable* tbl, sb4* prev_index,
                          boolean* exists);

/* XMLTYPE values and the stream over their text. OCIXMLTypeCreateFromSrc
 * takes the text from an OCIString* (OCI_XMLTYPE_CREATE_OCISTRING) or a
 * CLOB locator (OCI_XMLTYPE_CREATE_CLOB); `ind` OCI_IND_NULL makes a NULL
 * value; text that is no well-formed document is ORA-31011. The stream is
 * a descriptor of type OCI_DTYPE_XMLSTREAM: opened on a value (it reads the
 * text as it was then), read in pieces of up to *len bytes (*len gets the
 * bytes read, 0 at the end), and closed. */
typedef unsigned long long ub8;
OCIAPI sword OCIXMLTypeNew(OCISvcCtx* svchp, OCIError* errhp, OCIDuration dur, OraText* elname, ub4 elname_Len,
                           OraText* schemaURL, ub4 schemaURL_Len, OCIXMLType** retInstance);
OCIAPI sword OCIXMLTypeCreateFromSrc(OCISvcCtx* svchp, OCIError* errhp, OCIDuration dur, ub1 src_type, dvoid* src_ptr,
                                     sb4 ind, OCIXMLType** retInstance);
OCIAPI sword OCIPStreamFromXMLType(OCIError* errhp, dvoid* stream, OCIXMLType* doc, ub4 mode);
OCIAPI sword OCIPStreamRead(OCIError* errhp, dvoid* stream, dvoid* bufp, ub8* len, ub4 mode);
OCIAPI sword OCIPStreamClose(OCIError* errhp, dvoid* stream);

/* XPath and XSL over XMLTYPE values: the location paths and the stylesheet
 * subset of xmldocument.h (ORA-31013 for no XPath, ORA-03001 beyond the
 * subset). A path that selects nothing extracts a NULL value. No XML
 * schemas are registered here: no value is schema based, and validating
 * against a schema URL is ORA-31000. A DOM document is an opaque copy of a
 * value, for OCIXMLTypeGetFromDOM and OCIDOMFree. */
typedef struct OCIDOMDocument OCIDOMDocument;
OCIAPI sword OCIXMLTypeExtract(OCIError* errhp, OCIXMLType* doc, OCIDuration dur, OraText* xpathexpr, ub4 xpathexpr_Len,
                               OraText* nsmap, ub4 nsmap_Len, OCIXMLType** retDoc);
OCIAPI sword OCIXMLTypeTransform(OCIError* errhp, OCIDuration dur, OCIXMLType* doc, OCIXMLType* xsldoc,
                                 OCIXMLType** retDoc);
OCIAPI sword OCIXMLTypeExists(OCIError* errhp, OCIXMLType* doc, OraText* xpathexpr, ub4 xpathexpr_Len, OraText* nsmap,
                              ub4 nsmap_Len, boolean* retval);
OCIAPI sword OCIXMLTypeIsSchemaBased(OCIError* errhp, OCIXMLType* doc, boolean* retval);
OCIAPI sword OCIXMLTypeGetSchema(OCIError* errhp, OCIXMLType* doc, OCIXMLType** schemadoc, OraText** schemaURL,
                                 ub4* schemaURL_Len, OraText** rootelem, ub4* rootelem_Len);
OCIAPI sword OCIXMLTypeValidate(OCIError* errhp, OCIXMLType* doc, OraText* schemaURL, ub4 schemaURL_Len, boolean* retval);
OCIAPI sword OCIXMLTypeGetDOM(OCIError* errhp, OCIXMLType* doc, OCIDuration dur, OCIDOMDocument** retDom);
OCIAPI sword OCIXMLTypeGetFromDOM(OCIError* errhp, OCIDOMDocument* domdoc, OCIXMLType** retXMLType);
OCIAPI sword OCIDOMFree(OCIError* errhp, OCIDOMDocument* domdoc);

/* Object binds and defines: after OCIBindByName/Pos or OCIDefineByPos
 * with SQLT_NTY (or SQLT_REF), the type and the places of the instance
 * pointer and of the indicator-structure pointer. A define whose instance
 * pointer is NULL gets a new instance, which the caller frees. */
OCIAPI sword OCIBindObject(OCIBind* bindp, OCIError* errhp, const OCIType* type, dvoid** pgvpp, ub4* pvszsp,
                           dvoid** indpp, ub4* indszp);
OCIAPI sword OCIDefineObject(OCIDefine* defnp, OCIError* errhp, const OCIType* type, dvoid** pgvpp, ub4* pvszsp,
                             dvoid** indpp, ub4* indszp);

/* Logons without separate handles, session and connection pools. */
#define OCI_CPOOL 0x0200
#define OCI_LOGON2_SPOOL 0x0001
#define OCI_LOGON2_CPOOL OCI_CPOOL
#define OCI_LOGON2_STMTCACHE 0x0004
#define OCI_LOGON2_PROXY 0x0008
#define OCI_SESSGET_SPOOL 0x0001
#define OCI_SESSGET_CPOOL OCI_CPOOL
#define OCI_SESSGET_STMTCACHE 0x0004
#define OCI_SESSGET_CREDPROXY 0x0008
#define OCI_SESSGET_CREDEXT 0x0010
#define OCI_SESSGET_SPOOL_MATCHANY 0x0020
#define OCI_SESSRLS_DROPSESS 0x0001
#define OCI_SESSRLS_RETAG 0x0002
#define OCI_SPC_REINITIALIZE 0x0001
#define OCI_SPC_HOMOGENEOUS 0x0002
#define OCI_SPC_STMTCACHE 0x0004
#define OCI_SPD_FORCE 0x0001
/* Session pool attributes and the values of OCI_ATTR_SPOOL_GETMODE. */
#define OCI_ATTR_SPOOL_TIMEOUT 308
#define OCI_ATTR_SPOOL_GETMODE 309
#define OCI_ATTR_SPOOL_BUSY_COUNT 310
#define OCI_ATTR_SPOOL_OPEN_COUNT 311
#define OCI_ATTR_SPOOL_MIN 312
#define OCI_ATTR_SPOOL_MAX 313
#define OCI_ATTR_SPOOL_INCR 314
#define OCI_SPOOL_ATTRVAL_WAIT 0
#define OCI_SPOOL_ATTRVAL_NOWAIT 1
#define OCI_SPOOL_ATTRVAL_FORCEGET 2
#define OCI_CPOOL_REINITIALIZE 0x111
typedef struct OCICPool OCICPool;
typedef struct OCISPool OCISPool;
typedef struct OCIAuthInfo OCIAuthInfo;
OCIAPI sword OCILogon(OCIEnv* envhp, OCIError* errhp, OCISvcCtx** svchp, const OraText* username, ub4 uname_len,
                      const OraText* password, ub4 passwd_len, const OraText* dbname, ub4 dbname_len);
OCIAPI sword OCILogon2(OCIEnv* envhp, OCIError* errhp, OCISvcCtx** svchp, const OraText* username, ub4 uname_len,
                       const OraText* password, ub4 passwd_len, const OraText* dbname, ub4 dbname_len, ub4 mode);
OCIAPI sword OCILogoff(OCISvcCtx* svchp, OCIError* errhp);
OCIAPI sword OCIConnectionPoolCreate(OCIEnv* envhp, OCIError* errhp, OCICPool* poolhp, OraText** poolName,
                                     sb4* poolNameLen, const OraText* dblink, sb4 dblinkLen, ub4 connMin, ub4 connMax,
                                     ub4 connIncr, const OraText* poolUserName, sb4 poolUserLen,
                                     const OraText* poolPassword, sb4 poolPassLen, ub4 mode);
OCIAPI sword OCIConnectionPoolDestroy(OCICPool* poolhp, OCIError* errhp, ub4 mode);
OCIAPI sword OCISessionPoolCreate(OCIEnv* envhp, OCIError* errhp, OCISPool* spoolhp, OraText** poolName,
                                  ub4* poolNameLen, const OraText* connStr, ub4 connStrLen, ub4 sessMin, ub4 sessMax,
                                  ub4 sessIncr, OraText* userid, ub4 useridLen, OraText* password, ub4 passwordLen,
                                  ub4 mode);
OCIAPI sword OCISessionPoolDestroy(OCISPool* spoolhp, OCIError* errhp, ub4 mode);
OCIAPI sword OCISessionGet(OCIEnv* envhp, OCIError* errhp, OCISvcCtx** svchp, OCIAuthInfo* authhp,
                           OraText* poolName, ub4 poolName_len, const OraText* tagInfo, ub4 tagInfo_len,
                           OraText** retTagInfo, ub4* retTagInfo_len, boolean* found, ub4 mode);
OCIAPI sword OCISessionRelease(OCISvcCtx* svchp, OCIError* errhp, OraText* tag, ub4 tag_len, ub4 mode);

/* The thread package. */
typedef struct OCIThreadMutex OCIThreadMutex;
typedef struct OCIThreadKey OCIThreadKey;
typedef struct OCIThreadId OCIThreadId;
typedef struct OCIThreadHandle OCIThreadHandle;
typedef void (*OCIThreadKeyDestFunc)(dvoid* value);
OCIAPI void OCIThreadProcessInit(void);
OCIAPI sword OCIThreadInit(dvoid* hndl, OCIError* err);
OCIAPI sword OCIThreadTerm(dvoid* hndl, OCIError* err);
OCIAPI boolean OCIThreadIsMulti(void);
OCIAPI sword OCIThreadMutexInit(dvoid* hndl, OCIError* err, OCIThreadMutex** mutex);
OCIAPI sword OCIThreadMutexDestroy(dvoid* hndl, OCIError* err, OCIThreadMutex** mutex);
OCIAPI sword OCIThreadMutexAcquire(dvoid* hndl, OCIError* err, OCIThreadMutex* mutex);
OCIAPI sword OCIThreadMutexRelease(dvoid* hndl, OCIError* err, OCIThreadMutex* mutex);
OCIAPI sword OCIThreadKeyInit(dvoid* hndl, OCIError* err, OCIThreadKey** key, OCIThreadKeyDestFunc destFn);
OCIAPI sword OCIThreadKeyDestroy(dvoid* hndl, OCIError* err, OCIThreadKey** key);
OCIAPI sword OCIThreadKeyGet(dvoid* hndl, OCIError* err, OCIThreadKey* key, dvoid** pValue);
OCIAPI sword OCIThreadKeySet(dvoid* hndl, OCIError* err, OCIThreadKey* key, dvoid* value);
OCIAPI sword OCIThreadIdInit(dvoid* hndl, OCIError* err, OCIThreadId** tid);
OCIAPI sword OCIThreadIdDestroy(dvoid* hndl, OCIError* err, OCIThreadId** tid);
OCIAPI sword OCIThreadIdSet(dvoid* hndl, OCIError* err, OCIThreadId* tidDest, OCIThreadId* tidSrc);
OCIAPI sword OCIThreadIdSetNull(dvoid* hndl, OCIError* err, OCIThreadId* tid);
OCIAPI sword OCIThreadIdGet(dvoid* hndl, OCIError* err, OCIThreadId* tid);
OCIAPI sword OCIThreadIdSame(dvoid* hndl, OCIError* err, OCIThreadId* tid1, OCIThreadId* tid2, boolean* result);
OCIAPI sword OCIThreadIdNull(dvoid* hndl, OCIError* err, OCIThreadId* tid, boolean* result);
OCIAPI sword OCIThreadHndInit(dvoid* hndl, OCIError* err, OCIThreadHandle** thnd);
OCIAPI sword OCIThreadHndDestroy(dvoid* hndl, OCIError* err, OCIThreadHandle** thnd);
OCIAPI sword OCIThreadCreate(dvoid* hndl, OCIError* err, void (*start)(dvoid*), dvoid* arg, OCIThreadId* tid,
                             OCIThreadHandle* tHnd);
OCIAPI sword OCIThreadJoin(dvoid* hndl, OCIError* err, OCIThreadHandle* tHnd);
OCIAPI sword OCIThreadClose(dvoid* hndl, OCIError* err, OCIThreadHandle* tHnd);
OCIAPI sword OCIThreadHandleGet(dvoid* hndl, OCIError* err, OCIThreadHandle* tHnd);

/* Date-time and interval arithmetic. */
OCIAPI sword OCIDateTimeSysTimeStamp(dvoid* hndl, OCIError* err, OCIDateTime* sys_date);
OCIAPI sword OCIDateTimeConvert(dvoid* hndl, OCIError* err, OCIDateTime* indate, OCIDateTime* outdate);
OCIAPI sword OCIDateTimeSubtract(dvoid* hndl, OCIError* err, OCIDateTime* indate1, OCIDateTime* indate2,
                                 OCIInterval* inter);
OCIAPI sword OCIDateTimeIntervalAdd(dvoid* hndl, OCIError* err, OCIDateTime* datetime, OCIInterval* inter,
                                    OCIDateTime* outdatetime);
OCIAPI sword OCIDateTimeIntervalSub(dvoid* hndl, OCIError* err, OCIDateTime* datetime, OCIInterval* inter,
                                    OCIDateTime* outdatetime);
OCIAPI sword OCIIntervalAdd(dvoid* hndl, OCIError* err, OCIInterval* addend1, OCIInterval* addend2,
                            OCIInterval* result);
OCIAPI sword OCIIntervalSubtract(dvoid* hndl, OCIError* err, OCIInterval* minuend, OCIInterval* subtrahend,
                                 OCIInterval* result);
OCIAPI sword OCIIntervalMultiply(dvoid* hndl, OCIError* err, const OCIInterval* inter, OCINumber* nfactor,
                                 OCIInterval* result);
OCIAPI sword OCIIntervalDivide(dvoid* hndl, OCIError* err, OCIInterval* dividend, OCINumber* divisor,
                               OCIInterval* result);
OCIAPI sword OCIIntervalToNumber(dvoid* hndl, OCIError* err, OCIInterval* inter, OCINumber* number);

/* Collection iterators. */
OCIAPI sword OCIIterCreate(OCIEnv* env, OCIError* err, const OCIColl* coll, OCIIter** itr);
OCIAPI sword OCIIterDelete(OCIEnv* env, OCIError* err, OCIIter** itr);
OCIAPI sword OCIIterInit(OCIEnv* env, OCIError* err, const OCIColl* coll, OCIIter* itr);
OCIAPI sword OCIIterGetCurrent(OCIEnv* env, OCIError* err, const OCIIter* itr, dvoid** elem, dvoid** elemind);
OCIAPI sword OCIIterNext(OCIEnv* env, OCIError* err, OCIIter* itr, dvoid** elem, dvoid** elemind, boolean* eoc);
OCIAPI sword OCIIterPrev(OCIEnv* env, OCIError* err, OCIIter* itr, dvoid** elem, dvoid** elemind, boolean* boc);

/* The rest of a 9.2 client's calls. */
/* Items of OCINlsGetInfo: day names from Monday, months from January. */
#define OCI_NLS_DAYNAME1 1
#define OCI_NLS_ABDAYNAME1 8
#define OCI_NLS_MONTHNAME1 15
#define OCI_NLS_ABMONTHNAME1 27
#define OCI_NLS_YES 39
#define OCI_NLS_NO 40
#define OCI_NLS_AM 41
#define OCI_NLS_PM 42
#define OCI_NLS_AD 43
#define OCI_NLS_BC 44
#define OCI_NLS_DECIMAL 45
#define OCI_NLS_GROUP 46
#define OCI_NLS_DEBIT 47
#define OCI_NLS_CREDIT 48
#define OCI_NLS_DATEFORMAT 49
#define OCI_NLS_INT_CURRENCY 50
#define OCI_NLS_LOC_CURRENCY 51
#define OCI_NLS_LANGUAGE 52
#define OCI_NLS_ABLANGUAGE 53
#define OCI_NLS_TERRITORY 54
#define OCI_NLS_CHARACTER_SET 55
#define OCI_NLS_LINGUISTIC_NAME 56
#define OCI_NLS_CALENDAR 57
#define OCI_NLS_DUAL_CURRENCY 78
#define OCI_NLS_ABTERRITORY 80
#define OCI_NLS_MAXBUFSZ 100
OCIAPI sword OCIParamSet(dvoid* hdlp, ub4 htyp, OCIError* errhp, const dvoid* dscp, ub4 dtyp, ub4 pos);
OCIAPI sword OCIRawAllocSize(OCIEnv* env, OCIError* err, const OCIRaw* raw, ub4* allocsize);
OCIAPI sword OCIRawResize(OCIEnv* env, OCIError* err, ub4 new_size, OCIRaw** raw);
OCIAPI ub4 OCIRefHexSize(OCIEnv* env, const OCIRef* ref);
OCIAPI sword OCINlsGetInfo(dvoid* hndl, OCIError* errhp, OraText* buf, size_t buflen, ub2 item);
OCIAPI sword OCITransForget(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);

/* Test hook of this library, no OCI call: arms a fault on the connection
 * of a service context (htype OCI_HTYPE_SVCCTX) or server handle
 * (OCI_HTYPE_SERVER). The fault strikes at the next "server call" of that
 * connection: OCIServerAttach, OCISessionBegin, OCISessionEnd,
 * OCIServerVersion, OCITransCommit, OCITransRollback, OCIStmtExecute,
 * OCIStmtFetch, OCIStmtFetch2, OCIDescribeAny and the OCILob calls that
 * take a service context. Local calls (prepare, binds, defines,
 * attributes, handles, OCIBreak, OCIServerDetach) never fail from it. */
#define TARNEL_FAULT_CLEAR 0    /* disarms what is armed; a lost connection stays lost */
#define TARNEL_FAULT_FAIL 1     /* the next `calls` server calls fail with ORA-`code`, nothing else changes */
#define TARNEL_FAULT_LOSE 2     /* the connection is lost (`code` one of 28, 1012, 3113, 3114, 12203,
                                   12571): the next server call rolls the session's transaction back,
                                   closes its cursors and fails with ORA-`code`; every later one fails
                                   with ORA-03114 until OCIServerDetach */
#define TARNEL_FAULT_FAILOVER 3 /* the connection is lost as with TARNEL_FAULT_LOSE and fails over at
                                   the next server call: see TarnelOciTestHook */
#define TARNEL_FAULT_MEMORY 4   /* the calling thread's next `calls` allocations inside the library fail,
                                   whatever the handle (which may be NULL) */
typedef struct TarnelOciFault {
  ub4 action;   /* TARNEL_FAULT_* */
  sb4 code;     /* the ORA number the failing call reports */
  ub4 calls;    /* TARNEL_FAULT_FAIL: how many calls fail (at least 1) */
  ub4 attempts; /* TARNEL_FAULT_FAILOVER: reconnections that fail before one succeeds */
  ub4 foType;   /* TARNEL_FAULT_FAILOVER: the failover type reported, OCI_FO_SESSION when 0 */
} TarnelOciFault;
/* A failover calls the callback registered with OCI_ATTR_FOCBK on the
 * server handle (when there is one) with OCI_FO_BEGIN, then OCI_FO_ERROR
 * once per failed reconnection, going on only while the callback answers
 * OCI_FO_RETRY (else OCI_FO_ABORT follows and the connection stays lost,
 * the call failing with ORA-`code`), then OCI_FO_END on a fresh session:
 * default NLS settings, no transaction, cursors of the old session answer
 * ORA-25401. The call that met the failover then runs on the new session,
 * unless the old one had a transaction: it fails with ORA-25402. The
 * callback runs inside that call, on its thread, and may use the session.
 * Returns OCI_ERROR with ORA-01084 for a missing fault, ORA-24323 for an
 * unknown action or a code the action does not take, ORA-24324 for a
 * service context without a server. */
OCIAPI sword TarnelOciTestHook(dvoid* hndlp, ub4 htype, OCIError* errhp, const TarnelOciFault* fault);
/* The bytes the library has allocated since it was loaded, on every thread
 * (0 in a program that links the library's code instead of loading it):
 * tests bound the work of a call by the growth of this count. */
OCIAPI ub8 TarnelOciAllocatedBytes(void);

#ifdef __cplusplus
}
#endif

#endif
