#!/usr/bin/env bash
# Installs the OCI substitute into an Oracle home inside the build's Wine
# prefix: the libraries, Wrap.exe and ocisql.exe in C:\oracle\ora92\bin, the
# registry values client discovery reads, the home's bin folder on the Wine
# PATH, and the demo schema (alias "odb", user ODB) built from the readable
# scripts. Safe to run again: files are copied when they changed, the
# registry is written once per layout, and the demo database is rebuilt only
# when a script or the library is newer than it.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
BIN=$BUILD/substitutes/bin
HOME_NAME=OraHome92
HOME_WIN='C:\oracle\ora92'
HOME_UNIX=$WINEPREFIX/drive_c/oracle/ora92
log() { printf '[setup] %s\n' "$*"; }

[ -f "$BIN/oci.dll" ] || { echo "install-oci-substitute: build first ($BIN/oci.dll is missing)" >&2; exit 1; }
# The alias file (and with it the database) must come from the home, not
# from a test's environment.
unset TARNEL_OCI_CONFIG

mkdir -p "$HOME_UNIX/bin" "$HOME_UNIX/oradata"
changed=0
for f in oci.dll oraclient9.dll Wrap.exe ocisql.exe; do
  if ! cmp -s "$BIN/$f" "$HOME_UNIX/bin/$f"; then
    cp "$BIN/$f" "$HOME_UNIX/bin/$f"
    changed=1
  fi
done
[ $changed = 1 ] && log "OCI substitute installed in $HOME_WIN"
ALIASES="$HOME_UNIX/bin/ocialias.ini"
if [ ! -f "$ALIASES" ]; then
  printf '; server alias = database file (relative to this folder)\r\nodb = ..\\oradata\\odb.db\r\n' > "$ALIASES"
fi

# Registry values of an installed client, once per layout version.
STAMP="$WINEPREFIX/.tarnel-oracle-home-v1"
if [ ! -f "$STAMP" ]; then
  log "registering the Oracle home $HOME_WIN"
  reg() { DISPLAY= "$WINE" reg add "$@" /f >/dev/null 2>&1; }
  reg 'HKLM\SOFTWARE\ORACLE' /v ORACLE_HOME /d "$HOME_WIN"
  reg 'HKLM\SOFTWARE\ORACLE' /v ORACLE_HOME_NAME /d "$HOME_NAME"
  reg 'HKLM\SOFTWARE\ORACLE\ALL_HOMES' /v HOME_COUNTER /d 1
  reg 'HKLM\SOFTWARE\ORACLE\ALL_HOMES' /v DEFAULT_HOME /d "$HOME_NAME"
  reg 'HKLM\SOFTWARE\ORACLE\ALL_HOMES' /v LAST_HOME /d 0
  reg 'HKLM\SOFTWARE\ORACLE\ALL_HOMES\ID0' /v NAME /d "$HOME_NAME"
  reg 'HKLM\SOFTWARE\ORACLE\ALL_HOMES\ID0' /v PATH /d "$HOME_WIN"
  ENVKEY='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
  current=$(DISPLAY= "$WINE" reg query "$ENVKEY" /v PATH 2>/dev/null | tr -d '\r' | sed -n 's/^ *PATH *REG_[A-Z_]* *//p')
  case ";$current;" in
    *";$HOME_WIN\\bin;"*) ;;
    *) reg "$ENVKEY" /v PATH /t REG_EXPAND_SZ /d "$current;$HOME_WIN\\bin" ;;
  esac
  "$(dirname "$WINE")/wineserver" -w 2>/dev/null || true
  touch "$STAMP"
fi

# The demo schema.
DB="$HOME_UNIX/oradata/odb.db"
DEMO="$ROOT/substitutes/demo"
rebuild=0
[ -f "$DB" ] || rebuild=1
if [ $rebuild = 0 ] && [ -n "$(find "$DEMO" "$HOME_UNIX/bin/oci.dll" -newer "$DB" -print -quit)" ]; then rebuild=1; fi
if [ $rebuild = 1 ]; then
  log "creating the demo schema ODB"
  rm -f "$DB" "$DB-wal" "$DB-shm"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$DEMO"/*.sql "$work/"
  mkdir "$work/wrapped"
  cp "$DEMO"/wrapped/*.sql "$work/wrapped/"
  run() { (cd "$work" && DISPLAY= "$WINE" "$HOME_UNIX/bin/$1" "${@:2}"); }
  run ocisql.exe SYS/change_on_install@odb odb_user.sql
  # The demo holds one unit that does not compile: its warning is expected.
  status=0
  run ocisql.exe ODB/qzvkrul@odb odb_tables.sql odb_units.sql >"$work/log" 2>&1 || status=$?
  grep -v 'ORA-24344' "$work/log" >&2 || true
  [ $status = 0 ] || { echo "install-oci-substitute: the demo scripts failed" >&2; exit 1; }
  for script in "$work"/wrapped/*.sql; do
    name=$(basename "$script")
    (cd "$work/wrapped" && DISPLAY= "$WINE" "$HOME_UNIX/bin/Wrap.exe" "iname=$name")
    run ocisql.exe ODB/qzvkrul@odb "wrapped\\${name%.sql}.plb"
  done
  [ -f "$DB" ] || { echo "install-oci-substitute: the demo database was not created" >&2; exit 1; }
fi
